/*
 * Sends the operator new forms through two shared helpers to malloc or posix_memalign, and the
 * operator delete forms to free. Allocate counts the request and reports failure as null;
 * AllocateOrThrow turns that null into an exception for the throwing forms. Since free releases
 * memory from both sources, the delete forms need not know which one served a request. Replacement
 * operators may not be inline, so a second inclusion in the same program would define them twice.
 */
#pragma once

// Replaces the global allocation functions of a test program with ones that call CountAllocation() before
// each allocation. Include it from exactly one source file of the program, which defines CountAllocation.

#include <cstddef>
#include <cstdlib>
#include <new>

// Must not allocate with new itself, as that would call back into it without end.
void CountAllocation() noexcept;

namespace Engine::Testing::CountedNew
{
// An alignment of 0 means no special request. The count is taken first, so failed attempts are
// included.
inline void* Allocate(std::size_t a_size, std::size_t a_alignment) noexcept
{
    CountAllocation();
    void* memory = nullptr;
    // malloc(0) may return null, which would look like a failure, whereas new must give a non-null
    // pointer even for size zero.
    const std::size_t size = a_size == 0 ? 1 : a_size;
    if (a_alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else if (posix_memalign(&memory, a_alignment, size) != 0)
        memory = nullptr;
    return memory;
}

inline void* AllocateOrThrow(std::size_t a_size, std::size_t a_alignment)
{
    if (void* memory = Allocate(a_size, a_alignment))
        return memory;
    throw std::bad_alloc();
}
} // namespace Engine::Testing::CountedNew

// clang-format off
void* operator new(std::size_t a_size) { return Engine::Testing::CountedNew::AllocateOrThrow(a_size, 0); }
void* operator new[](std::size_t a_size) { return Engine::Testing::CountedNew::AllocateOrThrow(a_size, 0); }
// Uses Allocate directly, because an exception leaving a noexcept function would end the program.
void* operator new(std::size_t a_size, const std::nothrow_t&) noexcept { return Engine::Testing::CountedNew::Allocate(a_size, 0); }
void* operator new[](std::size_t a_size, const std::nothrow_t&) noexcept { return Engine::Testing::CountedNew::Allocate(a_size, 0); }
void* operator new(std::size_t a_size, std::align_val_t a_align) { return Engine::Testing::CountedNew::AllocateOrThrow(a_size, static_cast<std::size_t>(a_align)); }
void* operator new[](std::size_t a_size, std::align_val_t a_align) { return Engine::Testing::CountedNew::AllocateOrThrow(a_size, static_cast<std::size_t>(a_align)); }
void* operator new(std::size_t a_size, std::align_val_t a_align, const std::nothrow_t&) noexcept { return Engine::Testing::CountedNew::Allocate(a_size, static_cast<std::size_t>(a_align)); }
void* operator new[](std::size_t a_size, std::align_val_t a_align, const std::nothrow_t&) noexcept { return Engine::Testing::CountedNew::Allocate(a_size, static_cast<std::size_t>(a_align)); }
// free ignores null, as operator delete must.
void operator delete(void* a_memory) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }
// The size and alignment passed to these overloads are ignored; free needs neither.
void operator delete(void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t, std::align_val_t) noexcept { std::free(a_memory); }
// clang-format on
