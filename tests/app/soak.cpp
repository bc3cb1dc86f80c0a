/*
 * Plays a run of the game inside the test process and collects whatever goes wrong in it. RunSoak
 * prepares the data folder, builds a GameRun over it, then repeats one cycle: the random player
 * issues its commands, the runtime runs one frame, and the resulting state is traced and checked.
 * RandomPlayer and StuckWatch keep their timers in frame numbers, so they have to be called once a
 * frame with a rising count. The player acts through the host's script commands and notes each one
 * in the script file. Order of construction matters throughout, because later objects hold
 * references to earlier ones.
 */
#include "tests/app/soak.h"

#include "app/host.h"
#include "app/options.h"
#include "app/script.h"
#include "app/trace.h"
#include "content/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/scene/runtime.h"
#include "engine/services/services.h"
#include "engine/services/services_config.h"
#include "game/loading_screen.h"
#include "game/main_menu.h"
#include "game/parkour_manager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>

namespace Testing
{
namespace
{
// What the random player reaches for. Escape is the back key; the letters and modifiers are what
// the player's input schemes read.
constexpr std::array<std::string_view, 16> k_keys = {
    "space", "left-shift", "left-ctrl", "left-alt", "escape", "w", "a", "s", "d", "e", "q", "f", "c", "r", "1", "2"};

// The player's own sequence, apart from the game's, so that what it does never shifts the game's draws.
constexpr std::uint64_t k_playerStream = 0x5eed'50a4'0000'0001ull;

// Further than this counts as the player having gone somewhere, in metres.
constexpr float k_moved = 0.25f;

// These live as long as the process, so a second GameRun would otherwise start with what the first
// one left in them. A new static that should last for one launch only belongs here too.
void ResetRunStatics()
{
    MainMenu::RewardShow = false;
    MainMenu::RewardCounter = 0;
    MainMenu::oneTimeAdLoad = false;
    loadingscreen::Counter = 0;
    ParkourManager::OnetimePlayerAmbience = false;
}

// Must run before the GameRun is built over the same folder. Offline removes the file instead of
// just not writing it, since a reused folder may still hold one from an earlier launch. The
// temporary streams close at the end of their statement, so the file is complete on return.
void WriteServices(const std::filesystem::path& a_data, SoakNetwork a_network)
{
    const std::filesystem::path file = a_data / Engine::ServicesConfig::k_fileName;
    switch (a_network)
    {
    case SoakNetwork::Offline: std::filesystem::remove(file); return;
    case SoakNetwork::Online: std::ofstream(file) << R"({"reachability": "local"})"; return;
    case SoakNetwork::FailingAds:
        std::ofstream(file) << R"({"reachability": "local",
                                  "ads": {"default": {"failLoad": true, "failShow": true, "errorCode": 2}},
                                  "remoteConfig": {"fetch": "failure"}})";
        return;
    }
}

bool Finite(const Engine::Vec3& a_value)
{
    return std::isfinite(a_value.x) && std::isfinite(a_value.y) && std::isfinite(a_value.z);
}

// The first value of a player's readout that is not a finite number, or nothing.
std::optional<std::string> NotFinite(const App::TracePlayer& a_player)
{
    // The order here decides which point is named when several are bad at once; yaw is looked at
    // last.
    const std::pair<const char*, Engine::Vec3> points[] = {{"position", a_player.Position},
                                                           {"leftToe", a_player.LeftToe},
                                                           {"rightToe", a_player.RightToe},
                                                           {"leftHand", a_player.LeftHand},
                                                           {"rightHand", a_player.RightHand}};
    for (const auto& [name, point] : points)
        if (!Finite(point))
            return fmt::format("the player's {} is ({}, {}, {})", name, point.x, point.y, point.z);
    if (!std::isfinite(a_player.Yaw))
        return fmt::format("the player's yaw is {}", a_player.Yaw);
    return std::nullopt;
}

