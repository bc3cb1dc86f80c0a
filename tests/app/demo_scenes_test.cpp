#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <string>
#include <vector>

namespace Testing
{
namespace
{
struct DemoRun
{
    std::vector<std::string> Messages;
    int Problems = 0; // warnings and errors
    std::string Scene;
};

DemoRun ReadTrace(const std::filesystem::path& a_trace)
{
    DemoRun run;
    for (const std::string& line : Lines(ReadFile(a_trace)))
    {
        const nlohmann::json frame = nlohmann::json::parse(line);
        run.Scene = frame["scene"];
        for (const nlohmann::json& entry : frame["log"])
        {
            if (entry["level"] == "message")
                run.Messages.push_back(entry["text"]);
            else
                ++run.Problems;
        }
    }
    return run;
}

// The lines that begin with a_prefix, up to the first space after it.
std::vector<std::string> Starting(const std::vector<std::string>& a_lines, const std::string& a_prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : a_lines)
        if (line.starts_with(a_prefix))
            found.push_back(line.substr(0, line.find(" at ")));
    return found;
}

// The player walks ahead, slides, jumps, dances and stops, loops the blend space and leaves it
// by sliding; the log follows the animator's states and places.
TEST_F(Program, TheAnimatorDemoPlaysEveryMoveFromItsKeys)
{
    Write("demo.txt", "10 stick 0 1\n"
                      "70 key left-ctrl down\n71 key left-ctrl up\n"
                      "160 key space down\n161 key space up\n"
                      "240 key left-shift down\n300 key left-shift up\n"
                      "330 stick 0 0\n"
                      "400 key k down\n401 key k up\n"
                      "440 screenshot " +
                          Path("dance.png").string() +
                          "\n"
                          "500 key k down\n501 key k up\n"
                          "560 key l down\n561 key l up\n"
                          "570 key j down\n571 key j up\n"
                          "600 key left-ctrl down\n601 key left-ctrl up\n");
    const Outcome outcome = Run({"--headless", "--scene", "AnimatorDemo", "--script", Path("demo.txt").string(),
                                 "--frames", "720", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    const DemoRun run = ReadTrace(Path("t.jsonl"));
    EXPECT_EQ(run.Scene, "AnimatorDemo");
    EXPECT_EQ(run.Problems, 0) << outcome.Stderr;
    const std::vector<std::string> events = Starting(run.Messages, "Player Event");
    const std::vector<std::string> expected = {"Player Event Slide", "Player Event Jump", "Player Event Dance",
                                               "Player Event Slide"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Starting(run.Messages, "Player LoopBlend").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(Path("dance.png")));
    // Running ahead between the moves: each starts farther on, and the last where the dance was.
    std::vector<float> ahead;
    for (const std::string& line : run.Messages)
        if (line.starts_with("Player Event"))
            ahead.push_back(std::stof(line.substr(line.rfind(", ") + 2)));
    ASSERT_EQ(ahead.size(), 4u);
    EXPECT_GT(ahead[1], ahead[0] + 2.0f);
    EXPECT_GT(ahead[2], ahead[1] + 2.0f);
    EXPECT_NEAR(ahead[3], ahead[2], 0.2f);
}

// Spawn fills the grid one runner a frame beside the two out front; H shows the help and choosing
// the second runner puts the first away.
TEST_F(Program, TheStressTestSpawnsItsGridFromThePanel)
{
    Write("stress.txt", "60 tap Spawn\n"
                        "200 key h down\n201 key h up\n"
                        "210 tap Runner2\n");
    const Outcome outcome = Run({"--headless", "--scene", "StressTest", "--script", Path("stress.txt").string(),
                                 "--frames", "260", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    const DemoRun run = ReadTrace(Path("t.jsonl"));
    EXPECT_EQ(run.Problems, 0) << outcome.Stderr;
    const std::vector<std::string> expected = {"Characters 2", "Characters 102", "Characters 101"};
    EXPECT_EQ(run.Messages, expected);
}
} // namespace
} // namespace Testing
