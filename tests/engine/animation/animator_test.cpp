/*
 * Runs animators inside a runtime and checks what reaches the object: bone poses, root motion,
 * clip events and limb goals. Graph nodes or controller states choose the clips, and the animator
 * applies them as frames run or when a manual graph is evaluated. Listener, a component on the
 * same object, logs the callbacks in the order they arrive. Frames last 1/60 s and the walk covers
 * 1 m/s, so frame counts turn directly into the metres and degrees the tests expect.
 */
#include "engine/animation/animator.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "tests/engine/animation/animation_test_support.h"

#include <string>
#include <vector>

namespace Engine
{
namespace
{
using Testing::ExpectNear;

// Notes what the animator raises on its object, and can set limb goals in the limb pass.
class Listener : public Component
{
public:
    // The method is registered under the text that the clip's event carries, "Step"; the event's
    // string parameter is appended, so the walk's event is logged as "Step left".
    explicit Listener(std::vector<std::string>& a_log) : m_log(a_log)
    {
        RegisterMethod<AnimationEvent>("Step", std::function<void(AnimationEvent)>{[this](AnimationEvent a_event) {
                                           m_log.push_back("Step " + a_event.StringParameter);
                                       }});
    }
    // Sums the per-frame motion, so a test can compare the total with how far the object itself
    // went. The delta is already in world space: the walk runs along the clip's z, yet a walker
    // turned by 90 degrees adds it up along x.
    void OnAnimatorMove() override
    {
        m_log.push_back("Move");
        if (Animator* animator = GetObject().GetComponent<Animator>())
            Moved += animator->DeltaPosition();
    }
    // An empty ReachWith only logs the pass. When it is set, the animator is dereferenced
    // unchecked, so the listener must share its object with one.
    void OnAnimatorIK(int a_layer) override
    {
        m_log.push_back("IK " + std::to_string(a_layer));
        if (ReachWith)
            ReachWith(*GetObject().GetComponent<Animator>());
    }

    // Grows with each move callback and is not cleared by the listener; a test zeroes it before
    // measuring a stretch.
    Vec3 Moved{0.0f};
    std::function<void(Animator&)> ReachWith;

private:
    // Refers to the fixture's log, which must outlive this component.
    std::vector<std::string>& m_log;
};

// Hips with a spine, two arms held out sideways and two legs hanging down, 0.3 m and 0.45 m bones.
std::shared_ptr<Skeleton> HumanSkeleton()
{
    // Joint indices serve as parent links, so a parent has to be added before its children.
    // Offsets are relative to the parent: the left hand rests at x = -(0.2 + 0.3 + 0.3) = -0.8 and
    // y = 1 + 0.3 + 0.2 = 1.5.
    auto skeleton = std::make_shared<Skeleton>();
    skeleton->AddJoint("Hips", -1, {Vec3{0, 1, 0}});
    skeleton->AddJoint("Spine", 0, {Vec3{0, 0.3f, 0}});
    for (const float side : {-1.0f, 1.0f})
    {
        const std::string prefix = side < 0 ? "Left" : "Right";
        const int arm = skeleton->AddJoint(prefix + "Arm", 1, {Vec3{0.2f * side, 0.2f, 0}});
        const int forearm = skeleton->AddJoint(prefix + "ForeArm", arm, {Vec3{0.3f * side, 0, 0}});
        skeleton->AddJoint(prefix + "Hand", forearm, {Vec3{0.3f * side, 0, 0}});
        const int thigh = skeleton->AddJoint(prefix + "UpLeg", 0, {Vec3{0.1f * side, -0.05f, 0}});
        // The shin starts 0.01 m ahead of the thigh and the foot goes back by as much, so the
        // resting knee is slightly bent toward +z instead of dead straight.
        const int shin = skeleton->AddJoint(prefix + "Leg", thigh, {Vec3{0, -0.45f, 0.01f}});
        skeleton->AddJoint(prefix + "Foot", shin, {Vec3{0, -0.45f, -0.01f}});
    }
    skeleton->MapHumanoidByName();
    return skeleton;
}

struct AnimatorFixture : ::testing::Test
{
    // The body runs after all members are initialised, so Runtime already exists here, although it
    // is declared further down.
    AnimatorFixture() { InstallAnimation(Runtime); }

