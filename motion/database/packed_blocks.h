#pragma once

// The packed search layout. An R x C block holds R rows and C columns of 32-bit floats stored
// column by column; a row is a trajectory point (columns x, y, z, facing in degrees), a joint's
// position or velocity, or the body velocity (columns x, y, z). Rows a count does not fill are zero.
// The blocks are plain floats with no padding, so that a pose's data is one contiguous run.

#include <array>
#include <cstddef>
#include <type_traits>

namespace Kiv
{
// Poses per batch of the search jobs.
inline constexpr int k_searchBatchSize = 64;

template <int R, int C>
struct Block
{
    static constexpr int Rows = R;
    static constexpr int Columns = C;
    float Values[R * C];

    float& At(int a_row, int a_column) { return Values[a_column * R + a_row]; }
    float At(int a_row, int a_column) const { return Values[a_column * R + a_row]; }
};

using float4x1 = Block<1, 4>; // one trajectory point: x, y, z, facing
using float2x4 = Block<2, 4>;
using float3x4 = Block<3, 4>;
using float4x4 = Block<4, 4>;
using float2x3 = Block<2, 3>;
using float3x3 = Block<3, 3>;
using float4x3 = Block<4, 3>;
struct float3v
{
    float x, y, z;
};

struct Trajectory6
{
    float3x4 A; // P0 to P2
    float3x4 B; // P3 to P5 (P3, P4 and a zero row for five points)
};
struct Trajectory8
{
    float4x4 A; // P0 to P3
    float4x4 B; // P4 to P7 (a zero last row for seven points)
};
struct Trajectory9
{
    float3x4 A, B, C;
};
struct Trajectory12
{
    float4x4 A, B, C; // C holds P8 on, with zero rows for ten or eleven points
};

struct Pose2
{
    float2x3 JointPositions;  // J0.p, J1.p
    float3x3 JointVelocities; // Body, J0.v, J1.v
};
struct Pose3
{
    float3x3 JointPositions;  // J0.p to J2.p
    float4x3 JointVelocities; // Body, J0.v to J2.v
};
struct Pose4
{
    float4x3 JointPositions;  // J0.p to J3.p
    float4x3 JointVelocities; // J0.v to J3.v
    float3v BodyVelocity;
};
struct Pose5
{
    float3x3 JointPositionsA;  // J0.p to J2.p
    float3x3 JointVelocitiesA; // Body, J0.v, J1.v
    float2x3 JointPositionsB;  // J3.p, J4.p
    float3x3 JointVelocitiesB; // J2.v, J3.v, J4.v
};
struct Pose6
{
    float3x3 JointPositionsA;  // J0.p to J2.p
    float3x3 JointVelocitiesA; // J0.v to J2.v
    float3x3 JointPositionsB;  // J3.p to J5.p
    float3x3 JointVelocitiesB; // J3.v to J5.v
    float3v BodyVelocity;
};
struct Pose7
{
    float4x3 JointPositionsA;  // J0.p to J3.p
    float4x3 JointVelocitiesA; // Body, J0.v, J1.v, J2.v
    float3x3 JointPositionsB;  // J4.p to J6.p
    float4x3 JointVelocitiesB; // J3.v to J6.v
};
struct Pose8
{
    float4x3 JointPositionsA;  // J0.p to J3.p
    float4x3 JointVelocitiesA; // J0.v to J3.v
    float3v BodyVelocity;
    float4x3 JointPositionsB;  // J4.p to J7.p
    float4x3 JointVelocitiesB; // J4.v to J7.v
};

// Where rows sit in a block, for the packing and for the cost kernels. Offsets count floats from
// the start of a pose's block.
struct BlockPart
{
    int Offset = 0;
    int Rows = 0;
    unsigned RowMask = 0; // rows that hold data and are costed
};
struct RowRef
{
    int Part = -1; // -1: the separate BodyVelocity member
    int Row = 0;
};
// For the resultant-velocity term: the rows of velocity part VelocityPart hold joints whose
// position rows are lane Source[j] of the concatenated position parts (SourceA lanes 0-3, SourceB
// lanes 4-7).
struct ResultantPart
{
    int VelocityPart = 0;
    int SourceA = 0;
    int SourceB = 0;
    std::array<int, 4> Source{};
    unsigned RowMask = 0;
};

template <int Points>
struct TrajectoryLayout;

template <int N, class BlockT, int Parts>
struct TrajectoryLayoutBase
{
    using Type = BlockT;
    static constexpr int Floats = int(sizeof(BlockT) / sizeof(float));
    static constexpr int PartCount = Parts;
};

// clang-format off
template <> struct TrajectoryLayout<1> : TrajectoryLayoutBase<1, float4x1, 1>
{ static constexpr std::array<BlockPart, 1> PartList{{{0, 1, 0x1}}}; };
template <> struct TrajectoryLayout<2> : TrajectoryLayoutBase<2, float2x4, 1>
{ static constexpr std::array<BlockPart, 1> PartList{{{0, 2, 0x3}}}; };
template <> struct TrajectoryLayout<3> : TrajectoryLayoutBase<3, float3x4, 1>
{ static constexpr std::array<BlockPart, 1> PartList{{{0, 3, 0x7}}}; };
template <> struct TrajectoryLayout<4> : TrajectoryLayoutBase<4, float4x4, 1>
{ static constexpr std::array<BlockPart, 1> PartList{{{0, 4, 0xF}}}; };
template <> struct TrajectoryLayout<5> : TrajectoryLayoutBase<5, Trajectory6, 2>
{ static constexpr std::array<BlockPart, 2> PartList{{{0, 3, 0x7}, {12, 3, 0x3}}}; };
template <> struct TrajectoryLayout<6> : TrajectoryLayoutBase<6, Trajectory6, 2>
{ static constexpr std::array<BlockPart, 2> PartList{{{0, 3, 0x7}, {12, 3, 0x7}}}; };
template <> struct TrajectoryLayout<7> : TrajectoryLayoutBase<7, Trajectory8, 2>
{ static constexpr std::array<BlockPart, 2> PartList{{{0, 4, 0xF}, {16, 4, 0x7}}}; };
template <> struct TrajectoryLayout<8> : TrajectoryLayoutBase<8, Trajectory8, 2>
{ static constexpr std::array<BlockPart, 2> PartList{{{0, 4, 0xF}, {16, 4, 0xF}}}; };
template <> struct TrajectoryLayout<9> : TrajectoryLayoutBase<9, Trajectory9, 3>
{ static constexpr std::array<BlockPart, 3> PartList{{{0, 3, 0x7}, {12, 3, 0x7}, {24, 3, 0x7}}}; };
// Ten and eleven points share the twelve-point block; their empty rows are zero on both sides.
template <> struct TrajectoryLayout<12> : TrajectoryLayoutBase<12, Trajectory12, 3>
{ static constexpr std::array<BlockPart, 3> PartList{{{0, 4, 0xF}, {16, 4, 0xF}, {32, 4, 0xF}}}; };
template <> struct TrajectoryLayout<10> : TrajectoryLayout<12> {};
template <> struct TrajectoryLayout<11> : TrajectoryLayout<12> {};

template <int Joints>
struct PoseLayout;

template <class BlockT, int Parts, int Resultants, int BodyOff>
struct PoseLayoutBase
{
    using Type = BlockT;
    static constexpr int Floats = int(sizeof(BlockT) / sizeof(float));
    static constexpr int PartCount = Parts;
    static constexpr int ResultantCount = Resultants;
    static constexpr int BodyOffset = BodyOff; // -1: the body velocity is a row of a part
};

template <> struct PoseLayout<1> : PoseLayoutBase<float3x3, 1, 1, -1>
{
    // One block: J0.p, J0.v, Body.
    static constexpr std::array<BlockPart, 1> PartList{{{0, 3, 0x7}}};
    static constexpr std::array<RowRef, 1> Position{{{0, 0}}};
    static constexpr std::array<RowRef, 1> Velocity{{{0, 1}}};
    static constexpr RowRef Body{0, 2};
    static constexpr std::array<ResultantPart, 1> ResultantList{{{0, 0, 0, {0, 0, 0, 0}, 0x2}}};
};
template <> struct PoseLayout<2> : PoseLayoutBase<Pose2, 2, 1, -1>
{
    static constexpr std::array<BlockPart, 2> PartList{{{0, 2, 0x3}, {6, 3, 0x7}}};
    static constexpr std::array<RowRef, 2> Position{{{0, 0}, {0, 1}}};
    static constexpr std::array<RowRef, 2> Velocity{{{1, 1}, {1, 2}}};
    static constexpr RowRef Body{1, 0};
    static constexpr std::array<ResultantPart, 1> ResultantList{{{1, 0, 0, {0, 0, 1, 0}, 0x6}}};
};
template <> struct PoseLayout<3> : PoseLayoutBase<Pose3, 2, 1, -1>
{
    static constexpr std::array<BlockPart, 2> PartList{{{0, 3, 0x7}, {9, 4, 0xF}}};
    static constexpr std::array<RowRef, 3> Position{{{0, 0}, {0, 1}, {0, 2}}};
    static constexpr std::array<RowRef, 3> Velocity{{{1, 1}, {1, 2}, {1, 3}}};
    static constexpr RowRef Body{1, 0};
    static constexpr std::array<ResultantPart, 1> ResultantList{{{1, 0, 0, {0, 0, 1, 2}, 0xE}}};
};
template <> struct PoseLayout<4> : PoseLayoutBase<Pose4, 2, 1, 24>
{
    static constexpr std::array<BlockPart, 2> PartList{{{0, 4, 0xF}, {12, 4, 0xF}}};
    static constexpr std::array<RowRef, 4> Position{{{0, 0}, {0, 1}, {0, 2}, {0, 3}}};
    static constexpr std::array<RowRef, 4> Velocity{{{1, 0}, {1, 1}, {1, 2}, {1, 3}}};
    static constexpr RowRef Body{-1, 0};
    static constexpr std::array<ResultantPart, 1> ResultantList{{{1, 0, 0, {0, 1, 2, 3}, 0xF}}};
};
template <> struct PoseLayout<5> : PoseLayoutBase<Pose5, 4, 2, -1>
{
    static constexpr std::array<BlockPart, 4> PartList{{{0, 3, 0x7}, {9, 3, 0x7}, {18, 2, 0x3}, {24, 3, 0x7}}};
    static constexpr std::array<RowRef, 5> Position{{{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}}};
    static constexpr std::array<RowRef, 5> Velocity{{{1, 1}, {1, 2}, {3, 0}, {3, 1}, {3, 2}}};
    static constexpr RowRef Body{1, 0};
    static constexpr std::array<ResultantPart, 2> ResultantList{
        {{1, 0, 0, {0, 0, 1, 0}, 0x6}, {3, 0, 2, {2, 4, 5, 0}, 0x7}}};
};
template <> struct PoseLayout<6> : PoseLayoutBase<Pose6, 4, 2, 36>
{
    static constexpr std::array<BlockPart, 4> PartList{{{0, 3, 0x7}, {9, 3, 0x7}, {18, 3, 0x7}, {27, 3, 0x7}}};
    static constexpr std::array<RowRef, 6> Position{{{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}};
    static constexpr std::array<RowRef, 6> Velocity{{{1, 0}, {1, 1}, {1, 2}, {3, 0}, {3, 1}, {3, 2}}};
    static constexpr RowRef Body{-1, 0};
    static constexpr std::array<ResultantPart, 2> ResultantList{
        {{1, 0, 0, {0, 1, 2, 0}, 0x7}, {3, 2, 2, {0, 1, 2, 0}, 0x7}}};
};
template <> struct PoseLayout<7> : PoseLayoutBase<Pose7, 4, 2, -1>
{
    static constexpr std::array<BlockPart, 4> PartList{{{0, 4, 0xF}, {12, 4, 0xF}, {24, 3, 0x7}, {33, 4, 0xF}}};
    static constexpr std::array<RowRef, 7> Position{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}, {2, 1}, {2, 2}}};
    static constexpr std::array<RowRef, 7> Velocity{{{1, 1}, {1, 2}, {1, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}};
    static constexpr RowRef Body{1, 0};
    static constexpr std::array<ResultantPart, 2> ResultantList{
        {{1, 0, 0, {0, 0, 1, 2}, 0xE}, {3, 0, 2, {3, 4, 5, 6}, 0xF}}};
};
template <> struct PoseLayout<8> : PoseLayoutBase<Pose8, 4, 2, 24>
{
    static constexpr std::array<BlockPart, 4> PartList{{{0, 4, 0xF}, {12, 4, 0xF}, {27, 4, 0xF}, {39, 4, 0xF}}};
    static constexpr std::array<RowRef, 8> Position{
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}};
    static constexpr std::array<RowRef, 8> Velocity{
        {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}};
    static constexpr RowRef Body{-1, 0};
    static constexpr std::array<ResultantPart, 2> ResultantList{
        {{1, 0, 0, {0, 1, 2, 3}, 0xF}, {3, 2, 2, {0, 1, 2, 3}, 0xF}}};
};
// clang-format on

static_assert(sizeof(Pose3) == 21 * sizeof(float) && sizeof(Trajectory6) == 24 * sizeof(float));
static_assert(std::is_trivially_copyable_v<Pose8> && std::is_trivially_copyable_v<Trajectory12>);
} // namespace Kiv
