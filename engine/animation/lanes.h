#pragma once

// Four floats worked on at once, for the inner loops of sampling and blending. GCC's vector
// extension, so that it builds wherever GCC does; the square root uses SSE where there is SSE.

#include <cmath>
#include <cstring>

namespace Engine::Lanes4
{
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

inline Lanes Load(const float* a_values)
{
    Lanes lanes;
    std::memcpy(&lanes, a_values, sizeof(lanes));
    return lanes;
}

inline Lanes Sqrt(Lanes a_value)
{
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(a_value);
#else
    return Lanes{std::sqrt(a_value[0]), std::sqrt(a_value[1]), std::sqrt(a_value[2]), std::sqrt(a_value[3])};
#endif
}

// Rows x, y, z, w of four columns into four columns of x, y, z, w, and back.
inline void Transpose(Lanes a_x, Lanes a_y, Lanes a_z, Lanes a_w, Lanes* a_out)
{
    typedef int Pick __attribute__((vector_size(16)));
    const Lanes low0 = __builtin_shuffle(a_x, a_y, Pick{0, 4, 1, 5});
    const Lanes low1 = __builtin_shuffle(a_z, a_w, Pick{0, 4, 1, 5});
    const Lanes high0 = __builtin_shuffle(a_x, a_y, Pick{2, 6, 3, 7});
    const Lanes high1 = __builtin_shuffle(a_z, a_w, Pick{2, 6, 3, 7});
    a_out[0] = __builtin_shuffle(low0, low1, Pick{0, 1, 4, 5});
    a_out[1] = __builtin_shuffle(low0, low1, Pick{2, 3, 6, 7});
    a_out[2] = __builtin_shuffle(high0, high1, Pick{0, 1, 4, 5});
    a_out[3] = __builtin_shuffle(high0, high1, Pick{2, 3, 6, 7});
}
} // namespace Engine::Lanes4
