/*
 * Drives characters through simulated frames and checks what their movement code leaves in the
 * generator, the animator and the body. A test builds a rig from the fixture, runs frames, then
 * changes a mode, a configuration value, the stick or a strafe target and compares the result with
 * the fixture's speeds. Some effects are read straight after the call and others a frame or more
 * later, so the place and number of the frames run are part of what is tested.
 */
#include "character/input_scheme_touch.h"
#include "character_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Vantrel::Testing
{
namespace
{
using Kiv::ETags;
using Mode = VZCharacter_MovementHelper::CharacterMode;

// Required and favour tags are separate sets, so one bit can serve in both: Tag1 is crouch among
// the required tags and walk among the favour tags.
constexpr ETags k_crouch = ETags::Tag1;
constexpr ETags k_strafe = ETags::Tag2;
constexpr ETags k_walkFavour = ETags::Tag1;
constexpr ETags k_runFavour = ETags::Tag2;
constexpr ETags k_sprintFavour = ETags::Tag3;

// True when a_set holds all the bits of a_bits, whatever else it holds. With no bits in a_bits the
// comparison is 0 == 0, so a table row without a favour bit puts no condition on the favour tags.
bool Has(ETags a_set, ETags a_bits) { return (Kiv::Bits(a_set) & Kiv::Bits(a_bits)) == Kiv::Bits(a_bits); }

// An animator without a calibration gives an empty string, so the comparison fails as an ordinary
// mismatch and no null pointer is followed.
std::string Calibration(const Kiv::KivAnimator& a_animator)
{
    return a_animator.CurrentCalibration() ? a_animator.CurrentCalibration()->CalibrationName : std::string{};
}

// Each mode, held for two seconds with the stick pushed forward: the speed the body reaches by its
// root motion, and what the animator and generator were told.
TEST_F(CharacterFixture, EachModeMovesAtItsSpeedWithItsTagsAndCalibration)
{
    // The enter function runs after the rig's first frame; the other fields must hold once the
    // speed has settled. The required tags are compared whole, the favour tags only for the one
    // bit.
    struct Row
    {
        const char* name;
        std::function<void(VZCharacter&)> enter;
        float speed;
        ETags required;
        ETags favour; // a bit the favour tags must hold
        const char* calibration;
    };
    const Row rows[] = {
        {"walk", [](VZCharacter& c) { c.setCanRun(false); }, k_walkSpeed, ETags::None, k_walkFavour, "General"},
        {"run", [](VZCharacter&) {}, k_runSpeed, ETags::None, k_runFavour, "General"},
        {"sprint", [](VZCharacter& c) { c.SetSprinting(true); }, k_sprintSpeed, ETags::None, k_sprintFavour, "Sprint"},
        {"crouch", [](VZCharacter& c) { c.SetCrouching(true); }, k_crouchSpeed, k_crouch, ETags::None, "General"},
        {"strafe", [](VZCharacter& c) { c.SetStrafing(true); }, k_strafeSpeed, k_strafe, ETags::None, "Strafe"},
        {"crouch and strafe",
         [](VZCharacter& c)
         {
             // With both on, crouching decides the speed and strafing the calibration, while the
             // required tags are the two bits together.
             c.SetStrafing(true);
             c.SetCrouching(true);
         },
         k_crouchSpeed, k_crouch | k_strafe, ETags::None, "Strafe"},
    };
    float x = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Rig rig = AddCharacter({x, 0, 0});
        x += 20.0f;
        TheRuntime.RunFrame();
        row.enter(*rig.Character);
        rig.Stick(0, 1);
        // These 90 frames let the body get up to speed. The measurement covers the 60 after them,
        // so the acceleration does not pull the average down.
        TheRuntime.RunFrames(90);
        EXPECT_NEAR(MeasureSpeed(rig, 60), row.speed, 0.1f * row.speed);
        EXPECT_NEAR(rig.Generator->m_maxSpeed, row.speed, 1e-4f);
        EXPECT_EQ(rig.Animator->RequiredTags(), row.required);
        EXPECT_TRUE(Has(rig.Animator->FavourTags(), row.favour));
        EXPECT_EQ(Calibration(*rig.Animator), row.calibration);
        EXPECT_EQ(rig.Character->currentState, VZCharacter::CharacterState::Locomotion);
        EXPECT_TRUE(rig.Wrapper->IsGrounded());
        TheWorld.Destroy(*rig.Root);
    }
}

TEST_F(CharacterFixture, ModeSwitchesRefusedByTheirGuardsChangeNothing)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    auto& movement = rig.Movement();
    movement.StopSprint();
    EXPECT_FALSE(movement.isSprinting);
    rig.Character->SetCrouching(true);
    // Crouching blocks the sprint: flag and mode stay as they were, and the limit stays at crouch
    // speed.
    movement.StartSprint();
    EXPECT_FALSE(movement.isSprinting);
    EXPECT_EQ(movement.currentMode, Mode::Locomotion);
    EXPECT_FLOAT_EQ(rig.Generator->m_maxSpeed, k_crouchSpeed);
    rig.Character->SetCrouching(false);
    movement.StartSprint();
    movement.StartSprint();
    EXPECT_EQ(movement.currentMode, Mode::Sprint);
    EXPECT_FLOAT_EQ(rig.Generator->m_maxSpeed, k_sprintSpeed);
}

