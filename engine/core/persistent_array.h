#pragma once

// An owned array of plain data that jobs share with their owner. It is zero-filled when allocated, its storage
// never moves while it lives, and it is released explicitly (Dispose, or Allocate anew) or on destruction.
// Jobs hold its Data() or Span(), never the array itself; the owner completes their handles before it
// releases or reallocates it.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace Engine
{
template <class T>
class PersistentArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "PersistentArray holds plain data only: zero bytes must be a valid T and nothing is destroyed");

public:
    // Bytes. Enough for 256-bit vector loads and a whole cache line; the storage is also padded with zeros to a
    // multiple of it, so a vector load of the last elements stays inside the allocation.
    static constexpr std::size_t k_alignment = 64;

    PersistentArray() = default;
    explicit PersistentArray(std::size_t a_count) { Allocate(a_count); }
    ~PersistentArray() { Dispose(); }

    PersistentArray(const PersistentArray&) = delete;
    PersistentArray& operator=(const PersistentArray&) = delete;
    PersistentArray(PersistentArray&& a_other) noexcept
        : m_data(std::exchange(a_other.m_data, nullptr)),
          m_size(std::exchange(a_other.m_size, 0))
    {
    }
    PersistentArray& operator=(PersistentArray&& a_other) noexcept
    {
        if (this != &a_other)
        {
            Dispose();
            m_data = std::exchange(a_other.m_data, nullptr);
            m_size = std::exchange(a_other.m_size, 0);
        }
        return *this;
    }

    // Zero-filled; releases any previous storage (only once the new storage exists). A count of 0 still
    // creates the array.
    void Allocate(std::size_t a_count)
    {
        if (a_count > (std::numeric_limits<std::size_t>::max() - k_alignment) / sizeof(T))
        {
            throw std::bad_array_new_length();
        }
        const std::size_t bytes =
            std::max<std::size_t>((a_count * sizeof(T) + k_alignment - 1) / k_alignment, 1) * k_alignment;
        void* storage = ::operator new (bytes, std::align_val_t{k_alignment});
        std::memset(storage, 0, bytes);
        Dispose();
        m_data = static_cast<T*>(storage);
        m_size = a_count;
    }

    // Releasing twice, or an array never allocated, is harmless.
    void Dispose()
    {
        if (m_data != nullptr)
        {
            ::operator delete (m_data, std::align_val_t{k_alignment});
        }
        m_data = nullptr;
        m_size = 0;
    }

    bool IsCreated() const { return m_data != nullptr; }
    std::size_t Size() const { return m_size; }

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }

    T& operator[](std::size_t a_index)
    {
        assert(a_index < m_size && "PersistentArray index out of range");
        return m_data[a_index];
    }
    const T& operator[](std::size_t a_index) const
    {
        assert(a_index < m_size && "PersistentArray index out of range");
        return m_data[a_index];
    }

    std::span<T> Span() { return {m_data, m_size}; }
    std::span<const T> Span() const { return {m_data, m_size}; }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
};
} // namespace Engine
