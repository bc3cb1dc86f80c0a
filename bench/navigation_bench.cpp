// Navigation costs of a level: building its mesh once, a path across it, and a frame of a crowd
// of passers-by walking between far points.

#include <benchmark/benchmark.h>

#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

namespace
{
using namespace Engine;

// A 60 m floor with a grid of 100 turned boxes, 6 m apart.
NavGeometry Level()
{
    NavGeometry geometry;
    geometry.AddBox({{0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}});
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            geometry.AddBox({{x * 6.0f - 27.0f, 1.0f, z * 6.0f - 27.0f},
                             {1.5f, 2.0f, 3.0f},
                             YawRotation(static_cast<float>((x * 13 + z * 29) % 90))});
    return geometry;
}

void BuildMesh(benchmark::State& a_state)
{
    const NavGeometry geometry = Level();
    for (auto _ : a_state)
        benchmark::DoNotOptimize(NavMesh::Build(geometry));
}
BENCHMARK(BuildMesh)->Unit(benchmark::kMillisecond);

void PathAcross(benchmark::State& a_state)
{
    const auto mesh = NavMesh::Build(Level());
    for (auto _ : a_state)
        benchmark::DoNotOptimize(mesh->CalculatePath({-29.0f, 0.0f, -29.0f}, {29.0f, 0.0f, 29.0f}));
}
BENCHMARK(PathAcross)->Unit(benchmark::kMicrosecond);

// Frames of a crowd of 30, each agent sent to the far side once it arrives.
void CrowdFrame(benchmark::State& a_state)
{
    Runtime runtime{RuntimeOptions{true}};
    NavigationScene navigation{runtime};
    navigation.SetMesh(NavMesh::Build(Level()));
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 30; ++i)
    {
        Object& object = runtime.GetWorld().CreateObject();
        object.GetTransform().SetPosition({(i % 6) * 9.0f - 24.0f, 0.0f, (i / 6) * 9.0f - 21.0f});
        agents.push_back(&object.AddComponent<NavAgent>());
    }
    for (auto _ : a_state)
    {
        for (NavAgent* agent : agents)
            if (agent->RemainingDistance() <= 0.1f)
                agent->SetDestination(-agent->Position());
        runtime.RunFrame();
    }
}
BENCHMARK(CrowdFrame)->Unit(benchmark::kMicrosecond);
} // namespace
