/*
 * Plays scripted runs through the whole program and turns the traces they leave into figures with
 * limits. Scenarios builds the stick scripts; MeasureLocomotion writes each one to disk, calls
 * Run, reads the trace back and hands the samples to the measurement for that scenario. Samples
 * are indexed by frame number, so a trace must hold one line for each frame. The go, release and
 * reverse frames are constants shared by the scripts and the measurements, which keeps the two in
 * step.
 */
#include "app/locomotion_figures.h"

#include "app/error.h"
#include "app/options.h"
#include "app/run.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace App
{
namespace
{
// Turns frame counts into seconds, so it has to equal the fixed step of headless runs.
constexpr double k_frameTime = 1.0 / 60.0;
constexpr double k_fullStickSpeed = 5.0; // m/s the runner is asked for at full stick

struct Sample
{
    // Ground position in metres and yaw in degrees. In the toe arrays below, index 1 is the
    // height.
    double X = 0.0, Z = 0.0, Yaw = 0.0;
    double LeftToe[3] = {0, 0, 0};
    double RightToe[3] = {0, 0, 0};
};

struct Scenario
{
    // Also the stem of the script and trace file names, and the key by which MeasureLocomotion
    // picks the measurement.
    const char* Name;
    int Frames;
    std::vector<std::string> Script;
};

// The stick goes to full forward at frame 30 and back to rest at frame 450; standing to 4 m/s,
// steady running and the stop all come from this run.
constexpr int k_go = 30;
constexpr int k_release = 450;
// By then the runner has had 300 frames, 5 s, of forward stick, and 150 frames remain for the turn
// back.
constexpr int k_reverse = 330;

std::vector<Scenario> Scenarios()
{
    Scenario straight{"straight", 600, {fmt::format("{} stick 0 1", k_go), fmt::format("{} stick 0 0", k_release)}};
    // A slalom: the stick sweeps 50 degrees either side of forward every 2.4 s.
    Scenario slalom{"slalom", 600, {}};
    // A new stick value comes every third frame; the layers hold the last one in between.
    for (int frame = k_go; frame < 600; frame += 3)
    {
        // At frame 66, 36 frames or 0.6 s have passed, a quarter of the period, so the angle peaks
        // at 50 degrees and the line reads "66 stick 0.7660 0.6428". Using sine and cosine keeps
        // the stick at full length throughout.
        const double angle = 50.0 * std::sin(2.0 * M_PI * (frame - k_go) * k_frameTime / 2.4) * M_PI / 180.0;
        slalom.Script.push_back(fmt::format("{} stick {:.4f} {:.4f}", frame, std::sin(angle), std::cos(angle)));
    }
    Scenario reverse{"reverse", 480, {fmt::format("{} stick 0 1", k_go), fmt::format("{} stick 0 -1", k_reverse)}};
    return {straight, slalom, reverse};
}

// A file that cannot be opened yields no samples, which the caller's frame count check then
// reports.
std::vector<Sample> ReadTrace(const std::filesystem::path& a_file)
{
    std::ifstream in(a_file);
    std::vector<Sample> samples;
    for (std::string line; std::getline(in, line);)
    {
        const nlohmann::json frame = nlohmann::json::parse(line);
        const nlohmann::json& player = frame.at("player");
        if (player.is_null())
            throw Error(fmt::format("{}: frame {} has no player", a_file.string(), frame.at("frame").get<int>()));
        Sample sample;
        sample.X = player.at("position")[0].get<double>();
        sample.Z = player.at("position")[2].get<double>();
        sample.Yaw = player.at("yaw").get<double>();
        for (int axis = 0; axis < 3; ++axis)
        {
            sample.LeftToe[axis] = player.at("leftToe")[axis].get<double>();
            sample.RightToe[axis] = player.at("rightToe")[axis].get<double>();
        }
        samples.push_back(sample);
    }
    return samples;
}

// Horizontal velocity at a frame, from the positions 3 frames either side.
std::pair<double, double> Velocity(const std::vector<Sample>& a_trace, int a_frame)
{
    const int last = static_cast<int>(a_trace.size()) - 1;
    const int from = std::clamp(a_frame - 3, 0, last);
    const int to = std::clamp(a_frame + 3, 0, last);
    // Away from the ends the span is 6 frames or 0.1 s, so 0.4 m covered reads as 4 m/s. Near the
    // ends it shrinks with the clamping, and the lower bound of 1 avoids dividing by zero on a
    // trace of one sample.
    const double time = std::max(1, to - from) * k_frameTime;
    return {(a_trace[static_cast<size_t>(to)].X - a_trace[static_cast<size_t>(from)].X) / time,
            (a_trace[static_cast<size_t>(to)].Z - a_trace[static_cast<size_t>(from)].Z) / time};
}

double Speed(const std::vector<Sample>& a_trace, int a_frame)
{
    const auto [x, z] = Velocity(a_trace, a_frame);
    return std::hypot(x, z);
}

// Seconds from a_from until a_reached holds, or the rest of the trace when it never does.
template <class F>
double SecondsUntil(const std::vector<Sample>& a_trace, int a_from, F&& a_reached)
{
    for (int frame = a_from; frame < static_cast<int>(a_trace.size()); ++frame)
        if (a_reached(frame))
            return (frame - a_from) * k_frameTime;
    // For example, a runner that never stops after frame 450 of 600 scores 2.5 s. That is over the
    // 0.8 s limit, so the figure fails rather than going missing.
    return (static_cast<int>(a_trace.size()) - a_from) * k_frameTime;
}

double Median(std::vector<double> a_values)
{
    if (a_values.empty())
        return 0.0;
    std::sort(a_values.begin(), a_values.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return a_values[a_values.size() / 2];
}

struct ToeFigures
{
    double Slip = 0.0;         // m/s
    double GroundShare = 0.0;  // of the frames
    double LowestHeight = 0.0; // metres, the toe joint's lowest height over the run
};

// Toe slip: the median horizontal speed of the toe over the frames in which it is within 2 cm of
// its lowest height (the 5th percentile of its heights over the run).
ToeFigures Toe(const std::vector<Sample>& a_trace, int a_from, int a_to, bool a_left)
{
    const auto at = [&](int a_frame)
    { return a_left ? a_trace[size_t(a_frame)].LeftToe : a_trace[size_t(a_frame)].RightToe; };
    // The range must hold at least one frame, as the percentile below reads an element of it.
    std::vector<double> heights;
    for (int frame = a_from; frame < a_to; ++frame)
        heights.push_back(at(frame)[1]);
    std::vector<double> sorted = heights;
    std::sort(sorted.begin(), sorted.end());
    // Over 180 frames this is the tenth lowest height, so a few stray dips do not set the ground
    // level.
    const double low = sorted[sorted.size() / 20];
    std::vector<double> speeds;
    int down = 0;
    // Stops one frame early because each speed needs the toe's position in the next frame.
    for (int frame = a_from; frame + 1 < a_to; ++frame)
        if (at(frame)[1] <= low + 0.02)
        {
            ++down;
            speeds.push_back(std::hypot(at(frame + 1)[0] - at(frame)[0], at(frame + 1)[2] - at(frame)[2]) /
                             k_frameTime);
        }
    // The share is taken over the frames the loop visited, 179 for a range of 180. The height
    // returned is the true minimum, not the percentile.
    return {Median(speeds), static_cast<double>(down) / std::max(1, a_to - a_from - 1), sorted.front()};
}

void AddToes(std::vector<LocomotionFigure>& a_figures, const char* a_run, const std::vector<Sample>& a_trace,
             int a_from, int a_to, double a_slipLimit)
{
    for (const bool left : {true, false})
    {
        const ToeFigures toe = Toe(a_trace, a_from, a_to, left);
        const char* side = left ? "left" : "right";
        a_figures.push_back({fmt::format("{}: {} toe slip", a_run, side), toe.Slip, a_slipLimit, true, "m/s"});
        // A floor, not a ceiling: a toe that hardly ever stays low would otherwise pass on a slip
        // figure drawn from very few frames.
        a_figures.push_back({fmt::format("{}: {} toe on the ground", a_run, side), toe.GroundShare, 0.08, false, ""});
        a_figures.push_back(
            {fmt::format("{}: {} toe lowest height", a_run, side), toe.LowestHeight, -0.03, false, "m"});
    }
}

void MeasureStraight(const std::vector<Sample>& a_trace, std::vector<LocomotionFigure>& a_figures)
{
    // Steady running over the 3 s before the stick is let go.
    const int from = k_release - 180;
    const Sample& a = a_trace[static_cast<size_t>(from)];
    const Sample& b = a_trace[static_cast<size_t>(k_release)];
    // Measured between the two end points, not along the path, so weaving lowers it. Covering 13.8
    // m in 3 s is 4.6 m/s, which is 0.08 off the target and passes.
    const double speed = std::hypot(b.X - a.X, b.Z - a.Z) / ((k_release - from) * k_frameTime);
    // With x as the first argument the angle is counted from +Z, the way a forward stick sends the
    // runner, so 0 means straight ahead.
    const double heading = std::atan2(b.X - a.X, b.Z - a.Z) * 180.0 / M_PI;
    a_figures.push_back(
        {"straight: steady speed off 5 m/s", std::abs(speed - k_fullStickSpeed) / k_fullStickSpeed, 0.10, true, ""});
    a_figures.push_back({"straight: heading off the stick", std::abs(heading), 3.0, true, "deg"});
    AddToes(a_figures, "straight", a_trace, from, k_release, 0.25);
    a_figures.push_back({"start: standing to 4 m/s",
                         SecondsUntil(a_trace, k_go, [&](int f) { return Speed(a_trace, f) >= 4.0; }), 0.8, true, "s"});
    a_figures.push_back({"stop: running to standing",
                         SecondsUntil(a_trace, k_release, [&](int f) { return Speed(a_trace, f) < 0.1; }), 0.8, true,
                         "s"});
    // At rest for the last second: neither moving nor turning.
    const Sample& rest = a_trace[a_trace.size() - 61];
    // In a trace of 600 samples these are frames 539 and 599, 60 steps apart.
    const Sample& end = a_trace.back();
    a_figures.push_back({"rest: drift over 1 s", std::hypot(end.X - rest.X, end.Z - rest.Z), 0.01, true, "m"});
    a_figures.push_back({"rest: turn over 1 s", std::abs(end.Yaw - rest.Yaw), 1.0, true, "deg"});
}
} // namespace

// Builds paths only and runs nothing; the name pattern must stay the same as the one in
// MeasureLocomotion.
std::vector<std::filesystem::path> LocomotionTraces(const std::filesystem::path& a_folder)
{
    std::vector<std::filesystem::path> traces;
    for (const Scenario& scenario : Scenarios())
        traces.push_back(a_folder / fmt::format("{}.trace", scenario.Name));
    return traces;
}

std::vector<LocomotionFigure> MeasureLocomotion(const std::filesystem::path& a_folder, int a_workers)
{
    std::filesystem::create_directories(a_folder);
    std::vector<LocomotionFigure> figures;
    for (const Scenario& scenario : Scenarios())
    {
        const std::filesystem::path script = a_folder / fmt::format("{}.script", scenario.Name);
        const std::filesystem::path trace = a_folder / fmt::format("{}.trace", scenario.Name);
        {
            // The inner scope closes the stream, so the script is fully written before Run opens
            // it.
            std::ofstream out(script);
            for (const std::string& line : scenario.Script)
                out << line << '\n';
        }
        Options options;
        options.Scene = "Flat";
        options.DataDir = a_folder / "data";
        options.Headless = true;
        options.Frames = scenario.Frames;
        options.Script = script;
        options.Trace = trace;
        options.Workers = a_workers;
        if (Run(options) != 0)
            throw Error(fmt::format("the run '{}' failed", scenario.Name));
        const std::vector<Sample> samples = ReadTrace(trace);
        // The measurements index fixed frames such as 450 without a bounds check, so a short trace
        // has to be refused here.
        if (static_cast<int>(samples.size()) != scenario.Frames)
            throw Error(fmt::format("{}: {} frames of {}", trace.string(), samples.size(), scenario.Frames));
        const std::string name = scenario.Name;
        // The slalom is measured from frame 150, 2 s after the stick first moves, to leave out the
        // speeding up. The last branch takes the reverse run, where velocity along Z is negated
        // because the runner now heads towards -Z.
        if (name == "straight")
            MeasureStraight(samples, figures);
        else if (name == "slalom")
            AddToes(figures, "slalom", samples, 150, scenario.Frames, 0.6);
        else
            figures.push_back(
                {"reverse: to 4 m/s the other way",
                 SecondsUntil(samples, k_reverse, [&](int f) { return -Velocity(samples, f).second >= 4.0; }), 1.2,
                 true, "s"});
    }
    return figures;
}
} // namespace App
