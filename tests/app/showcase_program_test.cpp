#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace Testing
{
namespace
{
// The showcase through the program: every move plays in one round, 9 slows it to a quarter and
// back, 1 and 2 play the first and second move at once beside the round, and nothing in the log
// is a warning or an error.
TEST_F(Program, TheShowcasePlaysEveryMoveAndTakesItsKeys)
{
    Write("keys.txt", "100 key 9 down\n101 key 9 up\n160 key 9 down\n161 key 9 up\n"
                      "2000 key 1 down\n2001 key 1 up\n2400 key 2 down\n2401 key 2 up\n");
    const Outcome outcome = Run({"--headless", "--scene", "Showcase", "--script", Path("keys.txt").string(), "--frames",
                                 "3800", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    std::set<std::string> played;
    std::vector<std::string> onKeys; // what starts in the frames of the 1 and 2 presses
    std::vector<std::string> problems;
    float slowed = 1.0f, after = 0.0f;
    for (const std::string& line : Lines(ReadFile(Path("t.jsonl"))))
    {
        const nlohmann::json frame = nlohmann::json::parse(line);
        if (frame["frame"] == 120)
            slowed = frame["timeScale"];
        if (frame["frame"] == 170)
            after = frame["timeScale"];
        for (const nlohmann::json& entry : frame["log"])
        {
            const std::string text = entry["text"];
            if (entry["level"] != "message")
                problems.push_back(text);
            if (text.rfind("PLAYING2: ", 0) != 0)
                continue;
            const std::string clip = text.substr(10, text.find(' ', 10) - 10);
            played.insert(clip);
            if (frame["frame"] == 2000 || frame["frame"] == 2400)
                onKeys.push_back(clip);
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The first move has no entry clip; the second begins with its run-up.
    EXPECT_EQ(onKeys, (std::vector<std::string>{"VaultLow_Standing", "RunStart_Forward"}));
    EXPECT_FLOAT_EQ(slowed, 0.25f);
    EXPECT_FLOAT_EQ(after, 1.0f);
    for (const char* move :
         {"VaultLow_Standing", "VaultLow_Running", "MantleLow_Standing", "MantleLow_Running", "FenceClear_Standing",
          "FenceClear_Running", "Mantle_Standing", "Mantle_Running", "FenceClearReallyHigh_Standing",
          "FenceClearReallyHigh_Running", "MantleReallyHigh_Standing", "MantleReallyHigh_Running"})
        EXPECT_TRUE(played.count(move)) << move;
}
} // namespace
} // namespace Testing
