#pragma once

// The whole game played by a seeded random player: taps on whichever buttons are shown, the
// stick, keys and touches anywhere, from the splash on, as the program runs it headless. Every
// frame is checked for what a player must never meet: a number that is not finite, a negative
// balance, and a state with no way on. What the player did is written as a script, so that the
// program replays any run (`parkour --headless --script soak.script --seed N`) to the frame.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace App
{
struct Host;
}

namespace Engine
{
class Runtime;
}

namespace Testing
{
// One run of the program in this process, set up as the program sets it up: headless, the game's
// seed, the workers, the device over a_data with the services after it, then the layers. Statics
// that last for one run of the program are reset first, so that runs in one process start alike.
class GameRun
{
public:
    GameRun(const std::filesystem::path& a_data, std::uint64_t a_seed, int a_workers);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    Engine::Runtime& Runtime();
    App::Host& Host();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

enum class SoakNetwork
{
    Offline,    // no services.json: a scripted run's device stays offline
    Online,     // the local ad network is reachable and serves
    FailingAds, // reachable, but every load and show of every ad fails
};

const char* ToString(SoakNetwork a_network);

struct SoakSettings
{
    std::uint64_t Seed = 1;    // the game's seed and, mixed, the player's
    std::int64_t Frames = 600; // 1/60 s each
    SoakNetwork Network = SoakNetwork::Offline;
    int Workers = 0;
    std::filesystem::path Folder; // made if missing: data/, soak.script and soak.trace inside
    // A stretch this long in which neither the screen nor the player changes, whatever was tapped,
    // pressed or steered, is a state the player cannot leave.
    std::int64_t StuckFrames = 60 * 60;
    // At time scale 0 with no button to press, the wait is shorter.
    std::int64_t FrozenFrames = 10 * 60;
};

struct SoakFinding
{
    std::int64_t Frame = 0;
    std::string What;
};

struct SoakReport
{
    std::vector<SoakFinding> Findings; // in frame order; each kind of fault once a stretch
    std::int64_t Frames = 0;           // frames played; fewer than asked when the game quit
    bool Quit = false;
    std::map<std::string, std::int64_t> SceneFrames; // frames played in each scene
    std::set<std::string> Buttons;                   // every button that was tapped
    std::set<std::string> LogErrors;                 // distinct error lines of the log
    std::filesystem::path Script;
    std::filesystem::path Trace;
};

// Plays one run of the program in this process (a GameRun) from the splash.
SoakReport RunSoak(const SoakSettings& a_settings);

// Resident memory of this process, in bytes (0 when it cannot be read).
std::int64_t ResidentBytes();
} // namespace Testing
