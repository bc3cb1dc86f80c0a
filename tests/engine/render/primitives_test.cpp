/*
 * Checks generated meshes by their geometry instead of by stored vertices, so the number of
 * segments may change freely. A table of shapes goes through the same checks of size, normals and
 * winding, with further checks for closed shapes. A second test joins two boxes with Append and
 * checks the size and the indices of the result.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Engine
{
namespace
{
// HalfSize is measured from the origin, on which each shape is centred. Closed turns on the checks
// that need an inside, which plane and quad don't have.
struct Shape
{
    const char* Name;
    std::function<MeshData()> Make;
    Vec3 HalfSize;
    bool Closed;
};
} // namespace

TEST(Primitives, FaceOutwardsHaveUnitNormalsAndFillTheirSize)
{
    // Sizes are full lengths. The capsule's 1.8 includes its round ends, so its half height is
    // 0.9; the plane lies flat in x and z, the quad stands in x and y.
    const Shape shapes[] = {
        {"box",
         [] {
             return Primitives::Box({2.0f, 1.0f, 4.0f});
         },
         {1.0f, 0.5f, 2.0f},
         true},
        {"sphere", [] { return Primitives::Sphere(0.75f); }, {0.75f, 0.75f, 0.75f}, true},
        {"capsule", [] { return Primitives::Capsule(0.3f, 1.8f); }, {0.3f, 0.9f, 0.3f}, true},
        {"cylinder", [] { return Primitives::Cylinder(0.5f, 3.0f); }, {0.5f, 1.5f, 0.5f}, true},
        {"plane",
         [] {
             return Primitives::Plane({4.0f, 6.0f}, 3);
         },
         {2.0f, 0.0f, 3.0f},
         false},
        {"quad",
         [] {
             return Primitives::Quad({2.0f, 1.0f});
         },
         {1.0f, 0.5f, 0.0f},
         false},
    };
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.Name);
        const MeshData mesh = shape.Make();
        // These are assertions because the loops below use one index for positions and normals
        // alike.
        ASSERT_EQ(mesh.Normals.size(), mesh.Positions.size());
        ASSERT_EQ(mesh.Uvs.size(), mesh.Positions.size());
        ASSERT_EQ(mesh.Indices.size() % 3, 0u);
        ASSERT_GT(mesh.TriangleCount(), 0);

        const Bounds bounds = Bounds::Of(mesh.Positions);
        EXPECT_LT(glm::distance(bounds.Max, shape.HalfSize), 1e-4f);
        EXPECT_LT(glm::distance(bounds.Min, -shape.HalfSize), 1e-4f);
        for (const Vec3& normal : mesh.Normals)
            EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);

        for (std::size_t i = 0; i < mesh.Indices.size(); i += 3)
        {
            const Vec3 a = mesh.Positions[mesh.Indices[i]];
            const Vec3 b = mesh.Positions[mesh.Indices[i + 1]];
            const Vec3 c = mesh.Positions[mesh.Indices[i + 2]];
            // The cross product points to the side the winding faces, and its length is twice the
            // triangle's area, so it vanishes when the corners lie on one line.
            const Vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 1e-8f) << "no degenerate triangles, triangle " << i / 3;
            // The winding agrees with the normals the vertices carry.
            const Vec3 carried =
                mesh.Normals[mesh.Indices[i]] + mesh.Normals[mesh.Indices[i + 1]] + mesh.Normals[mesh.Indices[i + 2]];
            EXPECT_GT(glm::dot(face, carried), 0.0f) << "triangle " << i / 3;
            if (shape.Closed) // convex and centred: every face looks away from the middle
            {
                // With the origin inside a convex shape, the triangle's centre serves as an
                // outward direction.
                EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
            }
        }

        if (shape.Closed)
        {
            // Watertight where it counts: every edge between distinct positions is used once in
            // each direction.
            std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
            const auto key = [](const Vec3& a_p)
            {
                // Vertices on a seam share a place but may differ in normal or uv. Rounding to
                // 0.0001 gives them one key: 0.30004 becomes 0.3.
                const auto round = [](float a_v) { return std::round(a_v * 1e4f) / 1e4f + 0.0f; };
                return std::make_tuple(round(a_p.x), round(a_p.y), round(a_p.z));
            };
            for (std::size_t i = 0; i < mesh.Indices.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                {
                    const auto from = key(mesh.Positions[mesh.Indices[i + std::size_t(k)]]);
                    const auto to = key(mesh.Positions[mesh.Indices[i + std::size_t((k + 1) % 3)]]);
                    // A neighbour walks the shared edge the other way and brings both entries back
                    // to zero. A hole or a flipped triangle leaves a balance other than zero.
                    edges[{from, to}] += 1;
                    edges[{to, from}] -= 1;
                }
            int open = 0;
            for (const auto& [edge, balance] : edges)
                open += balance != 0 ? 1 : 0;
            EXPECT_EQ(open, 0);
        }
    }
}

TEST(MeshData, AppendMovesTheOtherMeshAndKeepsItsTriangles)
{
    MeshData mesh = Primitives::Box();
    const int boxTriangles = mesh.TriangleCount();
    Mat4 lift = Mat4Identity();
    // glm stores columns, so index 3 is the translation: 2 up.
    lift[3] = Vec4{0.0f, 2.0f, 0.0f, 1.0f};
    mesh.Append(Primitives::Box(), lift);
    EXPECT_EQ(mesh.TriangleCount(), boxTriangles * 2);
    EXPECT_NEAR(Bounds::Of(mesh.Positions).Max.y, 2.5f, 1e-5f);
    // Append must shift the second mesh's indices past the first one's vertices; none may point
    // beyond the joined list.
    for (const std::uint32_t index : mesh.Indices)
        ASSERT_LT(index, mesh.Positions.size());
}
} // namespace Engine
