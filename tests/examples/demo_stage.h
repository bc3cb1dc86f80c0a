/*
 * Bakes a small animation database and sets up the world in which the demo input is tested. A
 * DemoStage holds the runtime, input, database and event definitions, and AddCharacter builds a
 * character on them and fills the raw pointers. Event ids tie the parts together: 0, 1 and 2 index
 * the baked event names and are repeated in the definitions. Keys are set between frames and read
 * in the frame that follows, so a test calls AddCharacter, runs a frame to start the components
 * and then presses keys.
 */
#pragma once

// A demonstration character on a database baked here from the bake's test body: walking (1 m/s),
// running (3 m/s) and sprinting (5 m/s) loops with the favour tags of their pace and a strafing
// walk; the events "Slide" (1 s ahead), "Jump" (1 s, 2 m ahead with a hop) and "Dance" (standing,
// looped); and two blend spaces, "Lean" and "Sway". The character stands on a floor: a capsule
// with its wrapper, the speed ramp and the demo input on the root, and the animator with its
// generator (fed by the test) and root-motion applicator on the model below it.

#include "engine/input/input_state.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/transform.h"
#include "examples/example_demo_input.h"
#include "motion/bake/blend_space.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/animator/blend_space_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <memory>
#include <string>

namespace KivExamples::Testing
{
inline std::shared_ptr<Kiv::KivAnimData> BakeDemo()
{
    using namespace KivEditor::Testing;
    auto settings = Settings();
    // The position of a name gives its flag: Crouch is Tag1 and Strafe Tag2, and among the favour
    // tags Walk, Run and Sprint are Tag1 to Tag3.
    settings->Names.m_tagNames = {"Crouch", "Strafe"};
    settings->Names.m_favourTagNames = {"Walk", "Run", "Sprint"};
    settings->m_eventNames = {"Slide", "Jump", "Dance"};
    const auto paced = [&](const char* a_name, float a_speed, Kiv::ETags a_tags, Kiv::ETags a_favour)
    {
        auto composite = Composite(LineClip(a_name, 1.2f, a_speed, true), true);
        composite->GlobalTags = a_tags;
        composite->GlobalFavourTags = a_favour;
        Add(*settings, composite);
    };
    paced("Walk", 1.0f, Kiv::ETags::None, Kiv::ETags::Tag1);
    paced("Run", 3.0f, Kiv::ETags::None, Kiv::ETags::Tag2);
    paced("Sprint", 5.0f, Kiv::ETags::None, Kiv::ETags::Tag3);
    paced("StrafeWalk", 1.0f, Kiv::ETags::Tag2, Kiv::ETags::None);

    const auto event = [&](std::shared_ptr<Engine::AnimationClip> a_clip, int a_id, float a_contactTime)
    {
        auto composite = Composite(a_clip);
        // The contact is read off the clip's own path, so it lies where the root is at that time:
        // for Jump at 0.9 s, y = 2 * 0.9 * 0.1 = 0.18 and z = 2 * 0.9 = 1.8.
        const Engine::RootFrame contact = a_clip->ExtractedRoot(a_contactTime);
        // The four times passed here add up to the clip length less 0.1 s; for Slide, 0.5 + 0.1 +
        // 0.1 + 0.2 = 0.9. To keep them from going negative, a contact has to come at least 0.2 s
        // into the clip and 0.1 s before its end. Jump, at 0.9 of 1 s, leaves about 0 for the
        // last.
        KivEditor::EventMarker marker(a_id, a_contactTime, {Kiv::EventContact{contact.Position, 0.0f}},
                                      {a_contactTime - 0.2f}, 0.1f, 0.1f, a_clip->Length - a_contactTime - 0.1f);
        marker.EventName = settings->m_eventNames[a_id];
        composite->Events.push_back(marker);
        Add(*settings, composite);
    };
    event(LineClip("Slide", 1.0f, 2.0f), 0, 0.7f);
    event(PathClip("Jump", 1.0f,
                   [](float a_t) {
                       // A parabola that peaks 0.5 m up at half time and is back at 0 after 1 s, 2
                       // m ahead.
                       return Engine::RootFrame{Engine::Vec3{0.0f, 2.0f * a_t * (1.0f - a_t), 2.0f * a_t}};
                   }),
          1, 0.9f);
    event(LineClip("Dance", 2.0f, 0.0f), 2, 1.0f);

    settings->Entries.m_blendSpaces = {Kiv::Testing::MakeBlendSpace("Lean", {1.0f, 1.0f}, {{-1, 0}, {1, 0}}),
                                       Kiv::Testing::MakeBlendSpace("Sway", {1.0f, 2.0f}, {{-1, 0}, {1, 0}})};
    std::shared_ptr<Kiv::KivAnimData> data = settings->PreProcessAnimationDataRuntime();
    // A failed bake gives null, and the calibration sets below need the data to initialise
    // against.
    if (!data)
        return data;
    // Leaves exactly the three sets whose names the tests expect to see chosen.
    data->CalibrationSets.clear();
    for (const char* name : {"General", "Sprint", "Strafe"})
    {
        auto calibration = std::make_shared<Kiv::CalibrationData>();
        calibration->Initialize(name, data.get());
        data->CalibrationSets.push_back(calibration);
    }
    return data;
}

struct DemoStage : ::testing::Test
{
    // Members are initialised in the order they are declared. The world reference and the physics
    // scene need the runtime, so it stays first.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::PhysicsScene Physics{TheRuntime};
    Engine::InputState Input;
    std::shared_ptr<Kiv::KivAnimData> Database = BakeDemo();
    std::shared_ptr<Kiv::KivEventDefinition> Slide = Definition(0, "Slide");
    std::shared_ptr<Kiv::KivEventDefinition> Jump = Definition(1, "Jump");
    std::shared_ptr<Kiv::KivEventDefinition> Dance = Definition(2, "Dance");
    // These point into the world, which holds the objects. They are null until AddCharacter runs
    // and then refer to the character added last.
    Engine::Object* Root = nullptr;
    KivGameplay::ExampleDemoInput* Demo = nullptr;
    LocomotionSpeedRamp* Ramp = nullptr;
    Kiv::KivAnimator* Animator = nullptr;
    Kiv::KivTrajectoryGenerator* Generator = nullptr;
    Kiv::KivRootMotionApplicator* Applicator = nullptr;
    KivGameplay::GenericControllerWrapper* Wrapper = nullptr;

