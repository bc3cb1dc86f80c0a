/*
 * Fixes the text of the trace, one JSON object per frame. TraceLine turns the frame's data, the
 * optional source callbacks and a list of log lines into a string, which the tests compare in
 * whole or in part. TraceWriter puts such lines into a file and gathers the log between its Write
 * calls, so its test depends on the order of construction, logging and writing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/trace.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace App
{
namespace
{
TEST(Trace, ALineWithoutSourcesHasNullsAndEmptyLists)
{
    const TraceSources none;
    // Compared whole, so key order and the lack of spaces count as well. An unset callback gives
    // null for coins and player but an empty list for buttons.
    EXPECT_EQ(TraceLine({3, 0.05, 1.0f, "Splash"}, none, {}),
              R"({"frame":3,"time":0.05,"timeScale":1,"scene":"Splash","coins":null,"buttons":[],"log":[],)"
              R"("player":null})");
}

TEST(Trace, TimeIsWrittenToTheMicrosecondAndWholeNumbersWithoutAFraction)
{
    struct Case
    {
        double Time;
        float TimeScale;
        const char* Expected;
    };
    // Times round to six decimals: 151/60 = 2.51666... becomes 2.516667, and 0.0000004, under half
    // a microsecond, becomes 0.
    const Case cases[] = {
        {151.0 / 60.0, 1.0f, R"("time":2.516667,"timeScale":1,)"},
        {0.01666666753590107, 0.25f, R"("time":0.016667,"timeScale":0.25,)"},
        {2.0, 0.0f, R"("time":2,"timeScale":0,)"},
        {0.0000004, 1.0f, R"("time":0,"timeScale":1,)"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(TraceLine({0, c.Time, c.TimeScale, "Flat"}, {}, {}), testing::HasSubstr(c.Expected)) << c.Time;
}

TEST(Trace, ALineCarriesTheSourcesAndTheLogInOrder)
{
    TraceSources sources;
    sources.Coins = [] { return std::optional<std::int64_t>{150}; };
    sources.Buttons = [] { return std::vector<std::string>{"Jump", "Slide"}; };
    sources.Player = []
    {
        TracePlayer player;
        // 0.1f and 9.6f must come out as 0.1 and 9.6, not as the longer digits of a float widened
        // to double. RightToe and LeftHand are left unset and appear as zeros.
        player.Position = {0.0f, 0.1f, 9.6f};
        player.Yaw = -90.5f;
        player.Grounded = true;
        player.State = "Parkour";
        player.Mode = "Locomotion";
        player.Pose = 812;
        player.Event = "VaultLow";
        player.LeftToe = {1.0f, 2.0f, 3.0f};
        player.RightHand = {-0.25f, 0.0f, 0.0f};
        return std::optional<TracePlayer>{player};
    };
    const std::vector<Engine::LogLine> log = {{Engine::LogLevel::Warning, "slow \"frame\""},
                                              {Engine::LogLevel::Error, "lost"}};
    EXPECT_EQ(TraceLine({151, 2.52, 0.5f, "Flat"}, sources, log),
              R"({"frame":151,"time":2.52,"timeScale":0.5,"scene":"Flat","coins":150,"buttons":["Jump","Slide"],)"
              R"("log":[{"level":"warning","text":"slow \"frame\""},{"level":"error","text":"lost"}],)"
              R"("player":{"position":[0,0.1,9.6],"yaw":-90.5,"grounded":true,"state":"Parkour",)"
              R"("mode":"Locomotion","pose":812,"event":"VaultLow","leftToe":[1,2,3],"rightToe":[0,0,0],)"
              R"("leftHand":[0,0,0],"rightHand":[-0.25,0,0]}})");
}

TEST(Trace, SourcesWithNothingToSayWriteNull)
{
    TraceSources sources;
    // A callback that returns an empty optional reads the same as having no callback.
    sources.Coins = [] { return std::optional<std::int64_t>{}; };
    sources.Player = []
    {
        TracePlayer player;
        // JSON has no NaN, so this component becomes null while its neighbours keep their numbers.
        player.Position.x = std::numeric_limits<float>::quiet_NaN();
        return std::optional<TracePlayer>{player};
    };
    const std::string line =
        TraceLine({0, 0.0, 1.0f, "Splash"}, sources, {{Engine::LogLevel::Message, "bad \xff byte"}});
    EXPECT_THAT(line, testing::HasSubstr(R"("coins":null)"));
    EXPECT_THAT(line, testing::HasSubstr(R"("position":[null,0,0])"));
    EXPECT_THAT(line, testing::HasSubstr(R"("pose":null,"event":null)"));
    // The byte 0xff is not valid UTF-8, yet the line must still be produced. The match stops
    // before that byte and leaves its replacement open.
    EXPECT_THAT(line, testing::HasSubstr(R"({"level":"message","text":"bad )"));
}

TEST(Trace, TheWriterGivesEachFrameTheLogLinesWrittenSinceThePrevious)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "trace_writer_test.jsonl";
    const TraceSources none;
    {
        // Logged before the writer exists, so it must not appear in frame 0; the warning after
        // construction does.
        Engine::Log::Message("before the first frame");
        TraceWriter writer(file, none);
        Engine::Log::Warning("loading {}", "Splash");
        writer.Write({0, 0.0, 1.0f, "Splash"});
        writer.Write({1, 1.0 / 60.0, 1.0f, "Splash"});
        Engine::Log::Error("second");
        writer.Write({2, 2.0 / 60.0, 1.0f, "Splash"});
    }
    // The block above ends the writer first, so what it wrote can be read back whole.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], testing::HasSubstr(R"("log":[{"level":"warning","text":"loading Splash"}])"));
    // Nothing new for frame 1: frame 0 already took the warning.
    EXPECT_THAT(lines[1], testing::HasSubstr(R"("log":[])"));
    EXPECT_THAT(lines[2], testing::HasSubstr(R"("log":[{"level":"error","text":"second"}])"));
    std::filesystem::remove(file);
}

TEST(Trace, TheWriterNamesAFileItCannotCreate)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "no such folder" / "t.jsonl";
    const TraceSources none;
    try
    {
        // The parent folder does not exist and is not made on demand, so the constructor must
        // throw; FAIL is reached only if it returns.
        TraceWriter writer(file, none);
        FAIL() << "created " << file;
    }
    catch (const Error& error)
    {
        EXPECT_EQ(std::string(error.what()), file.string() + ": cannot write the trace: No such file or directory");
    }
}
} // namespace
} // namespace App