// Plays the random player's hands into the script commands, one line of the script at a time.
class RandomPlayer
{
public:
    // The xor gives the player another seed than the global generator gets from the same number,
    // yet one that repeats from run to run. Host and script are kept by reference and have to
    // outlive the player.
    RandomPlayer(std::uint64_t a_seed, const App::Host& a_host, std::ofstream& a_script)
        : m_draws(a_seed ^ k_playerStream),
          m_host(a_host),
          m_script(a_script)
    {
    }

    // Everything due before a_frame; a failure names the command and why.
    std::optional<std::string> Act(std::int64_t a_frame, std::set<std::string>& a_tapped)
    {
        // Set before anything else, because Do stamps this frame on each command it writes.
        m_frame = a_frame;
        // With a player to run, buttons wait longer, so that play gets its share of the time.
        const bool playing = m_host.Trace.Player().has_value();
        // Range leaves out its upper bound, so the wait is 300 to 2399 frames (5 to 40 s) with a
        // player and 8 to 89 without one.
        const auto tapWait = [this, playing] { return playing ? m_draws.Range(300, 2400) : m_draws.Range(8, 90); };
        // A wait drawn for the other state no longer fits: a long one from play would hold up the
        // menus, a short one from a menu would interrupt play almost at once.
        if (playing != m_playing)
            m_nextTap = a_frame + tapWait();
        m_playing = playing;
        if (a_frame >= m_nextTap)
        {
            // Moved on before the buttons are looked at, so a screen without buttons, or a tap
            // that fails, costs one turn and is not tried again on the next frame.
            m_nextTap = a_frame + tapWait();
            std::vector<std::string> buttons = m_host.Trace.Buttons();
            if (!buttons.empty())
            {
                const std::string& name = buttons[static_cast<std::size_t>(m_draws.Range(0, int(buttons.size())))];
                // Noted before the tap is carried out, so a button whose tap fails is listed as
                // well.
                a_tapped.insert(name);
                if (auto failure = Do(fmt::format("tap {}", name)))
                    return failure;
            }
        }
        if (a_frame >= m_nextStick)
        {
            m_nextStick = a_frame + m_draws.Range(20, 240);
            // A draw below 0.25 lets go of the stick, so the player also gets spells without
            // steering.
            const bool rest = m_draws.Value() < 0.25f;
            if (auto failure = Do(fmt::format("stick {} {}", rest ? 0.0f : Step(0.05f), rest ? 0.0f : Step(0.05f))))
                return failure;
        }
        if (auto failure = Keys())
            return failure;
        return Touch();
    }

private:
    // A value in -1..1 in steps of a_step, written exactly.
    float Step(float a_step)
    {
        // Rounded because 1 / 0.05f need not come out as a whole number, and a plain cast could
        // then lose a step. With 20 steps the draw is -20 to 20, both included; a draw of 7 gives
        // 0.35.
        const int steps = static_cast<int>(std::lround(1.0f / a_step));
        return static_cast<float>(m_draws.Range(-steps, steps + 1)) / static_cast<float>(steps);
    }
    // Hundredths from 0 to 1 with both ends included, so a touch can land right on an edge.
    float Unit() { return static_cast<float>(m_draws.Range(0, 101)) / 100.0f; }

