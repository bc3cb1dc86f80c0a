// Building a mesh: the geometry is voxelised, the walkable voxels grouped into regions, traced
// into polygons and handed to Detour with the links.

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_data.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
constexpr unsigned short k_walkableFlag = 1; // the poly flag that area mask bit 0 selects
constexpr int k_maxVertsPerPoly = 6;
constexpr int k_maxLinkAreas = 63;             // Detour's area ids run to 63; 0 is the ground
constexpr double k_maxCells = 4096.0 * 4096.0; // about 16 million columns, a few hundred megabytes at most

// Frees each Recast object however the build ends.
struct RecastParts
{
    // This struct owns all five objects through raw pointers, and a copy would free them twice;
    // the build steps therefore take it by reference.
    rcHeightfield* Solid = rcAllocHeightfield();
    rcCompactHeightfield* Compact = rcAllocCompactHeightfield();
    rcContourSet* Contours = rcAllocContourSet();
    rcPolyMesh* Polys = rcAllocPolyMesh();
    rcPolyMeshDetail* Detail = rcAllocPolyMeshDetail();

    ~RecastParts()
    {
        rcFreeHeightField(Solid);
        rcFreeCompactHeightfield(Compact);
        rcFreeContourSet(Contours);
        rcFreePolyMesh(Polys);
        rcFreePolyMeshDetail(Detail);
    }
};

// The bits of a corner's index choose its side on each axis: bit 0 for x, bit 1 for y, bit 2 for
// z, so corner 5 is +x, -y, +z. The face table in AddBoxTriangles depends on this numbering.
std::array<Vec3, 8> BoxCorners(const NavBox& a_box)
{
    std::array<Vec3, 8> corners;
    const Vec3 half = a_box.Size * 0.5f;
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        corners[static_cast<std::size_t>(i)] = a_box.Center + a_box.Rotation * local;
    }
    return corners;
}

// Appends the box's twelve triangles, each turned to face out of the box.
void AddBoxTriangles(const NavBox& a_box, std::vector<float>& a_verts, std::vector<int>& a_tris)
{
    // Each row walks round the edge of one face, in the order -x, +x, -y, +y, -z, +z. Because the
    // corners follow the edge, cutting from the first to the third gives two triangles that cover
    // the face.
    static constexpr int k_faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                          {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const auto corners = BoxCorners(a_box);
    // Read before the corners are appended: the table counts from the box's own first vertex,
    // which comes after all those already in the list.
    const int base = static_cast<int>(a_verts.size() / 3);
    for (const Vec3& corner : corners)
        a_verts.insert(a_verts.end(), {corner.x, corner.y, corner.z});
    for (const auto& face : k_faces)
    {
        for (const auto& tri :
             {std::array<int, 3>{face[0], face[1], face[2]}, std::array<int, 3>{face[0], face[2], face[3]}})
        {
            const Vec3& a = corners[static_cast<std::size_t>(tri[0])];
            const Vec3& b = corners[static_cast<std::size_t>(tri[1])];
            const Vec3& c = corners[static_cast<std::size_t>(tri[2])];
            const Vec3 normal = glm::cross(b - a, c - a);
            // Recast judges slope by the direction of the normal, so a top wound the wrong way
            // would not be walkable. In an unrotated box the top's first triangle, 2, 3, 7, has a
            // normal pointing down into the box, so it is stored as 2, 7, 3. Comparing with the
            // centre also works when a negative size mirrors the corners.
            const bool outward = glm::dot(normal, (a + b + c) / 3.0f - a_box.Center) >= 0.0f;
            a_tris.insert(a_tris.end(),
                          {base + tri[0], base + (outward ? tri[1] : tri[2]), base + (outward ? tri[2] : tri[1])});
        }
    }
}

// The box's outline seen from above, as a convex polygon (gift wrapping over its corners).
std::vector<float> Footprint(const NavBox& a_box)
{
    const auto corners = BoxCorners(a_box);
    std::vector<Vec2> points;
    for (const Vec3& corner : corners)
        points.emplace_back(corner.x, corner.z);
    // The hull is built from points in order of x, then z, which Vec2 holds as y. The forward pass
    // makes one side of the outline and the pass over the reversed list makes the other.
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull;
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::size_t start = hull.size();
        for (const Vec2& point : points)
        {
            // Drops the last point while it does not make a strict turn towards the new one. The
            // equals case also removes points on a straight edge and duplicates: an upright box
            // gives eight points in four equal pairs, and four remain.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), point) <= 0.0f)
                hull.pop_back();
            hull.push_back(point);
        }
        // The last point of a pass is the first of the next, so it is dropped here to appear once
        // in the outline.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    std::vector<float> verts;
    // The height is left at 0 because Recast tests only x and z against the outline; the caller
    // passes the height range separately.
    for (const Vec2& point : hull)
        verts.insert(verts.end(), {point.x, 0.0f, point.y});
    return verts;
}

bool Finite(const Vec3& a_v) { return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z); }

