#pragma once

// A whole player character on level ground: the capsule body with the player's wrapper and the
// character, over a model with the motion-matching animator, its trajectory generator and a
// root-motion applicator, playing a small database baked here. Gaits run straight ahead at known
// speeds: walk 1.5, run 4, sprint 8 m/s, crouch 1.2 (required tag "Crouch"), strafe 2.5 ("Strafe"),
// each with a standing clip of its tags; one jump and three landings are events.

#include "character/character.h"
#include "character/movement_helper.h"
#include "character_stage.h"
#include "engine/animation/animator.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/bake/bake_test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
inline constexpr float k_walkSpeed = 1.5f;
inline constexpr float k_runSpeed = 4.0f;
inline constexpr float k_sprintSpeed = 8.0f;
inline constexpr float k_crouchSpeed = 1.2f;
inline constexpr float k_strafeSpeed = 2.5f;

// The user tags in the order the character expects, so that gravity is bit 0 and collision bit 1.
inline std::vector<std::string> UserTagNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < VZTagManager::k_tagCount; ++i)
        names.emplace_back(VZTagManager::Name(static_cast<VZTagManager::VZUserTag>(i)));
    return names;
}

struct Event
{
    const char* Name;
    float Length;              // seconds
    float Speed;               // metres per second of the clip's root
    float EventTime;           // seconds: the event's contact
    float UserTagEnd;          // seconds; the gravity and collision tags cover [UserTagStart, this) when later
    float UserTagStart = 0.1f; // seconds
    std::vector<float> LaterContacts = {}; // seconds of the contacts after the one at EventTime
    bool ContactsOnPath = false;           // each contact where the clip's root is at its time, else at the origin
};

// The settings' events by index: 0 "Jump", 1 "Land", 2 "LandHeavy", 3 "LandRoll".
inline std::shared_ptr<Kiv::KivAnimData> BakeCharacterDatabase(const std::vector<Event>& a_events)
{
    using namespace KivEditor;
    auto settings = KivEditor::Testing::Settings({-0.3f, 0.3f, 0.6f, 1.0f});
    settings->Names.m_tagNames = {"Crouch", "Strafe"};
    settings->Names.m_favourTagNames = {"Walk", "Run", "Sprint"};
    settings->Names.m_userTagNames = UserTagNames();
    settings->m_eventNames.clear();
    for (const Event& event : a_events)
        settings->m_eventNames.emplace_back(event.Name);

    const auto gait = [&](const std::string& a_name, float a_speed, Kiv::ETags a_tags, Kiv::ETags a_favour)
    {
        auto composite = KivEditor::Testing::Composite(KivEditor::Testing::LineClip(a_name, 2.0f, a_speed, true), true);
        composite->GlobalTags = a_tags;
        composite->GlobalFavourTags = a_favour;
        KivEditor::Testing::Add(*settings, composite);
    };
    const Kiv::ETags crouch = Kiv::ETags::Tag1;
    const Kiv::ETags strafe = Kiv::ETags::Tag2;
    gait("Idle", 0.0f, Kiv::ETags::None, Kiv::ETags::None);
    gait("Walk", k_walkSpeed, Kiv::ETags::None, Kiv::ETags::Tag1);
    gait("Run", k_runSpeed, Kiv::ETags::None, Kiv::ETags::Tag2);
    gait("Sprint", k_sprintSpeed, Kiv::ETags::None, Kiv::ETags::Tag3);
    gait("CrouchIdle", 0.0f, crouch, Kiv::ETags::None);
    gait("CrouchWalk", k_crouchSpeed, crouch, Kiv::ETags::None);
    gait("StrafeIdle", 0.0f, strafe, Kiv::ETags::None);
    gait("StrafeWalk", k_strafeSpeed, strafe, Kiv::ETags::None);
    gait("CrouchStrafeIdle", 0.0f, crouch | strafe, Kiv::ETags::None);
    gait("CrouchStrafeWalk", k_crouchSpeed, crouch | strafe, Kiv::ETags::None);

    for (std::size_t i = 0; i < a_events.size(); ++i)
    {
        const Event& event = a_events[i];
        auto composite =
            KivEditor::Testing::Composite(KivEditor::Testing::LineClip(event.Name, event.Length, event.Speed));
        // Action i ends at contact i.
        const auto contactAt = [&event](float a_time) {
            return Kiv::EventContact{event.ContactsOnPath ? Vec3{0, 0, event.Speed * a_time} : Vec3{0.0f}, 0.0f};
        };
        std::vector<Kiv::EventContact> contacts{contactAt(event.EventTime)};
        std::vector<float> actions{0.1f};
        float previous = event.EventTime;
        for (float time : event.LaterContacts)
        {
            contacts.push_back(contactAt(time));
            actions.push_back(time - previous);
            previous = time;
        }
        EventMarker marker(static_cast<std::int32_t>(i), event.EventTime, std::move(contacts), std::move(actions), 0.1f,
                           0.2f, 0.2f);
        marker.EventName = event.Name;
        composite->Events.push_back(marker);
        // Events are entered only by request, never found by the locomotion's search.
        composite->GlobalTags = Kiv::ETags::DoNotUse;
        if (event.UserTagEnd > event.UserTagStart)
        {
            for (int bit : {0, 1})
            {
                auto track =
                    std::make_shared<TagTrackBase>(bit, UserTagNames()[static_cast<std::size_t>(bit)], event.Length);
                track->AddTag(event.UserTagStart, event.UserTagEnd);
                composite->UserBoolTracks.push_back(track);
            }
        }
        KivEditor::Testing::Add(*settings, composite);
    }
    auto data = settings->PreProcessAnimationDataRuntime();
    if (!data)
        return data;
    data->CalibrationSets.clear();
    for (const char* name : {"General", "Sprint", "Strafe"})
    {
        auto calibration = std::make_shared<Kiv::CalibrationData>();
        calibration->Initialize(name, data.get());
        data->CalibrationSets.push_back(calibration);
    }
    return data;
}

