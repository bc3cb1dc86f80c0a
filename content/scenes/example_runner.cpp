#include "content/scenes/example_runner.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_touch.h"
#include "content/body/characters.h"
#include "content/body/figure.h"
#include "content/body/skeleton.h"
#include "content/motion/emotes.h"
#include "content/motion/locomotion_set.h"
#include "content/player_input.h"
#include "content/player_settings.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_components.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/bake/pre_processor.h"
#include "motion/database/calibration.h"

#include <map>
#include <string>
#include <vector>

namespace Content
{
namespace
{
using Kiv::ETags;

constexpr float k_capsuleHeight = 1.8f; // metres
constexpr float k_capsuleRadius = 0.3f;

// Tag bits by position in the database's name lists.
constexpr ETags k_crouch = ETags::Tag1;
constexpr ETags k_strafe = ETags::Tag2;
constexpr ETags k_favourWalk = ETags::Tag1;
constexpr ETags k_favourRun = ETags::Tag2;
constexpr ETags k_favourSprint = ETags::Tag3;

// The gaits the database holds, with their required and favour tags. Each standing clip appears
// once for every tag set that moving may require, so that every mode has a pose to stop in.
struct Entry
{
    const char* Clip;
    ETags Tags;
    ETags Favour;
};
const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = {
        {"Idle", ETags::None, ETags::None},
        {"Idle", k_strafe, ETags::None},
        {"Walk", ETags::None, k_favourWalk},
        {"Run", ETags::None, k_favourRun},
        {"Sprint", ETags::None, k_favourSprint},
        {"WalkStart_Forward", ETags::None, k_favourWalk},
        {"RunStart_Forward", ETags::None, k_favourRun},
        {"WalkStop", ETags::None, k_favourWalk},
        {"RunStop", ETags::None, k_favourRun},
        {"WalkCutLeft_90", ETags::None, k_favourWalk},
        {"WalkCutRight_90", ETags::None, k_favourWalk},
        {"RunCutLeft_90", ETags::None, k_favourRun},
        {"RunCutRight_90", ETags::None, k_favourRun},
        {"Strafe_Forward", k_strafe, ETags::None},
        {"Strafe_Back", k_strafe, ETags::None},
        {"Strafe_Left", k_strafe, ETags::None},
        {"Strafe_Right", k_strafe, ETags::None},
        {"CrouchIdle", k_crouch, ETags::None},
        {"CrouchIdle", k_crouch | k_strafe, ETags::None},
        {"Crouch_Forward", k_crouch, ETags::None},
        {"Crouch_Forward", k_crouch | k_strafe, ETags::None},
        {"Crouch_Back", k_crouch | k_strafe, ETags::None},
    };
    return entries;
}

// The jump's events, numbered as the settings list them.
constexpr const char* k_eventNames[] = {"Jump", "Land", "LandHeavy", "LandRoll"};
constexpr float k_eventLength = 0.6f; // seconds of the standing pose each plays

std::vector<std::string> UserTagNames()
{
    std::vector<std::string> names;
    for (int tag = 0; tag < Vantrel::VZTagManager::k_tagCount; ++tag)
        names.emplace_back(Vantrel::VZTagManager::Name(static_cast<Vantrel::VZTagManager::VZUserTag>(tag)));
    return names;
}

std::shared_ptr<KivEditor::KivAnimationClipComposite> Composite(const std::shared_ptr<Engine::AnimationClip>& a_clip,
                                                                ETags a_tags, ETags a_favour)
{
    auto composite = Engine::Asset::Create<KivEditor::KivAnimationClipComposite>(a_clip->Name);
    composite->PrimaryClip = Kiv::AnimationFile::Of(HumanSkeleton(), {a_clip}, a_clip->Name);
    composite->Looping = a_clip->Looping;
    composite->GlobalTags = a_tags;
    composite->GlobalFavourTags = a_favour;
    composite->ValidateBaseData();
    return composite;
}

std::shared_ptr<Kiv::KivAnimData> BakeDatabase()
{
    auto settings = Engine::Asset::Create<KivEditor::KivPreProcessData>("ExampleRunner");
    settings->m_targetPrefab = Kiv::AnimationFile::Of(HumanSkeleton(), {}, "Body");
    settings->m_trajectoryTimes = {-0.3f, 0.3f, 0.6f, 1.0f};
    settings->m_poseJoints = {{"Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", Engine::HumanBone::LeftFoot},
                              {"Hips/RightUpperLeg/RightLowerLeg/RightFoot", Engine::HumanBone::RightFoot},
                              {"Hips", Engine::HumanBone::Hips}};
    settings->Names.m_tagNames = {"Crouch", "Strafe"};
    settings->Names.m_favourTagNames = {"Walk", "Run", "Sprint"};
    settings->Names.m_userTagNames = UserTagNames();
    settings->m_eventNames.assign(std::begin(k_eventNames), std::end(k_eventNames));

    std::map<std::string, MotionRecipe> recipes;
    for (MotionRecipe& recipe : LocomotionRecipes())
        recipes.emplace(recipe.Name, std::move(recipe));
    std::map<std::string, std::shared_ptr<Engine::AnimationClip>> clips;
    const auto clip = [&](const std::string& a_name) -> std::shared_ptr<Engine::AnimationClip>
    {
        if (auto made = clips.find(a_name); made != clips.end())
            return made->second;
        const auto recipe = recipes.find(a_name);
        if (recipe == recipes.end())
            return nullptr;
        return clips[a_name] = MakeClip(recipe->second);
    };
    auto& composites = settings->Entries.m_compositeCategories.front().Composites;
    for (const Entry& entry : Entries())
    {
        if (const auto made = clip(entry.Clip))
            composites.push_back(Composite(made, entry.Tags, entry.Favour));
        else
            Engine::Log::Warning("The example runner's database goes without {}: no such gait", entry.Clip);
    }

    // The events stand still: only searched for when asked, never by the locomotion.
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(std::size(k_eventNames)); ++id)
    {
        auto still = std::make_shared<Engine::AnimationClip>(*clip("Idle"));
        still->Name = k_eventNames[id];
        still->Looping = false;
        still->Length = std::min(still->Length, k_eventLength);
        auto composite = Composite(still, ETags::DoNotUse, ETags::None);
        KivEditor::EventMarker marker(id, still->Length * 0.5f, {Kiv::EventContact{}}, {0.1f}, 0.1f, 0.1f, 0.1f);
        marker.EventName = k_eventNames[id];
        composite->Events.push_back(marker);
        composites.push_back(composite);
    }