// The stamina logic clears the run permission mid-sprint: the walk record applies while the mode
// stays a sprint, and the ramp raises the speed again from there.
TEST_F(CharacterFixture, ClearingRunInASprintWalksAndTheRampClimbsBack)
{
    Rig rig = AddCharacter();
    rig.Character->config->doSprintRamp = true;
    rig.Character->config->sprintRampSpeedRate = 6.0f;
    TheRuntime.RunFrame();
    rig.Character->SetSprinting(true);
    // No frame has run since SetSprinting, so the call itself takes the first step of the ramp,
    // starting from run speed. At 60 frames a second the step is 6 / 60 = 0.1 m/s.
    EXPECT_NEAR(rig.Generator->m_maxSpeed, k_runSpeed + 6.0f * Dt(), 1e-4f);
    TheRuntime.RunFrames(60);
    // Sixty more steps could add up to 6 m/s, so the equality also shows that the ramp stops at
    // sprint speed and does not overshoot.
    EXPECT_FLOAT_EQ(rig.Generator->m_maxSpeed, k_sprintSpeed);

    rig.Character->setCanRun(false);
    Engine::LogCapture log;
    TheRuntime.RunFrame();
    EXPECT_EQ(rig.Movement().currentMode, Mode::Sprint);
    EXPECT_NEAR(rig.Generator->m_maxSpeed, k_walkSpeed + 6.0f * Dt(), 1e-4f);
    EXPECT_TRUE(log.Contains("1.5")); // each ramped frame writes the speed it started from
    TheRuntime.RunFrames(10);
    // The single frame above and these ten make eleven steps from walk speed: at 60 frames a
    // second, 1.5 + 11 * 0.1 = 2.6 m/s.
    EXPECT_NEAR(rig.Generator->m_maxSpeed, k_walkSpeed + 11.0f * 6.0f * Dt(), 1e-3f);
}

TEST_F(CharacterFixture, ConfigurationChangeReappliesTheRecordOfTheMode)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    auto config = StandardConfig();
    config->crouchStrafeSettings.speed = 0.7f;
    config->sprintSettings.speed = 9.0f;
    config->faceAwayFromCameraOnIdleInNonStrafeModes = true;
    rig.Character->SetStrafing(true);
    rig.Character->SetCrouching(true);
    // Cleared after SetStrafing, which turns this flag on by itself. Cleared before it, the flag
    // would be true again by the time SetConfig runs.
    rig.Generator->m_faceDirectionOnIdle = false;
    rig.Character->SetConfig(config);
    EXPECT_FLOAT_EQ(rig.Generator->m_maxSpeed, 0.7f);
    EXPECT_EQ(rig.Generator->m_kivInputProfile, rig.Character->inputProfileStrafe);
    EXPECT_FALSE(rig.Generator->m_faceDirectionOnIdle); // left alone while strafing

    rig.Character->SetCrouching(false);
    rig.Character->SetStrafing(false);
    rig.Character->SetSprinting(true);
    // Going through a fresh standard configuration makes the next call a real change of
    // configuration, this time while sprinting and not strafing.
    rig.Character->SetConfig(StandardConfig());
    rig.Character->SetConfig(config);
    EXPECT_FLOAT_EQ(rig.Generator->m_maxSpeed, 9.0f);
    EXPECT_TRUE(rig.Generator->m_faceDirectionOnIdle);

    Engine::LogCapture log;
    rig.Character->SetConfig(nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "config (VZCharacterConfigurationBase) not set"), 1);
    EXPECT_EQ(rig.Character->config, config);
}

