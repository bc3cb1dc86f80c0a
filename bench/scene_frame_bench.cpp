// The cost of the frame loop itself: one frame over many components, routines and tweens.

#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

namespace
{
struct Spinner : Engine::Component
{
    float angle = 0.0f;
    // The component does next to nothing itself, so the time measured is mostly the loop's cost of
    // reaching it.
    void Update() override { angle += 1.0f; }
};

Engine::Routine Pulse()
{
    // Never returns, so each routine stays alive and has one resumption to do per frame.
    for (;;)
        co_await Engine::NextFrame();
}

void SceneFrame(benchmark::State& a_state)
{
    const int objects = static_cast<int>(a_state.range(0));
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::World& world = runtime.GetWorld();
    for (int i = 0; i < objects; ++i)
    {
        Engine::Object& object = world.CreateObject("spinner");
        Spinner& spinner = object.AddComponent<Spinner>();
        // With 100 objects this gives ten routines and ten tweens. Looping keeps the tweens at
        // work past their first second, so the load doesn't thin out as the run goes on.
        if (i % 10 == 0)
        {
            spinner.StartRoutine(Pulse());
            world.Tweens().Scale(object.GetTransform(), Engine::Vec3{2.0f}, 1.0f).SetLoops(-1, Engine::LoopType::Yoyo);
        }
    }
    for (auto _ : a_state)
        runtime.RunFrame();
    a_state.SetItemsProcessed(a_state.iterations() * objects);
}
} // namespace

BENCHMARK(SceneFrame)->Arg(100)->Arg(1000);