// Runs before anything else in the build, since the later steps index the vertices and size the
// grid without checks of their own. The first problem found is logged and ends the check.
bool CheckGeometry(const NavGeometry& a_geometry, const NavMeshSettings& a_settings)
{
    // Each limit is stated as what must hold, and a comparison with NaN is false, so a setting
    // that is NaN is refused as well.
    const bool settingsOk = a_settings.AgentRadius >= 0.0f && a_settings.AgentHeight > 0.0f &&
                            a_settings.MaxClimb >= 0.0f && a_settings.MaxSlope >= 0.0f && a_settings.MaxSlope < 90.0f &&
                            a_settings.CellSize > 0.0f && a_settings.CellHeight > 0.0f;
    if (!settingsOk)
    {
        Log::Error("Navigation mesh: settings out of range (sizes must be positive, the slope below 90 degrees)");
        return false;
    }
    if (a_geometry.Triangles.size() % 3 != 0)
    {
        Log::Error("Navigation mesh: {} triangle indices is not a whole number of triangles",
                   a_geometry.Triangles.size());
        return false;
    }
    for (const std::uint32_t index : a_geometry.Triangles)
        if (index >= a_geometry.Vertices.size())
        {
            Log::Error("Navigation mesh: triangle index {} past the {} vertices", index, a_geometry.Vertices.size());
            return false;
        }
    const bool finite = std::all_of(a_geometry.Vertices.begin(), a_geometry.Vertices.end(), Finite) &&
                        std::all_of(a_geometry.Boxes.begin(), a_geometry.Boxes.end(),
                                    [](const NavBox& a_box) { return Finite(a_box.Center) && Finite(a_box.Size); }) &&
                        std::all_of(a_geometry.Links.begin(), a_geometry.Links.end(),
                                    [](const NavLink& a_link) { return Finite(a_link.Start) && Finite(a_link.End); });
    if (!finite)
    {
        Log::Error("Navigation mesh: geometry holds values that are not numbers");
        return false;
    }
    // Vertices that no triangle uses do not count as geometry. Links alone are not enough either,
    // as they have no surface to join.
    if (a_geometry.Triangles.empty() && a_geometry.Boxes.empty())
    {
        Log::Error("Navigation mesh: no geometry to build from");
        return false;
    }
    return true;
}

