/*
 * Builds the vertex and index lists of the basic solids. Box, Plane and Quad lay flat grids with
 * AddGrid; Sphere, Capsule and Cylinder list a profile of rings and let AddRevolution sweep it,
 * Cylinder closing its ends with AddDisc. The mesh helpers append to the mesh they are given and
 * number their indices from its current vertex count, so parts can follow one another. Positions,
 * Normals and Uvs must grow together, since one index addresses all three. The helpers divide by
 * the counts unchecked, so the public functions first raise the counts their callers pass to a
 * working minimum.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace Engine::Primitives
{
namespace
{
// A grid of (a_cellsU + 1) × (a_cellsV + 1) vertices over origin + s·axisU + t·axisV, s and t in
// 0..1, all with normal a_normal; triangles wound so that they face along it.
void AddGrid(MeshData& a_mesh, const Vec3& a_origin, const Vec3& a_axisU, const Vec3& a_axisV, const Vec3& a_normal,
             int a_cellsU = 1, int a_cellsV = 1)
{
    const auto base = std::uint32_t(a_mesh.Positions.size());
    for (int j = 0; j <= a_cellsV; ++j)
        for (int i = 0; i <= a_cellsU; ++i)
        {
            const float s = float(i) / float(a_cellsU);
            const float t = float(j) / float(a_cellsV);
            a_mesh.Positions.push_back(a_origin + a_axisU * s + a_axisV * t);
            a_mesh.Normals.push_back(a_normal);
            a_mesh.Uvs.push_back({s, t});
        }
    // The sign decides the winding, so callers may pass the axes in either order. Plane passes
    // right and forward, +x and +z, whose cross product is −y; against the up normal that is
    // negative, and the corners go in as a, c, b.
    const bool facing = glm::dot(glm::cross(a_axisU, a_axisV), a_normal) > 0.0f;
    const auto row = std::uint32_t(a_cellsU + 1);
    for (int j = 0; j < a_cellsV; ++j)
        for (int i = 0; i < a_cellsU; ++i)
        {
            const std::uint32_t a = base + std::uint32_t(j) * row + std::uint32_t(i);
            const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
            if (facing)
                a_mesh.Indices.insert(a_mesh.Indices.end(), {a, b, c, b, d, c});
            else
                a_mesh.Indices.insert(a_mesh.Indices.end(), {a, c, b, b, c, d});
        }
}

struct ProfilePoint
{
    float Radius;
    float Y;
    Vec2 Normal; // (outward, up)
    float V;     // texture coordinate along the profile
};

// Turns a profile, listed from bottom to top, about the up axis.
void AddRevolution(MeshData& a_mesh, const std::vector<ProfilePoint>& a_profile, int a_segments)
{
    const auto base = std::uint32_t(a_mesh.Positions.size());
    for (const ProfilePoint& point : a_profile)
        for (int j = 0; j <= a_segments; ++j)
        {
            // j runs to a_segments inclusive: the last column repeats the first positions with u =
            // 1 instead of 0. With a shared column the last segment would run the texture
            // backwards from near 1 to 0.
            const float angle = 2.0f * k_pi * float(j) / float(a_segments);
            const Vec3 around{std::sin(angle), 0.0f, std::cos(angle)};
            a_mesh.Positions.push_back(around * point.Radius + Vec3{0.0f, point.Y, 0.0f});
            a_mesh.Normals.push_back(SafeNormalize(around * point.Normal.x + Vec3{0.0f, point.Normal.y, 0.0f}));
            a_mesh.Uvs.push_back({float(j) / float(a_segments), point.V});
        }
    const auto row = std::uint32_t(a_segments + 1);
    for (std::size_t i = 0; i + 1 < a_profile.size(); ++i)
        for (int j = 0; j < a_segments; ++j)
        {
            const std::uint32_t a = base + std::uint32_t(i) * row + std::uint32_t(j);
            const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
            // A ring of zero radius (a pole) makes one triangle of each pair degenerate; skip it.
            if (a_profile[i].Radius > 0.0f)
                a_mesh.Indices.insert(a_mesh.Indices.end(), {a, b, c});
            if (a_profile[i + 1].Radius > 0.0f)
                a_mesh.Indices.insert(a_mesh.Indices.end(), {b, d, c});
        }
}

// A fan of triangles round a centre vertex. It makes its own rim instead of reusing the side's,
// whose normals point outwards; shared vertices would shade the edge as if it were round. The rim
// repeats its first point at the end, so b + 1 exists for the last segment too.
void AddDisc(MeshData& a_mesh, float a_radius, float a_y, bool a_up, int a_segments)
{
    const auto centre = std::uint32_t(a_mesh.Positions.size());
    const Vec3 normal{0.0f, a_up ? 1.0f : -1.0f, 0.0f};
    a_mesh.Positions.push_back({0.0f, a_y, 0.0f});
    a_mesh.Normals.push_back(normal);
    a_mesh.Uvs.push_back({0.5f, 0.5f});
    for (int j = 0; j <= a_segments; ++j)
    {
        const float angle = 2.0f * k_pi * float(j) / float(a_segments);
        a_mesh.Positions.push_back({std::sin(angle) * a_radius, a_y, std::cos(angle) * a_radius});
        a_mesh.Normals.push_back(normal);
        a_mesh.Uvs.push_back({0.5f + 0.5f * std::sin(angle), 0.5f + 0.5f * std::cos(angle)});
    }
    for (int j = 0; j < a_segments; ++j)
    {
        const std::uint32_t b = centre + 1 + std::uint32_t(j), c = b + 1;
        if (a_up)
            a_mesh.Indices.insert(a_mesh.Indices.end(), {centre, b, c});
        else
            a_mesh.Indices.insert(a_mesh.Indices.end(), {centre, c, b});
    }
}

// Quarter circle from the equator (t = 0) to a pole (t = 1) of a sphere of a_radius around a_y.
void AddCap(std::vector<ProfilePoint>& a_profile, float a_radius, float a_y, bool a_top, int a_steps, float a_v0,
            float a_v1)
{
    for (int k = 0; k <= a_steps; ++k)
    {
        // AddRevolution needs the points from bottom to top, so the top cap runs from equator to
        // pole and the bottom one from pole to equator: with 2 steps the bottom cap visits t = 1,
        // 0.5, 0.
        const float t = a_top ? float(k) / float(a_steps) : 1.0f - float(k) / float(a_steps);
        const float angle = 0.5f * k_pi * t;
        const float up = a_top ? std::sin(angle) : -std::sin(angle);
        // The cosine of a rounded π/2 is not exactly 0, and AddRevolution recognises a pole by its
        // radius, so the pole's radius is set outright.
        const float radius = k == (a_top ? a_steps : 0) ? 0.0f : std::cos(angle) * a_radius;
        a_profile.push_back(
            {radius, a_y + up * a_radius, {std::cos(angle), up}, a_v0 + (a_v1 - a_v0) * float(k) / float(a_steps)});
    }
}
} // namespace

MeshData Box(const Vec3& a_size)
{
    MeshData mesh;
    const Vec3 half = a_size * 0.5f;
    struct Face
    {
        Vec3 Normal, U;
    };
    const Face faces[] = {{k_right, -k_forward}, {-k_right, k_forward}, {k_up, k_right},
                          {-k_up, k_right},      {k_forward, k_right},  {-k_forward, -k_right}};
    for (const Face& face : faces)
    {
        // With V = normal × U, U × V points back along the normal. The dot products with the
        // absolute axes pick the size along each: for a_size (2, 1, 4) the right face has U along
        // −z with length 4, V along y with length 1 and its centre at x = 1.
        const Vec3 v = glm::cross(face.Normal, face.U);
        const Vec3 axisU = face.U * glm::dot(glm::abs(face.U), a_size);
        const Vec3 axisV = v * glm::dot(glm::abs(v), a_size);
        const Vec3 centre = face.Normal * glm::dot(glm::abs(face.Normal), half);
        AddGrid(mesh, centre - axisU * 0.5f - axisV * 0.5f, axisU, axisV, face.Normal);
    }
    return mesh;
}

MeshData Sphere(float a_radius, int a_segments, int a_rings)
{
    MeshData mesh;
    a_segments = std::max(a_segments, 3);
    a_rings = std::max(a_rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= a_rings; ++i)
    {
        const float angle = k_pi * (float(i) / float(a_rings) - 0.5f);
        const bool pole = i == 0 || i == a_rings;
        profile.push_back({pole ? 0.0f : std::cos(angle) * a_radius,
                           std::sin(angle) * a_radius,
                           {std::cos(angle), std::sin(angle)},
                           float(i) / float(a_rings)});
    }
    AddRevolution(mesh, profile, a_segments);
    return mesh;
}

MeshData Capsule(float a_radius, float a_height, int a_segments)
{
    MeshData mesh;
    a_segments = std::max(a_segments, 3);
    // A height below twice the radius gives 0 here, not a negative half that would push the caps
    // through each other; the shape is then a sphere.
    const float half = std::max(a_height * 0.5f - a_radius, 0.0f);
    const int steps = std::max(a_segments / 4, 2);
    std::vector<ProfilePoint> profile;
    AddCap(profile, a_radius, -half, false, steps, 0.0f, 0.25f);
    // No side is listed: AddRevolution joins the last ring of the bottom cap to the first of the
    // top one, and that band takes v from 0.25 to 0.75.
    AddCap(profile, a_radius, half, true, steps, 0.75f, 1.0f);
    AddRevolution(mesh, profile, a_segments);
    return mesh;
}

MeshData Cylinder(float a_radius, float a_height, int a_segments)
{
    MeshData mesh;
    a_segments = std::max(a_segments, 3);
    const float half = a_height * 0.5f;
    AddRevolution(mesh, {{a_radius, -half, {1.0f, 0.0f}, 0.0f}, {a_radius, half, {1.0f, 0.0f}, 1.0f}}, a_segments);
    AddDisc(mesh, a_radius, half, true, a_segments);
    AddDisc(mesh, a_radius, -half, false, a_segments);
    return mesh;
}

MeshData Plane(const Vec2& a_size, int a_divisions)
{
    MeshData mesh;
    a_divisions = std::max(a_divisions, 1);
    AddGrid(mesh, Vec3{-a_size.x * 0.5f, 0.0f, -a_size.y * 0.5f}, k_right * a_size.x, k_forward * a_size.y, k_up,
            a_divisions, a_divisions);
    return mesh;
}

MeshData Quad(const Vec2& a_size)
{
    MeshData mesh;
    AddGrid(mesh, Vec3{-a_size.x * 0.5f, -a_size.y * 0.5f, 0.0f}, k_right * a_size.x, k_up * a_size.y, -k_forward);
    return mesh;
}
} // namespace Engine::Primitives
