#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <string>
#include <vector>

namespace Testing
{
namespace
{
// The program from a first launch to play and home again, by a script's taps alone, at a 20:9
// window.
TEST_F(Program, AScriptPlaysFromTheSplashToPlayAndHome)
{
    Write("tour.txt", "5 tap Accept\n"   // consent
                      "320 tap Accept\n" // the privacy terms
                      "360 tap Claim\n"
                      "370 tap Close\n"
                      "380 tap Close\n"
                      "420 tap Play\n"
                      "600 tap Mode0\n"
                      "780 tap Play\n"
                      "960 tap Start\n"
                      "962 tap Pause\n"
                      "964 tap Home\n");
    const Outcome outcome = Run({"--headless", "--size", "1600x720", "--script", Path("tour.txt").string(), "--frames",
                                 "1140", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    std::vector<std::string> scenes;
    int coins = 0;
    for (const std::string& line : Lines(ReadFile(Path("t.jsonl"))))
    {
        const nlohmann::json frame = nlohmann::json::parse(line);
        const std::string scene = frame["scene"];
        if (scenes.empty() || scenes.back() != scene)
            scenes.push_back(scene);
        coins = frame["coins"];
    }
    const std::vector<std::string> expected = {
        "Splash",  "MainMenu", "Loading", "ModeSelection", "Loading", "CharacterSelection",
        "Loading", "GamePlay", "Loading", "MainMenu"};
    EXPECT_EQ(scenes, expected);
    EXPECT_EQ(coins, 150 + 100) << "the starting balance and the first day's reward";
}
} // namespace
} // namespace Testing
