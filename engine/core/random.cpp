#include "engine/core/random.h"

#include <cmath>

namespace Engine
{
namespace
{
constexpr std::uint64_t k_multiplier = 6364136223846793005ull;
constexpr std::uint64_t k_increment = 1442695040888963407ull; // odd: every state is visited
} // namespace

void Random::Seed(std::uint64_t a_seed)
{
    m_state = 0;
    Next();
    m_state += a_seed;
    Next();
}

std::uint32_t Random::Next()
{
    const std::uint64_t old = m_state;
    m_state = old * k_multiplier + k_increment;
    // The high bits of the old state, shifted and then rotated by its top five bits.
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

int Random::Range(int a_min, int a_max)
{
    if (a_max <= a_min)
        return a_min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a_max) - a_min);
    // Draws below the threshold would favour the low results; (2^32 - span) % span of them exist.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = Next();
    while (draw < threshold)
        draw = Next();
    return static_cast<int>(static_cast<std::int64_t>(a_min) + draw % span);
}

float Random::Value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

float Random::Range(float a_min, float a_max)
{
    const float value = a_min + (a_max - a_min) * Value();
    // Rounding may carry the sum a hair past the far bound.
    return std::fmin(std::fmax(value, std::fmin(a_min, a_max)), std::fmax(a_min, a_max));
}

Vec3 Random::InsideUnitSphere()
{
    for (;;)
    {
        const Vec3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f)
            return point;
    }
}

Random& Random::Global()
{
    static Random global;
    return global;
}
} // namespace Engine