    // Releases what is due, then presses at most one new key. A failed release returns early;
    // other keys that are due stay in m_held and go up on a later call, as the test is for their
    // frame or any after it.
    std::optional<std::string> Keys()
    {
        for (auto held = m_held.begin(); held != m_held.end();)
            if (m_frame >= held->second)
            {
                // Copied out first, since erasing the entry invalidates the iterator. The erase
                // hands back the next entry, which is why only the other branch advances.
                const std::string key(held->first);
                held = m_held.erase(held);
                if (auto failure = Do(fmt::format("key {} up", key)))
                    return failure;
            }
            else
                ++held;
        if (m_frame < m_nextKey)
            return std::nullopt;
        m_nextKey = m_frame + m_draws.Range(15, 200);
        const std::string_view key = k_keys[static_cast<std::size_t>(m_draws.Range(0, int(k_keys.size())))];
        // A key that is already down is not pressed again, as that would leave two entries and two
        // releases for it. The turn is simply lost; m_nextKey has already moved on.
        if (std::any_of(m_held.begin(), m_held.end(), [key](const auto& a_held) { return a_held.first == key; }))
            return std::nullopt;
        // Held for 1 to 119 frames. The releases above have already run, so even the shortest
        // press spans a frame. The stored view points into k_keys, which outlives the list.
        m_held.emplace_back(key, m_frame + m_draws.Range(1, 120));
        return Do(fmt::format("key {} down", key));
    }

    // One finger at a time: down somewhere, a few moves, up.
    std::optional<std::string> Touch()
    {
        if (m_frame < m_nextTouch)
            return std::nullopt;
        // Below zero means no finger is down; zero or more is the number of moves left before it
        // lifts. A draw of 2 plays out over four calls as down, move, move, up.
        if (m_touchMoves < 0)
        {
            m_touchMoves = m_draws.Range(0, 6);
            m_nextTouch = m_frame + m_draws.Range(1, 30);
            return Do(fmt::format("touch {} {} down", Unit(), Unit()));
        }
        // The count drops even when the test fails, so at zero this falls through to the lift.
        if (m_touchMoves-- > 0)
        {
            m_nextTouch = m_frame + m_draws.Range(1, 30);
            return Do(fmt::format("touch {} {} move", Unit(), Unit()));
        }
        m_touchMoves = -1;
        m_nextTouch = m_frame + m_draws.Range(20, 300);
        return Do(fmt::format("touch {} {} up", Unit(), Unit()));
    }

    // Written, then read back as the program reads a script, so that a replay does exactly this.
    std::optional<std::string> Do(const std::string& a_command)
    {
        const std::string line = fmt::format("{} {}", m_frame, a_command);
        // Written before it is run, so that a command that fails is in the script too.
        m_script << line << '\n';
        try
        {
            // The text is one line holding one command, so the first parsed command is the whole
            // of it. An exception from parsing or from the command becomes a failure text and does
            // not end the run.
            const App::Script parsed = App::ParseScript(line, "soak.script");
            if (App::CommandFailure failure = m_host.Commands.Run(parsed.Commands.front().Arguments))
                return fmt::format("'{}': {}", a_command, *failure);
        }
        catch (const std::exception& error)
        {
            return fmt::format("'{}': {}", a_command, error.what());
        }
        return std::nullopt;
    }

    Engine::Random m_draws;
    const App::Host& m_host;
    std::ofstream& m_script;
    std::int64_t m_frame = 0;
    // The first turns of the four kinds of input are half a second apart, at 60 frames a second.
    std::int64_t m_nextTap = 30;
    bool m_playing = false;
    std::int64_t m_nextStick = 60;
    std::int64_t m_nextKey = 90;
    std::int64_t m_nextTouch = 120;
    int m_touchMoves = -1;                                         // -1: no finger down
    std::vector<std::pair<std::string_view, std::int64_t>> m_held; // key, frame of its release
};

// Watches for stretches in which nothing the player does leads anywhere: the screen (scene, buttons,
// paused or not) stays as it is and the player, if any, stays put.
class StuckWatch
{
public:
    explicit StuckWatch(const SoakSettings& a_settings) : m_settings(a_settings) {}

