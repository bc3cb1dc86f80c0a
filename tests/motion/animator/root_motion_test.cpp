/*
 * Checks how root motion sinks turn one frame's root delta, warp and frame time into movement, and
 * where that movement ends up. A recording body stands in for a real controller, so a test can
 * hand motion to the applicator and read back which call arrived and with what values. When the
 * body is absent or switched off, the object's own transform is read instead. The later tests put
 * a capsule controller among box colliders and check the wrapper that drives it. The fixture gives
 * each test a fresh world, while the rows of a table share one.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/root_motion.h"

#include <string>
#include <vector>

namespace Kiv
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

// A body that notes what it was asked to do.
class RecordingWrapper : public KivGameplay::GenericControllerWrapper
{
public:
    // The first three fields are the answers the applicator gets when it asks about the body.
    // GravityWhenGrounded stays false in these tests, so the grounded row covers a body that wants
    // no gravity on the ground.
    bool Grounded = false;
    bool GravityWhenGrounded = false;
    Vec3 BodyVelocity{0.0f};
    // Call names in order of arrival. Nothing clears the list, so a test that makes several
    // requests has to compare the whole history.
    std::vector<std::string> Calls;
    // Arguments of the latest Move, MoveAndRotate or Rotate. The placement setters leave both
    // values as they were.
    Vec3 LastMove{0.0f};
    Quat LastRotation = Engine::QuatIdentity();

    bool IsGrounded() const override { return Grounded; }
    Vec3 Velocity() const override { return BodyVelocity; }
    bool CollisionEnabled() const override { return true; }
    void SetCollisionEnabled(bool) override {}
    // Move carries no rotation and Rotate no displacement, so identity and zero are noted in their
    // place. The zero move expected by the "rotation only" row comes from this.
    void Move(const Vec3& a_move) override { Note("Move", a_move, Engine::QuatIdentity()); }
    void MoveAndRotate(const Vec3& a_move, const Quat& a_rot) override { Note("MoveAndRotate", a_move, a_rot); }
    void Rotate(const Quat& a_rot) override { Note("Rotate", Vec3{0.0f}, a_rot); }
    float MaxStepHeight() const override { return 0.0f; }
    void SetMaxStepHeight(float) override {}
    float Height() const override { return 0.0f; }
    void SetHeight(float) override {}
    Vec3 Center() const override { return Vec3{0.0f}; }
    void SetCenter(const Vec3&) override {}
    float Radius() const override { return 0.0f; }
    void SetRadius(float) override {}
    bool ApplyGravityWhenGrounded() const override { return GravityWhenGrounded; }
    void Initialize() override {}
    // Placement is noted by name only; the arguments are dropped, so tests can check the routing
    // but not the values.
    void SetPosition(const Vec3&) override { Calls.push_back("SetPosition"); }
    void SetRotation(const Quat&) override { Calls.push_back("SetRotation"); }
    void SetPositionAndRotation(const Vec3&, const Quat&) override { Calls.push_back("SetPositionAndRotation"); }
    Vec3 GetCachedMoveDelta() const override { return Vec3{0.0f}; }
    Quat GetCachedRotDelta() const override { return Engine::QuatIdentity(); }

private:
    void Note(const char* a_call, const Vec3& a_move, const Quat& a_rotation)
    {
        Calls.push_back(a_call);
        LastMove = a_move;
        LastRotation = a_rotation;
    }
};

struct RootMotionStage : testing::Test
{
    // The world reference and the physics scene are both initialised from the runtime, so it has
    // to be declared first. Members are destroyed in reverse order, which also keeps it alive
    // until the physics scene is gone.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::PhysicsScene Physics{TheRuntime};

    RootMotionStage() { Physics.SetGravity({0.0f, -9.81f, 0.0f}); }

    Engine::Object& Floor()
    {
        Engine::Object& floor = TheWorld.CreateObject("Floor");
        // The box is 1 m thick and centred at -0.5, which puts its top face at y = 0.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 40});
        return floor;
    }
};

// Turns +z towards +x, so a displacement wrongly taken as local to a turned object would land on a
// different axis.
const Quat k_quarterTurn = Engine::AngleAxis(90.0f, Engine::k_up);

void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-5f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

struct ApplicatorCase
{
    const char* Name;
    // Factor per axis: 1 keeps the root's motion and 0 removes it, as in the "axis lock" row where
    // 0.05 * 0 gives no rise.
    Vec3 AxisLock{1.0f};
    // Multiplies the finished step, gravity included: at 2 the fall of -0.043924 becomes
    // -0.087848, and z becomes (0.2 + 0.1) * 2 = 0.6.
    float Scale = 1.0f;
    bool Gravity = false;
    bool Grounded = false;
    bool RotationOnly = false;
    bool LockRotation = false;
    bool WrapperEnabled = true;
    const char* ExpectedCall; // "" when the root moves instead
    Vec3 ExpectedMove{0.0f};
};

TEST_F(RootMotionStage, TheApplicatorHandsRootMotionToItsBodyAsItsOptionsSay)
{
    // Root delta (0.1, 0.05, 0.2) and warp (0, 0, 0.1) over a 0.02 s frame; an airborne body falls
    // at 2 m/s, so one step of gravity gives (-2 - 9.81 * 0.02) * 0.02 = -0.043924 m.
    const ApplicatorCase cases[] = {
        {"plain", {1, 1, 1}, 1, false, false, false, false, true, "MoveAndRotate", {0.1f, 0.05f, 0.3f}},
        {"axis lock", {1, 0, 1}, 1, false, false, false, false, true, "MoveAndRotate", {0.1f, 0.0f, 0.3f}},
        {"gravity airborne", {1, 1, 1}, 1, true, false, false, false, true, "MoveAndRotate", {0.1f, -0.043924f, 0.3f}},
        {"gravity grounded", {1, 1, 1}, 1, true, true, false, false, true, "MoveAndRotate", {0.1f, 0.05f, 0.3f}},
        {"speed scale", {1, 1, 1}, 2, true, false, false, false, true, "MoveAndRotate", {0.2f, -0.087848f, 0.6f}},
        {"lock rotation", {1, 1, 1}, 1, false, false, false, true, true, "Move", {0.1f, 0.05f, 0.3f}},
        {"rotation only", {1, 1, 1}, 1, true, false, true, false, true, "Rotate", {0.0f, 0.0f, 0.0f}},
        {"disabled wrapper", {1, 1, 1}, 1, false, false, false, false, false, "", {0.1f, 0.05f, 0.3f}},
    };
    for (const ApplicatorCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new object per row starts at the origin without rotation, so the row with the disabled
        // wrapper can compare the absolute position and yaw with the expected step.
        Engine::Object& body = TheWorld.CreateObject(c.Name);
        RecordingWrapper& wrapper = body.AddComponent<RecordingWrapper>();
        wrapper.Grounded = c.Grounded;
        // The body falls in every row, also where gravity is off. Those rows still expect the
        // root's own 0.05 rise, which shows that the velocity counts only when gravity is applied.
        wrapper.BodyVelocity = {0.0f, -2.0f, 0.0f};
        wrapper.SetEnabled(c.WrapperEnabled);
        KivRootMotionApplicator& applicator = body.AddComponent<KivRootMotionApplicator>();
        // The applicator finds the wrapper on its own object, even when that wrapper is disabled;
        // whether it is enabled matters only when motion is handed over.
        EXPECT_EQ(applicator.ControllerWrapper(), &wrapper);
        applicator.m_axisLock = c.AxisLock;
        applicator.SetSpeedScale(c.Scale);
        applicator.SetEnableGravity(c.Gravity);
        applicator.SetRotationOnly(c.RotationOnly);
        applicator.SetLockRotation(c.LockRotation);

        applicator.HandleRootMotion({0.1f, 0.05f, 0.2f}, k_quarterTurn, {0.0f, 0.0f, 0.1f}, Engine::QuatIdentity(),
                                    0.02f);

        if (*c.ExpectedCall)
        {
            // Comparing the whole list also rules out a second call, such as a separate Rotate
            // after MoveAndRotate. A mismatch ends the test, so later rows do not run.
            ASSERT_EQ(wrapper.Calls, std::vector<std::string>{c.ExpectedCall});
            ExpectNear(wrapper.LastMove, c.ExpectedMove);
            if (std::string(c.ExpectedCall) != "Move")
            {
                // A quaternion and its negation describe the same rotation, so the absolute dot
                // product is compared with 1 instead of the components.
                EXPECT_NEAR(std::abs(glm::dot(wrapper.LastRotation, k_quarterTurn)), 1.0f, 1e-6f);
            }
        }
        else
        {
            EXPECT_TRUE(wrapper.Calls.empty());
            ExpectNear(body.GetTransform().Position(), c.ExpectedMove);
            EXPECT_NEAR(body.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
        }
    }
}

TEST_F(RootMotionStage, WithoutABodyTheRootMovesInWorldSpace)
{
    // The capture has to exist before the component is added, because the warning is logged while
    // it is being attached.
    Engine::LogCapture log;
    Engine::Object& character = TheWorld.CreateObject("Character");
    character.GetTransform().SetRotation(k_quarterTurn); // facing +x
    KivRootMotionApplicator& applicator = character.AddComponent<KivRootMotionApplicator>();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Attached Generic Controller Wrapper is null. Root motion will be "
                                                   "applied directly to transform"),
              1);

    // Event alignment hands over world-space displacements.
    applicator.Translate({0.0f, 0.0f, 1.0f});
    // The character faces +x, so a local step would have ended at (1, 0, 0).
    ExpectNear(character.GetTransform().Position(), {0.0f, 0.0f, 1.0f});

    // Gravity without a body carries no velocity over: g t^2 per frame.
    applicator.SetEnableGravity(true);
    // The lock holds back the quarter turn in the root motion, so the yaw checked below stays at
    // 90.
    applicator.SetLockRotation(true);
    applicator.HandleRootMotion({0.0f, 0.3f, 0.0f}, k_quarterTurn, Vec3{0.0f}, Engine::QuatIdentity(), 0.1f);
    // The fall is -9.81 * 0.1 * 0.1 = -0.0981. It replaces the root's 0.3 rise instead of adding
    // to it, and z keeps the earlier 1.
    ExpectNear(character.GetTransform().Position(), {0.0f, -0.0981f, 1.0f});
    EXPECT_NEAR(character.GetTransform().EulerAngles().y, 90.0f, 1e-3f);

    // Rotate is a direct request and turns the root although the rotation lock is still on: 90 +
    // 90 = 180.
    applicator.Rotate(Engine::k_up, 90.0f);
    EXPECT_NEAR(character.GetTransform().EulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(RootMotionStage, AngularWarpReachesASwitchedOffWrapperAndPlacementFallsBackToTheRoot)
{
    Engine::Object& body = TheWorld.CreateObject("Body");
    RecordingWrapper& wrapper = body.AddComponent<RecordingWrapper>();
    KivRootMotionApplicator& applicator = body.AddComponent<KivRootMotionApplicator>();
    // Switched off only after the applicator has found it, so the choice between wrapper and root
    // has to be made at each call.
    wrapper.SetEnabled(false);

    applicator.HandleAngularErrorWarping(k_quarterTurn);
    applicator.SetPosition({1.0f, 2.0f, 3.0f});
    // The single entry shows both halves: the angular warp still went to the disabled wrapper, and
    // SetPosition did not.
    EXPECT_EQ(wrapper.Calls, std::vector<std::string>{"Rotate"});
    ExpectNear(body.GetTransform().Position(), {1.0f, 2.0f, 3.0f});

    wrapper.SetEnabled(true);
    applicator.SetPosition({0.0f, 0.0f, 0.0f});
    applicator.SetPositionAndRotation({0.0f, 0.0f, 0.0f}, k_quarterTurn);
    // Once the wrapper is enabled again both placement calls reach it; "Rotate" is left over from
    // the first half.
    EXPECT_EQ(wrapper.Calls, (std::vector<std::string>{"Rotate", "SetPosition", "SetPositionAndRotation"}));
}

TEST_F(RootMotionStage, TheTemplateSinkAddsRootMotionToItsRoot)
{
    Engine::Object& character = TheWorld.CreateObject("Character");
    RootMotionApplicatorTemplate& sink = character.AddComponent<RootMotionApplicatorTemplate>();
    sink.HandleRootMotion({0.0f, 0.0f, 0.5f}, k_quarterTurn, {0.25f, 0.0f, 0.0f}, Engine::QuatIdentity(), 0.02f);
    // Motion and warp are summed, (0, 0, 0.5) + (0.25, 0, 0), and the quarter turn of the same
    // frame does not redirect that step.
    ExpectNear(character.GetTransform().Position(), {0.25f, 0.0f, 0.5f});
    EXPECT_NEAR(character.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(RootMotionStage, TheCapsuleWrapperMovesItsControllerOrTranslatesWithCollisionOff)
{
    Floor();
    Engine::Object& wall = TheWorld.CreateObject("Wall");
    wall.GetTransform().SetPosition({0.0f, 1.0f, 2.0f});
    wall.AddComponent<Engine::BoxCollider>().SetSize({4, 2, 0.2f});

    Engine::Object& player = TheWorld.CreateObject("Player");
    player.GetTransform().SetPosition({0.0f, 0.05f, 0.0f});
    Engine::CharacterController& controller = player.AddComponent<Engine::CharacterController>();
    // Turned off first so that the check below can see the wrapper turn it back on when it is
    // added.
    controller.SetEnableOverlapRecovery(false);
    KivGameplay::CapsuleControllerWrapper& wrapper = player.AddComponent<KivGameplay::CapsuleControllerWrapper>();
    EXPECT_TRUE(controller.EnableOverlapRecovery());
    TheRuntime.RunFrame();

    // With collision the wall stops the capsule; a zero move still lets the controller's gravity act.
    wrapper.MoveAndRotate({0.0f, 0.0f, 0.0f}, Engine::QuatIdentity());
    wrapper.Move({0.0f, 0.0f, 3.0f});
    // The wall is 0.2 thick and centred at z = 2, so an unhindered 3 m move would have ended
    // beyond it.
    EXPECT_LT(player.GetTransform().Position().z, 2.0f);
    // Taken after the last move with collision, to compare with what the wrapper reports once
    // collision is off.
    const bool grounded = wrapper.IsGrounded();
    const Vec3 velocity = wrapper.Velocity();

    wrapper.SetCollisionEnabled(true); // its current value: the collider stays as it is
    EXPECT_TRUE(controller.Enabled());
    wrapper.SetCollisionEnabled(false);
    EXPECT_FALSE(controller.Enabled());
    const float before = player.GetTransform().Position().z;
    wrapper.Move({0.0f, 0.0f, 3.0f});
    // With the controller disabled the full 3 m is applied, straight through the wall that stopped
    // the same move before.
    EXPECT_NEAR(player.GetTransform().Position().z, before + 3.0f, 1e-5f);
    // A translated body gets no new contact or velocity results, so the wrapper keeps reporting
    // the earlier ones.
    EXPECT_EQ(wrapper.IsGrounded(), grounded);
    ExpectNear(wrapper.Velocity(), velocity);

    wrapper.Rotate(k_quarterTurn);
    EXPECT_NEAR(player.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    // Rotate adds a turn to the current rotation. If it set the rotation instead, identity would
    // bring the yaw back to 0.
    wrapper.Rotate(Engine::QuatIdentity());
    EXPECT_NEAR(player.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    ExpectNear(wrapper.GetCachedMoveDelta(), Vec3{0.0f});
    EXPECT_EQ(wrapper.GetCachedRotDelta(), Engine::QuatIdentity());

    // Disabling the wrapper hands the body back with its collider on.
    wrapper.SetEnabled(false);
    EXPECT_TRUE(controller.Enabled());
}

TEST_F(RootMotionStage, ACapsuleWrapperWithoutAControllerSwitchesItselfOff)
{
    Engine::LogCapture log;
    Engine::Object& player = TheWorld.CreateObject("Player");
    KivGameplay::CapsuleControllerWrapper& wrapper = player.AddComponent<KivGameplay::CapsuleControllerWrapper>();
    // The wrapper looks for its controller while it is being attached, so it is already off when
    // AddComponent returns. Its methods can still be called, as the move below shows.
    EXPECT_FALSE(wrapper.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "CapsuleControllerWrapper"), 1);
    wrapper.Move({1.0f, 0.0f, 0.0f}); // translates: there is nothing to collide with
    ExpectNear(player.GetTransform().Position(), {1.0f, 0.0f, 0.0f});
}
} // namespace
} // namespace Kiv
