// The pose search on one thread: 3 matched joints, 6 trajectory points, velocity costing.
//   search/N         the pose-cost, trajectory-cost and minima jobs, widest lanes of this processor
//   search_lanes4/N  the same with four lanes
//   search_scalar/N  the same costs and minimum by a plain scalar loop
//   search_read/N    only reading the same packed bytes with vector loads (search_read_lanes4: four lanes)
// With AVX2, search should take at most 3 times search_read and at most a twelfth of search_scalar.

#include <benchmark/benchmark.h>

#include "engine/core/persistent_array.h"
#include "motion/database/minima_job.h"
#include "motion/database/native_anim_data.h"
#include "motion/database/pose_cost_job.h"
#include "motion/database/trajectory_cost_job.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{
using PoseJob = Kiv::ComputePose03Costs_VelCost;
using TrajectoryJob = Kiv::ComputeTrajectory06Costs;

// The input and the scratch costs of one search. RunJobs and RunScalar read the same arrays and
// both write PoseCosts and TrajCosts, so either can run on it repeatedly: each run overwrites the
// costs before it looks for the minimum.
struct SearchData
{
    Engine::PersistentArray<Kiv::Pose3> Poses;
    Engine::PersistentArray<Kiv::Trajectory6> Trajectories;
    Engine::PersistentArray<float> Favour;
    Engine::PersistentArray<Kiv::ETags> FavourTags;
    Engine::PersistentArray<float> PoseCosts;
    Engine::PersistentArray<float> TrajCosts;
    Kiv::Pose3 DesiredPose{};
    Kiv::Trajectory6 DesiredTrajectory{};

    explicit SearchData(std::size_t a_count)
    {
        // The fixed seed gives each benchmark of the same count the same poses and the same goal,
        // so their times compare like with like.
        std::mt19937 random{7};
        std::uniform_real_distribution<float> value{-2.0f, 2.0f};
        std::uniform_real_distribution<float> facing{0.0f, 360.0f};
        Poses.Allocate(a_count);
        Trajectories.Allocate(a_count);
        Favour.Allocate(a_count);
        FavourTags.Allocate(a_count);
        PoseCosts.Allocate(a_count);
        TrajCosts.Allocate(a_count);
        auto fill = [&](float* a_values, int a_count, bool a_trajectory)
        {
            for (int i = 0; i < a_count; ++i)
            {
                // Facing is the fourth column of each three-row trajectory part.
                a_values[i] = a_trajectory && (i % 12) >= 9 ? facing(random) : value(random);
            }
        };
        for (std::size_t i = 0; i < a_count; ++i)
        {
            // 21 floats are three joint positions and four velocities of three components each.
            fill(reinterpret_cast<float*>(&Poses[i]), 21, false);
            fill(reinterpret_cast<float*>(&Trajectories[i]), 24, true);
            // A favour of 1 leaves the summed cost unchanged when it is multiplied in.
            Favour[i] = 1.0f;
        }
        fill(reinterpret_cast<float*>(&DesiredPose), 21, false);
        fill(reinterpret_cast<float*>(&DesiredTrajectory), 24, true);
    }
};

constexpr float k_positionWeights[3] = {1.2f, 0.8f, 1.5f};
constexpr float k_velocityWeights[3] = {0.6f, 0.9f, 0.7f};

// Fills the pose costs, then the trajectory costs, and last picks the index of the cheapest pose.
// The minima job reads what the first two wrote, so it can't move ahead of them. The weights and
// multipliers here have to match those in RunScalar, or the two would no longer measure the same
// search.
int RunJobs(SearchData& a_data)
{
    const int count = static_cast<int>(a_data.Poses.Size());
    PoseJob pose;
    pose.InputPoses = a_data.Poses.Span();
    pose.DesiredPose = a_data.DesiredPose;
    pose.SetWeights(k_positionWeights, k_velocityWeights, 2.4f);
    pose.ResultantVelocityWeight = 0.2f;
    pose.PoseInterval = 0.1f;
    pose.GoalCosts = a_data.PoseCosts.Span();
    TrajectoryJob trajectory;
    trajectory.InputTrajectories = a_data.Trajectories.Span();
    trajectory.DesiredTrajectory = a_data.DesiredTrajectory;
    trajectory.TrajPosMultiplier = 6.0f;
    trajectory.TrajFAngleMultiplier = 0.048f;
    trajectory.GoalCosts = a_data.TrajCosts.Span();
    for (int begin = 0; begin < count; begin += Kiv::PackedPoses::k_minimaBatchSize)
    {
        // The min cuts the last batch short when the count isn't a multiple of the batch size, so
        // no range runs past the arrays.
        pose.ExecuteRange(begin, std::min(count, begin + Kiv::PackedPoses::k_minimaBatchSize));
    }
    for (int begin = 0; begin < count; begin += Kiv::PackedPoses::k_minimaBatchSize)
    {
        trajectory.ExecuteRange(begin, std::min(count, begin + Kiv::PackedPoses::k_minimaBatchSize));
    }
    std::int32_t chosen = 0;
    Kiv::FindMinima minima;
    minima.PoseCosts = a_data.PoseCosts.Span();
    minima.TrajCosts = a_data.TrajCosts.Span();
    minima.PoseFavour = a_data.Favour.Span();
    // The job reports through a span, here of length one over the local that is returned.
    minima.ChosenPoseId = std::span<std::int32_t>{&chosen, 1};
    minima.Execute();
    return chosen;
}

