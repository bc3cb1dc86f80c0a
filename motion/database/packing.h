#pragma once

// Writes pose records into the packed blocks, row by row as the layouts place them. A pose that
// holds fewer joints or points than the block leaves the missing rows zero.

#include "motion/database/packed_blocks.h"
#include "motion/database/records.h"

#include <span>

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
// Calls a_f with std::integral_constant<int, N> for a supported count N, and returns false for
// any other count. Ten and eleven points go to the twelve-point block.
template <class F>
bool WithTrajectoryPoints(int a_points, F&& a_f)
{
    switch (a_points)
    {
    case 1: a_f(std::integral_constant<int, 1>{}); return true;
    case 2: a_f(std::integral_constant<int, 2>{}); return true;
    case 3: a_f(std::integral_constant<int, 3>{}); return true;
    case 4: a_f(std::integral_constant<int, 4>{}); return true;
    case 5: a_f(std::integral_constant<int, 5>{}); return true;
    case 6: a_f(std::integral_constant<int, 6>{}); return true;
    case 7: a_f(std::integral_constant<int, 7>{}); return true;
    case 8: a_f(std::integral_constant<int, 8>{}); return true;
    case 9: a_f(std::integral_constant<int, 9>{}); return true;
    case 10: a_f(std::integral_constant<int, 10>{}); return true;
    case 11: a_f(std::integral_constant<int, 11>{}); return true;
    case 12: a_f(std::integral_constant<int, 12>{}); return true;
    default: return false;
    }
}

template <class F>
bool WithJoints(int a_joints, F&& a_f)
{
    switch (a_joints)
    {
    case 1: a_f(std::integral_constant<int, 1>{}); return true;
    case 2: a_f(std::integral_constant<int, 2>{}); return true;
    case 3: a_f(std::integral_constant<int, 3>{}); return true;
    case 4: a_f(std::integral_constant<int, 4>{}); return true;
    case 5: a_f(std::integral_constant<int, 5>{}); return true;
    case 6: a_f(std::integral_constant<int, 6>{}); return true;
    case 7: a_f(std::integral_constant<int, 7>{}); return true;
    case 8: a_f(std::integral_constant<int, 8>{}); return true;
    default: return false;
    }
}
} // namespace Kiv
