/*
 * Measures the synthesised locomotion against fixed figures, from the planned root path up to the
 * finished clips. The path tests run stick input through MakeRootPath and read speed and yaw off
 * the frames. The LocomotionClips tests share clips built once from the recipes and sample their
 * joints on the human skeleton for speed, foot slip, looping, ground contact and idle sway. The
 * last tests feed a path straight into SynthesiseGait and compare step rate, hip movement and
 * footstep events with expected ranges.
 */
#include "content/body/skeleton.h"
#include "content/motion/clip_measure.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/root_path.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Engine::Vec2;
using Engine::Vec3;

// Returns the time of the first frame whose speed is at or over a_speed (a_above true) or under it
// (a_above false). The index is divided by 30, so the path must hold 30 frames a second: frame 15
// gives 0.5 s.
float FirstTimeAt(const std::vector<Content::PathFrame>& a_path, bool a_above, float a_speed)
{
    for (size_t frame = 0; frame < a_path.size(); ++frame)
        if ((glm::length(a_path[frame].Velocity) >= a_speed) == a_above)
            return static_cast<float>(frame) / 30.0f;
    // A speed that is not reached gives -1, which fails the lower bounds of the callers instead of
    // passing as a very quick start.
    return -1.0f;
}

// A game runner answers the stick faster than the captured actor (1.1 s to 4 m/s, 1.9 s to
// standing): at the push and braking limits, 0.4 s and 0.33 s, and never at once.
TEST(RootPath, StartsAndStopsAreQuickButNotInstant)
{
    Content::PathSettings settings;
    settings.MaxSpeed = 5.0f;
    const auto start = Content::MakeRootPath({{0.0f, Vec2{0.0f, 1.0f}}}, settings, 3.0f);
    const float reach = FirstTimeAt(start, true, 4.0f);
    // Times come in steps of 1/30 s, so 12 frames (0.4 s) pass and 11 frames (0.367 s) are already
    // too quick.
    EXPECT_GT(reach, 0.38f);
    EXPECT_LT(reach, 0.7f);

    // The same settings now begin at 4 m/s with the stick at zero, so the path is braking from its
    // first frame. A stop in 9 frames (0.3 s) is too quick; 10 frames pass.
    settings.StartVelocity = Vec3{0.0f, 0.0f, 4.0f};
    const auto stop = Content::MakeRootPath({{0.0f, Vec2{0.0f}}}, settings, 4.0f);
    const float still = FirstTimeAt(stop, false, 0.1f);
    EXPECT_GT(still, 0.3f);
    EXPECT_LT(still, 0.7f);
    // It comes to rest facing where it ran, and stays there.
    EXPECT_NEAR(stop.back().Yaw, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(stop.back().Velocity), 1e-3f);
}

TEST(RootPath, FacingFollowsTheStickOrTheStrafeDirection)
{
    Content::PathSettings settings;
    settings.MaxSpeed = 4.5f;
    const auto turn = Content::MakeRootPath({{0.0f, Vec2{1.0f, 0.0f}}}, settings, 2.0f);
    // Yaw 0 looks along +z and 90 along +x, so a stick pushed fully to +x must end near 90
    // degrees.
    EXPECT_NEAR(turn.back().Yaw, 90.0f, 1.0f);
    // With Strafe set the yaw goes to StrafeYaw whatever the stick says, while the velocity still
    // follows the stick. The checks below therefore read the two separately.
    settings.Strafe = true;
    settings.StrafeYaw = -30.0f;
    const auto strafe = Content::MakeRootPath({{0.0f, Vec2{1.0f, 0.0f}}}, settings, 2.0f);
    EXPECT_NEAR(strafe.back().Yaw, -30.0f, 1.0f);
    EXPECT_NEAR(strafe.back().Velocity.x, 4.5f, 0.05f);
}

class LocomotionClips : public testing::Test
{
protected:
    // Makes the clips once for the whole suite rather than once a test. The tests only read them,
    // so their order does not matter.
    static void SetUpTestSuite()
    {
        for (const Content::MotionRecipe& recipe : Content::LocomotionRecipes())
            s_clips.push_back({recipe, Content::MakeClip(recipe)});
    }
    static void TearDownTestSuite() { s_clips.clear(); }

    struct Made
    {
        Content::MotionRecipe Recipe;
        std::shared_ptr<Engine::AnimationClip> Clip;
    };
    static inline std::vector<Made> s_clips;
};

