/*
 * Turns a camera's pose and lens into matrices, and decides what it can see. Projection times View
 * gives the matrix that WorldToViewport applies to a point and that Frustum::FromMatrix can split
 * into planes for Visible.
 */
#include "engine/render/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine
{
Mat4 CameraView::View() const { return glm::inverse(Compose(Position, NormalizeSafe(Rotation))); }

Mat4 CameraView::Projection(float a_aspect) const
{
    const float aspect = a_aspect > 0.0f ? a_aspect : 1.0f;
    const float near = std::max(Near, 1e-4f);
    // Keeps the depth range from collapsing: near 0.1 with far 0.05 gives far 0.1001.
    const float far = std::max(Far, near * 1.001f);
    if (Orthographic)
    {
        const float h = OrthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near, far);
    }
    return glm::perspectiveLH_NO(Clamp(FieldOfView, 1.0f, 179.0f) * k_degToRad, aspect, near, far);
}

Vec3 CameraView::WorldToViewport(const Vec3& a_point, float a_aspect) const
{
    const Vec4 clip = Projection(a_aspect) * View() * Vec4(a_point, 1.0f);
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    // Flips y, so the top edge, ndc.y = 1, becomes 0. Behind a perspective camera x and y come out
    // mirrored; the negative z tells.
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, glm::dot(a_point - Position, Forward())};
}

Frustum Frustum::FromMatrix(const Mat4& a_m)
{
    // Transposed so that t[i] is row i; each plane is then the w row plus or minus another, from
    // -w <= x <= w.
    const Mat4 t = glm::transpose(a_m);
    Frustum frustum;
    frustum.Planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& plane : frustum.Planes)
        plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
    return frustum;
}

bool Frustum::Intersects(const Bounds& a_bounds) const
{
    const Vec3 centre = a_bounds.Centre();
    const Vec3 half = a_bounds.Size() * 0.5f;
    for (const Vec4& plane : Planes)
    {
        const Vec3 normal{plane};
        // The box's half-extent along the normal: normal (1, 0, 0) and half (1, 2, 3) reach 1, so
        // a centre 1.5 outside is rejected and one 0.5 outside is kept.
        const float reach = glm::dot(glm::abs(normal), half);
        if (glm::dot(normal, centre) + plane.w + reach < 0.0f)
            return false;
    }
    return true;
}

bool Visible(const CameraView& a_camera, const Frustum& a_frustum, const Bounds& a_worldBounds, int a_layer)
{
    // The range test comes first, since shifting by a negative count is undefined.
    if (a_layer < 0 || a_layer >= k_layerCount || !(a_camera.CullingMask & (1u << a_layer)))
        return false;
    const float limit = a_camera.LayerCullDistances[std::size_t(a_layer)];
    if (limit > 0.0f && glm::distance(a_camera.Position, a_worldBounds.Centre()) > limit)
        return false;
    return a_frustum.Intersects(a_worldBounds);
}
} // namespace Engine
