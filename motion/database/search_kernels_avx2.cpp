// Eight-lane kernels for x86 processors with AVX2, chosen at run time. Everything this file
// includes is compiled for the baseline; only the kernels below are built for AVX2, and they have
// internal linkage, so no AVX2 code can stand in for a shared inline function.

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

namespace Kiv::Search
{
namespace
{
#pragma GCC push_options
#pragma GCC target("avx2")
#define KIV_LANES 8
#include "motion/database/search_kernels.inl"
#undef KIV_LANES
#pragma GCC pop_options
} // namespace

const KernelTable& Kernels8()
{
    static const KernelTable table = MakeTable();
    return table;
}
} // namespace Kiv::Search
#endif
