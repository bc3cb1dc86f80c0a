/*
 * Checks the batched pose cost, trajectory cost and minimum search jobs against plain scalar loops
 * that compute the same quantities. Random records are packed into blocks, a job runs over them,
 * and CheckCosts compares its output with the scalar result. ForEachLaneWidth repeats such a run
 * at two lane widths through a process-wide setting, so the widths can also be compared with each
 * other. The inputs deliberately include NaN, infinity, equal totals and counts around the lane
 * and batch sizes. The last tests cover partial ranges, empty input and the weighting of single
 * terms.
 */
#include <gtest/gtest.h>

#include "motion/database/minima_job.h"
#include "motion/database/packing.h"
#include "motion/database/pose_cost_job.h"
#include "motion/database/trajectory_cost_job.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace Kiv
{
namespace
{
// Spoils one input so that the result must turn into NaN. It cannot be found with ==, since NaN
// differs from itself, hence the std::isnan tests below.
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();

// Runs a_run once with four lanes and once with the widest lanes of this processor, and restores
// the lanes in use.
template <class Run>
void ForEachLaneWidth(Run&& a_run)
{
    // Read before the loop, because UseLanes changes a setting that later tests in the same
    // process would otherwise inherit.
    const int previous = Search::Kernels().Width;
    // Where the widest width is itself 4, the body runs twice at 4, so a_run must tolerate being
    // repeated at the same width.
    for (const int lanes : {4, Search::WidestLanes()})
    {
        Search::UseLanes(lanes);
        a_run(lanes);
    }
    Search::UseLanes(previous);
}

// The seed is fixed, so a failing pose index shows the same data on the next run. Adding or
// removing a draw shifts the values drawn after it.
struct Random
{
    std::mt19937 Engine{1234};
    float Value(float a_low = -2.0f, float a_high = 2.0f)
    {
        return std::uniform_real_distribution<float>{a_low, a_high}(Engine);
    }
    // The data member named Engine does not hide the namespace here, because a name in front of ::
    // is looked up only among namespaces, types and templates. The braces also fix the order of
    // the three draws from left to right, which parentheses would not.
    Engine::Vec3 Vector() { return Engine::Vec3{Value(), Value(), Value()}; }
};

PoseData RandomPose(Random& a_random, int a_joints, int a_points)
{
    PoseData pose{0,
                  0,
                  -1,
                  0.0f,
                  a_random.Vector(),
                  a_joints,
                  a_points,
                  1.0f,
                  ETags::None,
                  ETags::None,
                  EGenericTags::None,
                  EUserTags::None,
                  EKivAnimtype::Clip};
    // The joints are drawn before the trajectory, and both loops cover whatever size the record
    // holds, so the number of draws depends on a_joints and a_points.
    for (JointData& joint : pose.JointsData)
    {
        joint = JointData{a_random.Vector(), a_random.Vector()};
    }
    for (TrajectoryPoint& point : pose.Trajectory)
    {
        // Two such angles can differ by up to 1440 degrees, so the cost has to remove several
        // whole turns and not just one.
        point = TrajectoryPoint{a_random.Vector(), a_random.Value(-720.0f, 720.0f)};
    }
    return pose;
}

// A NaN in one component passes through the sum and the root, so a single bad coordinate makes the
// whole distance NaN.
float Distance(const Engine::Vec3& a_a, const Engine::Vec3& a_b)
{
    const Engine::Vec3 d = a_a - a_b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The pose cost written out joint by joint from the records, in double precision.
double ScalarPoseCost(const PoseData& a_pose, const PoseData& a_current, const std::vector<float>& a_wp,
                      const std::vector<float>& a_wv, float a_wb, bool a_velocityCosting, float a_resultant,
                      float a_interval)
{
    // The weights decide how many joints are read, so a_wv and both records need at least as many
    // entries as a_wp.
    const int joints = static_cast<int>(a_wp.size());
    double cost = 0.0;
    for (int k = 0; k < joints; ++k)
    {
        const JointData& have = a_pose.JointsData[k];
        const JointData& want = a_current.JointsData[k];
        cost += a_wp[k] * Distance(have.Position, want.Position) + a_wv[k] * Distance(have.Velocity, want.Velocity);
        if (a_velocityCosting)
        {
            // The velocity that would carry the joint from its current position to the candidate's
            // in one interval. With an interval of 0.1 and 0.2 between the positions it is 2 along
            // that line. a_interval must not be 0.
            const Engine::Vec3 needed = (have.Position - want.Position) / a_interval;
            cost += a_resultant * a_wv[k] * Distance(have.Velocity, needed);
        }
    }
    const float body = Distance(a_pose.LocalVelocity, a_current.LocalVelocity);
    // With 4, 6 or 8 joints the body term grows with the square of the difference. For a
    // difference of 3 and a weight of 0.5 it adds 4.5, and with other joint counts 1.5.
    const bool squared = joints == 4 || joints == 6 || joints == 8;
    cost += a_wb * (squared ? double(body) * body : body);
    return cost;
}

// Gives the shortest angle between two facings, from 0 to 180 degrees, whatever the sign or number
// of turns. A difference of -90 has floor(-0.25) = -1, becomes 270 and returns 90.
float Fold(float a_difference)
{
    float w = a_difference - std::floor(a_difference * 0.0027777778f) * 360.0f;
    // The factor above is a rounded 1/360, so w can land slightly outside 0 to 360. Without the
    // clamp the next line could return a small negative angle. NaN fails both comparisons and
    // passes through unchanged.
    w = w > 360.0f ? 360.0f : (w < 0.0f ? 0.0f : w);
    return w > 180.0f ? 360.0f - w : w;
}

// Each point adds its weighted distance and its weighted folded angle. a_desired sets the number
// of points, so the pose needs at least that many.
double ScalarTrajectoryCost(const PoseData& a_pose, const std::vector<TrajectoryPoint>& a_desired, float a_pm,
                            float a_am)
{
    double cost = 0.0;
    for (std::size_t q = 0; q < a_desired.size(); ++q)
    {
        cost += a_pm * Distance(a_pose.Trajectory[q].Position, a_desired[q].Position) +
                a_am * Fold(a_pose.Trajectory[q].FacingAngle - a_desired[q].FacingAngle);
    }
    return cost;
}

// Stricter than == for numbers, since 0.0 and -0.0 count as different. It is looser for NaN, where
// the payload and sign bits may differ.
bool SameFloat(float a_a, float a_b)
{
    return std::bit_cast<std::uint32_t>(a_a) == std::bit_cast<std::uint32_t>(a_b) ||
           (std::isnan(a_a) && std::isnan(a_b));
}

void ExpectCostNear(float a_actual, double a_expected, const std::string& a_where)
{
    // Handled first because a NaN expectation can never satisfy the nearness test below.
    if (std::isnan(a_expected))
    {
        EXPECT_TRUE(std::isnan(a_actual)) << a_where;
        return;
    }
    // The tolerance is relative above 1 and absolute below it. An expected cost of 200 allows
    // 0.002, while 0.01 still allows 0.00001, so costs near zero do not demand an impossible
    // match.
    EXPECT_NEAR(a_actual, a_expected, 1e-5 * std::max(1.0, std::fabs(a_expected))) << a_where;
}

// Runs a_execute (which fills a_count costs) at both lane widths, holds every cost against
// a_expected(i), and the two widths against each other bit for bit.
template <class Execute, class Expected>
void CheckCosts(int a_count, const std::string& a_what, Execute&& a_execute, Expected&& a_expected)
{
    // Keeps the costs of the first width for comparison with the second.
    std::vector<float> first;
    ForEachLaneWidth(
        [&](int a_lanes)
        {
            // One extra element sits behind the range as a guard. Costs here are sums of
            // non-negative terms, so -7 cannot be mistaken for a computed one, and a slot the job
            // skipped fails the comparison.
            std::vector<float> costs(static_cast<std::size_t>(a_count) + 1, -7.0f);
            a_execute(std::span<float>{costs.data(), static_cast<std::size_t>(a_count)});
            EXPECT_EQ(costs.back(), -7.0f) << "written past the range";
            for (int i = 0; i < a_count; ++i)
            {
                ExpectCostNear(costs[i], a_expected(i),
                               a_what + ", pose " + std::to_string(i) + ", lanes " + std::to_string(a_lanes));
            }
            // Empty only during the first pass. The guard element makes the stored copy non-empty
            // afterwards.
            if (first.empty())
            {
                first = costs;
                return;
            }
            for (int i = 0; i < a_count; ++i)
            {
                EXPECT_TRUE(SameFloat(first[i], costs[i])) << a_what << ": lane widths differ at pose " << i;
            }
        });
}

// Runs a batched job as the job system does, in batches of the search's size.
template <class Job>
void ExecuteInBatches(const Job& a_job, int a_count)
{
    for (int begin = 0; begin < a_count; begin += k_searchBatchSize)
    {
        // The last batch is cut to the count, so a count that is no multiple of the batch size
        // ends in a short range.
        a_job.ExecuteRange(begin, std::min(a_count, begin + k_searchBatchSize));
    }
}

// Counts around the lane, store and batch sizes.
constexpr int k_counts[] = {1, 3, 7, 8, 9, 63, 64, 65, 130};

// The blocks sit in a vector of exactly a_count elements, so that the sanitizer sees any read
// past the array's end.
template <int Joints, EPoseMatchMethod Method>
void CheckPoseJob(int a_count, Random& a_random)
{
    using Job = PoseCostJob<Joints, Method>;
    // Chooses the scalar formula that belongs to the Method the job was instantiated with.
    constexpr bool velocity = Method == EPoseMatchMethod::VelocityCosting;
    std::vector<PoseData> poses;
    for (int i = 0; i < a_count; ++i)
    {
        poses.push_back(RandomPose(a_random, Joints, 1));
    }
    poses[0] = RandomPose(a_random, Joints, 1);
    const PoseData current = RandomPose(a_random, Joints, 1);
    // The special poses need indices 1 and 2, so a count of 1 runs on random data alone. Pose 1
    // makes the position, velocity and body differences zero. Pose 2 must yield NaN without
    // spoiling its neighbours, which are still compared with finite costs.
    if (a_count > 2)
    {
        poses[1] = current; // the current pose itself
        poses[2].JointsData[0].Position.y = k_nan;
    }
    std::vector<float> wp, wv;
    for (int k = 0; k < Joints; ++k)
    {
        // Weights start at 0.1 rather than 0, so that no joint drops out of the sum and hides a
        // wrong or swapped entry.
        wp.push_back(a_random.Value(0.1f, 3.0f));
        wv.push_back(a_random.Value(0.1f, 3.0f));
    }
    const float wb = a_random.Value(0.1f, 3.0f);

    std::vector<typename Job::Block> blocks(static_cast<std::size_t>(a_count));
    for (int i = 0; i < a_count; ++i)
    {
        PackPose<Joints>(poses[i], blocks[i]);
    }
    Job job;
    job.InputPoses = blocks;
    // The desired pose goes through the same packing as the candidates, so both sides share one
    // joint order.
    PackPose<Joints>(current, job.DesiredPose);
    job.SetWeights(wp, wv, wb);
    // This value and the interval below must equal the 0.2f and 0.1f handed to ScalarPoseCost at
    // the end of the function.
    job.ResultantVelocityWeight = 0.2f;
    job.PoseInterval = 0.1f;

    const std::string what = std::to_string(Joints) + " joints, velocity " + (velocity ? "on" : "off") + ", " +
                             std::to_string(a_count) + " poses";
    CheckCosts(
        a_count, what,
        [&](std::span<float> a_costs)
        {
            // Set anew on each run, because CheckCosts allocates a fresh cost vector for each lane
            // width and the previous one is gone by then.
            job.GoalCosts = a_costs;
            ExecuteInBatches(job, a_count);
        },
        [&](int a_i) { return ScalarPoseCost(poses[a_i], current, wp, wv, wb, velocity, 0.2f, 0.1f); });
}

// Points fixes the block layout and a_points sizes the records, so callers must pass the same
// number for both.
template <int Points>
void CheckTrajectoryJob(int a_points, int a_count, Random& a_random)
{
    using Job = TrajectoryCostJob<Points>;
    std::vector<PoseData> poses;
    for (int i = 0; i < a_count; ++i)
    {
        // One joint is enough, since neither the packing nor the scalar cost below reads joints.
        poses.push_back(RandomPose(a_random, 1, a_points));
    }
    std::vector<TrajectoryPoint> desired = RandomPose(a_random, 1, a_points).Trajectory;
    if (a_count > 2)
    {
        // Pose 1 copies the desired trajectory, so its cost is 0. Pose 2 carries NaN only in the
        // angle of its last point, which shows that the last point is really read.
        poses[1].Trajectory = desired;
        poses[2].Trajectory[a_points - 1].FacingAngle = k_nan;
    }
    if (a_count > 3)
    {
        // Facing differences of exactly 180, 360 and -1 degrees at every point.
        for (int q = 0; q < a_points; ++q)
        {
            // Equal positions leave the angles as the only cost. With three points the folded
            // differences are 180, 0 and 1, which gives about 0.048 * 181 = 8.688.
            poses[3].Trajectory[q].Position = desired[q].Position;
            poses[3].Trajectory[q].FacingAngle = desired[q].FacingAngle + (q % 3 == 0   ? 180.0f
                                                                           : q % 3 == 1 ? 360.0f
                                                                                        : -1.0f);
        }
    }
    std::vector<typename Job::Block> blocks(static_cast<std::size_t>(a_count));
    for (int i = 0; i < a_count; ++i)
    {
        PackTrajectory<Points>(poses[i].Trajectory, blocks[i]);
    }
    Job job;
    job.InputTrajectories = blocks;
    PackTrajectory<Points>(desired, job.DesiredTrajectory);
    // Both multipliers are repeated as literals in the ScalarTrajectoryCost call below and have to
    // change together with it.
    job.TrajPosMultiplier = 6.0f;
    job.TrajFAngleMultiplier = 0.048f;

    CheckCosts(
        a_count, std::to_string(a_points) + " points, " + std::to_string(a_count) + " poses",
        [&](std::span<float> a_costs)
        {
            job.GoalCosts = a_costs;
            ExecuteInBatches(job, a_count);
        },
        [&](int a_i) { return ScalarTrajectoryCost(poses[a_i], desired, 6.0f, 0.048f); });
}

TEST(SearchJobs, EveryPoseCostVariantMatchesTheScalarCost)
{
    // One generator serves all combinations, so each count, joint number and method works on fresh
    // data.
    Random random;
    for (const int count : k_counts)
    {
        for (int joints = 1; joints <= 8; ++joints)
        {
            // Turns the run-time joint number into a compile-time constant, which the lambda can
            // use as a template argument.
            WithJoints(joints,
                       [&](auto j)
                       {
                           CheckPoseJob<j, EPoseMatchMethod::Basic>(count, random);
                           CheckPoseJob<j, EPoseMatchMethod::VelocityCosting>(count, random);
                       });
        }
    }
}

TEST(SearchJobs, EveryTrajectoryCostVariantMatchesTheScalarCost)
{
    Random random;
    for (const int count : k_counts)
    {
        // The point number picks a separate job type each time, so all twelve block layouts run
        // with each count.
        for (int points = 1; points <= 12; ++points)
        {
            WithTrajectoryPoints(points, [&](auto p) { CheckTrajectoryJob<p>(points, count, random); });
        }
    }
}

// The minimum written out as a plain loop over the candidates.
int ScalarMinima(EFavourTagMethod a_method, bool a_enforce, const std::vector<float>& a_pose,
                 const std::vector<float>& a_traj, const std::vector<float>& a_favour, const std::vector<ETags>& a_tags,
                 const std::vector<std::int32_t>& a_clips, std::int32_t a_currentClip, ETags a_favourTags, float a_m)
{
    // A total has to be strictly below the largest float to be taken. If none is, the result stays
    // 0, which therefore also stands for an empty or fully skipped set.
    float best = std::numeric_limits<float>::max();
    int result = 0;
    for (std::size_t i = 0; i < a_favour.size(); ++i)
    {
        if (a_enforce && a_clips[i] == a_currentClip)
        {
            continue;
        }
        float total = (a_pose[i] + a_traj[i]) * a_favour[i];
        const std::uint32_t shared = Bits(a_favourTags & a_tags[i]);
        // True when the pose carries all favoured tags. With favoured bits 011 and pose bits 001,
        // the bit 010 is left over and the multiplier is not applied. An empty favour set leaves
        // nothing over, so each pose qualifies.
        if (a_method == EFavourTagMethod::Exclusive && (a_favourTags & ~a_tags[i]) == ETags::None)
        {
            total *= a_m;
        }
        else if (a_method == EFavourTagMethod::Inclusive && shared != 0)
        {
            total *= a_m;
        }
        else if (a_method == EFavourTagMethod::Stacking && shared != 0)
        {
            // The multiplier counts once per shared tag, so two shared tags at 0.5 scale the total
            // by 0.25.
            total *= static_cast<float>(std::pow(double(a_m), double(std::popcount(shared))));
        }
        // The strict comparison keeps the lowest index among equal totals. It also rejects NaN,
        // including the NaN that arises when an infinite total is multiplied by 0.
        if (total < best)
        {
            best = total;
            result = static_cast<int>(i);
        }
    }
    return result;
}

// Wraps one instantiation of the job in a plain function, so that variants with different template
// arguments share one signature and fit in a table.
template <EFavourTagMethod Method, bool Enforce>
int RunMinima(const std::vector<float>& a_pose, const std::vector<float>& a_traj, const std::vector<float>& a_favour,
              const std::vector<ETags>& a_tags, const std::vector<std::int32_t>& a_clips, std::int32_t a_currentClip,
              ETags a_favourTags, float a_m)
{
    MinimaJob<Method, Enforce> job;
    job.PoseCosts = a_pose;
    job.TrajCosts = a_traj;
    job.PoseFavour = a_favour;
    job.PoseFavourTags = a_tags;
    job.PoseClipIds = a_clips;
    job.CurrentClipId = a_currentClip;
    job.FavourTags = a_favourTags;
    job.FavourMultiplier = a_m;
    // No valid index is negative, so a job that writes nothing is noticed. The job returns its
    // answer through the one-element span below.
    std::int32_t chosen = -5;
    job.ChosenPoseId = std::span<std::int32_t>{&chosen, 1};
    job.Execute();
    return chosen;
}

using MinimaRunner = int (*)(const std::vector<float>&, const std::vector<float>&, const std::vector<float>&,
                             const std::vector<ETags>&, const std::vector<std::int32_t>&, std::int32_t, ETags, float);

// Pairs a job instantiation with the run-time values that make ScalarMinima apply the same rule.
struct MinimaVariant
{
    const char* Name;
    EFavourTagMethod Method;
    bool Enforce;
    MinimaRunner Run;
};

// Each row states its method and flag twice, as values and as template arguments. The two must
// agree, or the job is compared with the minimum of another rule.
constexpr MinimaVariant k_minimaVariants[] = {
    {"FindMinima", EFavourTagMethod::None, false, &RunMinima<EFavourTagMethod::None, false>},
    {"FindMinima_EnforceClipChange", EFavourTagMethod::None, true, &RunMinima<EFavourTagMethod::None, true>},
    {"FindMinima_FavourExclusive", EFavourTagMethod::Exclusive, false, &RunMinima<EFavourTagMethod::Exclusive, false>},
    {"FindMinima_FavourInclusive", EFavourTagMethod::Inclusive, false, &RunMinima<EFavourTagMethod::Inclusive, false>},
    {"FindMinima_FavourStacking", EFavourTagMethod::Stacking, false, &RunMinima<EFavourTagMethod::Stacking, false>},
    {"FindMinima_FavourExclusive_EnforceClipChange", EFavourTagMethod::Exclusive, true,
     &RunMinima<EFavourTagMethod::Exclusive, true>},
    {"FindMinima_FavourInclusive_EnforceClipChange", EFavourTagMethod::Inclusive, true,
     &RunMinima<EFavourTagMethod::Inclusive, true>},
};

TEST(SearchJobs, EveryMinimaVariantPicksTheScalarMinimum)
{
    std::mt19937 random{99};
    auto uniform = [&](float a_low, float a_high) {
        return std::uniform_real_distribution<float>{a_low, a_high}(random);
    };
    // The factors lower the total, raise it, or turn finite totals into 0 and infinite ones into
    // NaN.
    const float multipliers[] = {0.5f, 1.5f, 0.0f};
    for (const int count : {1, 2, 7, 8, 9, 17, 64, 100})
    {
        for (int trial = 0; trial < 12; ++trial)
        {
            std::vector<float> pose(count), traj(count), favour(count);
            std::vector<ETags> tags(count);
            std::vector<std::int32_t> clips(count);
            for (int i = 0; i < count; ++i)
            {
                // Few distinct values, so that equal totals are common.
                pose[i] = float(int(uniform(0.0f, 4.0f)));
                traj[i] = float(int(uniform(0.0f, 4.0f)));
                // Together with the small whole costs and the factors 0.5, 1.5 and 0, this keeps
                // finite totals exactly representable. Ties are therefore real ties, and the
                // chosen index does not hang on rounding.
                favour[i] = trial % 3 == 0 ? 1.0f : float(int(uniform(1.0f, 3.0f)));
                // Tags use the four lowest bits while the favoured tags below use the lowest
                // three, so full, partial and missing overlaps all can occur.
                tags[i] = static_cast<ETags>(std::uint32_t(uniform(0.0f, 16.0f)));
                clips[i] = int(uniform(0.0f, 3.0f));
                if (uniform(0.0f, 1.0f) < 0.1f)
                {
                    pose[i] = k_nan;
                }
                if (uniform(0.0f, 1.0f) < 0.05f)
                {
                    traj[i] = std::numeric_limits<float>::infinity();
                }
            }
            // Trials 4 and 9 favour no tag at all. The others run through the combinations 1 to 7,
            // for example 7 in trial 6.
            const ETags favourTags = static_cast<ETags>(std::uint32_t(trial % 5 == 4 ? 0 : 1 + trial % 7));
            const float m = multipliers[trial % 3];
            // Trials 3, 7 and 11 use clip 99, which no pose has, so the clip-change test skips
            // nothing there. In the others it can skip some poses, or with small counts all of
            // them.
            const std::int32_t currentClip = trial % 4 == 3 ? 99 : trial % 3;
            for (const MinimaVariant& variant : k_minimaVariants)
            {
                // Computed once outside the lane loop, so both widths are held to the same index.
                const int expected = ScalarMinima(variant.Method, variant.Enforce, pose, traj, favour, tags, clips,
                                                  currentClip, favourTags, m);
                ForEachLaneWidth(
                    [&](int a_lanes)
                    {
                        EXPECT_EQ(variant.Run(pose, traj, favour, tags, clips, currentClip, favourTags, m), expected)
                            << variant.Name << ", " << count << " poses, trial " << trial << ", lanes " << a_lanes;
                    });
            }
        }
    }
}

TEST(SearchJobs, MinimaEdgeCases)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* What;
        std::vector<float> Pose;
        std::vector<float> Favour;
        std::vector<std::int32_t> Clips;
        int Expected;
        // Defaults to false so that most rows can leave it out.
        bool EnforceClipChange = false; // current clip 7
    };
    const Case cases[] = {
        {"equal totals: the lowest index", {3, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1},
        {"every pose skipped by the clip-change test", {3, 1}, {1, 1}, {7, 7}, 0, true},
        {"an empty set", {}, {}, {}, 0},
        {"only infinite totals", {inf, inf, inf}, {1, 1, 1}, {0, 0, 0}, 0},
        {"not a number is never chosen", {k_nan, 5, k_nan}, {1, 1, 1}, {0, 0, 0}, 1},
        {"a favour of 0 wins", {9, 4, 8}, {1, 1, 0}, {0, 0, 0}, 2},
        {"a total of exactly the largest float is never chosen", {std::numeric_limits<float>::max()}, {1}, {0}, 0},
    };
    for (const Case& c : cases)
    {
        // With zero trajectory costs the total is simply the pose cost times the favour. In the
        // favour row the totals are 9, 4 and 0, which selects index 2.
        const std::vector<float> zeros(c.Pose.size(), 0.0f);
        const std::vector<ETags> tags(c.Pose.size(), ETags::None);
        ForEachLaneWidth(
            [&](int a_lanes)
            {
                // The flag is a template argument, so choosing it at run time takes two separate
                // instantiations.
                const int chosen = c.EnforceClipChange
                                       ? RunMinima<EFavourTagMethod::None, true>(c.Pose, zeros, c.Favour, tags, c.Clips,
                                                                                 7, ETags::None, 1.0f)
                                       : RunMinima<EFavourTagMethod::None, false>(c.Pose, zeros, c.Favour, tags,
                                                                                  c.Clips, 7, ETags::None, 1.0f);
                EXPECT_EQ(chosen, c.Expected) << c.What << ", lanes " << a_lanes;
            });
    }
    // Stacking: three shared favour tags apply 0.5 three times; exclusive with no favour tags applies m to all.
    const std::vector<float> pose{1.0f, 0.9f}, zeros{0.0f, 0.0f}, favour{1.0f, 1.0f};
    // The second pose shares one tag and is cheaper before stacking. Applying 0.5 just once to
    // both would give 0.5 against 0.45 and pick index 1, so the expected 0 depends on counting the
    // tags.
    const std::vector<ETags> tags{ETags::Tag1 | ETags::Tag2 | ETags::Tag3, ETags::Tag1};
    const std::vector<std::int32_t> clips{0, 0};
    EXPECT_EQ((RunMinima<EFavourTagMethod::Stacking, false>(pose, zeros, favour, tags, clips, 0,
                                                            ETags::Tag1 | ETags::Tag2 | ETags::Tag3, 0.5f)),
              0); // 0.125 against 0.45
    // Both totals are tripled, 3.0 against 2.7, so the order of the poses does not change.
    EXPECT_EQ((RunMinima<EFavourTagMethod::Exclusive, false>(pose, zeros, favour, tags, clips, 0, ETags::None, 3.0f)),
              1);
}

TEST(SearchJobs, AnyRangeCostsWhatTheWholeRunDoes)
{
    Random random;
    // Not a multiple of 4 or 8, so the full run itself ends in a partial group of lanes.
    constexpr int count = 29;
    std::vector<Pose5> poses(count);
    std::vector<Trajectory9> trajectories(count);
    for (int i = 0; i < count; ++i)
    {
        const PoseData pose = RandomPose(random, 5, 9);
        PackPose<5>(pose, poses[i]);
        PackTrajectory<9>(pose.Trajectory, trajectories[i]);
    }
    ComputePose05Costs_VelCost pose;
    pose.InputPoses = poses;
    const std::vector<float> weights{1.0f, 0.5f, 2.0f, 1.5f, 0.25f};
    pose.SetWeights(weights, weights, 0.75f);
    pose.ResultantVelocityWeight = 0.2f;
    pose.PoseInterval = 0.1f;
    ComputeTrajectory09Costs trajectory;
    trajectory.InputTrajectories = trajectories;
    trajectory.TrajPosMultiplier = 3.0f;
    trajectory.TrajFAngleMultiplier = 0.02f;
    // The pieces start at -1, which no cost can equal, so an index that no range covers shows up
    // in the final comparison.
    std::vector<float> whole(count), pieces(count, -1.0f), trajWhole(count), trajPieces(count, -1.0f);
    pose.GoalCosts = whole;
    pose.Execute();
    trajectory.GoalCosts = trajWhole;
    trajectory.Execute();
    // Only the output changes. Inputs and weights stay as they were for the full run, so a
    // difference can come only from the way the range is split.
    pose.GoalCosts = pieces;
    trajectory.GoalCosts = trajPieces;
    // The ranges meet without gaps and often start off a lane boundary, at 1, 13 and 27 for
    // example. {4, 4} is empty, {27, 40} runs past the 29 poses and {-5, 0} lies before them, and
    // none of these may disturb the other costs.
    const std::pair<int, int> ranges[] = {{0, 1}, {1, 4}, {4, 4}, {4, 13}, {13, 14}, {14, 27}, {27, 40}, {-5, 0}};
    for (const auto& [begin, end] : ranges)
    {
        pose.ExecuteRange(begin, end);
        trajectory.ExecuteRange(begin, end);
    }
    // Compared exactly, without tolerance, so a pose must get the same value whether it falls in a
    // full group of lanes or in a remainder.
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(trajPieces, trajWhole);
}

TEST(SearchJobs, AnEmptySetLeavesTheCostsUntouched)
{
    float cost = -3.0f;
    // InputPoses stays unset, so the job has no candidates even though there is room for a cost.
    // The ranges up to 64 must not produce a read or a write on that account.
    ComputePose03Costs_VelCost pose;
    pose.GoalCosts = std::span<float>{&cost, 1};
    pose.Execute();
    pose.ExecuteRange(0, 64);
    ComputeTrajectory06Costs trajectory;
    trajectory.GoalCosts = std::span<float>{&cost, 1};
    trajectory.ExecuteRange(0, 64);
    EXPECT_EQ(cost, -3.0f);
}

TEST(SearchJobs, WeightsFollowTheCalibrationRules)
{
    // A candidate equal to the current pose: 0 in the basic jobs; with velocity costing the sum of
    // R wv(k) |v(k)|. A body-velocity difference of 2 m/s adds 4 wb with 4, 6 or 8 joints, 2 wb otherwise.
    Random random;
    for (int joints = 1; joints <= 8; ++joints)
    {
        WithJoints(joints,
                   [&](auto j)
                   {
                       const PoseData current = RandomPose(random, j, 1);
                       PoseData moved = current;
                       // Changes the body velocity alone, so the joint terms stay 0 and the basic
                       // cost is the body term by itself.
                       moved.LocalVelocity.x += 2.0f;
                       std::vector<float> wp(j, 1.0f), wv(j, 1.0f);
                       const float wb = 0.5f;
                       // The method travels as the type of the second argument, because a template
                       // argument cannot be taken from an ordinary parameter's value.
                       auto cost = [&](const PoseData& a_candidate, auto a_method)
                       {
                           PoseCostJob<j, decltype(a_method)::value> job;
                           typename decltype(job)::Block block{};
                           PackPose<j>(a_candidate, block);
                           job.InputPoses = std::span{&block, 1};
                           PackPose<j>(current, job.DesiredPose);
                           job.SetWeights(wp, wv, wb);
                           job.ResultantVelocityWeight = 0.2f;
                           job.PoseInterval = 0.1f;
                           float out = -1.0f;
                           job.GoalCosts = std::span{&out, 1};
                           job.Execute();
                           return out;
                       };
                       using Basic = std::integral_constant<EPoseMatchMethod, EPoseMatchMethod::Basic>;
                       using Velocity = std::integral_constant<EPoseMatchMethod, EPoseMatchMethod::VelocityCosting>;
                       // Exact equality is justified, because subtracting identical packed values
                       // gives exactly 0 in each term.
                       EXPECT_EQ(cost(current, Basic{}), 0.0f) << joints;
                       double resultant = 0.0;
                       for (const JointData& joint : current.JointsData)
                       {
                           // The joints have not moved, so the needed velocity is 0 and the extra
                           // term is 0.2 times the joint's own speed. Speeds of 1 and 2 would add
                           // 0.6 in total.
                           resultant += 0.2 * glm::length(joint.Velocity);
                       }
                       EXPECT_NEAR(cost(current, Velocity{}), resultant, 1e-5) << joints;
                       const bool squared = j == 4 || j == 6 || j == 8;
                       // With wb at 0.5 this expects 2 for the squared joint counts and 1 for the
                       // rest. Adding 2 to x and subtracting again may round, hence the tolerance.
                       EXPECT_NEAR(cost(moved, Basic{}), squared ? 4.0f * wb : 2.0f * wb, 1e-5) << joints;
                   });
    }
}
} // namespace
} // namespace Kiv
