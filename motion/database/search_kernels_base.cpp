// Four-lane kernels: SSE2 on x86-64, NEON on 64-bit ARM, plain loops elsewhere.

#include "motion/database/packed_blocks.h"
#include "motion/database/search_kernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace Kiv::Search
{
namespace
{
#define KIV_LANES 4
#include "motion/database/search_kernels.inl"
#undef KIV_LANES
} // namespace

const KernelTable& Kernels4()
{
    static const KernelTable table = MakeTable();
    return table;
}
} // namespace Kiv::Search
