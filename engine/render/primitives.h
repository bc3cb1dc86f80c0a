#pragma once

// Shapes that levels and props are built from. Each is centred on the origin (the plane lies in
// y = 0), faces outwards and has unit normals; sizes in metres.

#include "engine/render/mesh.h"

namespace Engine
{
namespace Primitives
{
MeshData Box(const Vec3& a_size = Vec3{1.0f});
// a_segments around the up axis, a_rings from pole to pole.
MeshData Sphere(float a_radius = 0.5f, int a_segments = 24, int a_rings = 16);
// Upright: a_height is the whole length, caps included (at least 2 × radius).
MeshData Capsule(float a_radius = 0.5f, float a_height = 2.0f, int a_segments = 24);
MeshData Cylinder(float a_radius = 0.5f, float a_height = 2.0f, int a_segments = 24);
// Facing up, a_size across x and z; uvs run 0..1 over it.
MeshData Plane(const Vec2& a_size = Vec2{10.0f}, int a_divisions = 1);
// Facing −z (toward a camera that looks along +z), a_size across x and y.
MeshData Quad(const Vec2& a_size = Vec2{1.0f});
} // namespace Primitives
} // namespace Engine
