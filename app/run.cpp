#include "app/run.h"

#include "app/error.h"
#include "app/host.h"
#include "app/script.h"
#include "content/scenes.h"
#include "content/scenes/splash.h"
#include "engine/core/clock.h"
#include "engine/core/jobs.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/scene/runtime.h"
#include "engine/services/services.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

namespace App
{
namespace
{
volatile std::sig_atomic_t g_signal = 0;

// The run stops after the frame under way; a second signal ends the program at once, should that
// frame never end.
extern "C" void OnSignal(int a_signal)
{
    g_signal = a_signal;
    std::signal(a_signal, SIG_DFL);
}

// Without a display nothing paces the frames; this keeps an unattended run from spinning.
constexpr int k_defaultFrameRate = 60;

// The scene to start in: the one asked for, else the first of the build order.
std::string StartScene(const Options& a_options, const Engine::SceneRegistry& a_scenes)
{
    const std::string name = a_options.Scene.empty() && a_scenes.Info(0) ? a_scenes.Info(0)->Name : a_options.Scene;
    if (!a_scenes.Contains(name))
        throw Error(fmt::format("unknown scene '{}' (known: {})", name, fmt::join(a_scenes.Names(), ", ")));
    return name;
}

int RunChecked(const Options& a_asked)
{
    const Options options = Resolve(a_asked);
    PrepareDataDir(options.DataDir);

    // Everything that can be refused is checked before the first frame and before the trace exists.
    std::optional<Script> script;
    if (!options.Script.empty())
        script = LoadScript(options.Script);
    std::error_code sameFileError;
    if (script && !options.Trace.empty() && std::filesystem::equivalent(options.Trace, options.Script, sameFileError))
        throw Error(fmt::format("{}: the trace would overwrite the script", options.Trace.string()));

    Engine::Random::Global().Seed(*options.Seed);
    Engine::JobSystem jobs(*options.Workers);
    Engine::Runtime runtime({.FixedFrames = options.FixedStep()});
    Engine::World& world = runtime.GetWorld();
    if (!options.FixedStep())
        world.Time().SetTargetFrameRate(k_defaultFrameRate);
    Content::RegisterScenes(world.Scenes());
    const std::string scene = StartScene(options, world.Scenes());

    // The device keeps the stored state in the data folder; the services read their settings there
    // and settle the device's reachability. The layers, made last, go first: the world shuts down
    // with them while the services and the device still exist, so what it writes on quit is kept.
    Engine::Device device(runtime, {.DataFolder = options.DataDir,
                                    .Headless = options.Headless,
                                    .Scripted = options.Headless || !options.Script.empty()});
    Engine::Services services(runtime, device);

    Host host;
    BindLayers(host, runtime, options);
    std::optional<TraceWriter> trace;
    if (!options.Trace.empty())
        trace.emplace(options.Trace, host.Trace);
    std::optional<ScriptPlayer> player;
    if (script)
        player.emplace(std::move(*script), host.Commands);

    // The first scene makes the objects that live through every scene; a run that starts further
    // along the build order makes them first, so that the scene finds the same game manager, wallet,
    // sound and ads. Scenes outside the build order stand alone.
    if (const int index = world.Scenes().Info(scene)->BuildIndex; index > 0)
        world.Build([&scene](Engine::World& a_world) { Content::BuildKeptObjects(a_world, scene); });
    if (!runtime.StartIn(scene))
        throw Error(fmt::format("scene '{}' could not be loaded", scene));

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Frames count from 1, as the clock does; a command at frame 0 is set up before the first.
    for (std::int64_t frame = 1; !options.Frames || frame <= *options.Frames; ++frame)
    {
        if (g_signal != 0)
            return 128 + g_signal;
        // A command due at a frame acts before that frame reads its input.
        if (player)
            player->Play(frame);
        runtime.RunFrame();
        const Engine::Clock& clock = world.Time();
        if (trace)
            trace->Write({clock.FrameCount(), clock.GameTime(), clock.TimeScale(), world.ActiveScene().Name});
        if (host.Failure)
            throw Error(*host.Failure);
        if (runtime.QuitRequested())
            break;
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
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "parkour: %s\n", error.what());
    }
    return 1;
}
} // namespace App