// The walk/run favour tags by the stick's magnitude: 0.7 is the threshold, and dips below it while
// running add up to the 0.3 s downgrade.
TEST_F(CharacterFixture, RunTagsFollowTheStickWithADowngradeDelay)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    auto& tags = *rig.Movement().speedRamp;
    using State = VZLocomotionTagController::LocoState;
    const auto frames = [&](float a_x, float a_seconds)
    {
        rig.Stick(a_x, 0);
        // Turns seconds into whole frames at 60 a second. Adding 0.5 before the cut rounds to the
        // nearest, so a product just under a whole number does not lose a frame.
        TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f));
    };
    frames(0.7f, 0.2f);
    EXPECT_EQ(tags.currentState, State::Walk); // exactly at the threshold is not above it
    frames(0.71f, 0.1f);
    EXPECT_EQ(tags.currentState, State::Run);
    EXPECT_TRUE(Has(rig.Animator->FavourTags(), k_runFavour));
    frames(0.7f, 0.1f);
    EXPECT_TRUE(Has(rig.Animator->FavourTags(), k_runFavour)); // the threshold still holds a run

    // The 0.1 s above the threshold does not clear the time already counted: 0.2 + 0.05 = 0.25 s
    // still holds the run, and 0.1 s more makes 0.35 and drops it. If rising above the threshold
    // reset the count, the last two spells would come to only 0.15 s and the run would hold.
    frames(0.3f, 0.2f);
    frames(0.9f, 0.1f);
    EXPECT_TRUE(Has(rig.Animator->FavourTags(), k_runFavour));
    frames(0.3f, 0.05f); // 0.25 s below in all
    EXPECT_TRUE(Has(rig.Animator->FavourTags(), k_runFavour));
    frames(0.3f, 0.1f);
    EXPECT_FALSE(Has(rig.Animator->FavourTags(), k_runFavour));
    EXPECT_TRUE(Has(rig.Animator->FavourTags(), k_walkFavour));
}

// Rises of the angular warp rate apply at once; falls ease by 10 × frame time of the gap a frame.
TEST_F(CharacterFixture, WarpRateFollowsTheGoalSpeed)
{
    Rig rig = AddCharacter();
    // A reference to the live configuration: the rates written through it, here and further down,
    // take effect on a later frame without a SetConfig call.
    auto& config = *rig.Character->config;
    config.walkSettings.angularWarpRate = 30.0f;
    config.runSettings.angularWarpRate = 130.0f;
    config.sprintSettings.angularWarpRate = 300.0f;
    rig.Stick(0, 1);
    TheRuntime.RunFrames(120);
    // At a steady 4 m/s the goal speed is the run record's: the run rate.
    EXPECT_NEAR(rig.Movement().cachedGoalSpeed, k_runSpeed, 0.3f);
    // Between walk and run speed the rate is interpolated from 30 to 130: with walk at 1.5 and run
    // at 4 m/s, a goal speed of 2.75 is halfway and gives 80. Above run speed the sprint record's
    // 300 applies with no blend. The expected value is worked out from the actual goal speed
    // because that can settle on either side of run speed.
    const float expectedAtGoal =
        30.0f +
        100.0f * std::clamp((rig.Movement().cachedGoalSpeed - k_walkSpeed) / (k_runSpeed - k_walkSpeed), 0.f, 1.f);
    EXPECT_NEAR(rig.Movement().desiredAngularWarpRate,
                rig.Movement().cachedGoalSpeed > k_runSpeed ? 300.0f : expectedAtGoal, 1e-3f);

    rig.Character->SetSprinting(true);
    TheRuntime.RunFrames(60);
    EXPECT_FLOAT_EQ(rig.Animator->m_angularErrorWarpRate, 300.0f);
    config.sprintSettings.angularWarpRate = 100.0f;
    TheRuntime.RunFrame();
    EXPECT_FLOAT_EQ(rig.Movement().desiredAngularWarpRate, 100.0f);
    // One frame closes 10 * Dt of the gap of 200: at 60 frames a second that is a sixth, about
    // 33.3, which leaves about 266.7. The desired rate is already at 100 by then.
    EXPECT_NEAR(rig.Animator->m_angularErrorWarpRate, 300.0f - 200.0f * 10.0f * Dt(), 1e-3f);
    config.sprintSettings.angularWarpRate = 400.0f;
    TheRuntime.RunFrame();
    EXPECT_FLOAT_EQ(rig.Animator->m_angularErrorWarpRate, 400.0f);
}

