#pragma once

// Trajectory cost: how far the trajectory baked with each packed pose is from the desired one.
// Per point: TrajPosMultiplier times the distance plus TrajFAngleMultiplier times the absolute
// facing difference (0 to 180 degrees).

#include "motion/database/packed_blocks.h"
#include "motion/database/search_kernels.h"

#include <algorithm>
#include <span>
#include <type_traits>

namespace Kiv
{
template <int Points>
struct TrajectoryCostJob
{
    using Block = typename TrajectoryLayout<Points>::Type;

    std::span<const Block> InputTrajectories; // one block per packed pose; read only
    Block DesiredTrajectory{};
    float TrajPosMultiplier = 0.0f;    // 2r times the calibration set's
    float TrajFAngleMultiplier = 0.0f; // 2r times the calibration set's, per degree
    std::span<float> GoalCosts;        // entry i receives the cost of packed pose i

    // Costs poses a_begin to a_end - 1; indices past either array are left alone.
    void ExecuteRange(int a_begin, int a_end) const
    {
        Search::TrajectoryCostArgs args;
        args.Trajectories = reinterpret_cast<const float*>(InputTrajectories.data());
        args.Count = std::min(InputTrajectories.size(), GoalCosts.size());
        args.Begin = static_cast<std::size_t>(std::max(a_begin, 0));
        args.End = static_cast<std::size_t>(std::max(a_end, 0));
        args.Desired = reinterpret_cast<const float*>(&DesiredTrajectory);
        args.PosMultiplier = TrajPosMultiplier;
        args.AngleMultiplier = TrajFAngleMultiplier;
        args.Costs = GoalCosts.data();
        Search::Kernels().TrajectoryCost[Points](args);
    }
    void Execute() const { ExecuteRange(0, static_cast<int>(InputTrajectories.size())); }
};

using ComputeTrajectory01Costs = TrajectoryCostJob<1>;
using ComputeTrajectory02Costs = TrajectoryCostJob<2>;
using ComputeTrajectory03Costs = TrajectoryCostJob<3>;
using ComputeTrajectory04Costs = TrajectoryCostJob<4>;
using ComputeTrajectory05Costs = TrajectoryCostJob<5>;
using ComputeTrajectory06Costs = TrajectoryCostJob<6>;
using ComputeTrajectory07Costs = TrajectoryCostJob<7>;
using ComputeTrajectory08Costs = TrajectoryCostJob<8>;
using ComputeTrajectory09Costs = TrajectoryCostJob<9>;
// Ten and eleven points use this job too: their empty rows are zero on both sides.
using ComputeTrajectory12Costs = TrajectoryCostJob<12>;

static_assert(std::is_trivially_copyable_v<ComputeTrajectory12Costs>, "jobs are copied as plain bytes");
} // namespace Kiv
