#pragma once

// How a camera sees the world: where it stands, its lens, which layers it shows and how far.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

#include <array>
#include <cstdint>

namespace Engine
{
enum class CameraClear
{
    Sky,
    Color,
    DepthOnly,
};

struct CameraView
{
    Vec3 Position{0.0f};
    Quat Rotation = QuatIdentity(); // the camera looks along its forward (+z)
    float FieldOfView = 60.0f;      // vertical, degrees
    float Near = 0.1f;              // metres
    float Far = 600.0f;             // metres
    bool Orthographic = false;
    float OrthographicSize = 5.0f; // half the view's height, metres
    // Bit n shows layer n.
    std::uint32_t CullingMask = 0xffffffffu;
    // Per layer, metres from the camera beyond which things of that layer are not drawn; 0 means
    // the far plane.
    std::array<float, k_layerCount> LayerCullDistances{};
    // The part of the window drawn into, 0..1 from the bottom left: x, y, width, height.
    Vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    // What the camera draws first: the sky, a plain colour (menus, 2D scenes), or nothing, so that
    // a camera drawn after another over the same pixels keeps their colour and clears only depth.
    CameraClear Clear = CameraClear::Sky;
    Vec4 Background{0.0f, 0.0f, 0.0f, 1.0f}; // sRGB, for CameraClear::Color

    Vec3 Forward() const { return Rotation * k_forward; }
    Mat4 View() const;
    Mat4 Projection(float a_aspect) const;
    // Where a world point shows in the camera's viewport: x and y 0..1 from its top left, z the
    // distance in metres along the camera's forward (negative behind it).
    Vec3 WorldToViewport(const Vec3& a_point, float a_aspect) const;
};

// The six planes of a view volume, normals pointing inwards.
struct Frustum
{
    std::array<Vec4, 6> Planes{};

    static Frustum FromMatrix(const Mat4& a_viewProjection);
    bool Intersects(const Bounds& a_bounds) const;
};

// Whether a thing of a_layer within a_worldBounds can be seen: its layer is in the mask, it lies
// within that layer's distance (measured to the centre of its bounds) and inside the frustum.
bool Visible(const CameraView& a_camera, const Frustum& a_frustum, const Bounds& a_worldBounds, int a_layer);
} // namespace Engine