    std::shared_ptr<const Skeleton> Body = std::make_shared<Skeleton>(Testing::ThreeJointSkeleton());
    std::shared_ptr<AnimationClip> Walk = MakeWalk();
    // Declared before Runtime and so destroyed after it, which keeps the listeners' reference
    // valid while the world is torn down.
    std::vector<std::string> Log;
    Engine::Runtime Runtime{RuntimeOptions{true}};
    World& Scene = Runtime.GetWorld();

    static std::shared_ptr<AnimationClip> MakeWalk()
    {
        auto clip = std::make_shared<AnimationClip>(Testing::WalkingClip());
        clip->Looping = true;
        // 0.11 s lies between two frame ends: six frames reach 0.1 s and the seventh 0.117 s, so
        // the event belongs to exactly one known frame.
        clip->Events = {{0.11f, "Step", "left"}};
        return clip;
    }

    // A walker facing +x with a graph that plays the walk.
    Animator& Walker(AnimationGraph& a_graph, const std::string& a_name = "Walker")
    {
        Object& object = Scene.CreateObject(a_name);
        // The clip walks along +z; a yaw of 90 degrees turns that into +x, which shows that root
        // motion follows the object's own facing.
        object.GetTransform().SetRotation(YawRotation(90.0f));
        object.AddComponent<Listener>(Log);
        Animator& animator = object.AddComponent<Animator>(Body);
        AnimationNode clip = a_graph.CreateClip(Walk);
        animator.PlayGraph(clip);
        return animator;
    }
};

TEST_F(AnimatorFixture, PlaysTheGraphOntoBonesMovesTheRootAndDeliversEvents)
{
    AnimationGraph graph{"Walker", Body};
    Animator& animator = Walker(graph);
    Runtime.RunFrames(6);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Step left"), 0);
    Log.clear();
    // The frame that passes 0.11 s: the event, then the move, then the limb pass.
    Runtime.RunFrames(1);
    EXPECT_EQ(Log, (std::vector<std::string>{"Step left", "Move", "IK 0"}));

    // With the 6 and 1 frames before, this makes 60 frames, one full loop. The log was cleared
    // after the sixth, so it holds 1 + 53 = 54 moves and the single step of the seventh frame.
    Runtime.RunFrames(53);
    // A second of walking at 1 m/s along the walker's forward, which is +x; one step a loop.
    ExpectNear(animator.GetTransform().Position(), {1, 0, 0}, 1e-3f);
    ExpectNear(animator.Velocity(), {1, 0, 0}, 1e-3f);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Step left"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Move"), 54);
    // Joint 1 is the spine. Bones are objects below the animator's own, named after the joints, so
    // the lookup by index and the one by path must give the same transform.
    Transform* spine = animator.JointBone(1);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->GetObject().Name(), "Spine");
    EXPECT_EQ(animator.GetTransform().Find("Hips/Spine"), spine);
    // At 1 s the loop is back at its start: the spine at rest.
    Testing::ExpectRotation(spine->LocalRotation(), QuatIdentity(), 0.1f);

    // A component that moves the character itself gets the motion without the object moving.
    animator.ApplyRootMotion = false;
    Listener& listener = *animator.GetObject().GetComponent<Listener>();
    listener.Moved = Vec3{0.0f};
    // Half a second of walking: the listener collects 0.5 m while the object stays at the 1 m it
    // had reached.
    Runtime.RunFrames(30);
    ExpectNear(animator.GetTransform().Position(), {1, 0, 0}, 1e-3f);
    ExpectNear(listener.Moved, {0.5f, 0, 0}, 1e-3f);
}

