#pragma once

// What the command line asks of a run, once parsed. Empty fields take the defaults below.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace App
{
struct Options
{
    std::string Scene;                  // empty: the first scene of the build order
    std::filesystem::path DataDir;      // empty: DefaultDataDir()
    bool Headless = false;              // no window and no sound
    std::optional<std::int64_t> Frames; // stop after this many frames
    std::filesystem::path Script;       // input from this file
    std::filesystem::path Trace;        // one JSON line a frame into this file
    std::optional<std::uint64_t> Seed;
    std::optional<int> Workers; // threads besides the main one; 0 runs every job on it
    int Width = 1280;           // pixels of the window, or of the off-screen picture
    int Height = 720;

    // A fixed frame of 1/60 s of game and real time, run as fast as it goes: headless and scripted
    // runs must give the same frames on any machine.
    bool FixedStep() const { return Headless || !Script.empty(); }
};

inline constexpr int k_maxWorkers = 64;

// The user's data folder: $XDG_DATA_HOME/parkour, else ~/.local/share/parkour. Throws Error when
// the environment names neither (a_xdgDataHome or a_home may be null). A relative $XDG_DATA_HOME is
// ignored, as it would move with the working folder.
std::filesystem::path DefaultDataDir(const char* a_xdgDataHome, const char* a_home);

// Fills the defaults: data folder from the environment, seed 1 for fixed-step runs and a fresh one
// otherwise, one worker per core beyond the main thread.
Options Resolve(Options a_options);

// Reads "WIDTHxHEIGHT" (each 64 to 8192 pixels) into a_options; false for anything else.
bool ParseWindowSize(const std::string& a_text, Options& a_options);

// Creates the folder when missing; throws Error when it cannot be made or is not a folder.
void PrepareDataDir(const std::filesystem::path& a_dir);
} // namespace App
