#include <gtest/gtest.h>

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
                    EXPECT_LT(error, 0.005);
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