    // Call once after each frame. Gives a text when the current stretch reaches its limit and
    // nothing otherwise.
    std::optional<std::string> Check(std::int64_t a_frame, const std::string& a_scene, float a_timeScale,
                                     std::vector<std::string> a_buttons,
                                     const std::optional<App::TracePlayer>& a_player)
    {
        // Sorted and without duplicates, so that the same buttons listed in another order do not
        // pass for a new screen.
        std::sort(a_buttons.begin(), a_buttons.end());
        a_buttons.erase(std::unique(a_buttons.begin(), a_buttons.end()), a_buttons.end());
        const std::string screen = fmt::format("{} | time scale {} | buttons [{}] | {}", a_scene, a_timeScale,
                                               fmt::join(a_buttons, ", "), a_player ? "a player" : "no player");
        // Measured from where the stretch began, not from the last frame: a creep of 0.1 m a frame
        // counts on the third frame, while swaying within 0.25 m never does.
        const bool moved = a_player && (!m_position || glm::length(a_player->Position - *m_position) > k_moved);
        if (screen != m_screen || moved || a_frame == 1)
        {
            m_screen = screen;
            m_since = a_frame;
            m_position = a_player ? std::optional(a_player->Position) : std::nullopt;
            return std::nullopt;
        }
        // Time scale and buttons are both part of the screen text, so the choice of limit cannot
        // change in the middle of a stretch.
        const bool frozen = a_timeScale == 0.0f && a_buttons.empty();
        const std::int64_t limit = frozen ? m_settings.FrozenFrames : m_settings.StuckFrames;
        // With a limit of 3600, a stretch begun at frame 100 is reported at frame 3700 as 60 s. If
        // it goes on, the restart below brings the next report at 7300.
        if (a_frame - m_since < limit)
            return std::nullopt;
        const std::int64_t since = m_since;
        m_since = a_frame; // once a stretch
        return fmt::format("stuck since frame {} ({:.0f} s): {}", since, double(a_frame - since) / 60.0, screen);
    }

private:
    // A reference, so the settings must outlive the watch.
    const SoakSettings& m_settings;
    std::string m_screen;
    std::int64_t m_since = 0;
    std::optional<Engine::Vec3> m_position;
};
} // namespace

struct GameRun::State
{
    // The scenes are registered first, the services need the device, and the layers are bound once
    // both exist. Device and services are optionals so that they can be built here, after the
    // registration.
    State(const std::filesystem::path& a_data, int a_workers) : jobs(a_workers), runtime({.FixedFrames = true})
    {
        Content::RegisterScenes(runtime.GetWorld().Scenes());
        device.emplace(runtime, Engine::DeviceOptions{.DataFolder = a_data, .Headless = true, .Scripted = true});
        services.emplace(runtime, *device);
        App::BindLayers(host, runtime, App::Options{.Headless = true});
    }

    // Members are destroyed from the bottom up, so this order is also the shutdown order: host,
    // services, device, runtime, jobs.
    Engine::JobSystem jobs;
    Engine::Runtime runtime;
    std::optional<Engine::Device> device;
    std::optional<Engine::Services> services;
    App::Host host; // its layers go first, shutting the world down while the services exist
};

