// Damaged scripts: each parses into commands that keep the documented ranges, or is refused with
// "FILE:LINE: reason" naming a line of the file.

#include "app/error.h"
#include "app/script.h"
#include "tests/support/mutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace App
{
namespace
{
// The undamaged text from which each input is made. It holds every command kind, a box with and
// without yaw, comments and runs of spaces, so that damage can reach the checks of each command
// and not only the first ones.
constexpr std::string_view k_seed = "# every command, as the runs use them\n"
                                    "0    box 0 0.45 12  4 0.9 0.5  15   # centre, size, yaw\n"
                                    "0    box -3 1 6 1 2 1\n"
                                    "10   stick 0 1\n"
                                    "20   stick -0.5 0.25\n"
                                    "30   key space down\n"
                                    "31   key space up\n"
                                    "40   key left-shift down\n"
                                    "50   touch 0.5 0.5 down\n"
                                    "51   touch 0.6 0.4 move\n"
                                    "52   touch 0.6 0.4 up\n"
                                    "60   tap Play\n"
                                    "61   tap Mode 0 card\n"
                                    "70   screenshot shots/run.png\n"
                                    "150  key left-shift up\n";

bool Finite(const Engine::Vec3& a_value)
{
    return std::isfinite(a_value.x) && std::isfinite(a_value.y) && std::isfinite(a_value.z);
}

// What the player may trust of a parsed command.
void ExpectWellFormed(const ScriptArguments& a_arguments)
{
    // A KeyCommand matches no branch, so for key lines only the frame order is checked, by the
    // caller.
    if (const auto* box = std::get_if<BoxCommand>(&a_arguments))
    {
        // The sizes need this as well as the test below, because infinity is also greater than
        // zero.
        EXPECT_TRUE(Finite(box->Centre) && Finite(box->Size) && std::isfinite(box->Yaw));
        EXPECT_TRUE(box->Size.x > 0.0f && box->Size.y > 0.0f && box->Size.z > 0.0f);
    }
    else if (const auto* stick = std::get_if<StickCommand>(&a_arguments))
    {
        // A NaN fails these bounds too, since every ordered comparison with it is false; no
        // separate finite check is needed here or for touch.
        EXPECT_TRUE(std::fabs(stick->Value.x) <= 1.0f && std::fabs(stick->Value.y) <= 1.0f);
    }
    else if (const auto* touch = std::get_if<TouchCommand>(&a_arguments))
    {
        EXPECT_TRUE(touch->Position.x >= 0.0f && touch->Position.x <= 1.0f && touch->Position.y >= 0.0f &&
                    touch->Position.y <= 1.0f);
    }
    else if (const auto* tap = std::get_if<TapCommand>(&a_arguments))
    {
        EXPECT_FALSE(tap->Object.empty());
    }
    else if (const auto* shot = std::get_if<ScreenshotCommand>(&a_arguments))
    {
        // For a file named just ".png" the standard library reports an empty extension, so such a
        // name fails as well.
        EXPECT_EQ(shot->File.extension(), ".png");
    }
}

// "run.txt:LINE: reason" with LINE one of the text's lines.
void ExpectNamesALine(const std::string& a_message, const std::string& a_text)
{
    const std::string prefix = "run.txt:";
    // Searching backwards from position 0 can match only at the very start. The assertion must
    // hold before the digits are looked for behind the prefix.
    ASSERT_EQ(a_message.rfind(prefix, 0), 0u) << a_message;
    int line = 0;
    const char* digits = a_message.data() + prefix.size();
    // Reads digits up to the first other character. It would also take a minus sign, which the
    // lower bound below rules out.
    const auto [end, error] = std::from_chars(digits, a_message.data() + a_message.size(), line);
    ASSERT_EQ(error, std::errc{}) << a_message;
    EXPECT_EQ(std::string_view(end, 2), ": ") << a_message;
    // One more than the newlines, so that a last line without a newline counts: "a\nb" has two
    // lines.
    const auto lines = std::count(a_text.begin(), a_text.end(), '\n') + 1;
    EXPECT_GE(line, 1) << a_message;
    EXPECT_LE(line, lines) << a_message;
    EXPECT_EQ(a_message.find('\n'), std::string::npos) << a_message;
}

TEST(ScriptFuzz, DamagedScriptsParseOrNameTheirLine)
{
    ::Testing::FeedSeeds("script", ::Testing::FuzzInputs(2000),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             const std::string text = mutator.MutateText(k_seed);
                             try
                             {
                                 // Only Error counts as a refusal; an exception of another type
                                 // leaves the lambda and fails the test.
                                 const Script script = ParseScript(text, "run.txt");
                                 std::int64_t frame = 0;
                                 for (const ScriptCommand& command : script.Commands)
                                 {
                                     // Equal frames are allowed, going back is not. Starting from
                                     // 0 also catches a negative first frame.
                                     EXPECT_GE(command.Frame, frame);
                                     frame = command.Frame;
                                     ExpectWellFormed(command.Arguments);
                                 }
                             }
                             catch (const Error& error)
                             {
                                 ExpectNamesALine(error.what(), text);
                             }
                         });
}
} // namespace
} // namespace App
