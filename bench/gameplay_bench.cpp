// The rooftop district through the program's own layers at 1280×720 off screen, its crowd walking
// and the in-game screen over it: a frame without drawing (as a headless run steps), a drawn frame
// (as a shown window draws every frame) at each quality level, with the CPU time of every thread of the
// process per frame, and loading the scene. Each reports the process's
// resident memory.

#include "app/host.h"
#include "app/layers.h"
#include "content/scenes.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace
{
// Megabytes the process holds in memory now.
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct District
{
    explicit District(bool a_drawn)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Content::RegisterScenes(runtime.GetWorld().Scenes());
        App::BindLayers(host, runtime, App::Options{.Headless = true});
        host.Engine->Render().SetDrawEveryFrame(a_drawn);
    }

    void Play()
    {
        runtime.StartIn("GamePlay");
        runtime.RunFrames(2);
        host.Engine->Ui().TapButton("Start");
        runtime.RunFrames(60); // the crowd on its way, uploads and shadow maps made
    }

    Engine::Runtime runtime{{.FixedFrames = true}};
    App::Host host;
};

void GameplayFrame(benchmark::State& a_state, bool a_drawn)
{
    District district(a_drawn);
    district.Play();
    Engine::Renderer& renderer = district.host.Engine->Render().GetRenderer();
    for (auto _ : a_state)
    {
        district.runtime.RunFrame();
        // Off screen a frame is only queued; a window waits for it before showing the next.
        if (a_drawn)
            renderer.Finish();
    }
    a_state.counters["fps"] = benchmark::Counter(double(a_state.iterations()), benchmark::Counter::kIsRate);
    a_state.counters["residentMB"] = ResidentMegabytes();
}

void GameplayFrameUndrawn(benchmark::State& a_state) { GameplayFrame(a_state, false); }
// At the quality level in the argument: 3 multisamples the frame (not in software), 2 and 1 draw
// shadows without it, 0 draws none.
void GameplayFrameDrawn(benchmark::State& a_state)
{
    const int level = Engine::QualityLevel();
    Engine::SetQualityLevel(static_cast<int>(a_state.range(0)));
    GameplayFrame(a_state, true);
    Engine::SetQualityLevel(level);
}

// From asking for the scene to its first frame run: building, waking, the navigation mesh and the
// crowd.
void GameplayLoad(benchmark::State& a_state)
{
    District district(false);
    district.runtime.StartIn("Flat");
    for (auto _ : a_state)
    {
        district.runtime.GetWorld().LoadScene("GamePlay");
        district.runtime.RunFrames(2);
        a_state.PauseTiming();
        district.runtime.GetWorld().LoadScene("Flat");
        district.runtime.RunFrame();
        a_state.ResumeTiming();
    }
    a_state.counters["residentMB"] = ResidentMegabytes();
}
} // namespace

BENCHMARK(GameplayFrameUndrawn)->Name("gameplay_frame")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(GameplayFrameDrawn)
    ->Name("gameplay_frame_drawn")
    ->ArgName("quality")
    ->Arg(3)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(GameplayLoad)->Name("gameplay_load")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