    static std::shared_ptr<Kiv::KivEventDefinition> Definition(int a_id, const char* a_name)
    {
        auto definition = Engine::Asset::Create<Kiv::KivEventDefinition>(a_name);
        // Must equal the id the event was baked with, which is its index in the baked event names.
        definition->Id = a_id;
        definition->EventName = a_name;
        definition->Priority = 1;
        return definition;
    }

    DemoStage()
    {
        Engine::InstallAnimation(TheRuntime);
        // Moves the input state on once a frame, so that a key set between two frames counts as
        // newly pressed or released in the next one.
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
        Physics.SetGravity({0.0f, -9.81f, 0.0f});
        TheWorld.CreateObject("Search").AddComponent<Kiv::KivSearchManager>();
        Engine::Object& floor = TheWorld.CreateObject("Floor");
        // The box is 1 m thick and centred at -0.5, so the floor's top is at 0.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({100, 1, 100});
        // Definition fills in what the three events have in common; the dance alone repeats.
        Dance->EventType = Kiv::EKivEventType::Loop;
    }

    // The character, awake but not yet started; a_setup adjusts the demo input before it starts.
    template <class Setup>
    void AddCharacter(Setup&& a_setup)
    {
        Root = &TheWorld.Instantiate(
            [&](Engine::Object& a_root)
            {
                a_root.SetName("Demo");
                auto& controller = a_root.AddComponent<Engine::CharacterController>();
                controller.SetHeight(1.8f);
                controller.SetRadius(0.3f);
                controller.SetCenter({0.0f, 0.9f, 0.0f});
                Wrapper = &a_root.AddComponent<KivGameplay::CapsuleControllerWrapper>();
                Engine::Object& model = a_root.GetWorld().CreateObject("Model", &a_root.GetTransform());
                model.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
                Generator = &model.AddComponent<Kiv::KivTrajectoryGenerator>();
                Generator->m_customInput = true;
                Animator = &model.AddComponent<Kiv::KivAnimator>();
                Animator->m_animData = {Database};
                Animator->m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
                Applicator = &model.AddComponent<Kiv::KivRootMotionApplicator>();
                // Reads Wrapper, so the wrapper has to be added to the root before the model is
                // put together.
                Applicator->m_charController = Wrapper;
                Applicator->m_enableGravity = true;
                Ramp = &a_root.AddComponent<LocomotionSpeedRamp>();
                Ramp->m_playerTransform = &a_root;
                Demo = &a_root.AddComponent<KivGameplay::ExampleDemoInput>();
                Demo->m_slideDefinition = Slide;
                Demo->m_jumpDefinition = Jump;
                Demo->m_danceDefinition = Dance;
                // Called after the stage's own values are set, so that a test can replace or clear
                // them.
                a_setup(*Demo);
            },
            {0.0f, 0.01f, 0.0f}, Engine::QuatIdentity());
    }
    void AddCharacter()
    {
        AddCharacter([](KivGameplay::ExampleDemoInput&) {});
    }

    // Presses a key for one frame and lets it go the next.
    void Tap(Engine::KeyCode a_key)
    {
        // The key is down for a single frame, which makes one press. Checks made after Tap see the
        // state two frames on.
        Input.SetKey(a_key, true);
        TheRuntime.RunFrame();
        Input.SetKey(a_key, false);
        TheRuntime.RunFrame();
    }
    void Hold(Engine::KeyCode a_key, bool a_down)
    {
        // The key keeps this state in later frames until it is set again, so keys can be held over
        // one another.
        Input.SetKey(a_key, a_down);
        TheRuntime.RunFrame();
    }
};
} // namespace KivExamples::Testing
