#include "tests/app/program_fixture.h"

#include <gtest/gtest.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace Testing
{
namespace
{
// Running, turning, sprinting, jumping, crouching, dragging the camera and standing still: what
// the play scenes do with a player's input.
constexpr const char* k_course = "0 stick 0 1\n"
                                 "60 key left-shift down\n"
                                 "120 key space down\n"
                                 "122 key space up\n"
                                 "150 stick 0.7 0.7\n"
                                 "200 key left-shift up\n"
                                 "220 touch 0.7 0.4 down\n"
                                 "225 touch 0.8 0.45 move\n"
                                 "235 touch 0.9 0.5 move\n"
                                 "240 touch 0.9 0.5 up\n"
                                 "260 stick -1 0\n"
                                 "300 key left-ctrl down\n"
                                 "302 key left-ctrl up\n"
                                 "340 stick 0 -1\n"
                                 "360 key space down\n"
                                 "361 key space up\n"
                                 "420 stick 0 0\n"
                                 "480 stick 0.3 1\n"
                                 "540 key escape down\n"
                                 "541 key escape up\n";

// The run's local date as a player's clock would write it, in the forms the game writes dates.
std::vector<std::string> TodaysDates()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::vector<std::string> dates;
    for (const std::tm& day : {local, utc})
    {
        dates.push_back(fmt::format("{:%Y-%m-%d}", day));
        dates.push_back(fmt::format("{}/{}/{}", day.tm_mon + 1, day.tm_mday, day.tm_year + 1900));
    }
    return dates;
}

// The same script gives the same trace on a second run and with eight workers instead of none, in
// each scene a player moves in, and the trace holds no reading of the wall clock.
class DeterminismThreaded : public Program, public testing::WithParamInterface<const char*>
{
};

TEST_P(DeterminismThreaded, TheSameScriptGivesTheSameTraceWithAnyNumberOfWorkers)
{
    const std::string scene = GetParam();
    // The play scenes open on their objective panel, which Start closes.
    std::string course = k_course;
    if (scene != "Flat")
        course.insert(course.find('\n') + 1, "2 tap Start\n");
    Write("course.txt", course);
    std::vector<std::string> traces;
    for (const char* workers : {"0", "0", "8"})
    {
        const std::string trace = Path(fmt::format("t{}.jsonl", traces.size())).string();
        // A fresh data folder each time: what a run stores must not steer the next.
        std::filesystem::remove_all(Path("data"));
        const Outcome outcome = Run({"--headless", "--scene", scene, "--frames", "720", "--workers", workers,
                                     "--script", Path("course.txt").string(), "--trace", trace});
        ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
        traces.push_back(ReadFile(trace));
    }
    const std::vector<std::string> first = Lines(traces[0]);
    ASSERT_EQ(first.size(), 720u);
    // The input took effect, or equal traces would prove nothing.
    const nlohmann::json start = nlohmann::json::parse(first[1])["player"];
    const nlohmann::json later = nlohmann::json::parse(first[400])["player"];
    ASSERT_TRUE(start.is_object() && later.is_object()) << scene << " has a player";
    const double moved = std::hypot(later["position"][0].get<double>() - start["position"][0].get<double>(),
                                    later["position"][2].get<double>() - start["position"][2].get<double>());
    EXPECT_GT(moved, 3.0) << scene << ": the player ran";
    for (std::size_t run = 1; run < traces.size(); ++run)
    {
        const std::vector<std::string> other = Lines(traces[run]);
        ASSERT_EQ(other.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(other[i], first[i]) << (run == 1 ? "second run" : "8 workers") << ", frame " << i + 1;
    }
    for (const std::string& date : TodaysDates())
        EXPECT_EQ(traces[0].find(date), std::string::npos) << "the trace holds today's date " << date;
}

INSTANTIATE_TEST_SUITE_P(PlayScenes, DeterminismThreaded, testing::Values("Flat", "GamePlay", "SecoundMode"),
                         [](const testing::TestParamInfo<const char*>& a_info) { return std::string(a_info.param); });
} // namespace
} // namespace Testing
