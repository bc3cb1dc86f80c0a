/*
 * Builds a body moved by a move-logic callback with a walking model below it, and checks how far,
 * in which direction and with which rotation the model may part from that body. The stage's
 * constructor wires all components, so a test only has to set velocities or settings and run
 * frames. Some tests read the offset between the two transforms after those frames; others call
 * the blending, gravity and applicator methods directly and compare the results with hand-worked
 * numbers. The last test uses a plain stage and leaves collaborators out, to see what is logged
 * and what still runs.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/transform.h"
#include "motion/animator/decoupler.h"

#include <cmath>
#include <vector>

namespace Kiv::Testing
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

// The default tolerance is 0.1 mm. The blending tests pass 1e-6 instead, because one frame of root
// motion is only about 1/60 = 0.017 m and a slightly wrong weight would hide in the larger
// tolerance.
void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-4f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

// A body moved by move logic (a capsule whose moves are plain translations) with a model below it
// that walks straight ahead at 1 m/s by its own root motion.
struct DecoupleStage : AnimatorStage
{
    Engine::PhysicsScene Physics{TheRuntime};
    Engine::Object* Root = nullptr;
    Engine::Object* Model = nullptr;
    KivGameplay::CapsuleControllerWrapper* Wrapper = nullptr;
    KivAnimationDecoupler* Decoupler = nullptr;
    KivDecoupleMotionApplicator* Applicator = nullptr;
    Vec3 BodyVelocity{0.0f};   // metres per second the move logic moves the body
    float BodyTurnRate = 0.0f; // degrees per second
    // Delta times handed to the move logic, one entry per call, so a test can tell that it ran and
    // with what step.
    std::vector<float> Steps;

    DecoupleStage()
    {
        Physics.SetGravity({0.0f, -9.81f, 0.0f});
        Root = &TheWorld.Instantiate(
            [this](Engine::Object& a_root)
            {
                a_root.SetName("Character");
                a_root.AddComponent<Engine::CharacterController>();
                // Has to exist before the applicator is set up, which takes this pointer as its
                // body at the end of the callback.
                Wrapper = &a_root.AddComponent<KivGameplay::CapsuleControllerWrapper>();
                Decoupler = &a_root.AddComponent<KivAnimationDecoupler>();
                Model = &a_root.GetWorld().CreateObject("Model", &a_root.GetTransform());
                Model->AddComponent<Engine::Animator>(Body);
                Model->AddComponent<FixedGoal>();
                KivAnimator& animator = Model->AddComponent<KivAnimator>();
                animator.m_animData = {Database};
                animator.m_doNotSearch = true;
                animator.m_rootMotionMode = EKivRootMotion::RootMotionApplicator;
                Applicator = &Model->AddComponent<KivDecoupleMotionApplicator>();
                Applicator->m_charController = Wrapper;
            });
        Wrapper->SetCollisionEnabled(false);
        // The velocity and turn rate are read afresh at each call, so a test can change them
        // between frames. At 3 m/s a step of 1/60 s moves the body 0.05 m.
        Decoupler->m_onUpdateMoveLogic.Add(
            [this](float a_deltaTime)
            {
                Steps.push_back(a_deltaTime);
                Wrapper->Move(BodyVelocity * a_deltaTime);
                Wrapper->Rotate(Engine::YawRotation(BodyTurnRate * a_deltaTime));
            });
    }

    // World-space vector from the body to the model. With the body moving along +z, a negative z
    // means that the model trails it.
    Vec3 Offset() const { return Model->GetTransform().Position() - Root->GetTransform().Position(); }
};

TEST_F(DecoupleStage, TheModelLagsBehindAFastBodyWithinReachAndCatchesUpOnceItStops)
{
    BodyVelocity = {0.0f, 0.0f, 3.0f};
    TheRuntime.RunFrames(6);
    // The body gains 2 m/s on the model's 1 m/s of root motion, one step of move logic a frame.
    ASSERT_FALSE(Steps.empty());
    EXPECT_FLOAT_EQ(Steps.back(), 1.0f / 60.0f);
    // After 6 frames the lag can be at most 6 x 2/60 = 0.2 m: enough to show, but still short of
    // the 0.3 m limit.
    const float early = Offset().z;
    EXPECT_LT(early, -0.05f);
    EXPECT_GT(early, -0.3f);
    // Another 30 frames would add 1 m of lag if nothing held the model back, so an offset of
    // exactly 0.3 m shows the limit at work.
    TheRuntime.RunFrames(30);
    ExpectNear(Offset(), {0.0f, 0.0f, -0.3f});

    // Standing still, the body is reached by the walking model, which then leads it by the limit.
    BodyVelocity = Vec3{0.0f};
    float nearest = 1.0f;
    // 40 frames of 1/60 m make 0.667 m, enough for the 0.6 m from 0.3 m behind the body to 0.3 m
    // ahead of it. The limit is checked after each frame, not just at the end.
    for (int frame = 0; frame < 40; ++frame)
    {
        TheRuntime.RunFrame();
        nearest = std::min(nearest, glm::length(Offset()));
        EXPECT_LE(glm::length(Offset()), 0.3f + 1e-4f);
    }
    // The model advances 1/60 m a frame, so while passing the body some frame must end closer to
    // it than one step. A jump from one side to the other would miss this bound.
    EXPECT_LT(nearest, 1.0f / 60.0f);
    ExpectNear(Offset(), {0.0f, 0.0f, 0.3f});
}

TEST_F(DecoupleStage, LockModesPinTheModelToTheBody)
{
    const struct
    {
        EDecoupleMode Mode;
        // Whether the model's position must coincide with the body's after the frames.
        bool OnBody;
        // Whether the model must have the body's rotation.
        bool BodyRotation;
    } rows[] = {
        {EDecoupleMode::Decoupled, false, false},
        {EDecoupleMode::LockRotation, false, true},
        {EDecoupleMode::LockPosition, true, false},
        {EDecoupleMode::LockAll, true, true},
    };
    BodyVelocity = {0.0f, 0.0f, 3.0f};
    BodyTurnRate = 60.0f;
    // The rows share one stage without a reset, so each mode has to take hold from wherever the
    // row before left the model.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.Mode));
        Decoupler->m_decoupleMode = row.Mode;
        TheRuntime.RunFrames(20);
        // Comparing the two booleans also requires the unlocked modes to part from the body, which
        // the 2 m/s difference in speed brings about.
        EXPECT_EQ(glm::length(Offset()) < 1e-4f, row.OnBody);
        // At 60 degrees per second the body turns 20 degrees in 20 frames, far above the
        // threshold, while the walk itself does not turn the model.
        const float angle = Engine::Angle(Model->GetTransform().Rotation(), Root->GetTransform().Rotation());
        EXPECT_EQ(angle < 1e-2f, row.BodyRotation);
    }
}

TEST_F(DecoupleStage, TheLimitIsMadeNonNegativeAtStartAndFarModelsComeWithinIt)
{
    // Set before the first frame, since the sign is dropped when the decoupler starts: -0.5
    // becomes 0.5.
    Decoupler->m_maxDecouple = -0.5f;
    Model->GetTransform().SetPosition({0.0f, 0.7f, -0.9f}); // beyond the limit and off the body's height
    TheRuntime.RunFrame();
    EXPECT_FLOAT_EQ(Decoupler->MaxDecouple(), 0.5f);
    // The model starts 0.9 m behind on the ground plane and 0.7 m up. One frame removes the height
    // and shortens the rest to 0.5 m, keeping its direction: z stays negative and x stays 0.
    const Vec3 offset = Offset();
    EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(offset), 0.5f, 1e-5f);
    EXPECT_LT(offset.z, 0.0f);
    EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
}

TEST_F(DecoupleStage, RootMotionBlendingTakesTheModelsMotionAsTheSettingsSay)
{
    TheRuntime.RunFrames(3);
    const Vec3 root = Model->GetComponent<Engine::Animator>()->DeltaPosition();
    // With hardly any root motion every weight would give nearly the same result, so the rows
    // below would prove nothing.
    ASSERT_GT(root.z, 0.01f);
    // Unit vector on the ground plane, turned by the given angle from +z. The root motion points
    // along +z, so this is also the angle between the move and the root motion.
    const auto along = [](float a_degrees) {
        return Vec3{std::sin(glm::radians(a_degrees)), 0.0f, std::cos(glm::radians(a_degrees))};
    };
    // With the linear curve, 97.5 degrees is half way from 15 to 180: a weight of 0.5 x 0.75.
    const struct
    {
        const char* Name;
        bool Override, OnNoInput, Blending, Input;
        float Angle, MinAngle;
        float Weight; // of the root motion in the result
    } rows[] = {
        {"override", true, false, true, true, 97.5f, 15.0f, 1.0f},
        {"no input", false, true, false, false, 30.0f, 15.0f, 1.0f},
        {"input", false, true, false, true, 30.0f, 15.0f, 0.0f},
        {"blend", false, false, true, true, 97.5f, 15.0f, 0.375f},
        {"at the minimum", false, false, true, true, 15.0f, 15.0f, 0.0f},
        {"a minimum of half a turn", false, false, true, true, 180.0f, 180.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Decoupler->m_rootMotionOverride = row.Override;
        Decoupler->p_rootMotionOnNoInput = row.OnNoInput;
        Decoupler->p_useRootMotionBlending = row.Blending;
        Decoupler->p_minAngleToBlendRootMotion = row.MinAngle;
        const Vec3 move = along(row.Angle);
        const auto [result, yaw] = Decoupler->CalculateRootMotionBlending(move, 40.0f, row.Input);
        // The expected move is a linear mix of both motions. A weight of 0.375 keeps 0.625 of the
        // caller's move, and turns a yaw of 40 into 25.
        ExpectNear(result, move + (root - move) * row.Weight, 1e-6f);
        // The walk does not turn: its yaw step is 0; without input the caller's yaw stays.
        EXPECT_NEAR(yaw, row.OnNoInput && !row.Input ? 40.0f : 40.0f * (1.0f - row.Weight), 1e-4f);
        // In the last row the minimum equals 180 degrees, which leaves a range of 180 - 180 = 0 to
        // divide the angle by; the result must still be a finite number.
        EXPECT_TRUE(std::isfinite(yaw));
    }
}

// A stride warper lengthens the steps the move logic takes, unless the model's own motion overrides.
TEST_F(DecoupleStage, UnderStrideWarpingTheBlendedMotionTakesTheWarpersScale)
{
    KivAnimator& animator = *Model->GetComponent<KivAnimator>();
    Model->AddComponent<DoublingStrides>();
    animator.m_longErrorWarpType = ELongitudinalErrorWarp::Stride;
    TheRuntime.RunFrames(3);
    const Vec3 root = Model->GetComponent<Engine::Animator>()->DeltaPosition();
    const Vec3 move{0.0f, 0.0f, 0.5f};
    const struct
    {
        const char* Name;
        ELongitudinalErrorWarp Type;
        bool Override;
        Vec3 Expected;
    } rows[] = {
        {"stride", ELongitudinalErrorWarp::Stride, false, move * 2.0f},
        {"speed", ELongitudinalErrorWarp::Speed, false, move},
        {"override", ELongitudinalErrorWarp::Stride, true, root},
    };
    // The 0.5 m move becomes 1 m only in the stride row. In the override row the root motion comes
    // back unscaled, although the warp type is stride again.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        animator.m_longErrorWarpType = row.Type;
        Decoupler->m_rootMotionOverride = row.Override;
        ExpectNear(Decoupler->CalculateRootMotionBlending(move, 0.0f, true).first, row.Expected, 1e-6f);
    }
}

TEST_F(DecoupleStage, GravityGathersSpeedStepByStepAndStopsWhenSwitchedOff)
{
    // Speed is updated before the distance is taken: -9.81 x 0.02 = -0.1962 m/s, times 0.02 s
    // gives -0.003924 m. The second call starts from that speed and so moves twice as far.
    EXPECT_NEAR(Decoupler->CalculateGravityMoveDelta(0.02f), -0.003924f, 1e-7f);
    EXPECT_NEAR(Decoupler->CalculateGravityMoveDelta(0.02f), -0.007848f, 1e-7f);
    Decoupler->SetEnableGravity(false);
    EXPECT_FLOAT_EQ(Decoupler->CalculateGravityMoveDelta(0.02f), 0.0f);
    // Switching gravity off must also clear the gathered speed, or a later fall would start with
    // it.
    EXPECT_FLOAT_EQ(Decoupler->m_verticalSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Decoupler->CalculateGravityMoveDelta(0.0f), 0.0f);
}

TEST_F(DecoupleStage, TheApplicatorMovesTheModelOrTheBodyAndPlacesTheBody)
{
    // The only frame of this test. Afterwards just the direct calls below move anything, so each
    // expected position follows from the call before it.
    TheRuntime.RunFrame();
    const Quat quarter = Engine::YawRotation(90.0f);
    const Vec3 body = Root->GetTransform().Position();

    // Root motion and the angular warp go to the model, unless they are to move the body.
    Model->GetTransform().SetLocalPosition(Vec3{0.0f});
    Applicator->HandleRootMotion({0.0f, 0.0f, 0.5f}, quarter, {0.1f, 0.0f, 0.0f}, Engine::QuatIdentity(), 0.0f);
    // The two displacements add up, and the quarter turn passed along with them does not turn
    // them.
    ExpectNear(Offset(), {0.1f, 0.0f, 0.5f});
    ExpectNear(Root->GetTransform().Position(), body);
    Applicator->ApplyMovementToController = true;
    Applicator->HandleRootMotion({0.0f, 0.0f, 0.5f}, Engine::QuatIdentity(), Vec3{0.0f}, Engine::QuatIdentity(), 0.0f);
    ExpectNear(Root->GetTransform().Position(), body + Vec3{0.0f, 0.0f, 0.5f});
    Applicator->HandleAngularErrorWarping(quarter);
    EXPECT_NEAR(Root->GetTransform().EulerAngles().y, 90.0f, 1e-3f);

    // Placement and translation go to the body whenever there is one, in world space.
    Applicator->ApplyMovementToController = false;
    Applicator->SetPosition({2.0f, 0.0f, 2.0f});
    ExpectNear(Root->GetTransform().Position(), {2.0f, 0.0f, 2.0f});
    // The body has been turned by 90 degrees above, so a delta in its own space would move it
    // along x. It moves along +z, which shows that the delta is in world space.
    Applicator->Translate({0.0f, 0.0f, 1.0f});
    ExpectNear(Root->GetTransform().Position(), {2.0f, 0.0f, 3.0f});

    // Without a body the model itself moves, by a world-space delta however it is turned.
    Applicator->m_charController = nullptr;
    Model->GetTransform().SetRotation(quarter);
    const Vec3 model = Model->GetTransform().Position();
    Applicator->Translate({0.0f, 0.0f, 1.0f});
    ExpectNear(Model->GetTransform().Position(), model + Vec3{0.0f, 0.0f, 1.0f});
    Applicator->Rotate(Engine::k_up, 90.0f);
    EXPECT_NEAR(Model->GetTransform().EulerAngles().y, 180.0f, 1e-3f);
}

// The first object has no KivAnimator below it; the second has one, but without the Animator it
// needs. Each must log its own error once and disable itself.
TEST_F(AnimatorStage, DecouplingPartsThatMissACollaboratorSayWhichAndStandDown)
{
    Engine::LogCapture log;
    Engine::Object& lone = TheWorld.CreateObject("Lone");
    KivAnimationDecoupler& noAnimator = lone.AddComponent<KivAnimationDecoupler>();

    Engine::Object& hostless = TheWorld.CreateObject("Hostless");
    KivAnimationDecoupler& noHost = hostless.AddComponent<KivAnimationDecoupler>();
    TheWorld.CreateObject("Model", &hostless.GetTransform()).AddComponent<KivAnimator>();

    // An applicator without a body still moves its model; it runs no move logic.
    Character walker = AddCharacter(
        [](KivAnimator& a_animator)
        {
            a_animator.m_doNotSearch = true;
            a_animator.m_rootMotionMode = EKivRootMotion::RootMotionApplicator;
        });
    walker.Animator->GetObject().AddComponent<KivDecoupleMotionApplicator>();
    TheRuntime.RunFrames(10);

    EXPECT_FALSE(noAnimator.Enabled());
    EXPECT_FALSE(noHost.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot find child component with KivAnimator attached"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot find child component with Animator attached"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "cannot find a GenericControllerWrapper"), 1);
    // Ten frames at 1 m/s are about 0.167 m, so the model has walked on although the applicator
    // reported that it has no body.
    EXPECT_GT(walker.Animator->GetTransform().Position().z, 0.1f);
    // Nothing is checked after these calls: a decoupler that never found its animator has to get
    // through both phases without using it.
    noAnimator.UpdatePhase1(0.02f);
    noAnimator.UpdatePhase2();
}
} // namespace
} // namespace Kiv::Testing
