/*
 * Joins vertex arrays and wraps them as meshes with an identity and a version. Append grows the
 * arrays in step, so that the optional ones stay empty or match the positions. Mesh works out its
 * bounds anew each time it takes data.
 */
#include "engine/render/mesh.h"

#include "engine/render/asset_id.h"

namespace Engine
{
void MeshData::Append(const MeshData& a_other, const Mat4& a_transform)
{
    // Taken before anything is added, as the index of the first new vertex: with 4 vertices
    // present, an appended index 2 becomes 6.
    const auto base = std::uint32_t(Positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling;
    // a_transform must be invertible.
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(a_transform)));
    for (const Vec3& position : a_other.Positions)
        Positions.push_back(Vec3(a_transform * Vec4(position, 1.0f)));
    for (const Vec3& normal : a_other.Normals)
        Normals.push_back(SafeNormalize(normalMatrix * normal));
    if (!a_other.Uvs.empty() || !Uvs.empty())
    {
        // Vertices without coordinates get zeros: 4 bare vertices joined by 3 with Uvs give 4
        // zeros, then the 3.
        Uvs.resize(base, Vec2{0.0f});
        if (a_other.Uvs.empty())
            Uvs.resize(Positions.size(), Vec2{0.0f});
        else
            Uvs.insert(Uvs.end(), a_other.Uvs.begin(), a_other.Uvs.end());
    }
    if (!a_other.Joints.empty() || !Joints.empty())
    {
        // Unskinned vertices are bound fully to joint 0. Appended joint indices are not shifted,
        // so both sides must number their joints alike.
        Joints.resize(base, {0, 0, 0, 0});
        Weights.resize(base, Vec4{1.0f, 0.0f, 0.0f, 0.0f});
        if (a_other.Joints.empty())
        {
            Joints.resize(Positions.size(), {0, 0, 0, 0});
            Weights.resize(Positions.size(), Vec4{1.0f, 0.0f, 0.0f, 0.0f});
        }
        else
        {
            Joints.insert(Joints.end(), a_other.Joints.begin(), a_other.Joints.end());
            Weights.insert(Weights.end(), a_other.Weights.begin(), a_other.Weights.end());
        }
    }
    for (const std::uint32_t index : a_other.Indices)
        Indices.push_back(base + index);
}

Mesh::Mesh(MeshData a_data)
    : m_data(std::move(a_data)),
      m_bounds(Bounds::Of(m_data.Positions)),
      m_id(NextRenderAssetId())
{
}

void Mesh::SetData(MeshData a_data)
{
    m_data = std::move(a_data);
    m_bounds = Bounds::Of(m_data.Positions);
    // The id stays the same, so only the version tells that the vertices changed.
    ++m_version;
}

MeshPtr MakeMesh(MeshData a_data) { return std::make_shared<Mesh>(std::move(a_data)); }
} // namespace Engine
