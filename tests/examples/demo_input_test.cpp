/*
 * Drives the demo input component with key presses, frame by frame, and checks what it does to the
 * animator, trajectory generator, speed ramp, capsule wrapper and root-motion applicator. The
 * tests share one pattern: AddCharacter builds the character, with a callback where fields have to
 * be set before the component starts, a frame or more lets it start, and then keys go in.
 * Expectations are read between frames, so the number of frames run before them is part of the
 * test. Slide and jump change the demo's state, the dance sets a flag, and sprint and strafe
 * change settings on press and on release.
 */
#include "engine/core/log.h"
#include "tests/examples/demo_stage.h"

#include <vector>

namespace KivExamples::Testing
{
namespace
{
using Engine::KeyCode;
using Engine::Vec3;
using KivGameplay::ExampleDemoInput;

// A mouse button given as a key code, so that Tap, Hold and SetKey take it like a key of the
// keyboard.
constexpr KeyCode k_strafeButton = Engine::MouseButtonKey(1);

// A vault detector that can set itself up; the demo only switches it off and on.
KivGameplay::VaultDetector& AddVaultDetector(Engine::Object& a_object)
{
    auto& detector = a_object.AddComponent<KivGameplay::VaultDetector>();
    auto config = Engine::Asset::Create<KivGameplay::VaultDetectionConfig>("Probe");
    config->DetectProbeRadius = 0.2f;
    config->ShapeAnalysisSpacing = 0.1f;
    auto stepUp = Engine::Asset::Create<KivGameplay::VaultDefinition>("Step up");
    stepUp->VaultType = KivGameplay::EVaultType::StepUp;
    stepUp->MinRise = 0.5f;
    stepUp->MaxRise = 1.0f;
    // One configuration and one definition are the whole set-up. AddCharacter's callback runs this
    // before the demo starts, so the detector is there when the demo looks for it.
    detector.m_vaultConfigurations = {config};
    detector.m_vaultDefinitions = {stepUp};
    return detector;
}

TEST_F(DemoStage, TheStartTakesTheCapsuleAndTheGeneralProfile)
{
    auto general = Engine::Asset::Create<Kiv::KivInputProfile>("General");
    AddCharacter([&](ExampleDemoInput& a_demo) { a_demo.m_generalLocomotion = general; });
    // The component starts in this frame, and takes the capsule's measures and hands over the
    // profile as it does. The 1.8 and 0.9 below are what AddCharacter gives the controller.
    TheRuntime.RunFrame();
    EXPECT_FLOAT_EQ(Demo->m_defaultControllerHeight, 1.8f);
    EXPECT_FLOAT_EQ(Demo->m_defaultControllerCenter, 0.9f);
    EXPECT_EQ(Generator->m_kivInputProfile, general);
    EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::General);
}

TEST_F(DemoStage, ASlideHalvesTheCapsuleAndRestsTheVaultDetectorUntilTheEventEnds)
{
    Engine::LogCapture log;
    KivGameplay::VaultDetector* detector = nullptr;
    // Found on the demo's own object.
    AddCharacter([&](ExampleDemoInput& a_demo) { detector = &AddVaultDetector(a_demo.GetObject()); });
    TheRuntime.RunFrames(10);
    ASSERT_EQ(Demo->m_vaultDetector.Get(), detector);
    Tap(KeyCode::LeftControl);
    EXPECT_TRUE(Animator->IsEventPlaying());
    EXPECT_EQ(Animator->CurrentEvent().EventId, 0);
    EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::Sliding);
    // The height is 1.8 / 2 = 0.9 and the centre 0.9 / 2 + 0.05 = 0.5, which puts the capsule's
    // bottom at 0.5 - 0.45 = 0.05 m above the root instead of level with it.
    EXPECT_FLOAT_EQ(Wrapper->Height(), 0.9f);
    EXPECT_FLOAT_EQ(Wrapper->Center().y, 0.5f); // half the centre's height, and 5 cm
    EXPECT_FALSE(detector->Enabled());