TEST_F(AnimatorFixture, UpdateModesTakeTheirOwnClock)
{
    struct Row
    {
        AnimatorUpdateMode Mode;
        float TimeScale;
        float Metres; // after 60 frames of 1/60 s
    };
    const Row rows[] = {
        {AnimatorUpdateMode::Normal, 1.0f, 1.0f},
        {AnimatorUpdateMode::Normal, 0.5f, 0.5f},
        {AnimatorUpdateMode::UnscaledTime, 0.5f, 1.0f},
        {AnimatorUpdateMode::AnimatePhysics, 1.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        // Each row gets its own runtime, so neither the time scale nor the elapsed time of one row
        // carries over into the next; animation has to be installed in it again.
        Engine::Runtime runtime{RuntimeOptions{true}};
        InstallAnimation(runtime);
        runtime.GetWorld().Time().SetTimeScale(row.TimeScale);
        Object& object = runtime.GetWorld().CreateObject("Walker");
        Animator& animator = object.AddComponent<Animator>(Body);
        animator.UpdateMode = row.Mode;
        AnimationGraph graph{"Walker", Body};
        animator.PlayGraph(graph.CreateClip(Walk));
        runtime.RunFrames(60);
        // The object is not turned, so it walks along z. At half time scale 60 frames give 0.5 s
        // and 0.5 m, while the unscaled clock still gives 1 m. The tolerance is a little more than
        // one frame of walking, 0.017 m.
        EXPECT_NEAR(object.GetTransform().Position().z, row.Metres, 0.021f) << static_cast<int>(row.Mode);
    }
}

TEST_F(AnimatorFixture, ManualGraphsMoveOnlyWhenEvaluated)
{
    AnimationGraph graph{"Bake", Body};
    graph.UpdateMode = GraphUpdate::Manual;
    Animator& animator = Walker(graph);
    Runtime.RunFrames(10);
    ExpectNear(animator.GetTransform().Position(), {0, 0, 0});
    // Evaluating applies the pose and the root motion at once, with no frame run afterwards: half
    // of the 1 s clip is 0.5 m and half of the spine's 90 degrees.
    graph.Evaluate(0.5f);
    ExpectNear(animator.GetTransform().Position(), {0.5f, 0, 0}, 1e-3f);
    EXPECT_NEAR(Yaw(animator.JointBone(1)->LocalRotation()), 45.0f, 0.05f);
}

TEST_F(AnimatorFixture, ControllerStatesParametersAndCrossFades)
{
    // At speed 0 the root stays in place, so the object must not move while idling. The jump below
    // lasts 0.5 s and does not loop, so it has an end to leave from.
    auto idle = std::make_shared<AnimationClip>(Testing::WalkingClip(1.0f, 3, 0.0f));
    idle->Looping = true;
    auto jump = std::make_shared<AnimationClip>(Testing::WalkingClip(0.5f, 3, 2.0f));
    auto controller = std::make_shared<AnimatorController>();
    controller->Parameters = {{"isRunning", AnimatorParameterType::Bool},
                              {"isJumping", AnimatorParameterType::Trigger}};
    controller->States = {{"Idle", idle}, {"Run", Walk}, {"Jump", jump}};
    // The empty source name matches any state. The last transition has no condition and waits for
    // normalised time 1, the end of the jump.
    controller->Transitions = {
        {"Idle", "Run", {{"isRunning", true}}, 0.25f},
        {"Run", "Idle", {{"isRunning", false}}, 0.25f},
        {"", "Jump", {{"isJumping"}}, 0.1f},
        {"Jump", "Run", {}, 0.1f, true, 1.0f},
    };
    Object& object = Scene.CreateObject("Crowd");
    Animator& animator = object.AddComponent<Animator>(Body, controller);
    ASSERT_TRUE(animator.HasController());
    Runtime.RunFrames(10);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    ExpectNear(object.GetTransform().Position(), {0, 0, 0});

    animator.SetBool("isRunning", true);
    EXPECT_TRUE(animator.GetBool("isRunning"));
    Runtime.RunFrames(2);
    EXPECT_TRUE(animator.IsInTransition());
    // The fade takes 0.25 s, or 15 frames; 2 + 16 = 18 frames are enough to finish it.
    Runtime.RunFrames(16);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "Run");

    // A trigger takes the any-state transition once and is used up; the jump runs to its end
    // and goes back to running.
    animator.SetTrigger("isJumping");
    Runtime.RunFrames(1);
    // Eight frames are 0.13 s: the 0.1 s fade into the jump is over, and the jump itself is not.
    Runtime.RunFrames(7);
    EXPECT_EQ(animator.CurrentStateName(), "Jump");
    // The jump needs 30 frames and the fade back 6, so 38 frames after the trigger the state is
    // Run again.
    Runtime.RunFrames(30);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    Runtime.RunFrames(10);
    EXPECT_EQ(animator.CurrentStateName(), "Run") << "the trigger was used up";

    // Play switches at once, without waiting for a frame, and starts halfway through the state.
    animator.Play("Idle", 0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_NEAR(animator.CurrentStateNormalizedTime(), 0.5f, 1e-5f);
    animator.SetBool("isRunning", false);
    animator.CrossFadeInFixedTime("Jump", 0.2f);
    EXPECT_TRUE(animator.IsInTransition());

    // The capture must exist before the calls. An unknown state and a bool set on a trigger
    // parameter each give one warning that names the culprit, and the test goes on.
    LogCapture capture;
    animator.Play("Swim");
    animator.SetBool("isJumping", true);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Swim"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "isJumping"), 1);

    animator.Rebind();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_FALSE(animator.GetBool("isRunning"));

    // One hash for one text, on every run.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    // Both constants are above the largest int, so the casts turn them into the negative ints with
    // the same bits.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("isRunning"), StringToHash("isRunning"));
}

TEST_F(AnimatorFixture, ControllerNodeJoinsAnotherGraph)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->States = {{"Run", Walk}};
    Object& object = Scene.CreateObject("Character");
    Animator& animator = object.AddComponent<Animator>(Body, controller);
    AnimationGraph graph{"Character_Layers", Body};
    AnimationNode layers = graph.CreateLayerMixer(2);
    // Input 0 stays unconnected, so the expected half metre can come only from the controller's
    // node on input 1, once its weight is raised from 0.
    ASSERT_TRUE(layers.Connect(1, animator.CreateControllerNode(graph), 0.0f));
    layers.SetInputWeight(1, 1.0f);
    animator.PlayGraph(layers);
    Runtime.RunFrames(30);
    ExpectNear(object.GetTransform().Position(), {0, 0, 0.5f}, 1e-3f);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
}

