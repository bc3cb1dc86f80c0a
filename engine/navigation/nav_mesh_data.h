#pragma once

// The mesh's Detour objects, shared with the navigation scene; private to this folder.

#include "engine/navigation/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>

namespace Engine
{
// Positions pass to Detour as they are: both use y up, and Detour's only sense of handedness is
// which side of a triangle faces up, which NavGeometry states in our terms.
inline const float* ToDetour(const Vec3& a_point) { return &a_point.x; }
inline Vec3 FromDetour(const float* a_point) { return Vec3{a_point[0], a_point[1], a_point[2]}; }

inline constexpr int k_maxPathPolygons = 255; // below the corridor's room of 256
inline constexpr int k_maxQueryNodes = 4096;
// Half extents of the search for the surface under a path's start and goal, metres.
inline constexpr std::array<float, 3> k_pathSearchExtents{1.0f, 2.0f, 1.0f};

struct NavMesh::Data
{
    ~Data();

    NavMeshSettings Settings;
    std::vector<NavLink> Links;   // as joined to the surface
    std::vector<float> LinkCosts; // per area: 0 is the ground, then one per distinct cost
    dtNavMesh* Mesh = nullptr;
    dtNavMeshQuery* Query = nullptr;
    int PolygonCount = 0;

    // A filter of the mesh's area costs over the areas of the mask.
    dtQueryFilter Filter(NavAreaMask a_mask) const;
    // A plan that fell short may end on a link; it then ends where the link starts. Returns the
    // polygons kept.
    int TrimLinkEnd(const dtPolyRef* a_path, int a_count) const;
    // Straight-line corners along a polygon path from a_from to a_to.
    std::vector<Vec3> Corners(const Vec3& a_from, const Vec3& a_to, const dtPolyRef* a_path, int a_count) const;
};
} // namespace Engine
