/*
 * Owns one heap block through a pointer, a size and a created flag that change together. Allocate,
 * move assignment and the destructor all release the current block through Dispose. Pointers and
 * spans handed out refer straight into the block, so they dangle once it is released, while a move
 * passes the block on to the new owner.
 */
#pragma once

// A zero-filled, 32-byte aligned array that jobs read while its owner keeps it; freed explicitly
// (or when it goes out of scope). Moves, never copies.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace Kiv
{
template <class T>
class PackedArray
{
    // Elements begin as zeroed bytes and are freed without destructor calls, which suits only
    // plain data.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PackedArray() = default;
    PackedArray(const PackedArray&) = delete;
    PackedArray& operator=(const PackedArray&) = delete;
    PackedArray(PackedArray&& a_other) noexcept
        : m_data(std::exchange(a_other.m_data, nullptr)),
          m_size(std::exchange(a_other.m_size, 0)),
          m_created(std::exchange(a_other.m_created, false))
    {
    }
    PackedArray& operator=(PackedArray&& a_other) noexcept
    {
        // Without this test, self-assignment would free the block before taking it over.
        if (this != &a_other)
        {
            Dispose();
            m_data = std::exchange(a_other.m_data, nullptr);
            m_size = std::exchange(a_other.m_size, 0);
            m_created = std::exchange(a_other.m_created, false);
        }
        return *this;
    }
    ~PackedArray() { Dispose(); }

    // The old block goes first, so if the allocation throws, the array is left empty.
    void Allocate(std::size_t a_size)
    {
        Dispose();
        if (a_size == 0)
        {
            // An empty array counts as created although its data pointer is null; IsCreated tells
            // it from one never allocated.
            m_created = true;
            return;
        }
        // Rounds up to a multiple of the alignment, as aligned_alloc expects: 36 bytes become (36
        // + 31) / 32 * 32 = 64.
        const std::size_t bytes = (a_size * sizeof(T) + 31) / 32 * 32;
        m_data = static_cast<T*>(std::aligned_alloc(32, bytes));
        if (m_data == nullptr)
        {
            throw std::bad_alloc{};
        }
        std::memset(static_cast<void*>(m_data), 0, bytes);
        m_size = a_size;
        m_created = true;
    }
    // Freeing twice, or an array never allocated, is harmless.
    void Dispose()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        m_created = false;
    }

    bool IsCreated() const { return m_created; }
    std::size_t Size() const { return m_size; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    // No bounds check: a_index must be below Size().
    T& operator[](std::size_t a_index) { return m_data[a_index]; }
    const T& operator[](std::size_t a_index) const { return m_data[a_index]; }
    std::span<T> Span() { return {m_data, m_size}; }
    std::span<const T> Span() const { return {m_data, m_size}; }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_created = false;
};
} // namespace Kiv
