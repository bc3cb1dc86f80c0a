#pragma once

#include "engine/core/math.h"

#include <vector>

namespace Engine
{
// An axis-aligned box, in whatever space its user says (metres).
struct Bounds
{
    Vec3 Min{0.0f};
    Vec3 Max{0.0f};

    Vec3 Centre() const { return (Min + Max) * 0.5f; }
    Vec3 Size() const { return Max - Min; }
    Vec3 Extents() const { return (Max - Min) * 0.5f; }
    // The box that holds this one after a_transform.
    Bounds Transformed(const Mat4& a_transform) const;
    // The box round a_points; an empty box at the origin for none.
    static Bounds Of(const std::vector<Vec3>& a_points);
};
} // namespace Engine
