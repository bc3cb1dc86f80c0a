// Replaces the global operator new of this test program with one that counts, so that a test can
// tell that a piece of work allocates nothing. Kept apart from the tests so that no caller sees
// the two halves together.

#include "tests/engine/animation/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t a_size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(a_size ? a_size : 1))
        return memory;
    throw std::bad_alloc{};
}

void operator delete(void* a_memory) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { std::free(a_memory); }

long Engine::Testing::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