    std::shared_ptr<Kiv::KivAnimData> data = settings->PreProcessAnimationDataRuntime();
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

// Baked once a run, for every scene that stands a runner.
const std::shared_ptr<Kiv::KivAnimData>& Database()
{
    static const std::shared_ptr<Kiv::KivAnimData> data = BakeDatabase();
    return data;
}
} // namespace

Vantrel::VZCharacter& AddExampleRunner(Engine::World& a_world, const Engine::Vec3& a_position, Engine::Object& a_camera)
{
    if (!a_world.FindObjectOfType<Kiv::KivSearchManager>())
        a_world.CreateObject("Motion Search").AddComponent<Kiv::KivSearchManager>();

    Engine::Object& root = a_world.CreateObject("Player");
    root.SetTag("Player");
    root.GetTransform().SetPosition(a_position);
    auto& capsule = root.AddComponent<Engine::CharacterController>();
    capsule.SetHeight(k_capsuleHeight);
    capsule.SetRadius(k_capsuleRadius);
    capsule.SetCenter({0.0f, k_capsuleHeight * 0.5f, 0.0f});
    auto& wrapper = root.AddComponent<KivGameplay::VZCharacterControllerWrapper>();
    // Everything solid on the ordinary layers is ground; triggers and the ignored layer are not.
    wrapper.groundLayers = Engine::k_defaultRaycastLayers;

    const auto looks = Characters();
    Engine::Object& model =
        a_world.Instantiate(CharacterFigure(looks.front(), EmoteController()), &root.GetTransform());
    model.SetName("Runner");
    auto& generator = model.AddComponent<Kiv::KivTrajectoryGenerator>();
    generator.m_camTransform = &a_camera;
    auto& applicator = model.AddComponent<Kiv::KivRootMotionApplicator>();
    applicator.SetControllerWrapper(&wrapper);
    applicator.SetRootTransform(&root);
    auto& animator = model.AddComponent<Kiv::KivAnimator>();
    animator.m_animData = {Database()};
    animator.SetRootMotion(Kiv::EKivRootMotion::RootMotionApplicator);
    AddFootstepSounds(model);

    auto& character = root.AddComponent<Vantrel::VZCharacter>();
    character.config = PlayerConfig();
    if (Database())
        BindPlayerEvents(*character.config, *Database());
    character.inputScheme = MakePlayerTouchScheme();
    const PlayerInputProfiles profiles = MakePlayerInputProfiles();
    character.inputProfileLocomotion = profiles.Locomotion;
    character.inputProfileSprint = profiles.Sprint;
    character.inputProfileStrafe = profiles.Strafe;

    if (auto* freeLook = a_camera.GetComponent<Engine::FreeLookCamera>())
        freeLook->Follow = &root;
    return character;
}
} // namespace Content
