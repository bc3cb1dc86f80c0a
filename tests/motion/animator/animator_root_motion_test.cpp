#include "tests/motion/animator/animator_fixture.h"

#include "motion/animator/root_motion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kiv::Testing
{
namespace
{
// Notes the calls of each frame.
class RecordingSink : public Engine::Component, public IKivRootMotion
{
public:
    std::vector<std::string> Calls;
    Engine::Vec3 Moved{0.0f};

    void HandleRootMotion(const Engine::Vec3& a_delta, const Engine::Quat&, const Engine::Vec3& a_warp,
                          const Engine::Quat&, float) override
    {
        Calls.push_back("HandleRootMotion");
        Moved += a_delta + a_warp;
    }
    void HandleAngularErrorWarping(const Engine::Quat&) override { Calls.push_back("HandleAngularErrorWarping"); }
    void SetPosition(const Engine::Vec3&) override {}
    void SetRotation(const Engine::Quat&) override {}
    void SetPositionAndRotation(const Engine::Vec3&, const Engine::Quat&) override {}
    void Translate(const Engine::Vec3&) override {}
    void Rotate(const Engine::Vec3&, float) override {}
    void FinalizeRootMotion() override { Calls.push_back("FinalizeRootMotion"); }
};

// The walk moves the root 1 m/s straight ahead.
TEST_F(AnimatorStage, RootMotionGoesWhereTheModeSays)
{
    const struct
    {
        EKivRootMotion Mode;
        bool Sink;
        const char* Call; // once a frame before FinalizeRootMotion; "" for none
        bool RootMoves;
    } rows[] = {
        {EKivRootMotion::Off, true, "", false},
        {EKivRootMotion::On, true, "", true},
        {EKivRootMotion::RootMotionApplicator, true, "HandleRootMotion", false},
        {EKivRootMotion::RootMotionApplicator, false, "", true},
        {EKivRootMotion::RootMotionApplicator_AngularErrorWarpingOnly, true, "HandleAngularErrorWarping", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << int(row.Mode) << (row.Sink ? " with a sink" : " without a sink"));
        RecordingSink* sink = nullptr;
        Character character = AddCharacter(
            [&](KivAnimator& a_animator)
            {
                a_animator.m_doNotSearch = true;
                a_animator.m_rootMotionMode = row.Mode;
                if (row.Sink)
                    sink = &a_animator.GetObject().AddComponent<RecordingSink>();
            });
        character.Goal->Goal = Path(false);
        TheRuntime.RunFrames(30);
        const float z = character.Animator->GetTransform().Position().z;
        if (row.RootMoves)
        {
            EXPECT_NEAR(z, 0.5f, 0.03f);
        }
        else
        {
            EXPECT_FLOAT_EQ(z, 0.0f);
        }
        if (sink)
        {
            std::vector<std::string> frame{"FinalizeRootMotion"};
            if (*row.Call)
                frame.insert(frame.begin(), row.Call);
            ASSERT_EQ(sink->Calls.size(), 30u * frame.size());
            EXPECT_EQ(std::vector<std::string>(sink->Calls.end() - std::ptrdiff_t(frame.size()), sink->Calls.end()),
                      frame);
            if (row.Mode == EKivRootMotion::RootMotionApplicator)
            {
                EXPECT_NEAR(sink->Moved.z, 0.5f, 0.03f);
            }
        }
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// Without a stride warper, stride warping switches itself off.
TEST_F(AnimatorStage, AStrideWarperScalesTheRootMotionAndTakesTheSearchesSpeedScale)
{
    for (const bool withWarper : {true, false})
    {
        SCOPED_TRACE(withWarper ? "with a warper" : "without one");
        DoublingStrides* warper = nullptr;
        Character character = AddCharacter(
            [&](KivAnimator& a_animator)
            {
                a_animator.m_longErrorWarpType = ELongitudinalErrorWarp::Stride;
                if (withWarper)
                    warper = &a_animator.GetObject().AddComponent<DoublingStrides>();
            });
        character.Goal->Goal = Path(false);
        TheRuntime.RunFrames(30);
        EXPECT_EQ(character.Animator->LongErrorWarpType(),
                  withWarper ? ELongitudinalErrorWarp::Stride : ELongitudinalErrorWarp::None);
        EXPECT_EQ(character.Animator->LongitudinalWarper(), warper);
        EXPECT_NEAR(character.Animator->GetTransform().Position().z, withWarper ? 1.0f : 0.5f, 0.06f);
        if (warper)
        {
            ASSERT_FALSE(warper->Scales.empty());
            EXPECT_TRUE(std::isfinite(warper->Scales.back()));
            // Once the warper is gone the root moves at the clip's own pace and nothing reads it.
            TheWorld.Destroy(*warper);
            TheRuntime.RunFrame();
            EXPECT_EQ(character.Animator->LongitudinalWarper(), nullptr);
            const float before = character.Animator->GetTransform().Position().z;
            TheRuntime.RunFrames(6);
            EXPECT_NEAR(character.Animator->GetTransform().Position().z - before, 0.1f, 0.02f);
        }
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// A heading error of 30 degrees at 1 m/s, 45 degrees a second: 0.75 degrees a frame of 1/60 s
// (after five frames the goal, which stays put in the world, is still 26 degrees off); errors of
// 0.4 or 60 degrees are left alone.
TEST_F(AnimatorStage, AngularErrorWarpingTurnsTowardTheGoalAtItsRate)
{
    const struct
    {
        float Error, ExpectedTurn;
    } rows[] = {{30.0f, 0.75f}, {-30.0f, -0.75f}, {0.4f, 0.0f}, {60.0f, 0.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Error);
        Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
        const float heading = glm::radians(row.Error);
        character.Goal->Goal = {{{0.5f * std::sin(heading), 0.0f, 0.5f * std::cos(heading)}, row.Error},
                                {{std::sin(heading), 0.0f, std::cos(heading)}, row.Error}};
        TheRuntime.RunFrames(5);
        Engine::Transform& transform = character.Animator->GetTransform();
        const float before = transform.EulerAngles().y;
        TheRuntime.RunFrame();
        const float turn = Engine::DeltaAngle(before, transform.EulerAngles().y);
        EXPECT_NEAR(turn, row.ExpectedTurn, 1e-3f);
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
// The walk loops every 1.2 s; its left foot lands at 0.1, 0.7 and again 0.05 s later at 0.75,
// which the 0.2 s between two footsteps of one foot swallows; the right foot at 0.4 and 1.0.
TEST_F(AnimatorStage, FootstepsAreRaisedAsTheDominantClipPassesThemAndRepeatWithItsLoop)
{
    FootstepTagTrackData left{0, 3};
    left.SetFootStep(0, {0.1f, 0.3f}, EFootstepPace::Walk, EFootstepType::Step);
    left.SetFootStep(1, {0.7f, 0.72f}, EFootstepPace::Walk, EFootstepType::Step);
    left.SetFootStep(2, {0.75f, 0.9f}, EFootstepPace::Run, EFootstepType::Scuff);
    FootstepTagTrackData right{0, 2};
    right.SetFootStep(0, {0.4f, 0.6f}, EFootstepPace::Walk, EFootstepType::Step);
    right.SetFootStep(1, {1.0f, 1.15f}, EFootstepPace::Walk, EFootstepType::Step);
    Database->LeftFootSteps = {left};
    Database->RightFootSteps = {right};
    for (PoseData& pose : Database->Poses)
        pose.TracksId = 0;

    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    std::vector<EFootstepType> lefts;
    int rights = 0;
    character.Animator->OnLeftFootStepStart().Add([&](FootStepData a_step) { lefts.push_back(a_step.Type); });
    character.Animator->OnRightFootStepStart().Add([&](FootStepData) { ++rights; });
    // The start slot plays from 0.4 s into the walk; the right foot's step there comes too soon after
    // the start to count. Then 2.5 s pass: left at 0.7, 0.1, 0.7, 0.1, right at 1.0, 0.4, 1.0, 0.4.
    TheRuntime.RunFrames(150);
    EXPECT_EQ(lefts.size(), 4u);
    EXPECT_EQ(std::count(lefts.begin(), lefts.end(), EFootstepType::Scuff), 0);
    EXPECT_EQ(rights, 4);
}
} // namespace
} // namespace Kiv::Testing
