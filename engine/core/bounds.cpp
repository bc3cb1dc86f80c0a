/*
 * Builds axis-aligned boxes around points and around transformed boxes.
 */
#include "engine/core/bounds.h"

namespace Engine
{
Bounds Bounds::Transformed(const Mat4& a_transform) const
{
    const Vec3 centre = Vec3(a_transform * Vec4(Centre(), 1.0f));
    const Vec3 half = Size() * 0.5f;
    Vec3 extent{0.0f};
    // Absolute columns weighted by half sizes replace testing eight corners: a quarter turn about
    // z takes half (1, 2, 3) to (2, 1, 3).
    for (int axis = 0; axis < 3; ++axis)
        extent += glm::abs(Vec3(a_transform[axis])) * half[axis];
    return {centre - extent, centre + extent};
}

Bounds Bounds::Of(const std::vector<Vec3>& a_points)
{
    // No points give a box of zero size at the origin.
    if (a_points.empty())
        return {};
    Bounds bounds{a_points.front(), a_points.front()};
    for (const Vec3& point : a_points)
    {
        bounds.Min = glm::min(bounds.Min, point);
        bounds.Max = glm::max(bounds.Max, point);
    }
    return bounds;
}
} // namespace Engine
