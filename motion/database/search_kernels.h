#pragma once

// The vector kernels behind the search jobs. Each is compiled twice, for 4-lane vectors (every
// processor) and for 8-lane vectors (x86 processors with AVX2), and the widest the processor runs
// is chosen once. Both give bit-identical results: the float operations and their order are the
// same, lane for lane.

#include <cstddef>
#include <cstdint>

namespace Kiv::Search
{
struct PoseCostArgs
{
    const float* Poses = nullptr; // PoseCount packed blocks
    std::size_t PoseCount = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;                 // clamped to PoseCount
    const float* Desired = nullptr;      // one block
    const float (*Weights)[4] = nullptr; // one lane per row of each part, unused rows zero
    float BodyWeight = 0.0f;             // the separate body-velocity member, where there is one
    float ResultantWeight = 0.0f;
    float PoseInterval = 0.0f;
    float* Costs = nullptr; // entry i receives the cost of pose i
};

struct TrajectoryCostArgs
{
    const float* Trajectories = nullptr;
    std::size_t Count = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    const float* Desired = nullptr;
    float PosMultiplier = 0.0f;
    float AngleMultiplier = 0.0f;
    float* Costs = nullptr;
};

enum class FavourRule
{
    None,
    Exclusive,
    Inclusive,
    Stacking,
};

struct MinimaArgs
{
    const float* PoseCosts = nullptr;
    const float* TrajCosts = nullptr;
    const float* Favour = nullptr;
    const std::uint32_t* PoseFavourTags = nullptr; // read by the favour rules
    const std::int32_t* ClipIds = nullptr;         // read when clip change is enforced
    std::size_t Count = 0;
    std::int32_t CurrentClipId = 0;
    std::uint32_t FavourTags = 0;
    float FavourMultiplier = 1.0f;
};

using PoseCostKernel = void (*)(const PoseCostArgs&);
using TrajectoryCostKernel = void (*)(const TrajectoryCostArgs&);
using MinimaKernel = int (*)(const MinimaArgs&);

struct KernelTable
{
    int Width = 4;                                // floats per vector
    PoseCostKernel PoseCost[9][2] = {};           // [joints][velocity costing]
    TrajectoryCostKernel TrajectoryCost[13] = {}; // [points]; 10 and 11 use the 12-point block
    MinimaKernel Minima[2][4] = {};               // [enforce clip change][favour rule]
};

const KernelTable& Kernels();
// The widest lane count this processor runs: 8 with AVX2, else 4.
int WidestLanes();
// Chooses the lane count for every later search: 4, or 8 where the processor runs it. Returns the
// count in use. For comparing widths; the search needs no call.
int UseLanes(int a_width);

const KernelTable& Kernels4();
#if defined(__x86_64__) || defined(__i386__)
const KernelTable& Kernels8();
#endif
} // namespace Kiv::Search