// Voxelises the geometry into a compact heightfield with the insides of boxes taken out.
bool Voxelise(rcContext& a_ctx, const NavGeometry& a_geometry, const rcConfig& a_config, RecastParts& a_parts)
{
    std::vector<float> verts;
    std::vector<int> tris;
    // The geometry's own vertices go in first so that its triangle indices hold as they are; the
    // boxes' vertices follow and are offset by AddBoxTriangles.
    for (const Vec3& v : a_geometry.Vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    for (const std::uint32_t index : a_geometry.Triangles)
        tris.push_back(static_cast<int>(index));
    for (const NavBox& box : a_geometry.Boxes)
        AddBoxTriangles(box, verts, tris);

    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    rcHeightfield& solid = *a_parts.Solid;
    if (!rcCreateHeightfield(&a_ctx, solid, a_config.width, a_config.height, a_config.bmin, a_config.bmax, a_config.cs,
                             a_config.ch))
        return false;
    // Recast marks the triangles within the slope limit and leaves the rest untouched, so all must
    // start as not walkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&a_ctx, a_config.walkableSlopeAngle, verts.data(), vertCount, tris.data(), triCount,
                            areas.data());
    if (!rcRasterizeTriangles(&a_ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, solid,
                              a_config.walkableClimb))
        return false;
    // This filter comes first because it makes spans walkable again, such as a kerb no higher than
    // the climb beside walkable ground. The next two only take spans away, at ledges and under low
    // ceilings; run before it, their work could be partly undone.
    rcFilterLowHangingWalkableObstacles(&a_ctx, a_config.walkableClimb, solid);
    rcFilterLedgeSpans(&a_ctx, a_config.walkableHeight, a_config.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&a_ctx, a_config.walkableHeight, solid);
    if (!rcBuildCompactHeightfield(&a_ctx, a_config.walkableHeight, a_config.walkableClimb, solid, *a_parts.Compact))
        return false;

    // A box is rasterised as its surfaces only, so the floor inside it would read as open space
    // with headroom. Everything from a climb below the box to just under its top is taken out.
    for (const NavBox& box : a_geometry.Boxes)
    {
        const auto corners = BoxCorners(box);
        float bottom = k_infinity;
        float top = -k_infinity;
        for (const Vec3& corner : corners)
        {
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
        const std::vector<float> outline = Footprint(box);
        // For an upright box from 0 to 1 m with the default settings, the range runs from 0 - 8 *
        // 0.05 = -0.4 to 1 - 2 * 0.05 = 0.9, so the surface on top is left walkable.
        rcMarkConvexPolyArea(&a_ctx, outline.data(), static_cast<int>(outline.size() / 3),
                             bottom - a_config.walkableClimb * a_config.ch, top - 2.0f * a_config.ch, RC_NULL_AREA,
                             *a_parts.Compact);
    }
    return true;
}

// Each step reads what the one before it wrote, and the chain stops at the first that fails.
// Erosion must follow the removal of box insides in Voxelise, so that the surface also draws back
// from the boxes' sides, and must come before the distance field that the regions grow from.
bool BuildPolygons(rcContext& a_ctx, const rcConfig& a_config, RecastParts& a_parts)
{
    rcCompactHeightfield& compact = *a_parts.Compact;
    return rcErodeWalkableArea(&a_ctx, a_config.walkableRadius, compact) && rcBuildDistanceField(&a_ctx, compact) &&
           rcBuildRegions(&a_ctx, compact, 0, a_config.minRegionArea, a_config.mergeRegionArea) &&
           rcBuildContours(&a_ctx, compact, a_config.maxSimplificationError, a_config.maxEdgeLen, *a_parts.Contours) &&
           rcBuildPolyMesh(&a_ctx, *a_parts.Contours, a_config.maxVertsPerPoly, *a_parts.Polys) &&
           rcBuildPolyMeshDetail(&a_ctx, *a_parts.Polys, compact, a_config.detailSampleDist,
                                 a_config.detailSampleMaxError, *a_parts.Detail);
}

// Turns metres into whole cells and fits the grid round the geometry. Expects geometry that has
// passed CheckGeometry: with no points the bounds would stay inside out.
rcConfig MakeConfig(const NavGeometry& a_geometry, const NavMeshSettings& a_settings)
{
    rcConfig config{};
    config.cs = a_settings.CellSize;
    config.ch = a_settings.CellHeight;
    config.walkableSlopeAngle = a_settings.MaxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through a
    // tighter place or up a higher step than asked. The defaults give 40 cells of height, 8 of
    // climb and 5 of radius.
    config.walkableHeight = static_cast<int>(std::ceil(a_settings.AgentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(a_settings.MaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(a_settings.AgentRadius / config.cs));
    // Edges along the border are split at about 12 m, which is 120 cells at the default cell size.
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Region areas are counted in cells. At 0.1 m a cell, an isolated region under 64 cells, or
    // 0.64 square metres, is dropped, and one under 400 cells, or 4 square metres, is merged with
    // a neighbour where possible.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = k_maxVertsPerPoly;
    config.detailSampleDist = config.cs * 6.0f;
    config.detailSampleMaxError = config.ch;

    // The bounds start inside out, so the first point sets both.
    Vec3 low{k_infinity};
    Vec3 high{-k_infinity};
    const auto widen = [&](const Vec3& a_point)
    {
        low = glm::min(low, a_point);
        high = glm::max(high, a_point);
    };
    for (const Vec3& v : a_geometry.Vertices)
        widen(v);
    for (const NavBox& box : a_geometry.Boxes)
        for (const Vec3& corner : BoxCorners(box))
            widen(corner);
    // A cell of margin keeps the grid at least two cells across, and headroom over the top. The
    // floor of the grid lies half a cell off the cell heights, so that a surface at a whole number
    // of cells is voxelised the same whatever the rounding.
    low -= Vec3{config.cs, 0.0f, config.cs};
    // With the lowest point at 0 and cells of 0.05 m, the grid's floor is at (0 - 1.5) * 0.05 =
    // -0.075, which puts that point in the middle of a cell.
    low.y = (std::floor(low.y / config.ch) - 1.5f) * config.ch;
    high += Vec3{config.cs, a_settings.AgentHeight, config.cs};
    std::copy_n(&low.x, 3, config.bmin);
    std::copy_n(&high.x, 3, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    return config;
}

// One area per distinct link cost, so that the filter can price each crossing.
unsigned char LinkArea(std::vector<float>& a_costs, float a_cost)
{
    // Starts at 1 because area 0 belongs to the ground. Link costs 2, 3, 2 get areas 1, 2, 1 and
    // leave the list as 1, 2, 3; a link of cost 1 also gets an area of its own.
    for (std::size_t i = 1; i < a_costs.size(); ++i)
        if (a_costs[i] == a_cost)
            return static_cast<unsigned char>(i);
    // The list is full at 64 entries, the ground and 63 link costs. The search above runs first,
    // so a cost already listed still finds its area then; a new one falls back to the ground's
    // area, whose cost is 1.
    if (a_costs.size() > k_maxLinkAreas)
    {
        Log::Warning("Navigation mesh: more than {} distinct link costs; link cost {} counts as 1", k_maxLinkAreas,
                     a_cost);
        return 0;
    }
    a_costs.push_back(a_cost);
    return static_cast<unsigned char>(a_costs.size() - 1);
}
} // namespace

// Runs on every early return of Build as well. Either pointer may still be null then, which
// Detour's free functions accept.
NavMesh::Data::~Data()
{
    dtFreeNavMeshQuery(Query);
    dtFreeNavMesh(Mesh);
}

// Checks the input, builds polygons with Recast, packs them and the links into one Detour tile,
// then reads back which links took hold. Every failure is logged where it is found and returns
// null, with the owners on the stack releasing what was made so far.
std::shared_ptr<NavMesh> NavMesh::Build(const NavGeometry& a_geometry, const NavMeshSettings& a_settings)
{
    if (!CheckGeometry(a_geometry, a_settings))
        return nullptr;
    rcContext ctx(false);
    const rcConfig config = MakeConfig(a_geometry, a_settings);
    // Multiplied as doubles because the product could overflow an int. A level 400 m square at 0.1
    // m gives about 4002 by 4002 cells, 16.0 million, and passes; one 420 m square gives about
    // 17.7 million and is refused. The check stands before Voxelise, which allocates the grid.
    if (static_cast<double>(config.width) * config.height > k_maxCells)
    {
        Log::Error("Navigation mesh: {} by {} cells is too large; use a larger cell size", config.width, config.height);
        return nullptr;
    }
    RecastParts parts;
    if (!Voxelise(ctx, a_geometry, config, parts) || !BuildPolygons(ctx, config, parts))
    {
        Log::Error("Navigation mesh: the build ran out of room ({} by {} cells)", config.width, config.height);
        return nullptr;
    }
    rcPolyMesh& polys = *parts.Polys;
    if (polys.npolys == 0)
    {
        Log::Error("Navigation mesh: the geometry has no walkable surface");
        return nullptr;
    }
    for (int i = 0; i < polys.npolys; ++i)
    {
        // Detour skips a polygon that shares no flag with the filter, so each needs one set. The
        // area is reset because Recast marks walkable ground as 63, an id that LinkArea may give
        // to a link, while the ground's cost sits at index 0.
        polys.flags[i] = k_walkableFlag;
        polys.areas[i] = 0;
    }

    auto data = std::make_unique<Data>();
    data->Settings = a_settings;
    // The ground's cost must be in place before the first call to LinkArea, which hands out
    // indices from the length of this list.
    data->LinkCosts = {1.0f};
    std::vector<float> linkVerts;
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned int> linkIds;
    for (std::size_t i = 0; i < a_geometry.Links.size(); ++i)
    {
        const NavLink& link = a_geometry.Links[i];
        // Zero, negative and NaN modifiers all count as 1.
        const float cost = link.CostModifier > 0.0f ? link.CostModifier : 1.0f;
        linkVerts.insert(linkVerts.end(),
                         {link.Start.x, link.Start.y, link.Start.z, link.End.x, link.End.y, link.End.z});
        // The surface stops an agent radius short of walls and drops, so a link end placed at an
        // edge has to reach back to it. The default radius gives 1 m; with a radius of 0 the
        // search still spans two cells.
        linkRadii.push_back(std::max(2.0f * a_settings.AgentRadius, 2.0f * a_settings.CellSize));
        linkFlags.push_back(k_walkableFlag);
        linkAreas.push_back(LinkArea(data->LinkCosts, cost));
        linkDirs.push_back(link.Bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        // The link's index in the geometry, read back below as userId. Detour can store fewer
        // connections than it is given, so their order alone would not tell which link is which.
        linkIds.push_back(static_cast<unsigned int>(i));
    }

    // The parameters only point at the arrays of the Recast parts and the link vectors. These must
    // stay alive and unchanged until dtCreateNavMeshData has copied them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = polys.verts;
    params.vertCount = polys.nverts;
    params.polys = polys.polys;
    params.polyAreas = polys.areas;
    params.polyFlags = polys.flags;
    params.polyCount = polys.npolys;
    params.nvp = polys.nvp;
    params.detailMeshes = parts.Detail->meshes;
    params.detailVerts = parts.Detail->verts;
    params.detailVertsCount = parts.Detail->nverts;
    params.detailTris = parts.Detail->tris;
    params.detailTriCount = parts.Detail->ntris;
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRadii.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDirs.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(linkIds.size());
    params.walkableHeight = a_settings.AgentHeight;
    params.walkableRadius = a_settings.AgentRadius;
    params.walkableClimb = a_settings.MaxClimb;
    std::copy_n(polys.bmin, 3, params.bmin);
    std::copy_n(polys.bmax, 3, params.bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    // A flat surface's voxels reach up to the next cell height above it; with the grid's floor set
    // half a cell off, that is half a cell, and the mesh is lowered by it.
    const float lift = 0.5f * config.ch;
    // Polygon vertices are stored as cell counts from the lower bound, so moving the bounds moves
    // them. Detail vertices are world positions and have to be lowered one by one by the same
    // amount, 0.025 m at the default cell height.
    params.bmin[1] -= lift;
    params.bmax[1] -= lift;
    for (int i = 0; i < parts.Detail->nverts; ++i)
        parts.Detail->verts[i * 3 + 1] -= lift;
    params.buildBvTree = true;

    unsigned char* meshData = nullptr;
    int meshSize = 0;
    if (!dtCreateNavMeshData(&params, &meshData, &meshSize))
    {
        Log::Error("Navigation mesh: {} polygons are too many for one mesh", polys.npolys);
        return nullptr;
    }
    data->Mesh = dtAllocNavMesh();
    data->Query = dtAllocNavMeshQuery();
    // On success the mesh owns the block and frees it with its tile. On failure ownership stays
    // here, hence the dtFree in this branch alone.
    if (dtStatusFailed(data->Mesh->init(meshData, meshSize, DT_TILE_FREE_DATA)))
    {
        dtFree(meshData);
        Log::Error("Navigation mesh: Detour refused the mesh");
        return nullptr;
    }
    if (dtStatusFailed(data->Query->init(data->Mesh, k_maxQueryNodes)))
    {
        Log::Error("Navigation mesh: no room for queries");
        return nullptr;
    }
    data->PolygonCount = polys.npolys;

    // Keep the links that joined the surface at both ends they need, with their ends as joined.
    const dtNavMesh& mesh = *data->Mesh;
    // The whole mesh is a single tile, so tile 0 holds all the polygons and connections.
    const dtMeshTile* tile = mesh.getTile(0);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        const dtOffMeshConnection& connection = tile->offMeshCons[i];
        const dtPoly& poly = tile->polys[connection.poly];
        bool startJoined = false;
        bool endJoined = false;
        // Detour gives a connection's polygon a link with edge 0 where its start met the surface
        // and one with edge 1 where its end did. A one-way link has both too, so this test holds
        // for either kind.
        for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
            (tile->links[l].edge == 0 ? startJoined : endJoined) = true;
        const NavLink& given = a_geometry.Links[connection.userId];
        if (!startJoined || !endJoined)
        {
            Log::Warning("Navigation mesh: link {} from ({}, {}, {}) finds no surface at one end and is left out",
                         connection.userId, given.Start.x, given.Start.y, given.Start.z);
            continue;
        }
        // Copying the given link keeps its direction and cost modifier; only the ends change, to
        // the points on the surface where Detour moved them.
        NavLink joined = given;
        joined.Start = FromDetour(&tile->verts[poly.verts[0] * 3]);
        joined.End = FromDetour(&tile->verts[poly.verts[1] * 3]);
        data->Links.push_back(joined);
    }
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(data)));
}
} // namespace Engine
