#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace Engine
{
namespace
{
constexpr float k_frame = 1.0f / 60.0f;
constexpr float k_runSpeed = 15.0f;
constexpr float k_radius = 0.4f;
constexpr float k_height = 1.8f;

float BoxDistance(const Vec3& a_local, const Vec3& a_half)
{
    const Vec3 q = glm::abs(a_local) - a_half;
    return glm::length(glm::max(q, Vec3{0.0f})) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
}

struct Obstacle
{
    Vec3 Center, Half;
    Quat Rotation;

    float Distance(const Vec3& a_point) const { return BoxDistance(glm::inverse(Rotation) * (a_point - Center), Half); }
};

// A floor with obstacles on it and a capsule controller 1.8 m tall of radius 0.4, its position at its
// feet. Every frame of a drive checks that the capsule is inside nothing.
struct Track
{
    PhysicsWorld World;
    std::vector<Obstacle> Obstacles;
    ColliderId Player;
    float WorstPenetration = 0.0f;

    Track() { AddBox({0, -0.5f, 0}, {60, 0.5f, 60}); }

    ColliderId AddBox(const Vec3& a_center, const Vec3& a_half, const Quat& a_rotation = QuatIdentity())
    {
        Obstacles.push_back({a_center, a_half, a_rotation});
        return World.AddCollider({BoxShape{a_half}, {}, a_center, a_rotation});
    }

    // A ramp rising along +z from the floor at z = a_start, a_angle degrees steep, 20 m wide.
    void AddRamp(float a_start, float a_angle, float a_length)
    {
        const Quat tilt = Euler(-a_angle, 0.0f, 0.0f);
        const Vec3 half{10.0f, 0.5f, a_length * 0.5f};
        // The top face's near edge lies on the floor at z = a_start.
        const Vec3 nearTopEdge{0.0f, 0.0f, a_start};
        const Vec3 center = nearTopEdge - tilt * Vec3{0.0f, half.y, -half.z};
        AddBox(center, half, tilt);
    }

    ControllerSettings Settings() const
    {
        ControllerSettings settings;
        settings.Radius = k_radius;
        settings.Height = k_height;
        settings.Center = {0.0f, k_height * 0.5f, 0.0f};
        settings.StepOffset = 0.3f;
        settings.SlopeLimit = 45.0f;
        settings.SkinWidth = 0.01f;
        return settings;
    }

    void Spawn(const Vec3& a_feet, const ControllerSettings& a_settings)
    {
        if (Player)
            World.RemoveCollider(Player);
        Player = World.AddController({a_feet, a_settings});
        WorstPenetration = 0.0f;
        Settle();
    }
    void Spawn(const Vec3& a_feet) { Spawn(a_feet, Settings()); }

    Vec3 Feet() const { return World.Position(Player); }

    // How deep the capsule reaches into the deepest obstacle, metres (0 when clear).
    float Penetration() const
    {
        const ControllerSettings settings = World.GetControllerSettings(Player);
        const float half = settings.Height * 0.5f - settings.Radius;
        const Vec3 middle = Feet() + settings.Center;
        float worst = 0.0f;
        for (const Obstacle& obstacle : Obstacles)
        {
            if (glm::length(middle - obstacle.Center) > glm::length(obstacle.Half) + half + settings.Radius + 0.1f)
                continue; // too far to touch
            // Distance to a convex box along the capsule's segment is convex: a ternary search finds it.
            float low = -half, high = half;
            for (int i = 0; i < 40; ++i)
            {
                const float a = low + (high - low) / 3.0f, b = high - (high - low) / 3.0f;
                if (obstacle.Distance(middle + k_up * a) < obstacle.Distance(middle + k_up * b))
                    high = b;
                else
                    low = a;
            }
            worst = std::max(worst, settings.Radius - obstacle.Distance(middle + k_up * low));
        }
        return worst;
    }

    float m_fallSpeed = 0.0f;
    float FrameTime = k_frame; // seconds

    // One frame of running: horizontal speed plus gravity, pressed down while grounded.
    void Frame(const Vec3& a_velocity)
    {
        m_fallSpeed = World.IsGrounded(Player) ? -2.0f : m_fallSpeed - 9.81f * FrameTime;
        World.Move(Player, a_velocity * FrameTime + k_up * (m_fallSpeed * FrameTime), FrameTime);
        WorstPenetration = std::max(WorstPenetration, Penetration());
    }

    void Drive(const Vec3& a_velocity, int a_frames, const std::function<void(int)>& a_check = {})
    {
        for (int i = 0; i < a_frames; ++i)
        {
            Frame(a_velocity);
            if (a_check)
                a_check(i);
        }
    }

    void Settle() { Drive(Vec3{0.0f}, 30); }
};

struct Course : testing::Test, Track
{
};

Vec3 Heading(float a_yaw) { return YawRotation(a_yaw) * k_forward; }

TEST_F(Course, StandsGroundedOnTheFloorWithoutVelocity)
{
    Spawn({0, 0.5f, 0});
    EXPECT_TRUE(World.IsGrounded(Player));
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(World.ControllerVelocity(Player)), 0.0f, 1e-3f);
    EXPECT_EQ(World.LastCollisionFlags(Player), CollidedBelow);
    // Running, the velocity is the move over the frame.
    Frame(k_forward * 6.0f);
    EXPECT_NEAR(World.ControllerVelocity(Player).z, 6.0f, 0.01f);
    EXPECT_NEAR(World.ControllerVelocity(Player).y, 0.0f, 0.01f);
    EXPECT_TRUE(World.IsGrounded(Player));
}

TEST_F(Course, FallsUngroundedAndLands)
{
    Spawn({0, 0, 0});
    World.SetPose(Player, {0, 3, 0}, QuatIdentity());
    World.Move(Player, {0, -0.05f, 0}, k_frame);
    EXPECT_FALSE(World.IsGrounded(Player));
    EXPECT_NEAR(World.ControllerVelocity(Player).y, -3.0f, 1e-3f);
    EXPECT_EQ(World.LastCollisionFlags(Player), CollidedNone);
    Drive(Vec3{0.0f}, 60);
    EXPECT_TRUE(World.IsGrounded(Player));
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
    EXPECT_EQ(WorstPenetration, 0.0f);
}

// Walls met head on and at a slant: the controller never gets into them and, unless it runs
// straight at one, keeps going along it.
// Walls met head on and at a slant, at 60 and at 20 frames a second: the controller never gets into
// them and, unless it runs straight at one, keeps going along it.
TEST_F(Course, SlidesAlongWallsAndAFenceFromEveryAngle)
{
    struct Case
    {
        const char* Name;
        float Thickness, Height, Yaw, FrameTime;
    };
    const Case cases[] = {
        {"wall", 1.0f, 3.0f, 0.0f, k_frame},
        {"fence 15 cm thick", 0.15f, 1.2f, 0.0f, k_frame},
        {"fence 15 cm thick, turned", 0.15f, 1.2f, 35.0f, k_frame},
        {"fence 15 cm thick at 20 frames a second", 0.15f, 1.2f, 0.0f, 0.05f},
        {"wall turned, at 20 frames a second", 0.5f, 3.0f, -20.0f, 0.05f},
    };
    for (const Case& c : cases)
    {
        // The wall's near face passes 3 m ahead of the start, across the direction c.Yaw.
        const Quat turn = YawRotation(c.Yaw);
        const ColliderId wall = AddBox(turn * Vec3{0, 0, 3.0f + c.Thickness * 0.5f} + Vec3{0, c.Height * 0.5f, 0},
                                       {30, c.Height * 0.5f, c.Thickness * 0.5f}, turn);
        FrameTime = c.FrameTime;
        const int frames = static_cast<int>(1.5f / c.FrameTime);
        for (float approach = -80.0f; approach <= 80.0f; approach += 5.0f)
        {
            SCOPED_TRACE(testing::Message() << c.Name << " met at " << approach << " degrees");
            Spawn({0, 0, 0});
            const Vec3 heading = turn * Heading(approach);
            int framesAgainst = 0;
            Drive(heading * k_runSpeed, frames,
                  [&](int)
                  {
                      const Vec3 local = glm::inverse(turn) * Feet();
                      EXPECT_LT(local.z, 3.0f - k_radius + 0.002f) << "passed into the wall";
                      framesAgainst += (World.LastCollisionFlags(Player) & CollidedSides) ? 1 : 0;
                  });
            EXPECT_LT(WorstPenetration, 0.002f);
            EXPECT_GT(framesAgainst, 0);
            EXPECT_TRUE(World.IsGrounded(Player));
            // Along the wall it keeps the part of its speed that runs parallel to it.
            const float along = (glm::inverse(turn) * Feet()).x;
            const float expected = Heading(approach).x * k_runSpeed * frames * c.FrameTime;
            if (std::abs(approach) >= 10.0f)
            {
                EXPECT_GT(std::abs(along), std::abs(expected) * 0.9f) << "stuck on the wall";
                EXPECT_EQ(along > 0.0f, expected > 0.0f);
            }
        }
        World.RemoveCollider(wall);
        Obstacles.pop_back();
    }
}

TEST_F(Course, InsideCornersStopItAndItLeavesFreely)
{
    // Two walls meeting at a right angle around (0, 0, 3): one across z, one across x.
    AddBox({-10, 1.5f, 3.5f}, {10, 1.5f, 0.5f});
    AddBox({0.5f, 1.5f, -7}, {0.5f, 1.5f, 10.5f});
    for (float yaw = -80.0f; yaw <= 170.0f; yaw += 10.0f)
    {
        SCOPED_TRACE(testing::Message() << "heading " << yaw);
        Spawn({-2, 0, 1});
        Drive(Heading(yaw) * k_runSpeed, 60,
              [&](int)
              {
                  EXPECT_LT(Feet().z, 3.0f - k_radius + 0.002f);
                  EXPECT_LT(Feet().x, 0.0f - k_radius + 0.002f);
              });
        EXPECT_LT(WorstPenetration, 0.002f);
        // Running back out is not hindered.
        const Vec3 before = Feet();
        Drive(Heading(225.0f) * k_runSpeed, 10);
        EXPECT_NEAR(glm::length(Feet() - before), k_runSpeed * 10 * k_frame, 0.05f) << "stuck in the corner";
    }
}

TEST_F(Course, RoundsOutsideCornersOfAPillar)
{
    AddBox({0, 1.5f, 4}, {1, 1.5f, 1}, YawRotation(20.0f));
    for (float x = -1.6f; x <= 1.6f; x += 0.2f)
    {
        SCOPED_TRACE(testing::Message() << "offset " << x);
        Spawn({x, 0, 0});
        Drive(k_forward * k_runSpeed, 60);
        EXPECT_LT(WorstPenetration, 0.002f);
        // Past the pillar or pressed against its face, but never inside or behind it.
        const bool past = Feet().z > 6.0f;
        const bool blocked = World.LastCollisionFlags(Player) & CollidedSides;
        EXPECT_TRUE(past || blocked);
    }
}

// Steps from the floor and from a platform 2.5 m up, at 60 and at 20 frames a second.
TEST_F(Course, ClimbsStepsWithinTheStepOffsetOnly)
{
    struct Case
    {
        const char* Name;
        float Height, Depth;
        bool Climbs;
    };
    const Case cases[] = {
        {"kerb", 0.1f, 4.0f, true},           {"rail 15 cm high and thick", 0.15f, 0.15f, true},
        {"step", 0.28f, 4.0f, true},          {"ledge above the step offset", 0.35f, 4.0f, false},
        {"knee-high box", 0.5f, 4.0f, false},
    };
    const float platform = 2.5f;
    AddBox({0, platform * 0.5f, -20}, {30, platform * 0.5f, 30});
    for (const float base : {0.0f, platform})
        for (const Case& c : cases)
        {
            const float z = base > 0.0f ? -8.0f : 16.0f; // the step's near face, 3 m ahead of the start
            const ColliderId step =
                AddBox({0, base + c.Height * 0.5f, z + c.Depth * 0.5f}, {30, c.Height * 0.5f, c.Depth * 0.5f});
            for (const float frameTime : {k_frame, 0.05f})
                for (float yaw = -60.0f; yaw <= 60.0f; yaw += 15.0f)
                {
                    SCOPED_TRACE(testing::Message() << c.Name << " from " << base << " m at " << yaw
                                                    << " degrees, frames of " << frameTime << " s");
                    FrameTime = frameTime;
                    Spawn({0, base, z - 3.0f});
                    float highest = base;
                    Drive(Heading(yaw) * k_runSpeed, static_cast<int>(0.5f / frameTime),
                          [&](int) { highest = std::max(highest, Feet().y); });
                    EXPECT_LT(WorstPenetration, 0.002f);
                    if (c.Climbs)
                    {
                        EXPECT_GT(Feet().z, z + 0.2f) << "did not get over";
                        EXPECT_NEAR(highest, base + c.Height, 0.03f);
                        EXPECT_TRUE(World.IsGrounded(Player));
                    }
                    else
                    {
                        EXPECT_LT(Feet().z, z - k_radius + 0.002f);
                        EXPECT_LT(highest, base + 0.02f);
                    }
                }
            World.RemoveCollider(step);
            Obstacles.pop_back();
        }
}

// Kept pushing into a box above the step offset, the capsule stays against it (or slides along
// it) and never goes back the way it came, whatever the capsule's size.
TEST_F(Course, PushingIntoWhatItCannotClimbNeverThrowsItBack)
{
    const float face = 8.0f;
    for (const float height : {0.35f, 0.5f, 1.1f, 1.6f})
    {
        const ColliderId box = AddBox({0, height * 0.5f, face + 0.4f}, {30, height * 0.5f, 0.4f});
        for (const float radius : {0.3f, k_radius})
            for (const float yaw : {0.0f, 30.0f})
            {
                SCOPED_TRACE(testing::Message() << height << " m high, radius " << radius << ", " << yaw << " degrees");
                ControllerSettings settings = Settings();
                settings.Radius = radius;
                Spawn({0, 0, face - 1.5f}, settings);
                const Vec3 heading = Heading(yaw);
                float worstBack = 0.0f;
                Vec3 last = Feet();
                Drive(heading * 5.0f, 60,
                      [&](int)
                      {
                          worstBack = std::min(worstBack, glm::dot(Feet() - last, heading));
                          last = Feet();
                          EXPECT_TRUE(World.IsGrounded(Player));
                      });
                EXPECT_GT(worstBack, -0.002f);
                EXPECT_NEAR(Feet().z, face - radius - 0.01f, 0.01f);
                EXPECT_LT(WorstPenetration, 0.002f);
            }
        World.RemoveCollider(box);
        Obstacles.pop_back();
    }
}

// Ramps 8 m long met head on and at a slant, at running and at sprinting speed.
TEST_F(Course, WalksUpWalkableSlopesAndNotUpSteepOnes)
{
    struct Case
    {
        float Angle;
        bool Climbs;
    };
    for (const Case c : {Case{20.0f, true}, Case{40.0f, true}, Case{55.0f, false}, Case{70.0f, false}})
        for (const float yaw : {0.0f, 35.0f})
            for (const float speed : {6.0f, k_runSpeed})
            {
                SCOPED_TRACE(testing::Message() << c.Angle << " degrees met at " << yaw << " at " << speed << " m/s");
                Track course;
                course.AddRamp(3.0f, c.Angle, 8.0f);
                course.Spawn({0, 0, 0});
                // Up to the top edge, the ramp's own height over the run there, and no further.
                const float top = 8.0f * std::sin(c.Angle * k_degToRad);
                float highest = 0.0f;
                int groundedOnRamp = 0;
                course.Drive(Heading(yaw) * speed, static_cast<int>(9.0f / speed / k_frame),
                             [&](int)
                             {
                                 highest = std::max(highest, course.Feet().y);
                                 groundedOnRamp += course.World.IsGrounded(course.Player) && course.Feet().y > 0.1f;
                             });
                EXPECT_LT(course.WorstPenetration, 0.002f);
                if (c.Climbs)
                {
                    EXPECT_GT(highest, 0.5f);
                    EXPECT_LT(highest, top + 0.02f);
                    EXPECT_GT(groundedOnRamp, 0);
                }
                else
                    EXPECT_LT(highest, 0.35f);
            }
}

TEST_F(Course, KeepsToTheGroundRunningDownASlope)
{
    // A 30 degree ramp whose top is a platform the controller starts on, running down it.
    AddRamp(3.0f, 30.0f, 6.0f);
    const float top = 6.0f * std::sin(30.0f * k_degToRad);
    const float topZ = 3.0f + 6.0f * std::cos(30.0f * k_degToRad);
    AddBox({0, top * 0.5f, topZ + 5.0f}, {10, top * 0.5f, 5.0f});
    Spawn({0, top + 0.1f, topZ + 3.0f});
    ASSERT_TRUE(World.IsGrounded(Player));
    int airborne = 0;
    Drive(-k_forward * 8.0f, 75, [&](int) { airborne += World.IsGrounded(Player) ? 0 : 1; });
    EXPECT_EQ(airborne, 0);
    EXPECT_LT(Feet().z, 3.0f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
}

TEST_F(Course, SlidesOffASteepSlopeWithoutFooting)
{
    AddRamp(3.0f, 60.0f, 6.0f);
    // Dropped onto the steep face, it finds no footing and ends on the floor in front of the ramp.
    Spawn({0, 0, 0});
    World.SetPose(Player, {0, 2.0f, 3.0f + 2.0f / std::tan(60.0f * k_degToRad) + 0.3f}, QuatIdentity());
    int grounded = 0;
    Drive(Vec3{0.0f}, 120, [&](int) { grounded += World.IsGrounded(Player) && Feet().y > 0.1f ? 1 : 0; });
    EXPECT_EQ(grounded, 0);
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
    EXPECT_LT(Feet().z, 3.0f);
    EXPECT_LT(WorstPenetration, 0.002f);
}

TEST_F(Course, StopsUnderACeiling)
{
    AddBox({0, 2.5f, 0}, {5, 0.25f, 5});
    Spawn({0, 0, 0});
    const CollisionFlags flags = World.Move(Player, k_up * 1.0f, k_frame);
    EXPECT_TRUE(flags & CollidedAbove);
    EXPECT_NEAR(Feet().y, 2.25f - k_height, 0.02f);
    EXPECT_LT(Penetration(), 0.002f);
}

TEST_F(Course, RecoversFromOverlapWhenAsked)
{
    AddBox({0, 1, 2}, {2, 1, 0.5f});
    Spawn({0, 0, 0});
    // Placed 0.2 m into the box's near face.
    World.SetPose(Player, {0, 0, 1.5f - k_radius + 0.2f}, QuatIdentity());
    World.Move(Player, Vec3{0.0f}, k_frame);
    EXPECT_LT(Penetration(), 0.001f);
    EXPECT_LT(Feet().z, 1.5f - k_radius);

    // Without recovery it stays where it was put, and can still walk out.
    ControllerSettings settings = Settings();
    settings.EnableOverlapRecovery = false;
    Spawn({0, 0, 0}, settings);
    World.SetPose(Player, {0, 0, 1.5f - k_radius + 0.2f}, QuatIdentity());
    World.Move(Player, Vec3{0.0f}, k_frame);
    EXPECT_NEAR(Penetration(), 0.2f, 0.01f);
    // Running on into the box takes it no deeper; along the box it goes freely.
    Drive(k_forward * k_runSpeed, 10);
    EXPECT_NEAR(Penetration(), 0.2f, 0.01f);
    Drive(Heading(80.0f) * k_runSpeed, 10);
    EXPECT_GT(Feet().x, 2.0f);
    EXPECT_LT(Penetration(), 0.21f);
    Drive(-k_forward * 3.0f, 10);
    EXPECT_LT(Feet().z, 1.5f - k_radius);
}

TEST_F(Course, OtherControllersBlockUnlessTheyDetectNoCollisions)
{
    ControllerSettings other = Settings();
    const ColliderId blocker = World.AddController({{0, 0, 3}, other});
    Spawn({0, 0, 0});
    Drive(k_forward * 5.0f, 40);
    EXPECT_NEAR(Feet().z, 3.0f - 2 * k_radius - 0.01f, 0.02f);

    other.DetectCollisions = false;
    World.SetControllerSettings(blocker, other);
    Drive(k_forward * 5.0f, 40);
    EXPECT_GT(Feet().z, 4.0f);
}

TEST_F(Course, SimpleMoveAppliesItsOwnGravity)
{
    Spawn({0, 0, 0});
    World.SetPose(Player, {0, 2, 0}, QuatIdentity());
    // Not grounded: two steps of gravity, ignoring the vertical part of the speed.
    World.SetControllerSettings(Player, Settings());
    World.Move(Player, Vec3{0.0f}, k_frame); // no ground within reach: airborne
    ASSERT_FALSE(World.IsGrounded(Player));
    EXPECT_FALSE(World.SimpleMove(Player, {3, 50, 0}, 0.02f));
    EXPECT_NEAR(World.ControllerVelocity(Player).y, -9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(World.ControllerVelocity(Player).x, 3.0f, 1e-3f);
    World.SimpleMove(Player, {3, 0, 0}, 0.02f);
    EXPECT_NEAR(World.ControllerVelocity(Player).y, -2.0f * 9.81f * 0.02f, 1e-3f);
    for (int i = 0; i < 100 && !World.IsGrounded(Player); ++i)
        World.SimpleMove(Player, Vec3{0.0f}, 0.02f);
    EXPECT_TRUE(World.SimpleMove(Player, Vec3{0.0f}, 0.02f));
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
}

TEST_F(Course, ADisabledControllerDoesNotMove)
{
    Spawn({0, 0, 0});
    World.SetEnabled(Player, false);
    EXPECT_EQ(World.Move(Player, k_forward, k_frame), CollidedNone);
    EXPECT_EQ(Feet(), Vec3(0.0f, Feet().y, 0.0f));
    EXPECT_FALSE(World.Raycast({0, 1, -3}, k_forward, 10.0f).has_value() &&
                 World.Raycast({0, 1, -3}, k_forward, 10.0f)->Collider == Player);
    World.SetEnabled(Player, true);
    EXPECT_EQ(World.Raycast({0, 1, -3}, k_forward, 10.0f)->Collider, Player);
}
} // namespace
} // namespace Engine

namespace Engine
{
namespace
{
// Level geometry as triangles: a floor and a wall of no thickness at all, which only sweeps can
// stop, and a ramp.
TEST(CourseMesh, TrianglesStopAndCarryTheController)
{
    PhysicsWorld world;
    MeshShape level;
    level.Vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}, // floor
                      {-60, 0, 3},   {60, 0, 3},   {60, 3, 3},  {-60, 3, 3}}; // wall across z = 3
    level.Indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7};
    world.AddCollider({level});

    ControllerDesc desc;
    desc.Settings.Radius = k_radius;
    desc.Settings.Height = k_height;
    desc.Settings.Center = {0, k_height * 0.5f, 0};
    for (float yaw = -75.0f; yaw <= 75.0f; yaw += 15.0f)
    {
        SCOPED_TRACE(testing::Message() << "at " << yaw << " degrees");
        const ColliderId player = world.AddController(desc);
        float fall = 0.0f;
        for (int i = 0; i < 90; ++i)
        {
            fall = world.IsGrounded(player) ? -2.0f : fall - 9.81f * k_frame;
            world.Move(player, (Heading(yaw) * k_runSpeed + k_up * fall) * k_frame, k_frame);
            ASSERT_LT(world.Position(player).z, 3.0f - k_radius + 0.002f) << "through the wall";
            ASSERT_GT(world.Position(player).y, -0.002f) << "through the floor";
        }
        EXPECT_TRUE(world.IsGrounded(player));
        // Along the wall it keeps the part of its speed that runs parallel to it.
        EXPECT_GE(std::abs(world.Position(player).x), 0.9f * std::abs(Heading(yaw).x) * k_runSpeed * 1.5f);
        world.RemoveCollider(player);
    }
}
} // namespace
} // namespace Engine