TEST_F(AnimatorFixture, LimbGoalsReachDuringTheLimbPass)
{
    auto body = HumanSkeleton();
    Object& object = Scene.CreateObject("Climber");
    Listener& listener = object.AddComponent<Listener>(Log);
    Animator& animator = object.AddComponent<Animator>(body);
    ASSERT_TRUE(animator.IsHuman());
    AnimationGraph graph{"Climber", body};
    // A mixer without inputs adds no motion, which leaves the limbs in their rest pose as a fixed
    // starting point.
    animator.PlayGraph(graph.CreateMixer(0));
    Transform* hand = animator.BoneTransform(HumanBone::LeftHand);
    Transform* foot = animator.BoneTransform(HumanBone::RightFoot);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(foot, nullptr);
    Runtime.RunFrames(1);
    ExpectNear(hand->Position(), {-0.8f, 1.5f, 0});
    const Vec3 footAtRest = foot->Position();

    // From the shoulder at (-0.2, 1.5, 0) this is about 0.47 m away, within the arm's 0.6 m, so
    // the hand can reach it exactly.
    const Vec3 ledge{-0.4f, 1.8f, 0.3f};
    const Quat palmDown = Euler(90.0f, 0.0f, 0.0f);
    listener.ReachWith = [&](Animator& a_animator)
    {
        a_animator.SetIKPosition(LimbGoal::LeftHand, ledge);
        a_animator.SetIKPositionWeight(LimbGoal::LeftHand, 1.0f);
        a_animator.SetIKRotation(LimbGoal::LeftHand, palmDown);
        a_animator.SetIKRotationWeight(LimbGoal::LeftHand, 1.0f);
        a_animator.SetIKPosition(LimbGoal::RightFoot, footAtRest + Vec3{0, 0.3f, 0.2f});
        // Half weight moves the foot half of the way: an offset of (0, 0.3, 0.2) becomes (0, 0.15,
        // 0.1). This brings the foot closer to the hip, so the knee has to bend.
        a_animator.SetIKPositionWeight(LimbGoal::RightFoot, 0.5f);
    };
    Runtime.RunFrames(1);
    ExpectNear(hand->Position(), ledge, 1e-3f);
    Testing::ExpectRotation(hand->Rotation(), palmDown, 0.1f);
    ExpectNear(foot->Position(), footAtRest + Vec3{0, 0.15f, 0.1f}, 1e-3f);
    // The knee bends forward.
    EXPECT_GT(animator.BoneTransform(HumanBone::RightLowerLeg)->Position().z, 0.0f);

    // Weights that drop to 0 leave the limbs to the animation.
    listener.ReachWith = [](Animator& a_animator)
    {
        a_animator.SetIKPositionWeight(LimbGoal::LeftHand, 0.0f);
        a_animator.SetIKRotationWeight(LimbGoal::LeftHand, 0.0f);
        a_animator.SetIKPositionWeight(LimbGoal::RightFoot, 0.0f);
    };
    // One frame brings the limbs back to rest, so the reach of the previous frame must not build
    // up in the bones.
    Runtime.RunFrames(1);
    ExpectNear(hand->Position(), {-0.8f, 1.5f, 0});
    ExpectNear(foot->Position(), footAtRest);
}
} // namespace
} // namespace Engine
