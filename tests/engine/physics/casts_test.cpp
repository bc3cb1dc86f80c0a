#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine
{
namespace
{
// Reference distances come from sphere tracing each primitive's signed distance field: a method that
// shares nothing with the collision library's.
float BoxDistance(const Vec3& a_local, const Vec3& a_half)
{
    const Vec3 q = glm::abs(a_local) - a_half;
    return glm::length(glm::max(q, Vec3{0.0f})) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
}

float CapsuleDistance(const Vec3& a_local, float a_radius, float a_height)
{
    const float half = std::max(a_height * 0.5f - a_radius, 0.0f);
    return glm::length(a_local - Vec3{0.0f, std::clamp(a_local.y, -half, half), 0.0f}) - a_radius;
}

struct Solid
{
    ColliderShape ShapeValue;
    Vec3 Position;
    Quat Rotation;

    float Distance(const Vec3& a_world) const
    {
        const Vec3 local = glm::inverse(Rotation) * (a_world - Position);
        if (const auto* box = std::get_if<BoxShape>(&ShapeValue))
            return BoxDistance(local, box->HalfExtents);
        if (const auto* sphere = std::get_if<SphereShape>(&ShapeValue))
            return glm::length(local) - sphere->Radius;
        const auto& capsule = std::get<CapsuleShape>(ShapeValue);
        return CapsuleDistance(local, capsule.Radius, capsule.Height);
    }
};

// Distance along a_direction at which a sphere of a_radius first touches the solid; negative for none.
double TracedDistance(const Solid& a_solid, const Vec3& a_origin, const Vec3& a_direction, float a_radius, float a_max)
{
    double t = 0.0;
    for (int i = 0; i < 10000 && t <= a_max; ++i)
    {
        const double gap = a_solid.Distance(a_origin + a_direction * static_cast<float>(t)) - a_radius;
        if (gap < 1e-6)
            return t;
        t += gap;
    }
    return -1.0;
}

std::vector<Vec3> SpreadDirections(int a_count)
{
    std::vector<Vec3> directions;
    const float golden = k_pi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < a_count; ++i)
    {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(a_count);
        const float ring = std::sqrt(1.0f - y * y);
        directions.push_back({std::cos(golden * i) * ring, y, std::sin(golden * i) * ring});
    }
    return directions;
}

TEST(PhysicsCasts, HandWorkedDistances)
{
    PhysicsWorld world;
    // A 2 x 1 x 4 box at (0, 0.5, 10), a sphere of radius 1 at (5, 1, 0), a capsule 2 m tall of
    // radius 0.5 at (-5, 1, 0), and the same box turned 45 degrees about up at (0, 0.5, -10).
    world.AddCollider({BoxShape{{1.0f, 0.5f, 2.0f}}, {}, {0.0f, 0.5f, 10.0f}});
    world.AddCollider({SphereShape{1.0f}, {}, {5.0f, 1.0f, 0.0f}});
    world.AddCollider({CapsuleShape{0.5f, 2.0f}, {}, {-5.0f, 1.0f, 0.0f}});
    world.AddCollider({BoxShape{{1.0f, 0.5f, 2.0f}}, {}, {0.0f, 0.5f, -10.0f}, YawRotation(45.0f)});

    struct Case
    {
        const char* Name;
        Vec3 Origin, Direction;
        float Radius, Expected;
    };
    const Case cases[] = {
        {"ray onto the box's near face", {0, 0.5f, 0}, k_forward, 0.0f, 8.0f},
        {"ray down onto the box's top", {0.5f, 5, 9}, -k_up, 0.0f, 4.0f},
        {"sphere onto the box's near face", {0, 0.5f, 0}, k_forward, 0.25f, 7.75f},
        {"sphere onto the box's top edge", {0, 1.25f, 0}, k_forward, 0.5f, 8.0f - std::sqrt(0.25f - 0.0625f)},
        {"ray onto the sphere", {0, 1, 0}, k_right, 0.0f, 4.0f},
        {"sphere onto the sphere", {0, 1, 0}, k_right, 0.5f, 3.5f},
        {"ray onto the capsule's side", {0, 1, 0}, -k_right, 0.0f, 4.5f},
        {"ray onto the capsule's cap", {-5, 5, 0}, -k_up, 0.0f, 3.0f},
        {"sphere onto the capsule's cap", {-5, 5, 0}, -k_up, 0.5f, 2.5f},
        // Along z through the turned box: the faces |x| = 1 are met at 1 / sin 45 from its centre.
        {"ray onto the turned box", {0, 0.5f, -4}, -k_forward, 0.0f, 6.0f - std::sqrt(2.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::optional<RaycastHit> hit = c.Radius > 0.0f ? world.SphereCast(c.Origin, c.Radius, c.Direction, 50.0f)
                                                              : world.Raycast(c.Origin, c.Direction, 50.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->Distance, c.Expected, 0.005f);
    }
}

// Every primitive, turned several ways, cast at from all round, by rays and by spheres.
TEST(PhysicsCasts, DistancesMatchTheAnalyticAnswerFromEveryDirection)
{
    const Solid solids[] = {
        {BoxShape{{1.0f, 0.5f, 2.0f}}, {0.3f, 1.0f, -0.2f}, QuatIdentity()},
        {BoxShape{{1.0f, 0.5f, 2.0f}}, {0.3f, 1.0f, -0.2f}, Euler(30.0f, 45.0f, 10.0f)},
        {BoxShape{{0.2f, 1.5f, 0.6f}}, {-1.0f, 0.0f, 2.0f}, Euler(0.0f, 0.0f, 60.0f)},
        {SphereShape{0.75f}, {1.0f, 2.0f, 3.0f}, Euler(10.0f, 20.0f, 30.0f)},
        {CapsuleShape{0.4f, 2.0f}, {0.0f, 1.0f, 0.0f}, QuatIdentity()},
        {CapsuleShape{0.4f, 2.0f}, {0.0f, 1.0f, 0.0f}, Euler(90.0f, 30.0f, 0.0f)},
        {CapsuleShape{0.3f, 1.8f}, {2.0f, -1.0f, 1.0f}, Euler(45.0f, 0.0f, 45.0f)},
    };
    const std::vector<Vec3> directions = SpreadDirections(40);
    const float radii[] = {0.0f, 0.1f, 0.3f};
    const Vec3 offsets[] = {Vec3{0.0f}, Vec3{0.15f, -0.1f, 0.2f}};

    double worst = 0.0;
    int compared = 0;
    for (const Solid& solid : solids)
    {
        SCOPED_TRACE(testing::Message() << "solid " << (&solid - solids));
        PhysicsWorld world;
        world.AddCollider({solid.ShapeValue, {}, solid.Position, solid.Rotation});
        for (const Vec3& direction : directions)
            for (float radius : radii)
                for (const Vec3& offset : offsets)
                {
                    const Vec3 origin = solid.Position + offset - direction * 6.0f;
                    const double expected = TracedDistance(solid, origin, direction, radius, 20.0f);
                    const std::optional<RaycastHit> hit = radius > 0.0f
                                                              ? world.SphereCast(origin, radius, direction, 20.0f)
                                                              : world.Raycast(origin, direction, 20.0f);
                    SCOPED_TRACE(testing::Message() << "direction " << direction.x << " " << direction.y << " "
                                                    << direction.z << " radius " << radius);
                    ASSERT_EQ(hit.has_value(), expected >= 0.0);
                    if (!hit)
                        continue;
                    const double error = std::abs(hit->Distance - expected);
                    worst = std::max(worst, error);
                    ++compared;
                    EXPECT_LT(error, 0.001);
                    // The point lies on the surface, the normal faces the cast and points out of it.
                    EXPECT_NEAR(solid.Distance(hit->Point), 0.0f, 0.005f);
                    EXPECT_LE(glm::dot(hit->Normal, direction), 1e-4f);
                    const Vec3 centre = origin + direction * hit->Distance;
                    if (radius > 0.0f)
                    {
                        EXPECT_GT(glm::dot(hit->Normal, glm::normalize(centre - hit->Point)), 0.99f);
                    }
                }
    }
    RecordProperty("WorstCastErrorMillimetres", std::to_string(worst * 1000.0));
    std::printf("casts compared: %d, worst distance error: %.4f mm\n", compared, worst * 1000.0);
    EXPECT_GT(compared, 1000);
}
} // namespace
} // namespace Engine

namespace Engine
{
namespace
{
// Three walls across the z axis at 2, 4 and 6 m: a solid on layer 0, a trigger on layer 1, a solid on
// layer 3.
struct Corridor : testing::Test
{
    PhysicsWorld World;
    ColliderId Near = World.AddCollider({BoxShape{{2, 2, 0.1f}}, {}, {0, 0, 2}, QuatIdentity(), 0});
    ColliderId Trigger = World.AddCollider({BoxShape{{2, 2, 0.1f}}, {}, {0, 0, 4}, QuatIdentity(), 1, true});
    ColliderId Far = World.AddCollider({BoxShape{{2, 2, 0.1f}}, {}, {0, 0, 6}, QuatIdentity(), 3});

    std::vector<ColliderId> Ids(const std::vector<RaycastHit>& a_hits) const
    {
        std::vector<ColliderId> ids;
        for (const RaycastHit& hit : a_hits)
            ids.push_back(hit.Collider);
        return ids;
    }
};

TEST_F(Corridor, LayerMasksAndTriggersChooseWhatACastSees)
{
    struct Case
    {
        const char* Name;
        LayerMask Mask;
        QueryTriggers Triggers;
        std::vector<ColliderId> Expected;
    };
    const Case cases[] = {
        {"everything", k_allLayers, QueryTriggers::Collide, {Near, Trigger, Far}},
        {"triggers ignored", k_allLayers, QueryTriggers::Ignore, {Near, Far}},
        {"layer 0 only", LayerBit(0), QueryTriggers::Collide, {Near}},
        {"layers 1 and 3", LayerBit(1) | LayerBit(3), QueryTriggers::Collide, {Trigger, Far}},
        {"layers 1 and 3 without triggers", LayerBit(1) | LayerBit(3), QueryTriggers::Ignore, {Far}},
        {"no layer", 0, QueryTriggers::Collide, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (float radius : {0.0f, 0.25f})
        {
            const std::vector<RaycastHit> hits =
                radius > 0.0f ? World.SphereCastAll({0, 0, 0}, radius, k_forward, 10.0f, c.Mask, c.Triggers)
                              : World.RaycastAll({0, 0, 0}, k_forward, 10.0f, c.Mask, c.Triggers);
            EXPECT_EQ(Ids(hits), c.Expected);
            const std::optional<RaycastHit> first =
                radius > 0.0f ? World.SphereCast({0, 0, 0}, radius, k_forward, 10.0f, c.Mask, c.Triggers)
                              : World.Raycast({0, 0, 0}, k_forward, 10.0f, c.Mask, c.Triggers);
            ASSERT_EQ(first.has_value(), !c.Expected.empty());
            if (first)
            {
                EXPECT_EQ(first->Collider, c.Expected.front());
            }
        }
    }
}

TEST_F(Corridor, AllHitsComeNearestFirstWithTheirOwnDistances)
{
    const std::vector<RaycastHit> hits = World.RaycastAll({0, 1, 0}, k_forward, 10.0f, k_allLayers);
    ASSERT_EQ(hits.size(), 3u);
    const float expected[] = {1.9f, 3.9f, 5.9f};
    for (std::size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_NEAR(hits[i].Distance, expected[i], 0.005f);
        EXPECT_NEAR(hits[i].Point.z, expected[i], 0.005f);
        EXPECT_NEAR(hits[i].Normal.z, -1.0f, 1e-3f);
    }
    // Cast the other way, the order turns round.
    EXPECT_EQ(Ids(World.RaycastAll({0, 1, 8}, -k_forward, 10.0f, k_allLayers)), (std::vector{Far, Trigger, Near}));
    // A cast that stops short of a wall does not find it.
    EXPECT_EQ(Ids(World.RaycastAll({0, 1, 0}, k_forward, 3.0f, k_allLayers)), (std::vector{Near}));
}

TEST_F(Corridor, ACastIgnoresWhatItStartsInside)
{
    // From inside the near wall, rays and spheres see only what lies ahead.
    EXPECT_EQ(Ids(World.RaycastAll({0, 0, 2}, k_forward, 10.0f, k_allLayers)), (std::vector{Trigger, Far}));
    EXPECT_EQ(World.Raycast({0, 0, 2}, k_forward, 10.0f, k_allLayers)->Collider, Trigger);
    // A sphere whose start overlaps the wall ignores it too, even though its centre is outside.
    EXPECT_EQ(World.SphereCast({0, 0, 1.8f}, 0.3f, k_forward, 10.0f, k_allLayers)->Collider, Trigger);
    // Starting just clear of it, the wall is met at once.
    const std::optional<RaycastHit> clear = World.SphereCast({0, 0, 1.6f}, 0.25f, k_forward, 10.0f, k_allLayers);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->Collider, Near);
    EXPECT_NEAR(clear->Distance, 0.05f, 0.005f);
    // Inside a wall and casting backwards out of it: nothing behind.
    EXPECT_FALSE(World.Raycast({0, 0, 2}, -k_forward, 10.0f, k_allLayers).has_value());
    EXPECT_FALSE(World.RaycastCollider(Near, {0, 0, 2}, k_forward, 10.0f).has_value());
}

TEST_F(Corridor, DisabledAndRemovedCollidersAreNotFound)
{
    World.SetEnabled(Near, false);
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers)->Collider, Trigger);
    EXPECT_FALSE(World.RaycastCollider(Near, {0, 0, 0}, k_forward, 10.0f).has_value());
    World.SetEnabled(Near, true);
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers)->Collider, Near);

    World.RemoveCollider(Near);
    EXPECT_FALSE(World.Contains(Near));
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers)->Collider, Trigger);
    // A new collider may reuse the slot; the old id still names nothing.
    const ColliderId reused = World.AddCollider({SphereShape{0.5f}, {}, {0, 0, 1}});
    EXPECT_EQ(reused.Index, Near.Index);
    EXPECT_NE(reused, Near);
    EXPECT_FALSE(World.RaycastCollider(Near, {0, 0, 0}, k_forward, 10.0f).has_value());
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers)->Collider, reused);
}

