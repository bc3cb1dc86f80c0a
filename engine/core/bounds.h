#pragma once

// Axis-aligned boxes, and the layers that objects, colliders and cameras sort things into.

#include "engine/core/math.h"

#include <vector>

namespace Engine
{
// Layers run from 0 to k_layerCount − 1; a mask has one bit per layer.
inline constexpr int k_layerCount = 32;

struct Bounds
{
    Vec3 Min{0.0f};
    Vec3 Max{0.0f};

    Vec3 Centre() const { return (Min + Max) * 0.5f; }
    Vec3 Size() const { return Max - Min; }
    // The box that holds this one after a_transform.
    Bounds Transformed(const Mat4& a_transform) const;
    static Bounds Of(const std::vector<Vec3>& a_points);
};
} // namespace Engine
