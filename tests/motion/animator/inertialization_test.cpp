#include "tests/motion/animator/animator_fixture.h"

#include "engine/animation/bone_mask.h"
#include "engine/core/log.h"
#include "motion/animator/inertialization.h"

#include <cmath>
#include <numbers>

namespace Kiv::Testing
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

// The quintic from offset 1 at rest reaches 0.1875 halfway (worked out from its coefficients: 4, -15
// and 20 on t^5, t^4 and t^3, -10 on t^2 for a span of 1 s).
TEST(InertializerCurve, DecaysToZeroWithoutOvershootAndStaysFinite)
{
    struct Row
    {
        float X0, U0, Tf, T, Expected;
    };
    const Row rows[] = {
        {1.0f, 0.0f, 0.5f, 0.0f, 1.0f},         // the start is the offset
        {1.0f, 0.0f, 0.5f, 0.5f, 0.0f},         // the end is the target
        {1.0f, 0.0f, 1.0f, 0.5f, 0.1875f},      // halfway
        {1.0f, 0.0f, 0.5f, 0.9f, 0.0f},         // past the end it stays there
        {1.0f, 0.0f, 0.000001f, 0.0f, 0.0f},    // no time left
        {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},         // a zero time
        {0.0f, 0.0f, 0.5f, 0.1f, 0.0f},         // nothing to decay
        {1.0f, -20.0f, 0.5f, 0.25f, 0.0f},      // fast toward zero: the span is cut to 0.25 s
        {1.0f, -20.0f, 0.5f, 0.125f, 0.03125f}, // halfway through the cut span
        {1.0f, -20.0f, 0.5f, 0.4f, 0.0f},       // and it does not go past zero
    };
    for (const Row& row : rows)
    {
        const float value = InertializerJob::Inertialize(row.X0, row.U0, row.Tf, row.T);
        EXPECT_NEAR(value, row.Expected, 1e-5f) << row.X0 << " " << row.U0 << " " << row.Tf << " " << row.T;
    }
}

