// A runner on a database baked with the real bake from a handful of made-up clips, steered through
// the input-driven trajectory generator: it starts, follows a turning stick, stops into idle and,
// with "Crouch" required, moves and stands in the crouching set.

#include "engine/core/math.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/bake/idle_set.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
using namespace KivEditor::Testing;

constexpr float k_runSpeed = 2.0f;      // metres a second
constexpr float k_crouchSpeed = 1.0f;   // metres a second
constexpr float k_turnRate = 90.0f;     // degrees a second
constexpr float k_changeTime = 0.8f;    // seconds to start or stop
constexpr ETags k_crouch = ETags::Tag1; // the first tag name

// An arc at the run speed, turning a_direction (+1 right, -1 left) at the turn rate.
std::shared_ptr<Engine::AnimationClip> Arc(const std::string& a_name, float a_direction)
{
    const float omega = glm::radians(k_turnRate);
    const float radius = k_runSpeed / omega;
    return PathClip(a_name, 1.5f,
                    [=](float a_t)
                    {
                        const float angle = omega * a_t;
                        return Engine::RootFrame{Engine::Vec3{a_direction * radius * (1.0f - std::cos(angle)), 0.0f,
                                                              radius * std::sin(angle)},
                                                 glm::angleAxis(a_direction * angle, Engine::Vec3{0.0f, 1.0f, 0.0f})};
                    });
}

// Even acceleration from a_from to a_to metres a second over the change time, then on at a_to.
std::shared_ptr<Engine::AnimationClip> Change(const std::string& a_name, float a_from, float a_to)
{
    const float rate = (a_to - a_from) / k_changeTime;
    return PathClip(a_name, k_changeTime + 0.4f,
                    [=](float a_t)
                    {
                        const float t = std::min(a_t, k_changeTime);
                        const float z = a_from * t + 0.5f * rate * t * t + a_to * (a_t - t);
                        return Engine::RootFrame{Engine::Vec3{0.0f, 0.0f, z}};
                    });
}

std::shared_ptr<KivEditor::KivAnimationIdleSet> Idle(const std::string& a_name, ETags a_tags)
{
    auto idle = Engine::Asset::Create<KivEditor::KivAnimationIdleSet>(a_name);
    idle->PrimaryClip = File(LineClip(a_name, 2.0f, 0.0f, true));
    idle->Tags = a_tags;
    return idle;
}

std::shared_ptr<KivAnimData> BakeRunner()
{
    std::shared_ptr<KivEditor::KivPreProcessData> settings = Settings({-0.3f, 0.3f, 0.6f, 1.0f});
    settings->Names.m_tagNames = {"Crouch"};
    Add(*settings, Composite(LineClip("Run", 1.2f, k_runSpeed, true), true));
    Add(*settings, Composite(Arc("TurnRight", 1.0f)));
    Add(*settings, Composite(Arc("TurnLeft", -1.0f)));
    Add(*settings, Composite(Change("Start", 0.0f, k_runSpeed)));
    Add(*settings, Composite(Change("Stop", k_runSpeed, 0.0f)));
    auto crouch = Composite(LineClip("CrouchWalk", 1.2f, k_crouchSpeed, true), true);
    crouch->GlobalTags = k_crouch;
    Add(*settings, crouch);
    auto crouchStart = Composite(Change("CrouchStart", 0.0f, k_crouchSpeed));
    crouchStart->GlobalTags = k_crouch;
    Add(*settings, crouchStart);
    settings->Entries.m_animIdleSets = {Idle("Stand", ETags::None), Idle("Crouch", k_crouch)};
    return settings->PreProcessAnimationDataRuntime();
}

