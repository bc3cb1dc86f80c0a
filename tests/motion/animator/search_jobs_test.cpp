/*
 * Builds pose databases from a sine formula and checks the animator's cost jobs against costs
 * worked out here by hand. One test fills the current pose and goal itself, schedules and
 * completes the jobs, then compares single poses at the batch edges. Another gives a point count
 * for which no jobs get bound. The last runs whole scenes with 0 and 3 workers and expects the
 * same chosen poses, so a result may not depend on which thread computed it.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/jobs.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
// A value that differs by pose, point or joint and axis, within a metre.
float Wave(int a_pose, int a_index, int a_axis)
{
    return 0.5f * std::sin(0.7f * float(a_pose) + 1.3f * float(a_index) + 2.1f * float(a_axis));
}

Engine::Vec3 WaveVector(int a_pose, int a_index)
{
    return {Wave(a_pose, a_index, 0), Wave(a_pose, a_index, 1), Wave(a_pose, a_index, 2)};
}

// a_poses poses with a_points trajectory points and a_joints matched joints, all with the same body
// velocity; even poses belong to the walk, odd ones to the turn.
std::shared_ptr<KivAnimData> MakeCounts(int a_poses, int a_points, int a_joints)
{
    // Starts from the walk and turn data for its clips, then replaces the times, bones, poses and
    // calibration so that their counts agree. The times run 0.1, 0.2 and so on, so the trajectory
    // points all lie in the future.
    auto data = MakeWalkAndTurn();
    data->PosePredictionTimes.clear();
    for (int q = 0; q < a_points; ++q)
        data->PosePredictionTimes.push_back(0.1f * float(q + 1));
    data->MatchBones.assign(std::size_t(a_joints), Engine::HumanBone::Hips);
    data->MatchBonesGeneric.assign(std::size_t(a_joints), "Hips");
    data->Poses.clear();
    for (int i = 0; i < a_poses; ++i)
    {
        // The joint and point counts given here must size JointsData and Trajectory, because the
        // loops below write by index and do not grow them.
        PoseData pose{i,
                      0,
                      -1,
                      0.0f,
                      Engine::Vec3{0.0f, 0.0f, 1.0f},
                      a_joints,
                      a_points,
                      1.0f,
                      ETags::None,
                      ETags::None,
                      EGenericTags::None,
                      EUserTags::None,
                      EKivAnimtype::Clip};
        // Even and odd poses share a time in pairs: poses 6 and 7 both sit at 0.3 s, one in clip 0
        // and the other in clip 1.
        pose.AnimId = pose.PrimaryClipId = i % 2;
        pose.Time = 0.1f * float(i / 2);
        // Velocities take their wave from index 9 on, so with up to 8 joints they do not repeat a
        // joint's position values.
        for (int k = 0; k < a_joints; ++k)
            pose.JointsData[std::size_t(k)] = JointData{WaveVector(i, k), WaveVector(i, k + 9)};
        // Wave stays within 0.5 either way, so facings lie between 25 and 65 degrees and
        // differences need no wrapping.
        for (int q = 0; q < a_points; ++q)
            pose.Trajectory[std::size_t(q)] = TrajectoryPoint{WaveVector(i, q), 45.0f + 40.0f * Wave(i, q, 3)};
        data->Poses.push_back(pose);
    }
    auto calibration = std::make_shared<CalibrationData>();
    calibration->Initialize("General", data.get());
    data->CalibrationSets = {calibration};
    return data;
}

// Costs by hand with the default calibration (r = 0.6): trajectory terms weigh 1.2 times 5 per
// metre and 0.04 per degree; joints weigh 0.8 * 3 per metre of position and 2.4 * 1 per metre a
// second of velocity.
float ExpectedTrajectoryCost(const PoseData& a_pose, const std::vector<TrajectoryPoint>& a_goal)
{
    float sum = 0.0f;
    // The goal must have at least as many points as the pose. A point 1 m and 10 degrees off adds
    // 1.2 * (5 + 0.4) = 6.48.
    for (std::size_t q = 0; q < a_pose.Trajectory.size(); ++q)
        sum += 1.2f * (5.0f * glm::length(a_pose.Trajectory[q].Position - a_goal[q].Position) +
                       0.04f * std::abs(a_pose.Trajectory[q].FacingAngle - a_goal[q].FacingAngle));
    return sum;
}

float ExpectedPoseCost(const PoseData& a_pose, const PoseData& a_current)
{
    float sum = 0.0f;
    // A joint 0.1 m and 0.5 m/s off adds 0.24 + 1.2 = 1.44.
    for (std::size_t k = 0; k < a_pose.JointsData.size(); ++k)
        sum += 2.4f * glm::length(a_pose.JointsData[k].Position - a_current.JointsData[k].Position) +
               2.4f * glm::length(a_pose.JointsData[k].Velocity - a_current.JointsData[k].Velocity);
    return sum;
}

TEST_F(AnimatorStage, TheBuildersCostEveryPackedPoseForEachPointAndJointCount)
{
    const struct
    {
        int Points, Joints;
    } rows[] = {{1, 1}, {2, 2}, {5, 3}, {7, 4}, {9, 5}, {10, 6}, {11, 7}, {12, 8}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.Points << " points, " << row.Joints << " joints");
        Database = MakeCounts(130, row.Points, row.Joints); // three batches: 64, 64 and 2 poses
        Character character = AddCharacter(
            [](KivAnimator& a_animator)
            {
                // The test schedules the cost jobs by hand below, so the character's own search is
                // switched off.
                a_animator.m_doNotSearch = true;
                a_animator.m_poseMatchMethod = EPoseMatchMethod::Basic;
            });
        TheRuntime.RunFrame();
        KivAnimator& animator = *character.Animator;
        // Stops the test here if no jobs are bound, as there would be no costs to compare.
        ASSERT_TRUE(animator.JobDelegatesBound());

        PoseData& current = animator.CurrentPoseForSearch();
        // Pose numbers 500, 501 and 700 lie outside the 130 poses of the database, so the query is
        // not simply a copy of one of them.
        for (std::size_t k = 0; k < current.JointsData.size(); ++k)
            current.JointsData[k] = JointData{WaveVector(500, int(k)), WaveVector(501, int(k))};
        std::vector<TrajectoryPoint>& goal = animator.DesiredGoal();
        for (std::size_t q = 0; q < goal.size(); ++q)
            goal[q] = TrajectoryPoint{WaveVector(700, int(q)), 30.0f};
        // Taken before the goal is altered. Had the jobs read the live goal, the 100 m shift would
        // add roughly 1.2 * 5 * 100 = 600 to a cost, far beyond the tolerance.
        const std::vector<TrajectoryPoint> goalCopy = goal;
        animator.ScheduleCostJobs();
        // The jobs hold their own copies: changing the goal now changes nothing.
        goal[0].Position.x += 100.0f;
        animator.CompleteCostJobs();

        // The first and last pose of both full batches, and the last pose of the short third one,
        // where an error in the batch bounds would show.
        for (int i : {0, 63, 64, 127, 129})
        {
            const PoseData& pose = Database->Poses[std::size_t(i)];
            EXPECT_NEAR(animator.TrajCosts()[std::size_t(i)], ExpectedTrajectoryCost(pose, goalCopy), 1e-3f);
            EXPECT_NEAR(animator.PoseCosts()[std::size_t(i)], ExpectedPoseCost(pose, current), 1e-3f);
        }
        // Removes this character before the next row replaces the database.
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(AnimatorStage, UnsupportedCountsLeaveTheBuildersUnboundAndNothingIsSearched)
{
    // One point more than the largest row of the test above. The goal is sized to match, so the
    // count itself is what keeps the jobs unbound.
    Database = MakeCounts(6, 13, 1);
    Character character = AddCharacter();
    character.Goal->Goal.assign(13, TrajectoryPoint{});
    TheRuntime.RunFrames(3);
    EXPECT_FALSE(character.Animator->JobDelegatesBound());
    EXPECT_EQ(character.Animator->ChosenPose().PoseId, 0);
}

// Many characters searching on worker threads choose what they choose on the main thread alone.
TEST(AnimatorsThreaded, SearchesOnWorkersChooseAsTheMainThreadDoes)
{
    std::vector<int> chosen[2];
    for (int workers : {0, 3})
    {
        // Declared before the stage, so it is destroyed after it and outlives the stage's use of
        // the workers.
        Engine::JobSystem jobs(workers);
        struct Stage : AnimatorStage
        {
            // The fixture is built by hand inside a running test. Its abstract TestBody needs a
            // body before it can be created, and each worker count gets a fresh world.
            void TestBody() override {}
        } stage;
        stage.Database = MakeCounts(300, 6, 3);
        stage.Database->CalibrationSets.front()->PoseTrajectoryRatio = 0.99f; // the goal decides
        std::vector<AnimatorStage::Character> characters;
        for (int i = 0; i < 6; ++i)
        {
            characters.push_back(stage.AddCharacter(
                [i](KivAnimator& a_animator)
                {
                    a_animator.m_priorityUpdate = i % 2 == 0;
                    // Holds the heading, so that each goal stays as set.
                    a_animator.m_angularWarpType = EAngularErrorWarp::Off;
                }));
            // The goal equals the trajectory of pose 40 * i + 7, so that pose has no trajectory
            // cost: character 2 should settle on pose 87.
            characters.back().Goal->Goal = stage.Database->Poses[std::size_t(40 * i + 7)].Trajectory;
        }
        stage.TheRuntime.RunFrames(20);
        for (const AnimatorStage::Character& character : characters)
            chosen[workers ? 1 : 0].push_back(character.Animator->ChosenPose().PoseId);
    }
    // Equality alone would also pass if both runs were wrong in the same way, so the ids are
    // checked as well.
    EXPECT_EQ(chosen[0], chosen[1]);
    EXPECT_EQ(chosen[0], (std::vector<int>{7, 47, 87, 127, 167, 207})); // each follows its goal
}
} // namespace
} // namespace Kiv::Testing