TEST_F(LocomotionClips, CoverEveryGaitStartStopCutAndTurn)
{
    std::vector<std::string> names;
    for (const Made& made : s_clips)
        names.push_back(made.Recipe.Name);
    for (const char* name : {"Walk", "Run", "Sprint", "RunArcLeft_3m", "RunArcRight_12m", "RunStart_BackLeft",
                             "WalkStop", "RunCutLeft_45", "RunCutRight_180", "WalkToRun", "SprintToRun",
                             "Strafe_BackRight", "Crouch_Left", "TurnOnSpotRight_90", "Idle"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(LocomotionClips, SteadyClipsKeepTheirSpeedAndPlantTheirFeet)
{
    const auto skeleton = Content::HumanSkeleton();
    int steady = 0;
    for (const Made& made : s_clips)
    {
        // Recipes without a steady speed, such as starts and stops, have no single speed to
        // compare with and need not loop.
        if (made.Recipe.SteadySpeed <= 0.0f)
            continue;
        ++steady;
        SCOPED_TRACE(made.Recipe.Name);
        // The tolerance grows with the speed: a 5 m/s recipe may measure from 4.5 to 5.5 m/s.
        EXPECT_NEAR(Content::RootSpeed(*made.Clip), made.Recipe.SteadySpeed, 0.1f * made.Recipe.SteadySpeed);
        EXPECT_LE(Content::ToeSlip(*made.Clip, *skeleton), 0.25f);
        // It loops: the last frame is the first, moved along by the root.
        EXPECT_TRUE(made.Clip->Looping);
        std::vector<Engine::JointTransform> first;
        std::vector<Engine::JointTransform> last;
        Content::FramePose(*made.Clip, *skeleton, 0, first);
        Content::FramePose(*made.Clip, *skeleton, made.Clip->FrameCount() - 1, last);
        // Taking the root's travel off the last pose leaves only the difference in the pose
        // itself. If the root went 3 m along z, a joint must end 3 m further on, within 1 cm.
        const Vec3 travel = made.Clip->RootTrack().back().Position - made.Clip->RootTrack().front().Position;
        for (size_t joint = 0; joint < first.size(); ++joint)
            EXPECT_LT(glm::length(last[joint].Position - travel - first[joint].Position), 0.01f) << "joint " << joint;
    }
    // Guards the loop above, which would pass without checking anything if no recipe carried a
    // steady speed.
    EXPECT_GE(steady, 20);
}

TEST_F(LocomotionClips, FeetNeverSinkIntoTheGround)
{
    const auto skeleton = Content::HumanSkeleton();
    const int joints[] = {Content::Index(Content::BodyJoint::LeftFoot), Content::Index(Content::BodyJoint::RightFoot),
                          Content::Index(Content::BodyJoint::LeftToes), Content::Index(Content::BodyJoint::RightToes)};
    for (const Made& made : s_clips)
    {
        SCOPED_TRACE(made.Recipe.Name);
        // An ASSERT ends the whole test at the first clip that is too short, so the clips after it
        // are not looked at.
        ASSERT_GE(made.Clip->FrameCount(), 30);
        // Only ever goes down, across both feet, both toe joints and the whole clip, so one bad
        // frame of one joint is enough to fail.
        float lowest = 1.0f;
        for (const int joint : joints)
            for (const Vec3& point : Content::JointPath(*made.Clip, *skeleton, joint))
                lowest = std::min(lowest, point.y);
        // The toe joint sits a little above the sole; 3 cm below it is the most allowed.
        EXPECT_GT(lowest, Content::k_toeHeight - 0.03f);
    }
}

TEST_F(LocomotionClips, IdlesStandStillAndBreathe)
{
    const auto skeleton = Content::HumanSkeleton();
    for (const Made& made : s_clips)
    {
        if (made.Recipe.Kind != Content::MotionKind::Idle)
            continue;
        SCOPED_TRACE(made.Recipe.Name);
        EXPECT_LT(Content::RootSpeed(*made.Clip), 0.01f);
        // The sway is read at the head joint, along z only. Its whole range over the clip must lie
        // between 2 mm, so that the figure is not frozen, and 5 cm, so that it still stands.
        const auto chest = Content::JointPath(*made.Clip, *skeleton, Content::Index(Content::BodyJoint::Head));
        // Both start far outside the expected range and on the wrong sides, so the first point
        // replaces them.
        float low = 10.0f;
        float high = -10.0f;
        for (const Vec3& point : chest)
        {
            low = std::min(low, point.z);
            high = std::max(high, point.z);
        }
        EXPECT_GT(high - low, 0.002f);
        EXPECT_LT(high - low, 0.05f);
    }
}
} // namespace

namespace
{
// At the captured speeds the synthesised gait keeps the captured figures: steps a second and the
// hips' rise and fall.
TEST(GaitFigures, MatchTheCapturesAtTheirSpeeds)
{
    struct Case
    {
        float Speed, Cadence, Bob;
    };
    // Each row is a speed in m/s, the steps a second of both feet together, and the hips' range of
    // height in metres.
    const Case cases[] = {{1.29f, 1.78f, 0.09f}, {4.92f, 3.16f, 0.12f}};
    const auto skeleton = Content::HumanSkeleton();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Speed);
        Content::PathSettings settings;
        settings.MaxSpeed = c.Speed;
        // Starting at the target speed leaves no run-up in the clip, so the steps counted over its
        // whole length belong to one steady gait.
        settings.StartVelocity = Vec3{0.0f, 0.0f, c.Speed};
        const auto path = Content::MakeRootPath({{0.0f, Vec2{0.0f, 1.0f}}}, settings, 6.0f);
        const auto clip = Content::SynthesiseGait("Steady", path, {});
        const auto hips = Content::JointPath(*clip, *skeleton, Content::Index(Content::BodyJoint::Hips));
        // Leaves out 30 frames at each end, where the gait may still be settling. The clip must
        // have more than 60 frames or the two iterators would cross.
        const auto [low, high] = std::minmax_element(hips.begin() + 30, hips.end() - 30,
                                                     [](const Vec3& a_a, const Vec3& a_b) { return a_a.y < a_b.y; });
        EXPECT_NEAR(high->y - low->y, c.Bob, 0.03f);
        // Steps: each time a toe comes down to the ground.
        int steps = 0;
        for (const int toe :
             {Content::Index(Content::BodyJoint::LeftToes), Content::Index(Content::BodyJoint::RightToes)})
        {
            const auto path = Content::JointPath(*clip, *skeleton, toe);
            // Counts only the crossing from above the threshold to below it, so a toe resting on
            // the ground counts once and one already down at frame 0 does not count. The loop
            // starts at 1 because it looks one frame back.
            for (size_t frame = 1; frame < path.size(); ++frame)
                if (path[frame].y < Content::k_toeHeight + 0.005f && path[frame - 1].y >= Content::k_toeHeight + 0.005f)
                    ++steps;
        }
        // Over six seconds, 1.78 steps a second is about 10.7 steps, and the tolerance of 0.35
        // allows about two more or fewer.
        EXPECT_NEAR(static_cast<float>(steps) / clip->Length, c.Cadence, 0.35f);
    }
}
} // namespace

