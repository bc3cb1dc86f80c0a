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

namespace
{
void* Allocate(std::size_t a_size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(a_size ? a_size : 1);
}

void* AllocateOrThrow(std::size_t a_size)
{
    if (void* memory = Allocate(a_size))
        return memory;
    throw std::bad_alloc{};
}
} // namespace

// Every ordinary form, so that nothing allocated here is freed by another allocator.
void* operator new(std::size_t a_size) { return AllocateOrThrow(a_size); }
void* operator new[](std::size_t a_size) { return AllocateOrThrow(a_size); }
void* operator new(std::size_t a_size, const std::nothrow_t&) noexcept { return Allocate(a_size); }
void* operator new[](std::size_t a_size, const std::nothrow_t&) noexcept { return Allocate(a_size); }
void operator delete(void* a_memory) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }

long Engine::Testing::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
