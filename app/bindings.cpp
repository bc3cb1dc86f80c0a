/*
 * Connects a run's script commands and trace fields to the engine's layers. BindLayers first
 * builds the layers into the host, then registers the command handlers and fills in the trace
 * callbacks. Those handlers and callbacks capture references to the layers, the world and the
 * host, so all three must stay alive for as long as a command or a trace can run.
 */
#include "app/host.h"

#include "app/layers.h"
#include "content/obstacles.h"
#include "content/scenes/player.h"
#include "content/scenes/runner.h"
#include "engine/scene/runtime.h"
#include "game/economy.h"

#include <fmt/format.h>

#include <filesystem>

namespace App
{
// Defined here, where Layers is a complete type: the header only forward declares it, and the
// unique_ptr member needs the full type to destroy it.
Host::Host() = default;
Host::~Host() = default;

namespace
{
// Script touches are one finger, numbered as the window numbers the first.
constexpr int k_scriptFinger = 1;

Engine::WindowEventType TouchEvent(TouchPhase a_phase)
{
    switch (a_phase)
    {
    case TouchPhase::Down: return Engine::WindowEventType::PointerDown;
    case TouchPhase::Move: return Engine::WindowEventType::PointerMove;
    case TouchPhase::Up: break;
    }
    return Engine::WindowEventType::PointerUp;
}
} // namespace

void BindLayers(Host& a_host, Engine::Runtime& a_runtime, const Options& a_options)
{
    // This comes before any registration because the handlers capture the object itself, not the
    // pointer. Replacing a_host.Engine later would leave them with dangling references.
    a_host.Engine = std::make_unique<Layers>(a_runtime, a_options.Headless, a_options.Width, a_options.Height);
    Layers& layers = *a_host.Engine;
    Engine::World& world = a_runtime.GetWorld();
    ScriptCommands& commands = a_host.Commands;

    commands.Register<BoxCommand>([&world](const BoxCommand& a_box)
                                  { Content::AddObstacle(world, a_box.Centre, a_box.Size, a_box.Yaw); });
    commands.Register<StickCommand>([&layers](const StickCommand& a_stick) { layers.HoldStick(a_stick.Value); });
    commands.Register<KeyCommand>(
        [&layers](const KeyCommand& a_key) -> CommandFailure
        {
            const std::optional<Engine::KeyCode> key = Engine::KeyFromName(a_key.Key);
            if (!key)
                return fmt::format("unknown key '{}'", a_key.Key);
            layers.Input().SetKey(*key, a_key.Down);
            return {};
        });
    commands.Register<TouchCommand>(
        [&layers](const TouchCommand& a_touch)
        {
            // The touch goes through Deliver, so the widgets and the input both see it, while the
            // key command above sets the input state directly.
            Engine::WindowEvent event;
            event.Type = TouchEvent(a_touch.Phase);
            event.Pointer = k_scriptFinger;
            event.Position = a_touch.Position;
            layers.Deliver(event);
        });
    commands.Register<TapCommand>(
        [&layers](const TapCommand& a_tap) -> CommandFailure
        {
            if (layers.Ui().TapButton(a_tap.Object))
                return {};
            return fmt::format("no visible button '{}'", a_tap.Object);
        });
    commands.Register<ScreenshotCommand>(
        [&layers, &a_host](const ScreenshotCommand& a_shot) -> CommandFailure
        {
            // The common mistake is caught while the script's line is known; a write that fails
            // later ends the run after the frame.
            const std::filesystem::path folder = a_shot.File.parent_path();
            std::error_code error;
            // A bare file name has an empty parent path and skips the check. With the error code
            // overload, a folder that cannot be examined counts as absent instead of throwing.
            if (!folder.empty() && !std::filesystem::is_directory(folder, error))
                return fmt::format("cannot write '{}': there is no folder '{}'", a_shot.File.string(), folder.string());
            layers.Render().RequestScreenshot(a_shot.File.string(),
                                              [&a_host](const std::string& a_error)
                                              {
                                                  // This can run after the handler has returned, so
                                                  // the error goes to the host. The first failure is
                                                  // kept and later ones do not replace it.
                                                  if (!a_error.empty() && !a_host.Failure)
                                                      a_host.Failure = a_error;
                                              });
            return {};
        });

    a_host.Trace.Coins = []() -> std::optional<std::int64_t>
    {
        // Without an economy instance the field has no value, which keeps that case apart from a
        // wallet with zero coins.
        if (const Wd::Orrindale::Economy* wallet = Wd::Orrindale::Economy::instance.Get())
            return wallet->GetCoins();
        return std::nullopt;
    };
    a_host.Trace.Buttons = [&layers] { return layers.Ui().VisibleButtons(); };
    a_host.Trace.Player = [&world]() -> std::optional<TracePlayer>
    {
        const std::optional<Content::RunnerReadout> runner = Content::ReadRunner(world);
        if (!runner)
            return std::nullopt;
        TracePlayer player;
        player.Position = runner->Position;
        player.Yaw = runner->Yaw;
        player.Grounded = runner->Grounded;
        player.State = runner->State;
        // State, Mode and Event start with the runner's values and are replaced together when the
        // world also has a player readout. Position, yaw and limbs come from the runner in both
        // cases.
        player.Mode = "Locomotion";
        player.Event = runner->Event;
        if (const std::optional<Content::PlayerReadout> character = Content::ReadPlayer(world))
        {
            player.State = character->State;
            player.Mode = character->Mode;
            player.Event = character->Event;
        }
        player.Pose = runner->Pose;
        player.LeftToe = runner->LeftToe;
        player.RightToe = runner->RightToe;
        player.LeftHand = runner->LeftHand;
        player.RightHand = runner->RightHand;
        return player;
    };
}
} // namespace App
