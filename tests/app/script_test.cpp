/*
 * Fixes how script text becomes a list of commands and how bad text is refused. ParseScript is fed
 * strings directly, while LoadScript gets real paths in a temporary folder. Both report trouble by
 * throwing an Error whose text starts with the file, then the line where there is one, then the
 * reason. The expected messages are spelled out, so rewording one in the parser means changing it
 * here too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace App
{
namespace
{
// Parses under the name "run.txt", which is why the expected messages start with it. "(parsed)"
// resembles no message, so a line accepted by mistake fails the comparison.
std::string ParseError(std::string_view a_text)
{
    try
    {
        ParseScript(a_text, "run.txt");
    }
    catch (const Error& error)
    {
        return error.what();
    }
    return "(parsed)";
}

TEST(Script, ReadsEveryCommandWithCommentsBlankLinesAndCarriageReturns)
{
    // The text mixes both line endings, a leading tab, a comment behind a command and a last line
    // without a newline; none of them may cost a command or shift the line count.
    const Script script = ParseScript("# a course\r\n"
                                      "0    box 0 0.45 12  4 0.9 0.5  15   # obstacle\r\n"
                                      "\r\n"
                                      "0 box -1 0 2 1 1 1\n"
                                      "\t10\tstick 0 -1\n"
                                      "150  key left-shift down\n"
                                      "152  key 7 up\n"
                                      "200  touch 0.5 0.8 move\n"
                                      "260  tap Daily   Rewards\n"
                                      "300  screenshot shots/vault.png",
                                      "course.txt");
    EXPECT_EQ(script.File, "course.txt");
    ASSERT_EQ(script.Commands.size(), 8u);

    // std::get throws when the variant holds another type, so each of these reads checks the kind
    // of command as well.
    const auto& box = std::get<BoxCommand>(script.Commands[0].Arguments);
    // The comparison is exact: the parser has to yield the very float that the compiler makes of
    // the same digits.
    EXPECT_EQ(box.Centre, Engine::Vec3(0.0f, 0.45f, 12.0f));
    EXPECT_EQ(box.Size, Engine::Vec3(4.0f, 0.9f, 0.5f));
    EXPECT_EQ(box.Yaw, 15.0f);
    // The second box leaves its yaw out, which must give 0.
    EXPECT_EQ(std::get<BoxCommand>(script.Commands[1].Arguments).Yaw, 0.0f);
    EXPECT_EQ(std::get<StickCommand>(script.Commands[2].Arguments).Value, Engine::Vec2(0.0f, -1.0f));
    EXPECT_EQ(std::get<KeyCommand>(script.Commands[3].Arguments).Key, "left-shift");
    EXPECT_TRUE(std::get<KeyCommand>(script.Commands[3].Arguments).Down);
    EXPECT_EQ(std::get<KeyCommand>(script.Commands[4].Arguments).Key, "7");
    EXPECT_FALSE(std::get<KeyCommand>(script.Commands[4].Arguments).Down);
    const auto& touch = std::get<TouchCommand>(script.Commands[5].Arguments);
    EXPECT_EQ(touch.Position, Engine::Vec2(0.5f, 0.8f));
    EXPECT_EQ(touch.Phase, TouchPhase::Move);
    // The name may hold spaces, but a run of them shrinks to one: three in the script, one here.
    EXPECT_EQ(std::get<TapCommand>(script.Commands[6].Arguments).Object, "Daily Rewards");
    EXPECT_EQ(std::get<ScreenshotCommand>(script.Commands[7].Arguments).File, "shots/vault.png");

    const std::int64_t frames[] = {0, 0, 10, 150, 152, 200, 260, 300};
    // Lines count from 1 and include those without a command, so 1 (the comment) and 3 (the blank
    // line) are missing here.
    const int lines[] = {2, 4, 5, 6, 7, 8, 9, 10};
    const char* names[] = {"box", "box", "stick", "key", "key", "touch", "tap", "screenshot"};
    for (std::size_t i = 0; i < script.Commands.size(); ++i)
    {
        EXPECT_EQ(script.Commands[i].Frame, frames[i]) << i;
        EXPECT_EQ(script.Commands[i].Line, lines[i]) << i;
        EXPECT_EQ(CommandName(script.Commands[i].Arguments), names[i]) << i;
    }
}

TEST(Script, EmptyAndCommentOnlyScriptsHoldNoCommands)
{
    EXPECT_TRUE(ParseScript("", "a").Commands.empty());
    EXPECT_TRUE(ParseScript("\n# nothing yet\n   \n", "a").Commands.empty());
}

TEST(Script, RefusesABadLineWithItsFileLineAndReason)
{
    struct Case
    {
        const char* Line;
        const char* Message;
    };
    // The 20-digit frame does not fit in 64 bits and must be refused, not wrapped. "nan" and "inf"
    // are refused although common number parsers accept them. Names are case-sensitive, so "Stick"
    // and "A" are unknown.
    const Case cases[] = {
        {"x stick 0 0", "run.txt:3: expected a frame number (0 or more), found 'x'"},
        {"-4 stick 0 0", "run.txt:3: expected a frame number (0 or more), found '-4'"},
        {"12.5 stick 0 0", "run.txt:3: expected a frame number (0 or more), found '12.5'"},
        {"99999999999999999999 stick 0 0", "run.txt:3: expected a frame number"},
        {"4 stick 0 0", "run.txt:3: frame 4 comes after frame 5: frames must not go back"},
        {"20", "run.txt:3: a command must follow frame 20"},
        {"20 jump", "run.txt:3: unknown command 'jump'"},
        {"20 Stick 0 0", "run.txt:3: unknown command 'Stick'"},
        {"20 box 0 0 0 1 1", "run.txt:3: 'box' takes box cx cy cz sx sy sz [yaw], found 5 arguments"},
        {"20 box 0 0 0 1 1 1 0 9", "run.txt:3: 'box' takes box cx cy cz sx sy sz [yaw], found 8 arguments"},
        {"20 box 0 0 0 1 0 1", "run.txt:3: 'box' size must be above zero on every axis"},
        {"20 box 0 0 0 1 -2 1", "run.txt:3: 'box' size must be above zero"},
        {"20 box 0 0 1x 1 1 1", "run.txt:3: 'box' cz: expected a number, found '1x'"},
        {"20 box 0 nan 0 1 1 1", "run.txt:3: 'box' cy: expected a number, found 'nan'"},
        {"20 box 0 0 0 1 1 1 inf", "run.txt:3: 'box' yaw: expected a number, found 'inf'"},
        {"20 stick 0", "run.txt:3: 'stick' takes stick x y, found 1 argument"},
        {"20 stick 0 1.5", "run.txt:3: 'stick' y must lie in -1..1, found 1.5"},
        {"20 key space", "run.txt:3: 'key' takes key NAME down|up"},
        {"20 key enter down", "run.txt:3: unknown key 'enter'"},
        {"20 key A down", "run.txt:3: unknown key 'A'"},
        {"20 key space pressed", "run.txt:3: 'key' state must be down or up, found 'pressed'"},
        {"20 touch 1.2 0 down", "run.txt:3: 'touch' x must lie in 0..1, found 1.2"},
        {"20 touch 0 0 drag", "run.txt:3: 'touch' phase must be down or move or up, found 'drag'"},
        {"20 tap", "run.txt:3: 'tap' takes tap OBJECT, found 0 arguments"},
        {"20 screenshot shot.jpg", "run.txt:3: 'screenshot' needs a file name ending in .png, found 'shot.jpg'"},
        {"20 screenshot .png", "run.txt:3: 'screenshot' needs a file name ending in .png"},
        {"20 screenshot a b.png", "run.txt:3: 'screenshot' takes screenshot FILE.png, found 2 arguments"},
    };
    for (const Case& c : cases)
    {
        // The lines around the bad one are valid, so only it can fail. Frame 5 in front is what "4
        // stick 0 0" falls behind; the line after it shows that a later good line does not hide
        // the error.
        const std::string text = std::string("# warm up\n5 stick 0 1\n") + c.Line + "\n30 stick 0 0\n";
        // Only the start is compared, so a row may leave out the end of a long message, such as
        // what follows an unknown command.
        EXPECT_THAT(ParseError(text), testing::StartsWith(c.Message)) << c.Line;
    }
}

TEST(Script, EqualFramesKeepFileOrder)
{
    // Swapping the first two would leave key a held down, so commands of one frame must never be
    // reordered.
    const Script script = ParseScript("3 key a down\n3 key a up\n3 key b down\n", "a");
    ASSERT_EQ(script.Commands.size(), 3u);
    EXPECT_TRUE(std::get<KeyCommand>(script.Commands[0].Arguments).Down);
    EXPECT_FALSE(std::get<KeyCommand>(script.Commands[1].Arguments).Down);
    EXPECT_EQ(std::get<KeyCommand>(script.Commands[2].Arguments).Key, "b");
}

TEST(Script, LoadNamesTheFileItCannotRead)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "script_load_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path missing = dir / "missing.txt";
    try
    {
        LoadScript(missing);
        // FAIL records the failure and returns from the test; it is not an Error, so the handler
        // below does not take it for the expected one.
        FAIL() << "loaded a missing file";
    }
    catch (const Error& error)
    {
        // The tail is the system's own text for a file that does not exist.
        EXPECT_EQ(std::string(error.what()), missing.string() + ": cannot read the script: No such file or directory");
    }
    // On Linux a folder can be opened for reading and only the read itself fails, so checking the
    // open alone would not be enough.
    EXPECT_THROW(LoadScript(dir), Error);

    const std::filesystem::path file = dir / "run.txt";
    // The temporary stream is destroyed at the end of this statement, which writes the text out
    // and closes the file before LoadScript reads it.
    std::ofstream(file) << "0 stick 1 0\n1 hop\n";
    try
    {
        LoadScript(file);
        FAIL() << "loaded a bad script";
    }
    catch (const Error& error)
    {
        // A loaded script goes by its full path in messages, where ParseScript uses the name it is
        // given.
        EXPECT_THAT(error.what(), testing::StartsWith(file.string() + ":2: unknown command 'hop'"));
    }
    std::filesystem::remove_all(dir);
}
} // namespace
} // namespace App