TEST_F(Corridor, IgnoreRaycastLayerIsLeftOutOfTheDefaultLayers)
{
    World.SetLayer(Near, k_ignoreRaycastLayer);
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f)->Collider, Trigger);
    EXPECT_EQ(World.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers)->Collider, Near);
}

TEST(PhysicsCasts, OneColliderAlone)
{
    PhysicsWorld world;
    const ColliderId box = world.AddCollider({BoxShape{{1, 0.5f, 1}}, {}, {0, 0.5f, 5}, YawRotation(30.0f)});
    const ColliderId trigger = world.AddCollider({SphereShape{1.0f}, {}, {0, 0, 3}, QuatIdentity(), 1, true});
    const ColliderId capsule = world.AddCollider({CapsuleShape{0.5f, 3.0f}, {}, {0, 1.5f, 8}});

    // The sphere trigger stands in front of the box; a ray against the box alone passes it by.
    const std::optional<RaycastHit> top = world.RaycastCollider(box, {0, 5, 5}, -k_up, 10.0f);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->Collider, box);
    EXPECT_NEAR(top->Distance, 4.0f, 0.005f);
    EXPECT_NEAR(world.RaycastCollider(box, {0, 0.5f, 0}, k_forward, 10.0f)->Distance,
                5.0f - 1.0f / std::cos(30.0f * k_degToRad), 0.005f);
    // Triggers answer too, and a capsule exactly.
    EXPECT_NEAR(world.RaycastCollider(trigger, {0, 0, 0}, k_forward, 10.0f)->Distance, 2.0f, 0.005f);
    EXPECT_NEAR(world.RaycastCollider(capsule, {0, 2.5f, 0}, k_forward, 10.0f)->Distance, 7.5f, 1e-4f);
    EXPECT_NEAR(world.RaycastCollider(capsule, {0, 10, 8}, -k_up, 20.0f)->Distance, 7.0f, 1e-4f);
    // Too short, pointing away, or with no direction: no hit.
    EXPECT_FALSE(world.RaycastCollider(box, {0, 0.5f, 0}, k_forward, 3.0f).has_value());
    EXPECT_FALSE(world.RaycastCollider(box, {0, 0.5f, 0}, -k_forward, 10.0f).has_value());
    EXPECT_FALSE(world.RaycastCollider(box, {0, 0.5f, 0}, Vec3{0.0f}, 10.0f).has_value());
}