namespace
{
TEST(GaitFootsteps, EveryLandingCallsTheFootstepWithItsFootInTurn)
{
    Content::PathSettings settings;
    settings.StartVelocity = Vec3{0.0f, 0.0f, 5.0f};
    const auto path = Content::MakeRootPath({{0.0f, Vec2{0.0f, 1.0f}}}, settings, 3.0f);
    const auto clip = Content::SynthesiseGait("Run", path, {});
    const auto skeleton = Content::HumanSkeleton();
    ASSERT_GE(clip->Events.size(), 8u);
    // Holds the last foot seen. Starting at 0 lets the first event pass the comparison as long as
    // its foot constant is not 0.
    int previous = 0;
    for (const Engine::AnimationEvent& event : clip->Events)
    {
        EXPECT_EQ(event.FunctionName, Content::k_footstepFunction);
        ASSERT_TRUE(event.IntParameter == Content::k_leftFoot || event.IntParameter == Content::k_rightFoot);
        EXPECT_NE(event.IntParameter, previous) << "at " << event.Time;
        previous = event.IntParameter;
        EXPECT_GT(event.FloatParameter, 0.05f);
        EXPECT_LT(event.FloatParameter, 0.4f);
        // The landing foot's toes are on the ground within a frame of the event.
        const int toe = Content::Index(event.IntParameter == Content::k_leftFoot ? Content::BodyJoint::LeftToes
                                                                                 : Content::BodyJoint::RightToes);
        const auto toes = Content::JointPath(*clip, *skeleton, toe);
        // Rounds to the nearest frame: at 30 frames a second an event at 0.51 s is frame 15.3, so
        // frames 15 and 16 are looked at.
        const auto frame = static_cast<size_t>(std::lround(event.Time / clip->FrameInterval()));
        // The next frame is clamped to the last one, so a landing at the very end of the clip does
        // not read past the path.
        EXPECT_LT(std::min(toes[frame].y, toes[std::min(frame + 1, toes.size() - 1)].y), Content::k_toeHeight + 0.03f);
    }
}
} // namespace
