/*
 * Keeps one process-wide pointer to the kernel table in use, which Kernels reads and UseLanes
 * replaces.
 */
#include "motion/database/search_kernels.h"

#include <atomic>

namespace Kiv::Search
{
namespace
{
bool ProcessorRunsAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const KernelTable* Widest()
{
#if defined(__x86_64__) || defined(__i386__)
    if (ProcessorRunsAvx2())
    {
        return &Kernels8();
    }
#endif
    return &Kernels4();
}

std::atomic<const KernelTable*>& Active()
{
    // Detection runs once, on first use, so callers in static initialisers work too.
    static std::atomic<const KernelTable*> active{Widest()};
    return active;
}
} // namespace

const KernelTable& Kernels() { return *Active().load(std::memory_order_relaxed); }

int WidestLanes() { return Widest()->Width; }

int UseLanes(int a_width)
{
    // Requests round down: 6 gives 4, and 16 gives 8 with AVX2 but 4 without.
    const KernelTable* table = a_width >= 8 ? Widest() : &Kernels4();
    Active().store(table, std::memory_order_relaxed);
    return table->Width;
}
} // namespace Kiv::Search
