#pragma once

// A small level for the navigation tests: a 30 m floor whose top is at y = 0, a wall across the
// middle and a platform reached only by links, with a fixed-frame runtime and its navigation.

#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

namespace NavTest
{
using Engine::Vec3;

// The wall stands on x = 0 from z = -4 to 4; the platform's top is 1.5 m up, over x 8..12, z 8..12.
inline const Engine::NavBox k_floor{Vec3{0.0f, -0.5f, 0.0f}, Vec3{30.0f, 1.0f, 30.0f}};
inline const Engine::NavBox k_wall{Vec3{0.0f, 1.0f, 0.0f}, Vec3{1.0f, 2.0f, 8.0f}};
inline const Engine::NavBox k_platform{Vec3{10.0f, 0.75f, 10.0f}, Vec3{4.0f, 1.5f, 4.0f}};
inline constexpr float k_platformTop = 1.5f;

// A link from the floor beside the platform up onto it.
inline Engine::NavLink PlatformLink(bool a_bidirectional = true)
{
    return Engine::NavLink{Vec3{6.5f, 0.0f, 10.0f}, Vec3{9.0f, k_platformTop, 10.0f}, a_bidirectional, 1.0f};
}

inline Engine::NavGeometry Level(bool a_withLink = true, bool a_bidirectional = true)
{
    Engine::NavGeometry geometry;
    geometry.AddBox(k_floor);
    geometry.AddBox(k_wall);
    geometry.AddBox(k_platform);
    if (a_withLink)
        geometry.AddLink(PlatformLink(a_bidirectional));
    return geometry;
}

// Inside the wall's footprint grown by a margin, seen from above.
inline bool InWall(const Vec3& a_point, float a_margin)
{
    return std::abs(a_point.x) < 0.5f + a_margin && std::abs(a_point.z) < 4.0f + a_margin;
}

inline float Flat(const Vec3& a_a, const Vec3& a_b) { return glm::length(Engine::Vec2{a_a.x - a_b.x, a_a.z - a_b.z}); }

struct Stage
{
    explicit Stage(const Engine::NavGeometry& a_geometry = Level())
    {
        mesh = Engine::NavMesh::Build(a_geometry);
        navigation.SetMesh(mesh);
    }

    Engine::NavAgent& AddAgent(const Vec3& a_position, const std::string& a_name = "Agent")
    {
        Engine::Object& object = world.CreateObject(a_name);
        object.GetTransform().SetPosition(a_position);
        return object.AddComponent<Engine::NavAgent>();
    }

    // Runs frames until the condition holds, at most a_limit; returns the frames run.
    template <typename Condition>
    int RunUntil(Condition a_done, int a_limit = 1200)
    {
        int frames = 0;
        while (frames < a_limit && !a_done())
        {
            runtime.RunFrame();
            ++frames;
        }
        return frames;
    }

    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::World& world = runtime.GetWorld();
    Engine::NavigationScene navigation{runtime};
    std::shared_ptr<Engine::NavMesh> mesh;
};
} // namespace NavTest
