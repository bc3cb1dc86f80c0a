#pragma once

// Triangle meshes as the game builds them: plain vertex arrays in model space, shared between
// the renderers that draw them. The drawing side uploads a mesh the first time it is drawn and
// again after each change, so meshes are made and edited without a display.

#include "engine/core/bounds.h"
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
// Joints a skinned mesh may have; skinning matrices beyond it are ignored.
inline constexpr int k_maxSkinJoints = 64;

struct MeshData
{
    std::vector<Vec3> Positions; // metres
    std::vector<Vec3> Normals;   // unit length, one per position
    std::vector<Vec2> Uvs;       // optional: empty, or one per position
    // Optional skin: empty, or four joint indices and four weights (summing to 1) per position.
    std::vector<std::array<std::uint8_t, 4>> Joints;
    std::vector<Vec4> Weights;
    // Triangles, three indices each; the front face turns clockwise as seen by the camera, so
    // that the cross product (b − a) × (c − a) points out of the surface.
    std::vector<std::uint32_t> Indices;

    bool Skinned() const { return !Joints.empty(); }
    int TriangleCount() const { return int(Indices.size() / 3); }
    // Appends a_other, moved by a_transform (normals turned with it).
    void Append(const MeshData& a_other, const Mat4& a_transform = Mat4Identity());
};

class Mesh
{
public:
    explicit Mesh(MeshData a_data);

    const MeshData& Data() const { return m_data; }
    // Replaces the vertices; the next draw uploads them again.
    void SetData(MeshData a_data);
    // Model-space bounds of the vertices at rest.
    const Bounds& LocalBounds() const { return m_bounds; }
    // Unique among meshes for the run; with Version it keys what the drawing side keeps.
    std::uint64_t Id() const { return m_id; }
    std::uint64_t Version() const { return m_version; }

private:
    MeshData m_data;
    Bounds m_bounds;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;
MeshPtr MakeMesh(MeshData a_data);
} // namespace Engine