TEST(InertializerCurve, PositionsAndRotationsDecayAlongTheCurve)
{
    const Vec3 target{0.0f, 1.0f, 2.0f};
    const Vec3 off = target + Vec3{0.4f, 0.0f, 0.0f};
    // At rest 0.4 m off, halfway through a 0.5 s span: 0.1875 of the offset is left.
    Engine::Testing::ExpectNear(InertializerJob::Inertialize(off, off, target, 1.0f / 60.0f, 0.5f, 0.25f),
                                target + Vec3{0.4f * 0.1875f, 0.0f, 0.0f});
    // Everything on the target: no direction to speak of, no offset.
    Engine::Testing::ExpectNear(InertializerJob::Inertialize(target, target, target, 1.0f / 60.0f, 0.5f, 0.1f), target);
    // A zero step has no velocity, and the result is finite.
    const Vec3 still = InertializerJob::Inertialize(target, off, target, 0.0f, 0.5f, 0.0f);
    Engine::Testing::ExpectNear(still, off);

    const Quat goal = Engine::YawRotation(30.0f);
    const Quat turned = Engine::YawRotation(120.0f);
    Engine::Testing::ExpectRotation(InertializerJob::Inertialize(turned, turned, goal, 1.0f / 60.0f, 0.5f, 0.25f),
                                    Engine::YawRotation(30.0f + 90.0f * 0.1875f));
    // The sign of a quaternion names no other orientation: 10 degrees off the far way round of the
    // sphere decays like 10 degrees, not like 350.
    const Quat flipped = -Engine::YawRotation(40.0f);
    Engine::Testing::ExpectRotation(InertializerJob::Inertialize(flipped, flipped, goal, 1.0f / 60.0f, 0.5f, 0.25f),
                                    Engine::YawRotation(30.0f + 10.0f * 0.1875f));
    Engine::Testing::ExpectRotation(InertializerJob::Inertialize(goal, goal, goal, 0.0f, 0.5f, 0.0f), goal);
    // Degenerate inputs read as the identity.
    const Quat zero{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Testing::ExpectRotation(InertializerJob::Inertialize(zero, zero, zero, 1.0f / 60.0f, 0.5f, 0.1f),
                                    Engine::QuatIdentity());
}

// Updates the transition once a frame before the graph is evaluated.
class TransitionDriver : public Engine::Component
{
public:
    Engine::Ref<KivAnimator> Animator;

    void Update() override
    {
        if (KivAnimator* animator = Animator.Get(); animator && animator->InertialBlend())
            animator->InertialBlend()->UpdateTransition();
    }
};

constexpr ETransitionMethod k_inertialBlend = static_cast<ETransitionMethod>(3);
constexpr float k_blendTime = 0.3f; // 18 frames

struct InertialStage : AnimatorStage
{
    Character Blended;
    Character Reference; // jumps without blending: the target pose

    void Build()
    {
        Blended = AddCharacter(
            [](KivAnimator& a_animator)
            {
                a_animator.m_doNotSearch = true;
                a_animator.m_transitionMethod = k_inertialBlend;
            });
        Blended.Animator->GetObject().AddComponent<TransitionDriver>().Animator = Blended.Animator;
        Reference = AddCharacter(
            [](KivAnimator& a_animator)
            {
                a_animator.m_doNotSearch = true;
                a_animator.m_transitionMethod = ETransitionMethod::None;
            });
        TheRuntime.RunFrames(12); // the walk at 0.2 s: the spine turned 15 degrees
    }
    // From the walk to the turn half a second further on.
    void Jump()
    {
        const PoseData pose = Database->Poses[11];
        if (InertialBlendModule* module = Blended.Animator->InertialBlend())
            module->BeginTransition(k_blendTime);
        Blended.Animator->TransitionToPose(pose);
        Reference.Animator->TransitionToPose(pose);
    }
    static const Engine::JointTransform& Joint(const Character& a_character, int a_joint)
    {
        return a_character.Animator->KivPlayableGraph()->Pose()[std::size_t(a_joint)];
    }
};

TEST_F(InertialStage, ATransitionStartsWhereThePoseWasAndReachesTheTargetWithinTheBlendTime)
{
    auto body = std::make_shared<Engine::Skeleton>(Engine::Testing::ThreeJointSkeleton());
    ASSERT_GE(body->MapHumanoidByName(), 2);
    Body = body;
    Build();
    InertialBlendModule* module = Blended.Animator->InertialBlend();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->BoundJoints().front(), 0); // the hips come first
    EXPECT_EQ(Reference.Animator->InertialBlend(), nullptr);
    // Until a transition, the node passes the pose through.
    Engine::Testing::ExpectRotation(Joint(Blended, 1).Rotation, Joint(Reference, 1).Rotation);
    Engine::Testing::ExpectNear(Joint(Blended, 0).Position, Joint(Reference, 0).Position);

    Jump();
    float before = Engine::Angle(Joint(Blended, 1).Rotation, Engine::QuatIdentity());
    TheRuntime.RunFrame();
    // Without blending the pose steps by the jump and the frame's own turn of 1.25 degrees. The turn
    // starts at its 0.5 s plus the time since the walk was chosen, so it leads the walk by 0.5 s.
    const float referenceStep = Engine::Angle(Joint(Reference, 1).Rotation, Engine::QuatIdentity()) - before;
    EXPECT_NEAR(referenceStep, 37.5f + 1.25f, 0.2f);
    float largest = 0.0f;
    for (int frame = 1; frame <= 18; ++frame)
    {
        const float angle = Engine::Angle(Joint(Blended, 1).Rotation, Engine::QuatIdentity());
        largest = std::max(largest, std::abs(angle - before));
        before = angle;
        if (frame < 18)
            TheRuntime.RunFrame();
    }
    // No step: the largest change of a frame is a fraction of the jump.
    EXPECT_LT(largest, 0.3f * referenceStep);
    // Within the blend time the pose is the target's.
    Engine::Testing::ExpectRotation(Joint(Blended, 1).Rotation, Joint(Reference, 1).Rotation, 0.05f);
    Engine::Testing::ExpectNear(Joint(Blended, 0).Position, Joint(Reference, 0).Position, 1e-3f);
    TheRuntime.RunFrames(3);
    Engine::Testing::ExpectRotation(Joint(Blended, 1).Rotation, Joint(Reference, 1).Rotation, 0.05f);
    EXPECT_TRUE(module->Blending());
}

TEST_F(InertialStage, ABodyWithoutHumanBonesBindsNothingAndPassesThePoseThrough)
{
    Build();
    InertialBlendModule* module = Blended.Animator->InertialBlend();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->BoundJoints().empty());
    Jump();
    TheRuntime.RunFrame();
    Engine::Testing::ExpectRotation(Joint(Blended, 1).Rotation, Joint(Reference, 1).Rotation);

    // A mask binds the paths it names that the body has, in its order.
    auto mask = std::make_shared<Engine::BoneMask>();
    mask->Entries = {{"Hips/Spine", true}, {"Hips/Tail", true}, {"Hips", false}, {"Hips/Spine", true}};
    Engine::AnimationGraph graph("Masked", Body);
    InertialBlendModule masked;
    Engine::Animator* host = Blended.Animator->HostAnimator();
    EXPECT_TRUE(masked.Initialize(host, mask, graph, graph.CreateLayerMixer(1)).IsValid());
    EXPECT_EQ(masked.BoundJoints(), (std::vector<int>{1, 0, 1}));

    Engine::LogCapture log;
    InertialBlendModule alone;
    EXPECT_FALSE(alone.Initialize(nullptr, mask, graph, graph.CreateLayerMixer(1)).IsValid());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "InertialBlendModule"), 1);
    alone.BeginTransition(0.0f);
    alone.UpdateTransition();
}
} // namespace
} // namespace Kiv::Testing
