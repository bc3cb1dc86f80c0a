#include "app/trace.h"

#include "app/error.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace App
{
namespace
{
using Json = nlohmann::ordered_json;

// Whole numbers are written without a fraction ("timeScale":1), and a float as the double whose
// shortest form equals the float's, so that 9.6f reads 9.6.
Json Number(double a_value)
{
    if (!std::isfinite(a_value))
        return nullptr;
    if (a_value == std::trunc(a_value) && std::fabs(a_value) < 1e15)
        return static_cast<std::int64_t>(a_value);
    return a_value;
}

Json Number(float a_value)
{
    if (!std::isfinite(a_value))
        return nullptr;
    return Number(std::strtod(fmt::format("{}", a_value).c_str(), nullptr));
}

Json Number(const Engine::Vec3& a_value)
{
    return Json::array({Number(a_value.x), Number(a_value.y), Number(a_value.z)});
}

Json PlayerJson(const TracePlayer& a_player)
{
    Json player = Json::object();
    player["position"] = Number(a_player.Position);
    player["yaw"] = Number(a_player.Yaw);
    player["grounded"] = a_player.Grounded;
    player["state"] = a_player.State;
    player["mode"] = a_player.Mode;
    player["pose"] = a_player.Pose ? Json(*a_player.Pose) : Json(nullptr);
    player["event"] = a_player.Event ? Json(*a_player.Event) : Json(nullptr);
    player["leftToe"] = Number(a_player.LeftToe);
    player["rightToe"] = Number(a_player.RightToe);
    player["leftHand"] = Number(a_player.LeftHand);
    player["rightHand"] = Number(a_player.RightHand);
    return player;
}
} // namespace

std::string TraceLine(const TraceFrame& a_frame, const TraceSources& a_sources,
                      const std::vector<Engine::LogLine>& a_log)
{
    Json line = Json::object();
    line["frame"] = a_frame.Frame;
    // To the microsecond: finer digits only show how the clock summed its frames.
    line["time"] = Number(std::round(a_frame.Time * 1e6) / 1e6);
    line["timeScale"] = Number(a_frame.TimeScale);
    line["scene"] = a_frame.Scene;

    std::optional<std::int64_t> coins;
    if (a_sources.Coins)
        coins = a_sources.Coins();
    line["coins"] = coins ? Json(*coins) : Json(nullptr);

    line["buttons"] = Json::array();
    if (a_sources.Buttons)
        for (std::string& name : a_sources.Buttons())
            line["buttons"].push_back(std::move(name));

    line["log"] = Json::array();
    for (const Engine::LogLine& logLine : a_log)
        line["log"].push_back(Json{{"level", Engine::ToString(logLine.Level)}, {"text", logLine.Text}});

    std::optional<TracePlayer> player;
    if (a_sources.Player)
        player = a_sources.Player();
    line["player"] = player ? PlayerJson(*player) : Json(nullptr);

    // Text that is not UTF-8 (a file name in a log line) is replaced, never a reason to stop the run.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TraceWriter::TraceWriter(const std::filesystem::path& a_file, const TraceSources& a_sources)
    : m_path(a_file),
      m_sources(a_sources)
{
    errno = 0;
    m_file.open(a_file, std::ios::binary | std::ios::trunc);
    if (!m_file)
        throw Error(fmt::format("{}: cannot write the trace: {}", a_file.string(),
                                errno != 0 ? std::strerror(errno) : "cannot create it"));
}

void TraceWriter::Write(const TraceFrame& a_frame)
{
    // Flushed a line at a time, so that a run that is killed leaves every frame it finished.
    m_file << TraceLine(a_frame, m_sources, m_log.Drain()) << '\n' << std::flush;
    if (!m_file)
        throw Error(fmt::format("{}: cannot write the trace", m_path.string()));
}
} // namespace App
