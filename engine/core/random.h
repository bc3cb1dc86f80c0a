#pragma once

// Seeded random draws that are the same on every platform and compiler: the generator (a 64-bit
// linear congruential state with a permuted 32-bit output) and every conversion to floats are the
// engine's own, since the standard distributions differ between libraries.
//
// The program seeds the global source once (--seed; 1 in scripted runs); parts that need a sequence
// of their own make an instance.

#include "engine/core/math.h"

#include <cstdint>
#include <span>
#include <utility>

namespace Engine
{
class Random
{
public:
    explicit Random(std::uint64_t a_seed = 1) { Seed(a_seed); }

    // Restarts the sequence: equal seeds give equal draws.
    void Seed(std::uint64_t a_seed);

    // 32 uniformly random bits.
    std::uint32_t Next();
    // A whole number in [a_min, a_max): a_max itself is never drawn; a_min when the range is empty.
    int Range(int a_min, int a_max);
    // Any value in [a_min, a_max], both ends included (the bounds may come in either order).
    float Range(float a_min, float a_max);
    // In [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float Value();
    // A point inside the ball of radius 1, uniformly.
    Vec3 InsideUnitSphere();

    // Every order equally likely.
    template <class T>
    void Shuffle(std::span<T> a_items)
    {
        for (std::size_t i = a_items.size(); i > 1; --i)
        {
            const auto j = static_cast<std::size_t>(Range(0, static_cast<int>(i)));
            std::swap(a_items[i - 1], a_items[j]);
        }
    }

    // The program's one shared source.
    static Random& Global();

private:
    std::uint64_t m_state = 0;
};
} // namespace Engine
