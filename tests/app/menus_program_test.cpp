#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <filesystem>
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

// Every frame of a trace, parsed.
std::vector<nlohmann::json> Frames(const std::string& a_trace)
{
    std::vector<nlohmann::json> frames;
    for (const std::string& line : Lines(a_trace))
        frames.push_back(nlohmann::json::parse(line));
    return frames;
}

// A scene of the game started directly finds the objects that the splash would have made: the
// wallet holds the first launch's balance, and nothing is missing from the log.
TEST_F(Program, EveryGameSceneStartedDirectlyFindsTheKeptObjects)
{
    struct Case
    {
        std::string Scene;
        std::string SceneAtTheEnd;
    };
    const Case cases[] = {
        {"MainMenu", "MainMenu"},           {"Loading", "MainMenu"}, // nothing named a target: on to the menu
        {"ModeSelection", "ModeSelection"}, {"CharacterSelection", "CharacterSelection"},
        {"FortuneWheel", "FortuneWheel"},   {"GamePlay", "GamePlay"},
        {"SecoundMode", "SecoundMode"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Scene);
        std::filesystem::remove_all(Path("data"));
        const Outcome outcome =
            Run({"--headless", "--scene", test.Scene, "--frames", "400", "--trace", Path("t.jsonl").string()});
        ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
        const std::vector<nlohmann::json> frames = Frames(ReadFile(Path("t.jsonl")));
        ASSERT_FALSE(frames.empty());
        for (const nlohmann::json& frame : frames)
        {
            EXPECT_EQ(frame["coins"], 150) << frame.dump();
            for (const nlohmann::json& line : frame["log"])
                EXPECT_NE(line["level"], "error") << line.dump();
        }
        EXPECT_EQ(frames.back()["scene"], test.SceneAtTheEnd);
    }
}

// Play started directly pays into the same wallet: the runner crosses the plaza to the cash
// pickup, which pays 100, and the money animation that follows pays 50 more.
TEST_F(Program, APickupPaysIntoTheWalletWhenPlayIsStartedDirectly)
{
    Write("cash.txt", "5 tap Accept\n" // consent
                      "10 tap Start\n"
                      "20 stick -0.727 0.687\n"
                      "360 stick 0 0\n");
    const Outcome outcome = Run({"--headless", "--scene", "GamePlay", "--script", Path("cash.txt").string(), "--frames",
                                 "480", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    std::vector<int> balances;
    for (const nlohmann::json& frame : Frames(ReadFile(Path("t.jsonl"))))
    {
        if (balances.empty() || balances.back() != frame["coins"])
            balances.push_back(frame["coins"]);
        for (const nlohmann::json& line : frame["log"])
            EXPECT_NE(line["level"], "error") << line.dump();
    }
    EXPECT_EQ(balances, (std::vector<int>{150, 250, 300}));
}
} // namespace
} // namespace Testing