    // At 60 frames a second this is 1.5 s, past the end of the 1 s slide clip, so capsule,
    // detector and state must be restored by now.
    TheRuntime.RunFrames(90);
    EXPECT_TRUE(Animator->IsEventComplete());
    EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::General);
    EXPECT_FLOAT_EQ(Wrapper->Height(), 1.8f);
    EXPECT_FLOAT_EQ(Wrapper->Center().y, 0.9f);
    EXPECT_TRUE(detector->Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

// The character stands on a 1 m block (its top at 0) and the ground lies at a_groundTop; the jump
// lands 1.8 m ahead, off the block, 0.18 m up in the clip.
TEST_F(DemoStage, AJumpLandsOnTheGroundBelowOnlyWhenItIsASensibleDropAway)
{
    // The baked contact is 0.18 m up, so with the character standing at 0 the ray starts near 3.68
    // m. It meets ground at -1 after 4.68 m and ground at 1 after 2.68 m, both within 1.5 to 5.
    // Ground at -1.6 would take 5.28 m, so there the contact stays where the clip has it.
    const struct
    {
        float GroundTop;
        bool OnGround; // the ray from 3.5 m above the event's root meets it between 1.5 and 5 m
    } rows[] = {{-1.0f, true}, {-1.6f, false}, {1.0f, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.GroundTop);
        // Takes away the stage's floor in the first row and the previous row's block and ground in
        // the later ones, so the ray can meet this row's boxes alone.
        for (Engine::BoxCollider* box : TheWorld.FindObjectsOfType<Engine::BoxCollider>())
            TheWorld.Destroy(box->GetObject());
        // Null in the first row, when no character has been added yet. AddCharacter below points
        // it and the other stage pointers at the new character.
        if (Root)
            TheWorld.Destroy(*Root);
        TheRuntime.RunFrame();
        Engine::Object& block = TheWorld.CreateObject("Block");
        block.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        block.AddComponent<Engine::BoxCollider>().SetSize({1, 1, 1});
        Engine::Object& ground = TheWorld.CreateObject("Ground");
        // The box is 1 m thick, so its top is at GroundTop. It covers z from 1 to 5, clear of the
        // block's edge at 0.5 and under the landing at 1.8.
        ground.GetTransform().SetPosition({0.0f, row.GroundTop - 0.5f, 3.0f});
        ground.AddComponent<Engine::BoxCollider>().SetSize({20, 1, 4});
        AddCharacter();
        TheRuntime.RunFrames(5);

        // Tap would run a second frame for the release; here the checks follow directly on the
        // frame of the press.
        Input.SetKey(KeyCode::Space, true);
        TheRuntime.RunFrame();
        Input.SetKey(KeyCode::Space, false);
        ASSERT_TRUE(Animator->IsEventPlaying());
        EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::Jumping);
        EXPECT_FALSE(Applicator->EnableGravity());
        // The rows share the Jump definition, so finding one contact in each row also shows that
        // contacts do not pile up from jump to jump.
        ASSERT_EQ(Jump->EventContacts().size(), 1u);
        const Vec3 root = Animator->NextEventContactRoot_Actual_World().Position;
        // Ground in reach replaces just the height, while x and z stay those of the clip's
        // contact. With no such ground the desired root equals the actual one.
        const Vec3 wanted = row.OnGround ? Vec3{root.x, row.GroundTop, root.z} : root;
        const Vec3 desired = Animator->NextEventContactRoot_Desired_World().Position;
        EXPECT_NEAR(desired.x, wanted.x, 1e-3f);
        EXPECT_NEAR(desired.y, wanted.y, 1e-3f);
        EXPECT_NEAR(desired.z, wanted.z, 1e-3f);

        TheRuntime.RunFrames(90);
        EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::General);
        EXPECT_TRUE(Applicator->EnableGravity());
    }
}

TEST_F(DemoStage, WhileDancingOnlyTheDanceKeyCountsAndStoppingGoesOnToTheOtherKeys)
{
    AddCharacter();
    TheRuntime.RunFrames(5);
    Tap(KeyCode::K);
    EXPECT_TRUE(Demo->bIsDancing);
    ASSERT_TRUE(Animator->IsEventPlaying());
    EXPECT_EQ(Animator->CurrentEvent().EventId, 2);
    // The stage's constructor gives the Dance definition its Loop type; the check after the long
    // run below depends on it.
    EXPECT_EQ(Animator->EventType(), Kiv::EKivEventType::Loop);

    // Ignored, and so is the release of a sprint key pressed while dancing.
    Tap(KeyCode::LeftControl);
    Tap(KeyCode::L);
    Hold(KeyCode::LeftShift, true);
    EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::General);
    EXPECT_NE(Animator->CurrentState(), Kiv::EKivStates::LoopBlend);
    // AddCharacter leaves the speed alone, so a default-built generator supplies the value that
    // shows sprint was not applied.
    EXPECT_FLOAT_EQ(Generator->m_maxSpeed, Kiv::KivTrajectoryGenerator{}.m_maxSpeed);
    // 120 frames are 2 s, the length of the dance clip; with the frames already run, the clip has
    // gone round once.
    TheRuntime.RunFrames(120);
    EXPECT_TRUE(Animator->IsEventPlaying()) << "the dance loops";

    // The second press ends the loop, and the same frame reads the strafe button.
    Input.SetKey(KeyCode::K, true);
    Input.SetKey(k_strafeButton, true);
    TheRuntime.RunFrame();
    EXPECT_FALSE(Demo->bIsDancing);
    EXPECT_EQ(Animator->EventType(), Kiv::EKivEventType::Standard);
    EXPECT_EQ(Generator->m_trajectoryMode, Kiv::ETrajectoryMoveMode::Strafe);
}