TEST(PhysicsCasts, WorldBounds)
{
    PhysicsWorld world;
    struct Case
    {
        const char* Name;
        ColliderDesc Desc;
        Vec3 Min, Max;
    };
    const float diagonal = std::sqrt(2.0f); // a 2 x 2 square turned 45 degrees
    const Case cases[] = {
        {"box", {BoxShape{{1, 0.5f, 2}}, {}, {1, 2, 3}}, {0, 1.5f, 1}, {2, 2.5f, 5}},
        {"turned box",
         {BoxShape{{1, 1, 1}}, {}, {0, 0, 0}, YawRotation(45.0f)},
         {-diagonal, -1, -diagonal},
         {diagonal, 1, diagonal}},
        {"box with a centre offset",
         {BoxShape{{1, 1, 1}}, {0, 1, 0}, {0, 0, 0}, Euler(90.0f, 0.0f, 0.0f)},
         {-1, -1, 0},
         {1, 1, 2}},
        {"sphere", {SphereShape{0.5f}, {}, {0, 1, 0}}, {-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"capsule", {CapsuleShape{0.5f, 2.0f}, {}, {0, 1, 0}}, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
        {"lying capsule",
         {CapsuleShape{0.5f, 2.0f}, {}, {0, 1, 0}, Euler(0.0f, 0.0f, 90.0f)},
         {-1, 0.5f, -0.5f},
         {1, 1.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Bounds bounds = world.WorldBounds(world.AddCollider(c.Desc));
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.Min[axis], c.Min[axis], 1e-3f);
            EXPECT_NEAR(bounds.Max[axis], c.Max[axis], 1e-3f);
        }
    }
}

TEST(PhysicsCasts, MeshesAreHitFromEitherSide)
{
    PhysicsWorld world;
    // A ramp of two triangles rising 1 m over 2 m of z, 4 m wide.
    MeshShape ramp{{{-2, 0, 0}, {2, 0, 0}, {2, 1, 2}, {-2, 1, 2}}, {0, 1, 2, 0, 2, 3}};
    const ColliderId mesh = world.AddCollider({ramp, {}, {0, 0, 0}});
    const std::optional<RaycastHit> down = world.Raycast({0.5f, 5, 1}, -k_up, 10.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->Collider, mesh);
    EXPECT_NEAR(down->Distance, 4.5f, 0.005f);
    EXPECT_NEAR(down->Normal.y, 2.0f / std::sqrt(5.0f), 1e-3f);
    const std::optional<RaycastHit> up = world.Raycast({0.5f, -5, 1}, k_up, 10.0f);
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(up->Distance, 5.5f, 0.005f);
    EXPECT_LT(up->Normal.y, 0.0f);
    // A sphere rolling down onto it stops where it touches the slope: its centre sits r / cos above it.
    const std::optional<RaycastHit> ball = world.SphereCast({0, 5, 1}, 0.5f, -k_up, 10.0f);
    ASSERT_TRUE(ball.has_value());
    EXPECT_NEAR(ball->Distance, 4.5f - 0.5f * std::sqrt(5.0f) / 2.0f, 0.005f);
    // One hit per collider, although the ray crosses the seam between the triangles.
    EXPECT_EQ(world.RaycastAll({0, 5, 1}, -k_up, 10.0f).size(), 1u);
    // Triangles that point at missing vertices are left out and said so.
    LogCapture log;
    world.AddCollider({MeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7}}, {}, {0, -3, 0}});
    EXPECT_EQ(log.Count(LogLevel::Warning, "1 triangles"), 1);
}
} // namespace
} // namespace Engine