struct BakedRunnerStage : ::testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    KivTrajectoryGenerator* Stick = nullptr;
    KivAnimator* Animator = nullptr;

    BakedRunnerStage()
    {
        Engine::InstallAnimation(TheRuntime);
        TheWorld.CreateObject("Search").AddComponent<KivSearchManager>();
        Engine::Object& runner = TheWorld.CreateObject("Runner");
        runner.AddComponent<Engine::Animator>(Body());
        Stick = &runner.AddComponent<KivTrajectoryGenerator>();
        Stick->m_customInput = true;
        Stick->m_maxSpeed = k_runSpeed;
        Animator = &runner.AddComponent<KivAnimator>();
        Animator->m_animData = {BakeRunner()};
    }

    Engine::Transform& Root() const { return Animator->GetTransform(); }
    float Heading() const { return Engine::WrapAngle(Root().EulerAngles().y); }
    // The root's mean speed over the next a_frames frames.
    float MeasureSpeed(int a_frames = 30)
    {
        const Engine::Vec3 before = Root().Position();
        TheRuntime.RunFrames(a_frames);
        const Engine::Vec3 moved = Root().Position() - before;
        return glm::length(Engine::Vec3{moved.x, 0.0f, moved.z}) * 60.0f / float(a_frames);
    }
    // Frames until the animator is idle, at most a_limit.
    int FramesUntilIdle(int a_limit)
    {
        int frames = 0;
        while (!Animator->IsIdle() && frames < a_limit)
        {
            TheRuntime.RunFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(BakedRunnerStage, StartsFollowsATurningStickStopsIntoIdleAndChangesSetWithItsRequiredTags)
{
    TheRuntime.RunFrames(60);
    ASSERT_TRUE(Animator->IsIdle());
    EXPECT_EQ(Animator->CurrentIdleSet().Tags, ETags::None);

    // Off from standing: moving within half a second, at the run's speed within a second and a half.
    Stick->InputVector = {0.0f, 0.0f, 1.0f};
    EXPECT_GT(MeasureSpeed(30), 0.3f);
    EXPECT_EQ(Animator->CurrentState(), EKivStates::Matching);
    TheRuntime.RunFrames(60);
    EXPECT_NEAR(MeasureSpeed(30), k_runSpeed, 0.25f * k_runSpeed);
    EXPECT_NEAR(Engine::DeltaAngle(0.0f, Heading()), 0.0f, 10.0f);

    // A stick to the right, then to the left: the runner ends up heading where it points, at speed.
    Stick->InputVector = {1.0f, 0.0f, 0.0f};
    TheRuntime.RunFrames(150);
    EXPECT_NEAR(Engine::DeltaAngle(90.0f, Heading()), 0.0f, 15.0f);
    EXPECT_NEAR(MeasureSpeed(30), k_runSpeed, 0.3f * k_runSpeed);
    Stick->InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrames(150);
    EXPECT_NEAR(Engine::DeltaAngle(0.0f, Heading()), 0.0f, 15.0f);

    // Let go: it stops and stands in the plain idle set, still.
    Stick->InputVector = {0.0f, 0.0f, 0.0f};
    EXPECT_LT(FramesUntilIdle(180), 180);
    TheRuntime.RunFrames(30);
    EXPECT_LT(MeasureSpeed(30), 0.05f);
    EXPECT_EQ(Animator->CurrentIdleSet().Tags, ETags::None);

    // Crouching: the search keeps to the crouching poses, at their speed, and idles in their set.
    Animator->SetRequiredTags(k_crouch);
    Stick->InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrames(90);
    EXPECT_EQ(Animator->RequiredTags(), k_crouch);
    EXPECT_EQ(Bits(Animator->ChosenPose().Tags) & Bits(k_crouch), Bits(k_crouch));
    EXPECT_NEAR(MeasureSpeed(30), k_crouchSpeed, 0.3f * k_crouchSpeed);
    Stick->InputVector = {0.0f, 0.0f, 0.0f};
    EXPECT_LT(FramesUntilIdle(180), 180);
    EXPECT_EQ(Animator->CurrentIdleSet().Tags, k_crouch);
}
} // namespace
} // namespace Kiv::Testing
