#pragma once

// Pose cost: how far each packed pose is from the character's current pose. Per joint, the
// weighted distances of position and velocity, and the weighted body-velocity distance (squared
// for 4, 6 and 8 joints, whose body velocity is a block member of its own). Velocity costing adds,
// per joint, the distance between its velocity and the velocity that would carry the joint from
// the current position to the candidate's within one pose interval.

#include "motion/database/packed_blocks.h"
#include "motion/database/search_kernels.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

namespace Kiv
{
enum class EPoseMatchMethod : std::int32_t
{
    Basic = 0,
    VelocityCosting = 1,
};

template <int Joints, EPoseMatchMethod Method>
struct PoseCostJob
{
    using Layout = PoseLayout<Joints>;
    using Block = typename Layout::Type;
    static constexpr int WeightParts = Layout::PartCount;

    std::span<const Block> InputPoses; // one block per packed pose; read only
    Block DesiredPose{};               // the current pose, in the same rows
    // One lane per row of each block part, parts in the block's member order; rows without data
    // are ignored. SetWeights fills them by joint.
    float Weights[WeightParts][4] = {};
    float BodyVelocityWeight = 0.0f;      // the BodyVelocity member of 4, 6 and 8 joints
    float ResultantVelocityWeight = 0.0f; // velocity costing: times each joint's velocity weight
    float PoseInterval = 0.0f;            // seconds
    std::span<float> GoalCosts;           // entry i receives the cost of packed pose i

    // Places per-joint weights in their rows; entries past a short span weigh 0.
    void SetWeights(std::span<const float> a_positionWeights, std::span<const float> a_velocityWeights,
                    float a_bodyVelocityWeight)
    {
        for (auto& part : Weights)
        {
            for (float& lane : part)
            {
                lane = 0.0f;
            }
        }
        for (int k = 0; k < Joints; ++k)
        {
            const float wp = std::size_t(k) < a_positionWeights.size() ? a_positionWeights[k] : 0.0f;
            const float wv = std::size_t(k) < a_velocityWeights.size() ? a_velocityWeights[k] : 0.0f;
            Weights[Layout::Position[k].Part][Layout::Position[k].Row] = wp;
            Weights[Layout::Velocity[k].Part][Layout::Velocity[k].Row] = wv;
        }
        if constexpr (Layout::Body.Part >= 0)
        {
            Weights[Layout::Body.Part][Layout::Body.Row] = a_bodyVelocityWeight;
        }
        else
        {
            BodyVelocityWeight = a_bodyVelocityWeight;
        }
    }

    // Costs poses a_begin to a_end - 1; indices past either array are left alone.
    void ExecuteRange(int a_begin, int a_end) const
    {
        Search::PoseCostArgs args;
        args.Poses = reinterpret_cast<const float*>(InputPoses.data());
        args.PoseCount = std::min(InputPoses.size(), GoalCosts.size());
        args.Begin = static_cast<std::size_t>(std::max(a_begin, 0));
        args.End = static_cast<std::size_t>(std::max(a_end, 0));
        args.Desired = reinterpret_cast<const float*>(&DesiredPose);
        args.Weights = Weights;
        args.BodyWeight = BodyVelocityWeight;
        args.ResultantWeight = ResultantVelocityWeight;
        args.PoseInterval = PoseInterval;
        args.Costs = GoalCosts.data();
        Search::Kernels().PoseCost[Joints][Method == EPoseMatchMethod::VelocityCosting ? 1 : 0](args);
    }
    void Execute() const { ExecuteRange(0, static_cast<int>(InputPoses.size())); }
};

using ComputePose01Costs = PoseCostJob<1, EPoseMatchMethod::Basic>;
using ComputePose02Costs = PoseCostJob<2, EPoseMatchMethod::Basic>;
using ComputePose03Costs = PoseCostJob<3, EPoseMatchMethod::Basic>;
using ComputePose04Costs = PoseCostJob<4, EPoseMatchMethod::Basic>;
using ComputePose05Costs = PoseCostJob<5, EPoseMatchMethod::Basic>;
using ComputePose06Costs = PoseCostJob<6, EPoseMatchMethod::Basic>;
using ComputePose07Costs = PoseCostJob<7, EPoseMatchMethod::Basic>;
using ComputePose08Costs = PoseCostJob<8, EPoseMatchMethod::Basic>;
using ComputePose01Costs_VelCost = PoseCostJob<1, EPoseMatchMethod::VelocityCosting>;
using ComputePose02Costs_VelCost = PoseCostJob<2, EPoseMatchMethod::VelocityCosting>;
using ComputePose03Costs_VelCost = PoseCostJob<3, EPoseMatchMethod::VelocityCosting>;
using ComputePose04Costs_VelCost = PoseCostJob<4, EPoseMatchMethod::VelocityCosting>;
using ComputePose05Costs_VelCost = PoseCostJob<5, EPoseMatchMethod::VelocityCosting>;
using ComputePose06Costs_VelCost = PoseCostJob<6, EPoseMatchMethod::VelocityCosting>;
using ComputePose07Costs_VelCost = PoseCostJob<7, EPoseMatchMethod::VelocityCosting>;
using ComputePose08Costs_VelCost = PoseCostJob<8, EPoseMatchMethod::VelocityCosting>;

static_assert(std::is_trivially_copyable_v<ComputePose08Costs_VelCost>, "jobs are copied as plain bytes");
} // namespace Kiv