float Distance(float a_x, float a_y, float a_z) { return std::sqrt(a_x * a_x + a_y * a_y + a_z * a_z); }

// Turns a difference of two facings into the shorter angle between them, from 0 to 180. For -350
// the floor is -1, so w becomes 10; for 270 the floor is 0, w stays 270 and the result is 90. The
// clamp catches rounding from the multiplication by an inexact 1/360.
float Fold(float a_difference)
{
    float w = a_difference - std::floor(a_difference * 0.0027777778f) * 360.0f;
    w = w > 360.0f ? 360.0f : (w < 0.0f ? 0.0f : w);
    return w > 180.0f ? 360.0f - w : w;
}

// The reference for RunJobs: the same terms one float at a time, with the costs stored in the same
// arrays before a separate pass finds the minimum.
int RunScalar(SearchData& a_data)
{
    const std::size_t count = a_data.Poses.Size();
    const Kiv::Pose3& want = a_data.DesiredPose;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Kiv::Pose3& have = a_data.Poses[i];
        float cost = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            const auto& hp = have.JointPositions;
            const auto& wp = want.JointPositions;
            const auto& hv = have.JointVelocities;
            const auto& wv = want.JointVelocities;
            const float dx = hp.At(k, 0) - wp.At(k, 0), dy = hp.At(k, 1) - wp.At(k, 1), dz = hp.At(k, 2) - wp.At(k, 2);
            cost += k_positionWeights[k] * Distance(dx, dy, dz);
            // Velocity row 0 is not a joint's but the one weighted by 2.4 below, so joint k has
            // its velocity in row k + 1.
            cost +=
                k_velocityWeights[k] * Distance(hv.At(k + 1, 0) - wv.At(k + 1, 0), hv.At(k + 1, 1) - wv.At(k + 1, 1),
                                                hv.At(k + 1, 2) - wv.At(k + 1, 2));
            // dx / 0.1 is the velocity that would cover the gap between the two positions in one
            // pose interval; a gap of 0.05 gives 0.5. The pose costs more the further its own
            // joint velocity is from that.
            cost += 0.2f * k_velocityWeights[k] *
                    Distance(hv.At(k + 1, 0) - dx / 0.1f, hv.At(k + 1, 1) - dy / 0.1f, hv.At(k + 1, 2) - dz / 0.1f);
        }
        const auto& hb = have.JointVelocities;
        const auto& wb = want.JointVelocities;
        cost += 2.4f * Distance(hb.At(0, 0) - wb.At(0, 0), hb.At(0, 1) - wb.At(0, 1), hb.At(0, 2) - wb.At(0, 2));
        a_data.PoseCosts[i] = cost;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const Kiv::Trajectory6& have = a_data.Trajectories[i];
        const Kiv::Trajectory6& want6 = a_data.DesiredTrajectory;
        float cost = 0.0f;
        for (int q = 0; q < 6; ++q)
        {
            // Points 0 to 2 lie in part A and 3 to 5 in part B, so point 4 is row 1 of B.
            const Kiv::float3x4& h = q < 3 ? have.A : have.B;
            const Kiv::float3x4& w = q < 3 ? want6.A : want6.B;
            const int r = q % 3;
            cost += 6.0f * Distance(h.At(r, 0) - w.At(r, 0), h.At(r, 1) - w.At(r, 1), h.At(r, 2) - w.At(r, 2)) +
                    0.048f * Fold(h.At(r, 3) - w.At(r, 3));
        }
        a_data.TrajCosts[i] = cost;
    }
    float best = std::numeric_limits<float>::max();
    int chosen = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float total = (a_data.PoseCosts[i] + a_data.TrajCosts[i]) * a_data.Favour[i];
        // The strict comparison keeps the first of equal totals, and with no poses the result
        // stays 0.
        if (total < best)
        {
            best = total;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

#if defined(__x86_64__) || defined(__i386__)
// The attribute compiles this one function for AVX2 whatever the flags of the rest, so it may only
// be called on a processor that has it. Sum reaches it only when asked for eight lanes.
__attribute__((target("avx2"))) float SumAvx2(const float* a_values, std::size_t a_count)
{
    typedef float V8 __attribute__((vector_size(32)));
    V8 sum{};
    std::size_t i = 0;
    for (; i + 8 <= a_count; i += 8)
    {
        V8 v;
        // Copying makes this an unaligned load. Reading through a V8 pointer would assume 32-byte
        // alignment, which the caller doesn't promise.
        std::memcpy(&v, a_values + i, sizeof(v));
        sum += v;
    }
    float total = 0.0f;
    for (int l = 0; l < 8; ++l)
    {
        total += sum[l];
    }
    // Adds what doesn't fill a vector: of 21 values, 16 go through the loop above and 5 through
    // this one.
    for (; i < a_count; ++i)
    {
        total += a_values[i];
    }
    return total;
}
#endif

// The same sum in vectors of four, with no target attribute, so it builds for any processor the
// file does.
float Sum4(const float* a_values, std::size_t a_count)
{
    typedef float V4 __attribute__((vector_size(16)));
    V4 sum{};
    std::size_t i = 0;
    for (; i + 4 <= a_count; i += 4)
    {
        V4 v;
        std::memcpy(&v, a_values + i, sizeof(v));
        sum += v;
    }
    float total = sum[0] + sum[1] + sum[2] + sum[3];
    for (; i < a_count; ++i)
    {
        total += a_values[i];
    }
    return total;
}

// A width other than 8 falls back to four lanes, and off x86 so does 8.
float Sum(const float* a_values, std::size_t a_count, int a_lanes)
{
#if defined(__x86_64__) || defined(__i386__)
    if (a_lanes == 8)
    {
        return SumAvx2(a_values, a_count);
    }
#endif
    return Sum4(a_values, a_count);
}

void Search(benchmark::State& a_state, int a_lanes)
{
    // The choice of kernels is shared by the whole process and RunJobs picks it up without being
    // told. The earlier width is put back after the loop so that later benchmarks don't inherit
    // this one.
    const int previous = Kiv::Search::Kernels().Width;
    Kiv::Search::UseLanes(a_lanes);
    SearchData data{static_cast<std::size_t>(a_state.range(0))};
    for (auto _ : a_state)
    {
        benchmark::DoNotOptimize(RunJobs(data));
    }
    Kiv::Search::UseLanes(previous);
    a_state.counters["lanes"] = a_lanes;
}

void BM_Search(benchmark::State& a_state) { Search(a_state, Kiv::Search::WidestLanes()); }
void BM_SearchLanes4(benchmark::State& a_state) { Search(a_state, 4); }

void BM_SearchScalar(benchmark::State& a_state)
{
    SearchData data{static_cast<std::size_t>(a_state.range(0))};
    for (auto _ : a_state)
    {
        benchmark::DoNotOptimize(RunScalar(data));
    }
}

// Gives a floor for the search: the time to bring its input through the processor with one
// addition per value. It reads 21 + 24 + 1 = 46 floats per pose, about 1.84 MB for 10,000 poses
// and 18.4 MB for 100,000.
void SearchRead(benchmark::State& a_state, int a_lanes)
{
    SearchData data{static_cast<std::size_t>(a_state.range(0))};
    const std::size_t count = data.Poses.Size();
    for (auto _ : a_state)
    {
        float sum = Sum(reinterpret_cast<const float*>(data.Poses.Data()), count * 21, a_lanes);
        sum += Sum(reinterpret_cast<const float*>(data.Trajectories.Data()), count * 24, a_lanes);
        sum += Sum(data.Favour.Data(), count, a_lanes);
        // Uses the sum, without which the compiler could drop the reads being timed.
        benchmark::DoNotOptimize(sum);
    }
    a_state.counters["lanes"] = a_lanes;
}

void BM_SearchRead(benchmark::State& a_state) { SearchRead(a_state, Kiv::Search::WidestLanes()); }
void BM_SearchReadLanes4(benchmark::State& a_state) { SearchRead(a_state, 4); }
} // namespace

BENCHMARK(BM_Search)->Name("search")->Arg(10000)->Arg(100000);
BENCHMARK(BM_SearchLanes4)->Name("search_lanes4")->Arg(10000)->Arg(100000);
BENCHMARK(BM_SearchScalar)->Name("search_scalar")->Arg(10000)->Arg(100000);
BENCHMARK(BM_SearchRead)->Name("search_read")->Arg(10000)->Arg(100000);
BENCHMARK(BM_SearchReadLanes4)->Name("search_read_lanes4")->Arg(10000)->Arg(100000);