TEST_F(CharacterFixture, AStrafeTargetIsFacedAndGivesTheCameraBack)
{
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    Engine::Object& first = TheWorld.CreateObject("First");
    first.GetTransform().SetPosition({5, 0, 5});
    Engine::Object& second = TheWorld.CreateObject("Second");
    second.GetTransform().SetPosition({-3, 0, 0});
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    rig.Character->SetCameraTransform(&camera);
    auto& movement = rig.Movement();
    const std::size_t callbacks = rig.Character->customUpdateMethods.size();

    movement.SetStrafeTarget(&first, true);
    EXPECT_TRUE(movement.isStrafing);
    EXPECT_EQ(rig.Generator->m_camTransform.Get(), nullptr);
    TheRuntime.RunFrame();
    // This is the plain offset from the character to the target, not a unit vector: from near the
    // origin to (5, 0, 5) its x is 5.
    EXPECT_NEAR(rig.Generator->StrafeDirection.x, 5.0f, 0.01f);

    // A second target keeps the camera put aside by the first and adds no second callback.
    movement.SetStrafeTarget(&second, true);
    EXPECT_EQ(rig.Character->customUpdateMethods.size(), callbacks + 1);
    TheRuntime.RunFrame();
    EXPECT_NEAR(rig.Generator->StrafeDirection.x, -3.0f - rig.Position().x, 0.01f);

    // A destroyed target counts as none: clearing then still hands the camera back.
    TheWorld.Destroy(second);
    TheRuntime.RunFrame();
    movement.SetStrafeTarget(nullptr, false);
    EXPECT_EQ(rig.Generator->m_camTransform.Get(), &camera);
    EXPECT_EQ(rig.Generator->StrafeDirection, Vec3(0, 0, 1));
    EXPECT_EQ(rig.Character->customUpdateMethods.size(), callbacks);
    EXPECT_TRUE(movement.isStrafing); // clearing the target leaves strafing on

    movement.SetStrafeTarget(&first, false);
    movement.ClearStrafeTarget(true);
    EXPECT_FALSE(movement.isStrafing);
    EXPECT_EQ(rig.Generator->m_camTransform.Get(), &camera);
}

TEST_F(CharacterFixture, StrafingRemembersAndRestoresFacingOnIdle)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    // Set to the opposite of what strafing forces, so a false read after strafing shows that the
    // old value was restored.
    rig.Generator->m_faceDirectionOnIdle = false;
    rig.Character->SetStrafing(true);
    EXPECT_TRUE(rig.Generator->m_faceDirectionOnIdle);
    EXPECT_TRUE(rig.Generator->Strafing());
    EXPECT_EQ(rig.Animator->m_pastTrajectoryMode, Kiv::EPastTrajectoryMode::CopyFromCurrentPose);
    EXPECT_FLOAT_EQ(rig.Animator->m_angularErrorWarpAngleThreshold, 180.0f);
    rig.Character->SetStrafing(false);
    EXPECT_FALSE(rig.Generator->m_faceDirectionOnIdle);
    EXPECT_EQ(rig.Animator->m_pastTrajectoryMode, Kiv::EPastTrajectoryMode::ActualHistory);
    EXPECT_FLOAT_EQ(rig.Animator->m_angularErrorWarpAngleThreshold, 60.0f);
}

// The post-processor a strafe target adds turns the stick by the camera's heading alone.
TEST_F(CharacterFixture, TheStrafeTargetsPostProcessorFollowsTheCamerasHeading)
{
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    Engine::Object& target = TheWorld.CreateObject("Target");
    Rig rig = AddCharacter(Vec3{0.0f},
                           [&](Rig& r)
                           {
                               r.Character->inputScheme = Engine::Asset::Create<VZInputScheme_InputManager>("Keys");
                               r.Generator->m_camTransform = &camera;
                           });
    TheRuntime.RunFrame();
    rig.Movement().SetStrafeTarget(&target, true);
    auto& scheme = *rig.Character->inputScheme;
    ASSERT_FALSE(scheme.postProcessors.empty());
    // Setting the target appended the processor, so it is looked for at the back. The cast gives
    // null for another type, and the ASSERT ends the test before the pointer is used.
    auto* processor = dynamic_cast<CustomStrafeIVPP*>(scheme.postProcessors.back().get());
    ASSERT_NE(processor, nullptr);
    EXPECT_TRUE(processor->postProcessorActive);
    // A yaw of 90 turns forward to +x in spite of the pitch of 30, and a yaw of 180 turns it to
    // -z. At a pitch of 90 the camera looks along the vertical and its forward has no heading on
    // the ground, so the stick comes back unchanged and the yaw of 40 has no effect.
    const struct
    {
        Vec3 cameraEuler; // degrees
        Vec3 expected;    // the stick pushed forward
    } rows[] = {{{30, 90, 0}, {1, 0, 0}}, {{0, 180, 0}, {0, 0, -1}}, {{90, 40, 0}, {0, 0, 1}}};
    for (const auto& row : rows)
    {
        camera.GetTransform().SetEulerAngles(row.cameraEuler);
        Vec3 input{0, 0, 1};
        processor->PostProcessInputVector(scheme, input);
        EXPECT_NEAR(input.x, row.expected.x, 1e-3f) << row.cameraEuler.y;
        EXPECT_NEAR(input.z, row.expected.z, 1e-3f) << row.cameraEuler.y;
    }
    rig.Movement().ClearStrafeTarget(true);
    // The pointer is read after the clear, so this relies on the processor being switched off but
    // kept alive.
    EXPECT_FALSE(processor->postProcessorActive);
}
} // namespace
} // namespace Vantrel::Testing
