// A frame of the Flat scene through the program's own layers, at 1280×720 off screen: with twenty
// obstacles on the ground and the touch controls over them, drawn as a shown window draws every
// frame, and undrawn as a headless run steps between its screenshots.

#include "app/host.h"
#include "app/layers.h"
#include "content/obstacles.h"
#include "content/scenes.h"
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void FlatFrame(benchmark::State& a_state, bool a_drawn)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::Runtime runtime({.FixedFrames = true});
    App::Host host;
    Content::RegisterScenes(runtime.GetWorld().Scenes());
    App::BindLayers(host, runtime, App::Options{.Headless = true});
    host.Engine->Render().SetDrawEveryFrame(a_drawn);
    runtime.StartIn("Flat");
    for (int i = 0; i < 20; ++i)
        Content::AddObstacle(runtime.GetWorld(), {float(i % 5 - 2) * 3.0f, 0.5f, 4.0f + float(i / 5) * 4.0f},
                             {1.5f, 1.0f, 0.6f}, float(i) * 17.0f);
    runtime.RunFrames(2); // uploads and shadow maps made
    for (auto _ : a_state)
        runtime.RunFrame();
    a_state.counters["fps"] = benchmark::Counter(double(a_state.iterations()), benchmark::Counter::kIsRate);
}

void FlatFrameDrawn(benchmark::State& a_state) { FlatFrame(a_state, true); }
void FlatFrameUndrawn(benchmark::State& a_state) { FlatFrame(a_state, false); }
} // namespace

BENCHMARK(FlatFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FlatFrameUndrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();
