/*
 * Answers point and path questions on a finished mesh by way of Detour. Both queries turn the area
 * mask into a filter and find the polygon nearest a point. A path query then searches from polygon
 * to polygon, trims an end that falls on a link and turns the polygons left into corners. Detour's
 * query object keeps its search nodes between calls, so path queries on one mesh share state and
 * must not run at the same time.
 */
#include "engine/navigation/nav_mesh.h"

#include "engine/navigation/nav_mesh_data.h"

#include <cmath>

namespace Engine
{
float NavPath::Length() const
{
    // Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7. With no corner or a single one the loop
    // does not run and the length is 0.
    float length = 0.0f;
    for (std::size_t i = 1; i < Corners.size(); ++i)
        length += glm::distance(Corners[i - 1], Corners[i]);
    return length;
}

NavMesh::NavMesh(std::unique_ptr<Data> a_data) : m_data(std::move(a_data)) {}
// Defined here because the unique_ptr needs the full Data type to delete it, and the public header
// only declares it.
NavMesh::~NavMesh() = default;

const NavMeshSettings& NavMesh::Settings() const { return m_data->Settings; }
const std::vector<NavLink>& NavMesh::Links() const { return m_data->Links; }
int NavMesh::PolygonCount() const { return m_data->PolygonCount; }

dtQueryFilter NavMesh::Data::Filter(NavAreaMask a_mask) const
{
    dtQueryFilter filter;
    // Every surface carries the walkable flag, so the mask's bit 0 lets the whole mesh through.
    filter.setIncludeFlags(a_mask);
    filter.setExcludeFlags(0);
    // Detour multiplies the distance crossed by the area's cost: a 3 m link in an area of cost 2
    // counts as 6 m.
    for (std::size_t area = 0; area < LinkCosts.size(); ++area)
        filter.setAreaCost(static_cast<int>(area), LinkCosts[area]);
    return filter;
}

// Ground, ground, link becomes 2 polygons. At least one polygon is kept, so callers may read index
// count - 1.
int NavMesh::Data::TrimLinkEnd(const dtPolyRef* a_path, int a_count) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    while (a_count > 1 && dtStatusSucceed(Mesh->getTileAndPolyByRef(a_path[a_count - 1], &tile, &poly)) &&
           poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        --a_count;
    return a_count;
}

std::vector<Vec3> NavMesh::Data::Corners(const Vec3& a_from, const Vec3& a_to, const dtPolyRef* a_path,
                                         int a_count) const
{
    std::vector<float> points(static_cast<std::size_t>(k_maxPathPolygons + 2) * 3);
    // Stays 0 if Detour fails, which gives an empty list.
    int count = 0;
    Query->findStraightPath(ToDetour(a_from), ToDetour(a_to), a_path, a_count, points.data(), nullptr, nullptr, &count,
                            k_maxPathPolygons + 2);
    std::vector<Vec3> corners;
    for (int i = 0; i < count; ++i)
        corners.push_back(FromDetour(&points[static_cast<std::size_t>(i) * 3]));
    return corners;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vec3& a_point, float a_maxDistance,
                                                  NavAreaMask a_areaMask) const
{
    // Written as a negated test so that a NaN distance is refused too; one bad coordinate spoils
    // the sum.
    if (!(a_maxDistance >= 0.0f) || !std::isfinite(a_point.x + a_point.y + a_point.z))
        return std::nullopt;
    // Detour searches a box; the answer must also lie within the sphere.
    const float reach = std::isfinite(a_maxDistance) ? a_maxDistance : k_floatMax;
    const float extents[3] = {reach, reach, reach};
    const dtQueryFilter filter = m_data->Filter(a_areaMask);
    dtPolyRef ref = 0;
    Vec3 nearest{0.0f};
    if (dtStatusFailed(m_data->Query->findNearestPoly(ToDetour(a_point), extents, &filter, &ref, &nearest.x)) || !ref)
        return std::nullopt;
    // With a reach of 1, a point 0.9 away on both x and z is inside the box but 1.27 away.
    const float distance = glm::distance(a_point, nearest);
    if (distance > a_maxDistance)
        return std::nullopt;
    return NavMeshHit{nearest, distance};
}

NavPath NavMesh::CalculatePath(const Vec3& a_from, const Vec3& a_to, NavAreaMask a_areaMask) const
{
    NavPath path;
    const dtQueryFilter filter = m_data->Filter(a_areaMask);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    const dtNavMeshQuery& query = *m_data->Query;
    query.findNearestPoly(ToDetour(a_from), k_pathSearchExtents.data(), &filter, &startRef, &start.x);
    query.findNearestPoly(ToDetour(a_to), k_pathSearchExtents.data(), &filter, &endRef, &end.x);
    if (!startRef || !endRef)
        return path;
    std::vector<dtPolyRef> polys(k_maxPathPolygons);
    int count = 0;
    const dtStatus status =
        query.findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(), &count, k_maxPathPolygons);
    if (dtStatusFailed(status) || count == 0)
        return path;
    count = m_data->TrimLinkEnd(polys.data(), count);
    // A path longer than the buffer is cut short without the partial flag, so the last polygon is
    // compared with the goal's as well.
    const bool partial =
        dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[static_cast<std::size_t>(count - 1)] != endRef;
    // The goal lies off the last polygon reached, so the end moves to that polygon's nearest point
    // before the corners are made.
    if (partial)
        query.closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], &end.x, &end.x, nullptr);
    path.Status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    path.Corners = m_data->Corners(start, end, polys.data(), count);
    return path;
}
} // namespace Engine
