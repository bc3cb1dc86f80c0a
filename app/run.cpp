#include "app/run.h"

#include "app/error.h"
#include "app/host.h"
#include "app/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

namespace App
{
namespace
{
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnSignal(int a_signal) { g_signal = a_signal; }

constexpr double k_fixedFrame = 1.0 / 60.0; // seconds

int RunChecked(const Options& a_asked)
{
    const Options options = Resolve(a_asked);
    PrepareDataDir(options.DataDir);

    // Everything that can be refused is checked before the first frame and before the trace exists.
    std::optional<Script> script;
    if (!options.Script.empty())
        script = LoadScript(options.Script);

    const std::vector<std::string> scenes = {"Splash"};
    const std::string scene = options.Scene.empty() ? scenes.front() : options.Scene;
    if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
        throw Error(fmt::format("unknown scene '{}' (known: {})", scene, fmt::join(scenes, ", ")));

    Host host;
    BindLayers(host);
    std::optional<TraceWriter> trace;
    if (!options.Trace.empty())
        trace.emplace(options.Trace, host.Trace);
    std::optional<ScriptPlayer> player;
    if (script)
        player.emplace(std::move(*script), host.Commands);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    double time = 0.0;
    for (std::int64_t frame = 0; !options.Frames || frame < *options.Frames; ++frame)
    {
        if (g_signal != 0)
            return 128 + g_signal;
        if (player)
            player->Play(frame);
        if (trace)
            trace->Write({frame, time, 1.0f, scene});
        time += k_fixedFrame;
    }
    return 0;
}
} // namespace

int Run(const Options& a_options)
{
    try
    {
        return RunChecked(a_options);
    }
    catch (const Error& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
} // namespace App
