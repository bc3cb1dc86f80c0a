#pragma once

// A navigation mesh: the walkable surface of a level, built once from its solid geometry for one
// size of agent, with off-mesh links that join places the surface does not (a jump down, a gap).
// Queries answer nearest points and paths; agents (NavAgent) walk it.

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine
{
// One bit per area. Every surface of a built mesh and every link is walkable.
using NavAreaMask = std::uint16_t;
inline constexpr NavAreaMask k_walkableAreaMask = 1;
inline constexpr NavAreaMask k_allAreasMask = 0xffff;

struct NavMeshSettings
{
    float AgentRadius = 0.5f; // metres; the surface keeps this far from walls and drops
    float AgentHeight = 2.0f; // metres of headroom a surface needs
    float MaxClimb = 0.4f;    // metres; a step up to this height is walked
    float MaxSlope = 45.0f;   // degrees; steeper surfaces are not walkable
    float CellSize = 0.1f;    // metres across a voxel; smaller is finer and slower to build
    float CellHeight = 0.05f; // metres; the surface lies within this of the real floor
};

// A solid box: its top is walked on and nothing is walkable inside it.
struct NavBox
{
    Vec3 Center{0.0f};
    Vec3 Size{1.0f}; // metres, along the box's own axes
    Quat Rotation = QuatIdentity();
};

// A link between two points on (or within the climb height and twice the agent radius of) the
// surface. An agent crosses it as one step of its path.
struct NavLink
{
    Vec3 Start{0.0f};
    Vec3 End{0.0f};
    bool Bidirectional = true;
    float CostModifier = 1.0f; // the crossing costs its length times this; above 0
};

// What a mesh is built from. Triangles face up when their corners turn clockwise seen from above
// (left-handed); only those within the slope limit are walked on.
struct NavGeometry
{
    std::vector<Vec3> Vertices;
    std::vector<std::uint32_t> Triangles; // three vertex indices each
    std::vector<NavBox> Boxes;
    std::vector<NavLink> Links;

    void AddBox(const NavBox& a_box) { Boxes.push_back(a_box); }
    void AddLink(const NavLink& a_link) { Links.push_back(a_link); }
};

struct NavMeshHit
{
    Vec3 Position{0.0f};   // on the surface
    float Distance = 0.0f; // metres from the point asked about
};

enum class NavPathStatus
{
    Complete, // the path ends at the goal
    Partial,  // the goal cannot be reached; the path ends as near it as it can
    Invalid,  // no surface near the start or the goal
};

struct NavPath
{
    NavPathStatus Status = NavPathStatus::Invalid;
    // The start, each turn and the end, in order; an off-mesh link shows as its two ends.
    std::vector<Vec3> Corners;

    // Metres along the corners.
    float Length() const;
};

class NavMesh
{
public:
    struct Data;

    // Null, with an error logged, when the geometry is empty, holds bad indices or values that are
    // not numbers, or gives no walkable surface. Links whose ends find no surface are left out with
    // a warning.
    static std::shared_ptr<NavMesh> Build(const NavGeometry& a_geometry, const NavMeshSettings& a_settings = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& Settings() const;
    // The links as they joined the surface (ends moved onto it); those left out are missing.
    const std::vector<NavLink>& Links() const;
    int PolygonCount() const;

    // The nearest point of the surface within a_maxDistance metres of a_point, on the areas of the
    // mask; none when there is none.
    std::optional<NavMeshHit> SamplePosition(const Vec3& a_point, float a_maxDistance,
                                             NavAreaMask a_areaMask = k_allAreasMask) const;
    // The shortest path over the surface and its links. Start and goal are taken to the nearest
    // surface within a metre across and two metres up or down.
    NavPath CalculatePath(const Vec3& a_from, const Vec3& a_to, NavAreaMask a_areaMask = k_allAreasMask) const;

    // For the navigation scene, which runs agents over the mesh.
    Data& Internal() const { return *m_data; }

private:
    explicit NavMesh(std::unique_ptr<Data> a_data);
    std::unique_ptr<Data> m_data;
};
} // namespace Engine