GameRun::GameRun(const std::filesystem::path& a_data, std::uint64_t a_seed, int a_workers)
{
    ResetRunStatics();
    // Seeded before the state is built, so that anything drawn during setup already comes from the
    // run's own sequence.
    Engine::Random::Global().Seed(a_seed);
    m_state = std::make_unique<State>(a_data, a_workers);
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
GameRun::~GameRun() = default;

Engine::Runtime& GameRun::Runtime() { return m_state->runtime; }
App::Host& GameRun::Host() { return m_state->host; }

const char* ToString(SoakNetwork a_network)
{
    switch (a_network)
    {
    case SoakNetwork::Offline: return "offline";
    case SoakNetwork::Online: return "online";
    case SoakNetwork::FailingAds: break;
    }
    return "failing ads";
}

SoakReport RunSoak(const SoakSettings& a_settings)
{
    SoakReport report;
    const std::filesystem::path data = a_settings.Folder / "data";
    std::filesystem::create_directories(data);
    WriteServices(data, a_settings.Network);
    // What the launch began with, for a replay of it.
    const std::filesystem::path before = a_settings.Folder / "data.before";
    // An earlier launch in this folder leaves its own copy behind. The new one is taken after the
    // services file is written and before the game can change the data.
    std::filesystem::remove_all(before);
    std::filesystem::copy(data, before, std::filesystem::copy_options::recursive);
    report.Script = a_settings.Folder / "soak.script";
    report.Trace = a_settings.Folder / "soak.trace";
    std::ofstream script(report.Script, std::ios::trunc);
    script << fmt::format("# seed {}, {}\n", a_settings.Seed, ToString(a_settings.Network));

    // Declared before the run, so it is in place during setup and outlives the run.
    Engine::LogCapture log;
    GameRun run(data, a_settings.Seed, a_settings.Workers);
    Engine::Runtime& runtime = run.Runtime();
    Engine::World& world = runtime.GetWorld();
    App::Host& host = run.Host();
    std::optional<App::TraceWriter> trace;
    // Built over the host's trace, so it is declared after the run and destroyed before it.
    trace.emplace(report.Trace, host.Trace);
    if (!runtime.StartIn("Splash"))
    {
        report.Findings.push_back({0, "the splash could not be loaded"});
        return report;
    }

    RandomPlayer player(a_settings.Seed, host, script);
    StuckWatch stuck(a_settings);
    std::set<std::string> faults; // what has been reported already, once each
    // Reports a kind of fault the first time only: a position that stays not finite for a thousand
    // frames gives one finding.
    const auto find = [&](std::int64_t a_frame, std::string a_kind, std::string a_what)
    {
        if (faults.insert(std::move(a_kind)).second)
            report.Findings.push_back({a_frame, std::move(a_what)});
    };
    for (std::int64_t frame = 1; frame <= a_settings.Frames; ++frame)
    {
        // Input comes before the frame it is stamped with. A failed command is reported and the
        // run goes on.
        if (std::optional<std::string> failure = player.Act(frame, report.Buttons))
            find(frame, "command", *failure);
        runtime.RunFrame();
        report.Frames = frame;
        const Engine::Clock& clock = world.Time();
        const std::string scene = world.ActiveScene().Name;
        ++report.SceneFrames[scene];
        // Written ahead of the checks, so the trace includes the frame a fault is found in.
        trace->Write({clock.FrameCount(), clock.GameTime(), clock.TimeScale(), scene});

        if (!std::isfinite(clock.GameTime()) || !std::isfinite(clock.TimeScale()))
            find(frame, "clock",
                 fmt::format("the clock reads {} s at time scale {}", clock.GameTime(), clock.TimeScale()));
        const std::optional<App::TracePlayer> runner = host.Trace.Player();
        if (runner)
            if (std::optional<std::string> what = NotFinite(*runner))
                find(frame, "player", *what);
        if (const std::optional<std::int64_t> coins = host.Trace.Coins(); coins && *coins < 0)
            find(frame, "coins", fmt::format("the balance is {} in {}", *coins, scene));
        // Added directly, as find would drop a second stretch.
        if (std::optional<std::string> what =
                stuck.Check(frame, scene, clock.TimeScale(), host.Trace.Buttons(), runner))
            report.Findings.push_back({frame, *what});
        // Errors are collected apart from the findings, so they do not by themselves make a run
        // count as faulty.
        for (const Engine::LogLine& line : log.Drain())
            if (line.Level == Engine::LogLevel::Error)
                report.LogErrors.insert(line.Text);

        // Tested last, so the frame that asks to quit is still counted, traced and checked.
        if (runtime.QuitRequested())
        {
            report.Quit = true;
            break;
        }
    }
    return report;
}

// The first two numbers in statm are total and resident size, both in pages; the first is read
// only to get past it. With 4096-byte pages, 25600 resident pages give 104857600 bytes.
std::int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}
} // namespace Testing