inline std::vector<Event> StandardEvents()
{
    return {{"Jump", 1.2f, 0.0f, 0.4f, 0.0f},
            {"Land", 0.8f, 2.0f, 0.2f, 0.0f},
            {"LandHeavy", 1.0f, 0.0f, 0.3f, 0.0f},
            {"LandRoll", 1.0f, 4.0f, 0.3f, 0.0f}};
}

inline std::shared_ptr<Kiv::KivEventDefinition> Definition(const char* a_name, int a_id)
{
    auto definition = Engine::Asset::Create<Kiv::KivEventDefinition>(a_name);
    definition->EventName = a_name;
    definition->Id = a_id;
    definition->MatchPose = false;
    definition->MatchTrajectory = false;
    return definition;
}

inline std::shared_ptr<VZCharacterBaseConfig> StandardConfig()
{
    auto config = Engine::Asset::Create<VZCharacterBaseConfig>("Config");
    config->walkSettings.speed = k_walkSpeed;
    config->runSettings.speed = k_runSpeed;
    config->sprintSettings.speed = k_sprintSpeed;
    config->crouchSettings.speed = k_crouchSpeed;
    config->crouchStrafeSettings.speed = k_crouchSpeed;
    config->strafeSettings.speed = k_strafeSpeed;
    config->sprintSettings.doLongitudinalErrorWarpWhenNoAmbrel = false;
    auto jump = Engine::Asset::Create<VZJumpSettings>("Jump");
    jump->jump_EventDef = Definition("Jump", 0);
    jump->landing_EventDef = Definition("Land", 1);
    jump->landingHeavy_EventDef = Definition("LandHeavy", 2);
    jump->landingHeavyForwardClear_EventDef = Definition("LandRoll", 3);
    config->configJump = jump;
    return config;
}

// Shared by every test of a program: the bake takes a moment.
inline const std::shared_ptr<Kiv::KivAnimData>& StandardDatabase()
{
    static const std::shared_ptr<Kiv::KivAnimData> data = BakeCharacterDatabase(StandardEvents());
    return data;
}

struct CharacterFixture : CharacterStage
{
    Kiv::KivSearchManager* Manager = nullptr;

    struct Rig
    {
        VZCharacter* Character = nullptr;
        KivGameplay::VZCharacterControllerWrapper* Wrapper = nullptr;
        Kiv::KivAnimator* Animator = nullptr;
        Kiv::KivTrajectoryGenerator* Generator = nullptr;
        Kiv::KivRootMotionApplicator* Applicator = nullptr;
        Engine::Object* Root = nullptr;
        Engine::Object* Model = nullptr;

        VZCharacter_MovementHelper& Movement() const { return *Character->movement; }
        Vec3 Position() const { return Root->GetTransform().Position(); }
        // The stick, in the generator's frame (world axes without a camera), held until changed.
        void Stick(float a_x, float a_z) const { Generator->InputVector = {a_x, 0.0f, a_z}; }
    };

    CharacterFixture()
    {
        Engine::InstallAnimation(TheRuntime);
        Manager = &TheWorld.CreateObject("Search").AddComponent<Kiv::KivSearchManager>();
    }

    // A character at a_position that starts in the next frame; a_setup adjusts it first.
    template <class Setup>
    Rig AddCharacter(const Vec3& a_position, Setup&& a_setup,
                     const std::shared_ptr<Kiv::KivAnimData>& a_data = StandardDatabase())
    {
        Rig rig;
        rig.Wrapper = &Body(a_position);
        rig.Root = &rig.Wrapper->GetObject();
        rig.Root->SetActive(false);
        rig.Model = &TheWorld.CreateObject("Model", &rig.Root->GetTransform());
        rig.Model->AddComponent<Engine::Animator>(KivEditor::Testing::Body());
        rig.Generator = &rig.Model->AddComponent<Kiv::KivTrajectoryGenerator>();
        rig.Generator->m_customInput = true;
        rig.Applicator = &rig.Model->AddComponent<Kiv::KivRootMotionApplicator>();
        rig.Applicator->m_charController = rig.Wrapper;
        rig.Animator = &rig.Model->AddComponent<Kiv::KivAnimator>();
        rig.Animator->m_animData = {a_data};
        rig.Animator->m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
        rig.Animator->m_enableIdle = false;
        rig.Character = &rig.Root->AddComponent<VZCharacter>();
        rig.Character->config = StandardConfig();
        a_setup(rig);
        rig.Root->SetActive(true);
        return rig;
    }
    Rig AddCharacter(const Vec3& a_position = Vec3{0.0f})
    {
        return AddCharacter(a_position, [](Rig&) {});
    }

    // Horizontal speed over the last a_frames frames, metres per second.
    float MeasureSpeed(const Rig& a_rig, int a_frames)
    {
        const Vec3 from = a_rig.Position();
        TheRuntime.RunFrames(a_frames);
        const Vec3 to = a_rig.Position();
        return glm::length(Vec3{to.x - from.x, 0.0f, to.z - from.z}) / (static_cast<float>(a_frames) * Dt());
    }
};
} // namespace Vantrel::Testing
