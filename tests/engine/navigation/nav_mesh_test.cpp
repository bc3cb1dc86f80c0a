/*
 * These tests check what a mesh built from the small test level, or from hand-made geometry,
 * answers when asked for the nearest surface or for a path. Fixture tests query one mesh with a
 * two-way link; the others build their own to change a link, a cost, a box or the triangles.
 * Expected values are worked out by hand from the box sizes, keeping half a metre clear of walls
 * and edges. Several queries run in table rows, each labelled so that a failure names its row.
 */
#include "engine/core/log.h"
#include "nav_test_support.h"

#include <gtest/gtest.h>

using namespace NavTest;
using Engine::NavMesh;
using Engine::NavPathStatus;

namespace
{
class NavMeshTest : public testing::Test
{
protected:
    // The test framework makes a new fixture for each test, so every test gets a freshly built
    // mesh and cannot disturb the next.
    std::shared_ptr<NavMesh> mesh = NavMesh::Build(Level());
};
} // namespace

TEST_F(NavMeshTest, BuildsTheFloorAroundSolidBoxes)
{
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->PolygonCount(), 0);
    // An assertion rather than an expectation, because the lines below index the first link.
    ASSERT_EQ(mesh->Links().size(), 1u);
    // The link's ends sit on the surfaces they join.
    EXPECT_NEAR(mesh->Links()[0].Start.y, 0.0f, 0.1f);
    EXPECT_NEAR(mesh->Links()[0].End.y, k_platformTop, 0.1f);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestSurfaceWithinReach)
{
    struct Row
    {
        const char* name;
        Vec3 point;
        float maxDistance;
        bool found;
        Vec3 expected; // when found
    };
    // Reach decides between hit and miss: x = 16 lies 1.5 m from the walkable edge at 14.5, beyond
    // a reach of 0.5 but within 3. The far-reach wall row starts at x = 0.2, not 0, so that one
    // side is clearly nearer: 0.8 m to x = 1 against 1.2 m to x = -1.
    const Row rows[] = {
        {"on the floor", {3.0f, 0.0f, 6.0f}, 0.5f, true, {3.0f, 0.0f, 6.0f}},
        {"above the floor", {3.0f, 1.0f, 6.0f}, 1.5f, true, {3.0f, 0.0f, 6.0f}},
        {"too far above", {3.0f, 1.0f, 6.0f}, 0.5f, false, {}},
        {"on the platform", {10.0f, 1.6f, 10.0f}, 0.5f, true, {10.0f, k_platformTop, 10.0f}},
        // Inside the wall there is no surface; the nearest lies a radius beyond its face.
        {"inside the wall", {0.0f, 0.0f, 0.0f}, 0.5f, false, {}},
        {"inside the wall, far reach", {0.2f, 0.0f, 0.0f}, 3.0f, true, {1.0f, 0.0f, 0.0f}},
        {"past the floor's edge", {16.0f, 0.0f, 0.0f}, 0.5f, false, {}},
        {"past the edge, far reach", {16.0f, 0.0f, 0.0f}, 3.0f, true, {14.5f, 0.0f, 0.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto hit = mesh->SamplePosition(row.point, row.maxDistance, Engine::k_walkableAreaMask);
        ASSERT_EQ(hit.has_value(), row.found);
        if (!hit)
            continue;
        EXPECT_NEAR(hit->Position.x, row.expected.x, 0.15f);
        EXPECT_NEAR(hit->Position.y, row.expected.y, 0.06f);
        EXPECT_NEAR(hit->Position.z, row.expected.z, 0.15f);
        // Measured to the position returned, not the expected one, so the tolerance can be far
        // tighter than those above. Height counts in this distance too.
        EXPECT_NEAR(hit->Distance, glm::distance(row.point, hit->Position), 1e-4f);
        EXPECT_LE(hit->Distance, row.maxDistance);
    }
}

TEST_F(NavMeshTest, SamplePositionHonoursTheAreaMaskAndRefusesBadInput)
{
    // An empty mask admits no area. The next line repeats the point and reach with all areas and
    // succeeds, so the mask alone makes the difference.
    EXPECT_FALSE(mesh->SamplePosition({3.0f, 0.0f, 6.0f}, 1.0f, 0));
    EXPECT_TRUE(mesh->SamplePosition({3.0f, 0.0f, 6.0f}, 1.0f, Engine::k_allAreasMask));
    EXPECT_FALSE(mesh->SamplePosition({3.0f, 0.0f, 6.0f}, -1.0f));
    EXPECT_FALSE(mesh->SamplePosition({std::nanf(""), 0.0f, 6.0f}, 1.0f));
}

TEST_F(NavMeshTest, PathsGoRoundTheWall)
{
    struct Row
    {
        Vec3 from;
        Vec3 to;
        float shortest; // worked out by hand round the wall's nearer end, grown by the agent radius
    };
    // Holds only for ends on opposite sides of the wall, since the fixed 2 m is the stretch from x
    // = -1 to x = 1 past its end. For (-3, 3) to (3, 3) with endZ 4.5 each leg is 2.5 m, giving
    // 2.5 + 2 + 2.5 = 7 m.
    const auto around = [](const Vec3& a, const Vec3& b, float endZ)
    {
        // Via the wall's corner at (+-1, endZ): the two legs meet there.
        const Vec3 cornerA{a.x < 0 ? -1.0f : 1.0f, 0.0f, endZ};
        const Vec3 cornerB{b.x < 0 ? -1.0f : 1.0f, 0.0f, endZ};
        return Flat(a, cornerA) + 2.0f + Flat(cornerB, b);
    };
    const Row rows[] = {
        {{-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, around({-5, 0, 0}, {5, 0, 0}, 4.5f)},
        {{-3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}, around({-3, 0, 3}, {3, 0, 3}, 4.5f)},
        {{-2.0f, 0.0f, -3.0f}, {6.0f, 0.0f, -1.0f}, around({-2, 0, -3}, {6, 0, -1}, -4.5f)},
        {{4.0f, 0.0f, 2.0f}, {-4.0f, 0.0f, 1.0f}, around({4, 0, 2}, {-4, 0, 1}, 4.5f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.from.x << "," << row.from.z << " -> " << row.to.x << "," << row.to.z);
        const Engine::NavPath path = mesh->CalculatePath(row.from, row.to);
        ASSERT_EQ(path.Status, NavPathStatus::Complete);
        // Start, at least one turn and the end; two corners would mean a straight line through the
        // wall.
        ASSERT_GE(path.Corners.size(), 3u);
        EXPECT_LT(Flat(path.Corners.front(), row.from), 0.05f);
        EXPECT_LT(Flat(path.Corners.back(), row.to), 0.05f);
        // The band allows for small deviations from the hand-worked route: 7 m accepts 6.7 to 7.5
        // m, too narrow for a detour round the far end.
        EXPECT_GT(path.Length(), row.shortest - 0.3f);
        EXPECT_LT(path.Length(), row.shortest + 0.5f);
        // Corners alone could all be clear while a leg between them cuts the wall, so points along
        // each leg are tested. The 0.3 m margin is less than the half metre of clearance, which
        // leaves room for slight corner cutting.
        for (std::size_t i = 1; i < path.Corners.size(); ++i)
            for (float t : {0.25f, 0.5f, 0.75f})
                EXPECT_FALSE(InWall(glm::mix(path.Corners[i - 1], path.Corners[i], t), 0.3f));
    }
}

TEST_F(NavMeshTest, PathsUseLinksInTheirDirection)
{
    const Vec3 ground{4.0f, 0.0f, 10.0f};
    // Over the platform's interior, 1.5 m up, so height tells an arrival on top from a stop beside
    // it.
    const Vec3 top{10.5f, k_platformTop, 10.5f};
    const Engine::NavPath up = mesh->CalculatePath(ground, top);
    ASSERT_EQ(up.Status, NavPathStatus::Complete);
    EXPECT_NEAR(up.Corners.back().y, k_platformTop, 0.06f);

    // Without a link the platform cannot be reached: the path ends at its foot.
    const auto noLink = NavMesh::Build(Level(false));
    EXPECT_EQ(noLink->CalculatePath(ground, top).Status, NavPathStatus::Partial);
    // A one-way link leads up but not down.
    const auto oneWay = NavMesh::Build(Level(true, false));
    EXPECT_EQ(oneWay->CalculatePath(ground, top).Status, NavPathStatus::Complete);
    EXPECT_EQ(oneWay->CalculatePath(top, ground).Status, NavPathStatus::Partial);
    // Off the mesh altogether there is no path.
    EXPECT_EQ(mesh->CalculatePath({40.0f, 0.0f, 0.0f}, ground).Status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, ExpensiveLinksAreWalkedRound)
{
    // Two links over the wall's middle; the cheap one is taken unless it costs a long detour's worth.
    for (const auto& [cost, viaLink] : {std::pair{1.0f, true}, std::pair{50.0f, false}})
    {
        // The platform link is left out so that the link over the wall is the only one.
        Engine::NavGeometry geometry = Level(false);
        geometry.AddLink({{-1.6f, 0.0f, 0.0f}, {1.6f, 0.0f, 0.0f}, true, cost});
        const auto built = NavMesh::Build(geometry);
        const Engine::NavPath path = built->CalculatePath({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
        ASSERT_EQ(path.Status, NavPathStatus::Complete);
        // The length shows which way was taken: straight over is 6 m, while round the wall's end
        // is about 4.9 + 2 + 4.9 = 11.8 m. The limit of 8 lies between them.
        EXPECT_EQ(path.Length() < 8.0f, viaLink) << "cost " << cost;
    }
}

TEST(NavMeshBuildTest, TurnedBoxesAreSolidAlongTheirOwnAxes)
{
    // A 4 m box turned 45 degrees: its long axis runs along (1, 0, 1).
    const Vec3 centre{-8.0f, 1.0f, -8.0f};
    Engine::NavGeometry geometry;
    geometry.AddBox(k_floor);
    geometry.AddBox({centre, {1.0f, 2.0f, 4.0f}, Engine::YawRotation(45.0f)});
    const auto mesh = NavMesh::Build(geometry);
    ASSERT_NE(mesh, nullptr);
    const Vec3 along = Engine::SafeNormalize(Vec3{1.0f, 0.0f, 1.0f});
    // Swapping x and z and negating one gives a level vector at right angles to the first, still
    // of unit length.
    const Vec3 across{along.z, 0.0f, -along.x};
    const Vec3 floor{centre.x, 0.0f, centre.z};
    // At 1.8 m the ends lie 1.27 m out in both x and z. A box left unturned would block only 1 m
    // in x, clearance included, so these points catch a rotation that is ignored.
    for (float t : {-1.8f, 0.0f, 1.8f})
        EXPECT_FALSE(mesh->SamplePosition(floor + along * t, 0.3f)) << t;
    // Within the box's upright bounds but 2 m off its axis: open floor.
    for (float side : {-2.0f, 2.0f})
        EXPECT_TRUE(mesh->SamplePosition(floor + across * side, 0.1f)) << side;
}

TEST(NavMeshBuildTest, RefusesBadGeometry)
{
    Engine::LogCapture log;
    struct Row
    {
        const char* name;
        Engine::NavGeometry geometry;
    };
    Engine::NavGeometry badIndex;
    badIndex.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    badIndex.Triangles = {0, 1, 7};
    Engine::NavGeometry partial;
    // Valid vertices are reused so that the incomplete index list is the only fault in this row.
    partial.Vertices = badIndex.Vertices;
    partial.Triangles = {0, 1};
    Engine::NavGeometry notNumbers;
    notNumbers.AddBox({Vec3{std::nanf(""), 0.0f, 0.0f}, Vec3{1.0f}});
    Engine::NavGeometry wallsOnly; // nothing walkable
    // All three corners have x = 0, so the triangle stands upright.
    wallsOnly.Vertices = {{0, 0, 0}, {0, 3, 0}, {0, 0, 3}};
    wallsOnly.Triangles = {0, 1, 2};
    Engine::NavGeometry huge; // would need billions of cells
    // Wound to face up, like the ground in the last test, so its 200 km sides are the reason for
    // refusal and not its facing.
    huge.Vertices = {{-1e5f, 0, -1e5f}, {-1e5f, 0, 1e5f}, {1e5f, 0, 1e5f}};
    huge.Triangles = {0, 1, 2};
    const Row rows[] = {{"empty", {}},
                        {"bad index", badIndex},
                        {"partial triangle", partial},
                        {"not numbers", notNumbers},
                        {"nothing walkable", wallsOnly},
                        {"too large", huge}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(NavMesh::Build(row.geometry), nullptr) << row.name;
        // Exactly one error per refusal: neither silence nor a repeated message passes.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Navigation mesh"), 1) << row.name;
        // Empties the capture so each row counts its own message; otherwise the second row would
        // find two.
        log.Drain();
    }
}

TEST(NavMeshBuildTest, TrianglesFacingUpAreWalked)
{
    // Corners clockwise seen from above face up.
    Engine::NavGeometry ground;
    ground.Vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // Both triangles keep the winding. For the first, the edges (0, 0, 10) and (10, 0, 10) have
    // the cross product (0, 100, 0), which points up.
    ground.Triangles = {0, 1, 2, 0, 2, 3};
    const auto mesh = NavMesh::Build(ground);
    ASSERT_NE(mesh, nullptr);
    const auto hit = mesh->SamplePosition({1.0f, 0.2f, 1.0f}, 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Position.y, 0.0f, 0.01f);
    // Box tops must come out at their exact height as well, here to 1 cm on both the floor and the
    // platform.
    const auto level = NavMesh::Build(Level());
    EXPECT_NEAR(level->SamplePosition({3.0f, 0.0f, 6.0f}, 1.0f)->Position.y, 0.0f, 0.01f);
    EXPECT_NEAR(level->SamplePosition({10.0f, 1.5f, 10.0f}, 1.0f)->Position.y, 1.5f, 0.01f);
}