TEST_F(DemoStage, SprintAndStrafeSetTheirSettingsAndOverlap)
{
    Engine::LogCapture log;
    // Separate assets, so the pointer comparisons below tell which profile was put in.
    auto general = Engine::Asset::Create<Kiv::KivInputProfile>("General");
    auto sprint = Engine::Asset::Create<Kiv::KivInputProfile>("Sprint");
    auto strafe = Engine::Asset::Create<Kiv::KivInputProfile>("Strafe");
    auto strafeWarp = Engine::Asset::Create<Kiv::WarpModule>("Strafe warp");
    AddCharacter(
        [&](ExampleDemoInput& a_demo)
        {
            a_demo.m_generalLocomotion = general;
            a_demo.m_sprintLocomotion = sprint;
            a_demo.m_strafeLocomotion = strafe;
            a_demo.m_strafeWarpModule = strafeWarp;
        });
    TheRuntime.RunFrames(5);

    Hold(KeyCode::LeftShift, true);
    EXPECT_FLOAT_EQ(Generator->m_maxSpeed, 6.7f);
    EXPECT_FLOAT_EQ(Generator->m_posBias, 6.0f);
    EXPECT_FLOAT_EQ(Generator->m_dirBias, 6.0f);
    // This name is one of the three calibration sets BakeDemo makes; the names there and here must
    // agree.
    EXPECT_EQ(Animator->CurrentCalibration()->CalibrationName, "Sprint");
    EXPECT_EQ(Generator->m_kivInputProfile, sprint);
    EXPECT_EQ(Ramp->m_currentSpeed, 2);

    // Shift is still down, so strafe is laid over sprint and takes profile, calibration and ramp
    // speed from it. Tag2 is the flag of the second tag name, Strafe, with which the StrafeWalk
    // clip is baked.
    Hold(k_strafeButton, true);
    EXPECT_EQ(Animator->DesiredRequiredTags(), Kiv::ETags::Tag2);
    EXPECT_EQ(Animator->CurrentCalibration()->CalibrationName, "Strafe");
    EXPECT_TRUE(Animator->FavourCurrentPose());
    EXPECT_FLOAT_EQ(Animator->FavourMultiplier(), 0.95f);
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    EXPECT_EQ(Animator->m_angularWarpMethod, Kiv::EAngularErrorWarpMethod::TrajectoryFacing);
    EXPECT_FLOAT_EQ(Animator->m_angularErrorWarpRate, 360.0f);
    EXPECT_FLOAT_EQ(Animator->m_angularErrorWarpThreshold, 270.0f);
    EXPECT_EQ(Generator->m_trajectoryMode, Kiv::ETrajectoryMoveMode::Strafe);
    EXPECT_EQ(Generator->m_kivInputProfile, strafe);
    EXPECT_EQ(Animator->m_pastTrajectoryMode, Kiv::EPastTrajectoryMode::CopyFromCurrentPose);

    // Letting go of sprint while strafing puts the general profile back, though strafe is held.
    Hold(KeyCode::LeftShift, false);
    // The release sets speed, biases, calibration and profile but not the trajectory mode. For the
    // settings both keys touch, the latest press or release wins.
    EXPECT_FLOAT_EQ(Generator->m_maxSpeed, 4.3f);
    EXPECT_FLOAT_EQ(Generator->m_posBias, 10.0f);
    EXPECT_EQ(Animator->CurrentCalibration()->CalibrationName, "General");
    EXPECT_EQ(Generator->m_kivInputProfile, general);
    EXPECT_EQ(Generator->m_trajectoryMode, Kiv::ETrajectoryMoveMode::Strafe);

    // With neither key held the strafe settings are undone: no required tags, no favouring, and
    // the warp back to CurrentHeading at 60 and 90.
    Hold(k_strafeButton, false);
    EXPECT_EQ(Animator->DesiredRequiredTags(), Kiv::ETags::None);
    EXPECT_FALSE(Animator->FavourCurrentPose());
    EXPECT_EQ(Animator->CurrentCalibration()->CalibrationName, "General");
    EXPECT_EQ(Animator->m_angularWarpMethod, Kiv::EAngularErrorWarpMethod::CurrentHeading);
    EXPECT_FLOAT_EQ(Animator->m_angularErrorWarpRate, 60.0f);
    EXPECT_FLOAT_EQ(Animator->m_angularErrorWarpThreshold, 90.0f);
    EXPECT_EQ(Generator->m_trajectoryMode, Kiv::ETrajectoryMoveMode::Normal);
    EXPECT_EQ(Animator->m_pastTrajectoryMode, Kiv::EPastTrajectoryMode::ActualHistory);
    TheRuntime.RunFrames(5);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(DemoStage, TheBlendSpaceKeysStepItsPositionWithinItsRange)
{
    AddCharacter();
    TheRuntime.RunFrames(5);
    // L begins the loop at the centre and leaves J alone in that frame.
    Input.SetKey(KeyCode::L, true);
    // Had J counted in this frame, the position below would be 0.1 and not 0.
    Input.SetKey(KeyCode::J, true);
    TheRuntime.RunFrame();
    Input.SetKey(KeyCode::L, false);
    Input.SetKey(KeyCode::J, false);
    TheRuntime.RunFrame();
    EXPECT_EQ(Animator->CurrentState(), Kiv::EKivStates::LoopBlend);
    EXPECT_NEAR(Animator->DesiredBlendSpacePositionX(), 0.0f, 1e-5f);

    // A tap is one step of 0.1, H downwards and J upwards: 0 - 0.1 - 0.1 + 0.1 = -0.1.
    Tap(KeyCode::H);
    Tap(KeyCode::H);
    Tap(KeyCode::J);
    EXPECT_NEAR(Animator->DesiredBlendSpacePositionX(), -0.1f, 1e-5f);
    // Fifteen steps from -0.1 would reach 1.4; the position stops at 1, where the baked blend
    // spaces end.
    for (int i = 0; i < 15; ++i)
        Tap(KeyCode::J);
    EXPECT_FLOAT_EQ(Animator->DesiredBlendSpacePositionX(), 1.0f);
}

TEST_F(DemoStage, APoseChangeIsLoggedWithItsNumbers)
{
    AddCharacter();
    TheRuntime.RunFrame();
    // Created after the first frame, so lines logged at the start do not count towards the two
    // expected.
    Engine::LogCapture log;
    Demo->TestOnPoseChange({3, 1.5f, 0.25f});
    // The method is found by its name at run time, so renaming it means changing this string too.
    Demo->CallMethod("TestOnPoseChange", Kiv::PoseChangeData{12, 1.0f, 0.0f});
    const std::vector<Engine::LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, "Pose Id: 3 Speed Mod: 1.5 Time Offset: 0.25");
    EXPECT_EQ(lines[1].Text, "Pose Id: 12 Speed Mod: 1 Time Offset: 0");
}

