#pragma once

// The trace: one JSON line a frame, for tests and for comparing runs.
//
//     {"frame":151,"time":2.52,"timeScale":1,"scene":"Flat","coins":150,"buttons":["Jump"],
//      "log":[{"level":"warning","text":"..."}],"player":{"position":[0,0,9.6],...}}
//
// The frame loop fills the first fields; the layers that own coins, buttons and the player supply
// theirs through TraceSources. A source left empty writes null (coins, player) or [] (buttons).

#include "engine/core/log.h"
#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace App
{
// World positions in metres, angles in degrees.
struct TracePlayer
{
    Engine::Vec3 Position{0.0f};
    float Yaw = 0.0f;
    bool Grounded = false;
    std::string State;                // "Parkour", ...
    std::string Mode;                 // "Locomotion", ...
    std::optional<int> Pose;          // the pose last matched; null before the first search
    std::optional<std::string> Event; // the movement event under way ("VaultLow"); null when none
    Engine::Vec3 LeftToe{0.0f};
    Engine::Vec3 RightToe{0.0f};
    Engine::Vec3 LeftHand{0.0f};
    Engine::Vec3 RightHand{0.0f};
};

struct TraceSources
{
    std::function<std::optional<std::int64_t>()> Coins;
    std::function<std::vector<std::string>()> Buttons; // names of the buttons shown
    std::function<std::optional<TracePlayer>()> Player;
};

struct TraceFrame
{
    std::int64_t Frame = 0;
    double Time = 0.0; // seconds of game time, written to the microsecond
    float TimeScale = 1.0f;
    std::string Scene;
};

// One line, without its newline. Floats are written as their shortest decimal form, so 9.6f reads
// 9.6 rather than 9.600000381469727.
std::string TraceLine(const TraceFrame& a_frame, const TraceSources& a_sources,
                      const std::vector<Engine::LogLine>& a_log);

class TraceWriter
{
public:
    // Throws Error when the file cannot be created. Log lines are collected from here on; those
    // written before the first frame belong to it.
    TraceWriter(const std::filesystem::path& a_file, const TraceSources& a_sources);

    // Writes the frame with the log lines written since the previous one. Throws Error when the
    // file can no longer be written, so a full disk does not pass for a complete trace.
    void Write(const TraceFrame& a_frame);

private:
    std::filesystem::path m_path;
    std::ofstream m_file;
    const TraceSources& m_sources;
    Engine::LogCapture m_log;
};
} // namespace App