namespace Engine
{
namespace
{
// A yard of boxes of every size, turned every way, some thin as fences and some low as steps, run
// through in changing directions at 15 m/s with uneven frames: the capsule never enters one. The
// seeds are yards that once wedged it between two boxes or a box and a wall.
class ClutteredYard : public testing::TestWithParam<unsigned>, public Track
{
};

TEST_P(ClutteredYard, NeverEntersAnything)
{
    std::mt19937 random(GetParam());
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 120; ++i)
    {
        const Vec3 half{0.05f + unit(random) * 1.5f, 0.05f + unit(random) * 1.2f, 0.05f + unit(random) * 1.5f};
        const Vec3 at{unit(random) * 40.0f - 20.0f, half.y * (unit(random) < 0.2f ? 0.5f : 1.0f),
                      unit(random) * 40.0f - 20.0f};
        if (glm::length(Vec3{at.x, 0, at.z}) < 2.5f)
            continue; // keep the start clear
        const Quat turn = unit(random) < 0.3f ? Euler(unit(random) * 30.0f, unit(random) * 360.0f, unit(random) * 30.0f)
                                              : YawRotation(unit(random) * 360.0f);
        AddBox(at, half, turn);
    }
    // Walls round the yard.
    for (const float side : {-1.0f, 1.0f})
    {
        AddBox({side * 22.0f, 2, 0}, {0.5f, 2, 22});
        AddBox({0, 2, side * 22.0f}, {22, 2, 0.5f});
    }
    Spawn({0, 0, 0});
    float yaw = 0.0f;
    float travelled = 0.0f;
    for (int leg = 0; leg < 60; ++leg)
    {
        yaw += 60.0f + unit(random) * 240.0f;
        for (int i = 0; i < 30; ++i)
        {
            FrameTime = 1.0f / (20.0f + unit(random) * 100.0f);
            const Vec3 before = Feet();
            Frame(Heading(yaw) * k_runSpeed);
            travelled += glm::length(Feet() - before);
            ASSERT_LT(Penetration(), 0.002f) << "leg " << leg << " frame " << i;
        }
    }
    // It got around rather than stopping at the first thing it met.
    EXPECT_GT(travelled, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClutteredYard, testing::Values(7u, 10u, 33u, 90u));
} // namespace
} // namespace Engine