namespace Engine
{
namespace
{
// Values that are not numbers come from broken arithmetic upstream; they must not reach the
// collision library, whose broadphase they would corrupt.
TEST(PhysicsInputs, NumbersThatAreNotNumbersChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsWorld world;
    const ColliderId box = world.AddCollider({BoxShape{{1, 1, 1}}, {}, {0, 0, 5}});
    LogCapture log;
    world.SetPose(box, {nan, 0, 0}, QuatIdentity());
    EXPECT_EQ(world.Position(box), Vec3(0, 0, 5));
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a number"), 1);
    // A rotation of all zeros (the vector library's default) is taken as no rotation.
    world.SetPose(box, {0, 0, 5}, Quat{0, 0, 0, 0});
    EXPECT_NEAR(world.Raycast({0, 0, 0}, k_forward, 10.0f)->Distance, 4.0f, 0.005f);

    EXPECT_FALSE(world.Raycast({0, 0, 0}, {nan, 0, 1}, 10.0f).has_value());
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, k_forward, 10.0f).has_value());
    EXPECT_FALSE(world.Raycast({0, 0, 0}, k_forward, nan).has_value());
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, nan, k_forward, 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, -1.0f, k_forward, 10.0f).has_value());
    // An endless cast still ends.
    EXPECT_NEAR(world.Raycast({0, 0, 0}, k_forward, k_infinity)->Distance, 4.0f, 0.005f);

    ControllerDesc desc;
    desc.Position = {0, 5, 0};
    desc.Settings.Radius = nan;
    const ColliderId controller = world.AddController(desc);
    EXPECT_EQ(world.GetControllerSettings(controller).Radius, 0.0f);
    world.Move(controller, {nan, 0, 0}, 0.02f);
    EXPECT_EQ(world.Position(controller), Vec3(0, 5, 0));
}
} // namespace
} // namespace Engine
