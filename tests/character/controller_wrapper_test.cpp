/*
 * Checks how the character controller wrapper turns requested moves, gravity, jumps and ground
 * checks into motion. A test places a body on the shared stage, often with a driver that requests
 * moves during the frame, then runs frames and reads the transform. Requests gather during the
 * frame and are applied together in its late step, so results are read only after a frame has run.
 * Several cases cover both the capsule and the rigid body form, and loops destroy each body before
 * placing the next at the same spot.
 */
#include "character_stage.h"

#include "engine/core/math.h"
#include "motion/animator/kiv_animator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vantrel::Testing
{
namespace
{
using KivGameplay::VZCharacterControllerWrapper;

constexpr float k_g = -9.81f;

float Yaw(const Engine::Transform& a_transform) { return Engine::EulerAngles(a_transform.Rotation()).y; }

TEST_F(CharacterStage, MovesOfAFrameAreAppliedOnceInTheLateStep)
{
    auto& wrapper = Body();
    // Both start at one so that the zeros expected below can only come from the driver having run.
    Vec3 cachedDuringFrame{1.0f};
    Vec3 positionDuringFrame{1.0f};
    Drive(wrapper.GetObject(),
          [&]
          {
              wrapper.MoveAndRotate({0, 0, 1}, Engine::Euler({0, 10, 0}));
              wrapper.MoveAndRotate({0, 0, 2}, Engine::Euler({0, 20, 0}));
              cachedDuringFrame = wrapper.GetCachedMoveDelta();
              positionDuringFrame = wrapper.GetTransform().Position();
          });
    TheRuntime.RunFrame();
    // Zero even though two moves were requested just before the reading: the cached delta doesn't
    // include requests still waiting for the late step.
    EXPECT_EQ(cachedDuringFrame, Vec3{0.0f});
    EXPECT_EQ(positionDuringFrame, Vec3{0.0f}); // nothing moves before the late step
    const Vec3 position = wrapper.GetTransform().Position();
    // The two moves add up, 1 + 2 = 3. If the second followed the first's 10 degree turn, x would
    // drift by about 2 × sin 10° = 0.35, far beyond the tolerance.
    EXPECT_NEAR(position.z, 3.0f, 0.02f); // world-space moves, whatever the turn
    EXPECT_NEAR(position.x, 0.0f, 0.02f);
    EXPECT_NEAR(Yaw(wrapper.GetTransform()), 30.0f, 0.01f);
    // The sum must be cleared once used, or the next frame would apply it again.
    EXPECT_EQ(wrapper.wantedMoveDelta, Vec3{0.0f});
}

// The vertical speed after one late step, from each starting situation.
TEST_F(CharacterStage, VerticalSpeedFollowsGroundAndGravity)
{
    struct Case
    {
        const char* name;
        bool grounded;
        bool gravity;
        float startSpeed;
        float expected; // after one frame of dt, in units of dt × g
        // The speed gravity is then added to: the start speed, the -2 pin, or zero with gravity
        // off.
        float expectedConstant;
    };
    // At 60 frames a second one g adds 9.81 / 60 = 0.1635 a frame. The first row is pinned from
    // -0.5 to -2 and then gains 1.5 × -0.1635, ending near -2.245; the second keeps its 3 and ends
    // near 2.836. Rising on the ground must skip the pin, or a jump would be cancelled in its
    // first frame.
    const Case cases[] = {
        {"grounded: pinned to -2, then pressed down at 1.5 g", true, true, -0.5f, 1.5f, -2.0f},
        {"grounded, rising: no pin, plain gravity", true, true, 3.0f, 1.0f, 3.0f},
        {"grounded, gravity off", true, false, -5.0f, 0.0f, 0.0f},
        {"airborne, falling: 1.5 g", false, true, -1.0f, 1.5f, -1.0f},
        {"airborne, rising: 1 g", false, true, 1.0f, 1.0f, 1.0f},
        {"airborne, gravity off", false, false, 4.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& wrapper = Body({0, 5, 0},
                             [&](VZCharacterControllerWrapper& w)
                             {
                                 // The body hangs at height 5, so the grounded flag is supplied by
                                 // the test instead of being worked out from what is below.
                                 w.useExternalGroundCheck = true;
                                 w.currentlyGrounded = c.grounded;
                                 w.gravityEnabled = c.gravity;
                                 w.verticalSpeed = c.startSpeed;
                             });
        TheRuntime.RunFrame();
        EXPECT_NEAR(wrapper.verticalSpeed, c.expectedConstant + c.expected * Dt() * k_g, 1e-4f);
        TheWorld.Destroy(wrapper.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(CharacterStage, AJumpRisesToItsHeightAndFallsFaster)
{
    auto& wrapper = Body();
    // The body needs a few frames to settle, as the test relies on starting from the ground.
    TheRuntime.RunFrames(3);
    ASSERT_TRUE(wrapper.IsGrounded());
    wrapper.Jump(1.2f);
    // The take-off speed that just reaches height h is the root of 2 × 9.81 × h: here the root of
    // 23.54, about 4.85.
    EXPECT_NEAR(wrapper.verticalSpeed, std::sqrt(19.62f * 1.2f), 1e-3f);

    float top = 0.0f;
    int upFrames = 0;
    int downFrames = 0;
    // The body may still count as grounded in its first frames, so landing is only accepted once a
    // downward frame has been seen. The cap of 120 frames ends the loop if it never lands.
    for (int frame = 0; frame < 120 && (downFrames == 0 || !wrapper.IsGrounded()); ++frame)
    {
        TheRuntime.RunFrame();
        top = std::max(top, wrapper.GetTransform().Position().y);
        (wrapper.verticalSpeed > 0.0f ? upFrames : downFrames) += 1;
    }
    // Integrated once a frame, the top lands within a frame's rise of the exact height.
    EXPECT_NEAR(top, 1.2f, 0.1f);
    EXPECT_TRUE(wrapper.IsGrounded());
    // Rising takes about 4.85 / 9.81 = 0.49 s, or 30 frames; falling 1.2 at 1.5 g takes about 0.40
    // s, or 24.
    EXPECT_LT(downFrames, upFrames); // 1.5 g on the way down
}

TEST_F(CharacterStage, WithGravityOffInTheAirOnlyAJumpOrFallDropsTheVerticalMove)
{
    for (const bool jumping : {true, false})
    {
        SCOPED_TRACE(jumping ? "jumping or falling" : "another state, such as a parkour move");
        auto& wrapper = Body({0, 3, 0},
                             [&](VZCharacterControllerWrapper& w)
                             {
                                 w.gravityEnabled = false;
                                 w.isJumpingOrFalling = jumping;
                                 w.currentlyGrounded = false;
                             });
        Drive(wrapper.GetObject(), [&] { wrapper.Move({0, 0.5f, 0.1f}); });
        TheRuntime.RunFrame();
        // The requested 0.5 upwards is dropped while jumping or falling, leaving 3.0, and kept
        // otherwise, giving 3.5. The forward 0.1 must survive in both cases.
        EXPECT_NEAR(wrapper.GetTransform().Position().y, jumping ? 3.0f : 3.5f, 0.02f);
        EXPECT_NEAR(wrapper.GetTransform().Position().z, 0.1f, 0.02f);
        TheWorld.Destroy(wrapper.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(CharacterStage, APausedAnimatorDiscardsTheFramesMotion)
{
    auto& wrapper = Body();
    Engine::Object& model = TheWorld.CreateObject("Model", &wrapper.GetTransform());
    model.SetActive(false); // the animator is only asked whether it is paused
    auto& animator = model.AddComponent<Kiv::KivAnimator>();
    animator.SetIsPaused(true);
    wrapper.kivAnimator = &animator;
    // Requests one unit forward every frame, the paused one included.
    Drive(wrapper.GetObject(), [&] { wrapper.Move({0, 0, 1}); });
    TheRuntime.RunFrame();
    EXPECT_NEAR(wrapper.GetTransform().Position().z, 0.0f, 1e-4f);
    animator.SetIsPaused(false);
    TheRuntime.RunFrame();
    // Had the paused frame's request been kept, z would be 2 here.
    EXPECT_NEAR(wrapper.GetTransform().Position().z, 1.0f, 0.02f); // one frame's move, nothing carried over
}

TEST_F(CharacterStage, ARigidBodyDropsMovesUnderAMillimetre)
{
    // One step on either side of the threshold of 0.001.
    for (const float step : {0.0009f, 0.0011f})
    {
        SCOPED_TRACE(step);
        auto& wrapper = Body(
            {0, 0.01f, 0}, [](VZCharacterControllerWrapper& w) { w.gravityEnabled = false; }, true);
        Drive(wrapper.GetObject(), [&] { wrapper.Move({step, 0, 0}); });
        // Ten steps of 0.0009 add up to 0.009, well over a millimetre, so the exact zero below
        // shows that small moves are thrown away each frame rather than saved up.
        TheRuntime.RunFrames(10);
        // The body arrives at the physics steps, which do not fall on every frame.
        if (step > 0.001f)
            EXPECT_GT(wrapper.GetTransform().Position().x, 4 * step);
        else
            EXPECT_EQ(wrapper.GetTransform().Position().x, 0.0f);
        EXPECT_EQ(wrapper.MaxStepHeight(), 0.0f);
        wrapper.SetMaxStepHeight(0.5f);
        // A rigid body has no step height, so setting one changes nothing and it still reads zero.
        EXPECT_EQ(wrapper.MaxStepHeight(), 0.0f);
        TheWorld.Destroy(wrapper.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(CharacterStage, OwnCollidersAndTriggersAreNotGround)
{
    // The trigger box is centred at 4.9 and 0.2 high, so its top lies exactly at the feet, at
    // height 5.
    auto& floating = Body({0, 5, 0});
    // A trigger right under the feet, and the wrapper's own capsule in the cast's way.
    Box("Mist", {0, 4.9f, 0}, {2, 0.2f, 2}, true);
    EXPECT_FALSE(floating.GroundedCheck());
    // The counterpart on real ground, far enough to the side to be clear of the first body and the
    // trigger.
    auto& standing = Body({5, 0, 0});
    EXPECT_TRUE(standing.GroundedCheck());
}

// Forced grounding holds once the height has not changed for its duration, in both modes.
TEST_F(CharacterStage, ForcedGroundingTracksTheHeight)
{
    for (const bool rigidbody : {false, true})
    {
        SCOPED_TRACE(rigidbody ? "rigid body" : "capsule");
        auto& wrapper = Body(
            {0, 10, 0},
            [](VZCharacterControllerWrapper& w)
            {
                // With gravity off only the driver changes the height, so the test decides when
                // the 0.5 s of stillness begins.
                w.automaticForceGroundedWhenCharacterYUnchanged = true;
                w.automaticForceGroundedDuration = 0.5f;
                w.gravityEnabled = false;
            },
            rigidbody);
        // The height was never recorded: grounded at once.
        TheRuntime.RunFrame();
        EXPECT_TRUE(wrapper.IsGrounded());
        bool groundedWhileMoving = false;
        // Sinks 0.01 a frame, above the rigid body's millimetre threshold. After 60 frames it has
        // dropped 0.6 from height 10 and is still far from any floor, so real ground can't explain
        // a grounded result.
        auto& driver = Drive(wrapper.GetObject(), [&] { wrapper.Move({0, -0.01f, 0}); });
        for (int frame = 0; frame < 60; ++frame)
        {
            TheRuntime.RunFrame();
            // The first three frames aren't judged, because the body enters this stretch already
            // grounded.
            groundedWhileMoving = groundedWhileMoving || (frame > 2 && wrapper.IsGrounded());
        }
        EXPECT_FALSE(groundedWhileMoving);
        driver.SetEnabled(false);
        TheRuntime.RunFrames(20);
        EXPECT_FALSE(wrapper.IsGrounded()); // 0.33 s still
        // 40 still frames in all, about 0.67 s, which is past the 0.5 s duration.
        TheRuntime.RunFrames(20);
        EXPECT_TRUE(wrapper.IsGrounded());
        TheWorld.Destroy(wrapper.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(CharacterStage, CollisionSwitchTouchesTheColliderOnlyOnAChange)
{
    auto& wrapper = Body();
    auto* controller = wrapper.GetObject().GetComponent<Engine::CharacterController>();
    controller->SetEnabled(false); // a collider switched off by someone else
    // The wrapper already regards collision as on, so this is no change and the collider stays as
    // the other party left it.
    wrapper.SetCollisionEnabled(true);
    EXPECT_FALSE(controller->Enabled());
    wrapper.SetEnabledCollision(false);
    EXPECT_FALSE(controller->Enabled());
    // Both setters work on the same state, which is why the next call counts as a change and
    // switches the collider on.
    EXPECT_FALSE(wrapper.CollisionEnabled());
    wrapper.SetCollisionEnabled(true);
    EXPECT_TRUE(controller->Enabled());
}

TEST_F(CharacterStage, ADisabledWrapperKeepsItsMovesUntilEnabled)
{
    auto& wrapper = Body({0, 0, 0}, [](VZCharacterControllerWrapper& w) { w.gravityEnabled = false; });
    wrapper.SetEnabled(false);
    // Requested while disabled: the three frames that follow neither apply nor discard it.
    wrapper.Move({0, 0, 1});
    TheRuntime.RunFrames(3);
    EXPECT_NEAR(wrapper.GetTransform().Position().z, 0.0f, 1e-4f);
    wrapper.SetEnabled(true);
    TheRuntime.RunFrame();
    EXPECT_NEAR(wrapper.GetTransform().Position().z, 1.0f, 0.02f);
}

TEST_F(CharacterStage, HeightAboveGroundAndTheWayAhead)
{
    // Centred at 1 and 2 high, so its top is at 2, where the body stands.
    Box("Ledge", {0, 1.0f, 0}, {2, 2, 2});
    auto& wrapper = Body({0, 2.0f, 0});
    EXPECT_NEAR(wrapper.GetHeightAboveGround(1.0f), 0.0f, 0.02f);
    wrapper.SetPosition({0, 3.5f, 0});
    EXPECT_NEAR(wrapper.GetHeightAboveGround(3.0f), 1.5f, 0.02f);
    // The ledge is 1.5 below, beyond the range of 1. The result is then -1, so callers must not
    // take it for a distance; zero means standing on the ground.
    EXPECT_EQ(wrapper.GetHeightAboveGround(1.0f), -1.0f);
}
} // namespace
} // namespace Vantrel::Testing