// Without event definitions, profiles, a speed ramp, an applicator or a capsule, every key is safe.
TEST_F(DemoStage, MissingPartsAreSkipped)
{
    Engine::LogCapture log;
    AddCharacter(
        [](ExampleDemoInput& a_demo)
        {
            // The callback runs after AddCharacter has filled the definitions, which is why they
            // can be cleared here. The stage leaves the profiles unset.
            a_demo.m_slideDefinition = a_demo.m_jumpDefinition = a_demo.m_danceDefinition = nullptr;
            Engine::Object& root = a_demo.GetObject();
            // The ramp is gone before the demo starts, so the stage's Ramp pointer must not be
            // read in this test.
            root.GetWorld().Destroy(*root.GetComponent<LocomotionSpeedRamp>());
        });
    TheRuntime.RunFrames(5);
    // K comes first: had it begun a dance, the keys after it would be ignored and the loop would
    // prove nothing about them.
    for (const KeyCode key :
         {KeyCode::K, KeyCode::LeftControl, KeyCode::Space, KeyCode::LeftShift, k_strafeButton, KeyCode::L, KeyCode::J})
        Tap(key);
    EXPECT_EQ(Demo->m_curState, ExampleDemoInput::EState::General);
    EXPECT_FALSE(Demo->bIsDancing);
    // Counted before the lone component below logs an error of its own.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

    // Without an animator the component says so and stops.
    Engine::Object& lone = TheWorld.CreateObject("Lone");
    ExampleDemoInput& demo = lone.AddComponent<ExampleDemoInput>();
    TheRuntime.RunFrame();
    EXPECT_FALSE(demo.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "ExampleDemoInput needs a KivAnimator"), 1);
    // No check follows; the press just has to run through once the component has switched itself
    // off.
    Tap(KeyCode::Space);
}
} // namespace
} // namespace KivExamples::Testing
