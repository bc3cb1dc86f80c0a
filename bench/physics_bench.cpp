// The casts and moves of one character's frame: the parkour check makes about a dozen sphere casts,
// the controller one move. A level holds a few hundred boxes.

#include <benchmark/benchmark.h>

#include "engine/physics/physics_world.h"

#include <cmath>

namespace
{
using namespace Engine;

// A floor and a grid of 400 boxes of mixed heights and turns, 3 m apart.
void BuildLevel(PhysicsWorld& a_world)
{
    a_world.AddCollider({BoxShape{{100, 0.5f, 100}}, {}, {0, -0.5f, 0}});
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
        {
            const float height = 0.2f + 0.15f * static_cast<float>((x * 7 + z * 3) % 10);
            a_world.AddCollider({BoxShape{{0.5f, height * 0.5f, 0.5f}},
                                 {},
                                 {x * 3.0f - 30.0f, height * 0.5f, z * 3.0f - 30.0f},
                                 YawRotation(static_cast<float>((x * 13 + z * 29) % 90))});
        }
}

void SphereCasts(benchmark::State& a_state)
{
    PhysicsWorld world;
    BuildLevel(world);
    int i = 0;
    for (auto _ : a_state)
    {
        const float yaw = static_cast<float>(i++ % 360);
        benchmark::DoNotOptimize(world.SphereCast({1.5f, 0.45f, 1.5f}, 0.2f, YawRotation(yaw) * k_forward, 3.25f,
                                                  k_allLayers, QueryTriggers::Ignore));
    }
}
BENCHMARK(SphereCasts);

void Raycasts(benchmark::State& a_state)
{
    PhysicsWorld world;
    BuildLevel(world);
    int i = 0;
    for (auto _ : a_state)
    {
        const float yaw = static_cast<float>(i++ % 360);
        benchmark::DoNotOptimize(world.Raycast({1.5f, 0.5f, 1.5f}, YawRotation(yaw) * k_forward, 10.0f));
    }
}
BENCHMARK(Raycasts);

// A controller running at 15 m/s across the level, one move per frame of 1/60 s.
void ControllerRun(benchmark::State& a_state)
{
    PhysicsWorld world;
    BuildLevel(world);
    ControllerDesc desc;
    desc.Settings.Radius = 0.4f;
    desc.Settings.Height = 1.8f;
    desc.Settings.Center = {0, 0.9f, 0};
    desc.Position = {1.5f, 0, 1.5f};
    const ColliderId player = world.AddController(desc);
    int i = 0;
    for (auto _ : a_state)
    {
        const float yaw = static_cast<float>((i++ / 120) * 47 % 360);
        const Vec3 motion = YawRotation(yaw) * k_forward * (15.0f / 60.0f) + Vec3{0, -2.0f / 60.0f, 0};
        benchmark::DoNotOptimize(world.Move(player, motion, 1.0f / 60.0f));
        if (glm::length(world.Position(player)) > 40.0f)
            world.SetPose(player, {1.5f, 0, 1.5f}, QuatIdentity());
    }
}
BENCHMARK(ControllerRun);
} // namespace
