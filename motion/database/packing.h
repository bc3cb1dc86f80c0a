#pragma once

// Writes pose records into the packed blocks, row by row as the layouts place them. A pose that
// holds fewer joints or points than the block leaves the missing rows zero.

#include "motion/database/packed_blocks.h"
#include "motion/database/records.h"

#include <span>
#include <utility>

namespace Kiv
{
template <int Joints>
void PackPose(const PoseData& a_pose, typename PoseLayout<Joints>::Type& a_block)
{
    using L = PoseLayout<Joints>;
    float* out = reinterpret_cast<float*>(&a_block);
    auto put = [out](const RowRef& a_row, const Engine::Vec3& a_value)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int at = a_row.Part >= 0
                               ? L::PartList[a_row.Part].Offset + c * L::PartList[a_row.Part].Rows + a_row.Row
                               : L::BodyOffset + c;
            out[at] = a_value[c];
        }
    };
    const int joints = std::min<int>(Joints, static_cast<int>(a_pose.JointsData.size()));
    for (int k = 0; k < joints; ++k)
    {
        put(L::Position[k], a_pose.JointsData[k].Position);
        put(L::Velocity[k], a_pose.JointsData[k].Velocity);
    }
    put(L::Body, a_pose.LocalVelocity);
}

template <int Points>
void PackTrajectory(std::span<const TrajectoryPoint> a_points, typename TrajectoryLayout<Points>::Type& a_block)
{
    using L = TrajectoryLayout<Points>;
    float* out = reinterpret_cast<float*>(&a_block);
    constexpr int rows = L::PartList[0].Rows; // every part of a layout has the same rows
    const int points = std::min<int>(Points, static_cast<int>(a_points.size()));
    for (int q = 0; q < points; ++q)
    {
        const BlockPart& part = L::PartList[q / rows];
        const int row = q % rows;
        const TrajectoryPoint& point = a_points[q];
        out[part.Offset + 0 * rows + row] = point.Position.x;
        out[part.Offset + 1 * rows + row] = point.Position.y;
        out[part.Offset + 2 * rows + row] = point.Position.z;
        out[part.Offset + 3 * rows + row] = point.FacingAngle;
    }
}
} // namespace Kiv

namespace Kiv
{
// Calls a_f with std::integral_constant<int, N> when a_count is N, one of 1 to Max, and returns
// false for any other count.
template <int Max, class F>
bool WithCount(int a_count, F&& a_f)
{
    return [&]<int... Is>(std::integer_sequence<int, Is...>)
    {
        return ((a_count == Is + 1 ? (a_f(std::integral_constant<int, Is + 1>{}), true) : false) || ...);
    }
    (std::make_integer_sequence<int, Max>{});
}

// Ten and eleven points go to the twelve-point block through their own layouts.
template <class F>
bool WithTrajectoryPoints(int a_points, F&& a_f)
{
    return WithCount<12>(a_points, a_f);
}

template <class F>
bool WithJoints(int a_joints, F&& a_f)
{
    return WithCount<8>(a_joints, a_f);
}
} // namespace Kiv
