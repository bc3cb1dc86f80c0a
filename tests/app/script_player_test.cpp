/*
 * Plays short scripts, parsed from strings, through a ScriptPlayer whose handlers record what they
 * get or refuse it. Handlers are registered per command type in a ScriptCommands, and Play is then
 * called with rising frame numbers. A handler fails by returning a text, which comes out of Play
 * as an Error with the script's name and line in front.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/script_player.h"

#include <string>
#include <vector>

namespace App
{
namespace
{
// Gives "(played)" when nothing was thrown, so success and failure can both be compared as text.
std::string PlayError(ScriptPlayer& a_player, std::int64_t a_frame)
{
    try
    {
        a_player.Play(a_frame);
    }
    catch (const Error& error)
    {
        return error.what();
    }
    return "(played)";
}

TEST(ScriptPlayer, RunsEachCommandOnceAtItsFrameInFileOrder)
{
    std::vector<std::string> seen;
    ScriptCommands commands;
    commands.Register<KeyCommand>(
        [&](const KeyCommand& a_key) -> CommandFailure
        {
            seen.push_back(a_key.Key + (a_key.Down ? " down" : " up"));
            return {};
        });
    // This handler returns nothing, unlike the one above: Register takes both forms.
    // std::to_string prints six decimals, hence "stick 1.000000" below.
    commands.Register<StickCommand>([&](const StickCommand& a_stick)
                                    { seen.push_back("stick " + std::to_string(a_stick.Value.y)); });

    ScriptPlayer player(ParseScript("2 key a down\n2 stick 0 1\n2 key a up\n5 key b down\n", "run.txt"), commands);
    const std::vector<std::vector<std::string>> expected = {
        {}, {}, {"a down", "stick 1.000000", "a up"}, {}, {}, {"b down"}, {}};
    for (std::int64_t frame = 0; frame < static_cast<std::int64_t>(expected.size()); ++frame)
    {
        seen.clear();
        player.Play(frame);
        EXPECT_EQ(seen, expected[frame]) << "frame " << frame;
        // Finished turns true with the call that plays the last command, at frame 5, and stays
        // true afterwards.
        EXPECT_EQ(player.Finished(), frame >= 5) << "frame " << frame;
    }
}

TEST(ScriptPlayer, ACommandWithoutHandlerFailsAtTheFrameItIsDue)
{
    ScriptCommands commands;
    commands.Register<StickCommand>([](const StickCommand&) -> CommandFailure { return {}; });
    // The parser accepts box although no handler exists; the lack shows only at frame 4.
    ScriptPlayer player(ParseScript("0 stick 0 1\n# then\n4 box 0 0 0 1 1 1\n", "run.txt"), commands);
    for (std::int64_t frame = 0; frame < 4; ++frame)
        EXPECT_EQ(PlayError(player, frame), "(played)") << frame;
    EXPECT_EQ(PlayError(player, 4), "run.txt:3: 'box' is not available in this build");
}

TEST(ScriptPlayer, AFailingHandlerStopsWithItsReason)
{
    ScriptCommands commands;
    commands.Register<TapCommand>([](const TapCommand& a_tap) -> CommandFailure
                                  { return "no visible button '" + a_tap.Object + "'"; });
    // Play starts at frame 10, past the command's frame 7, and the command still runs.
    ScriptPlayer player(ParseScript("\n7 tap Play\n", "menu.txt"), commands);
    EXPECT_EQ(PlayError(player, 10), "menu.txt:2: no visible button 'Play'");
}

TEST(ScriptPlayer, ALaterRegistrationReplacesTheHandler)
{
    int first = 0;
    int second = 0;
    ScriptCommands commands;
    commands.Register<TouchCommand>([&](const TouchCommand&) -> CommandFailure { return ++first, CommandFailure{}; });
    commands.Register<TouchCommand>([&](const TouchCommand&) -> CommandFailure { return ++second, CommandFailure{}; });
    ScriptPlayer player(ParseScript("0 touch 0 0 down\n", "a"), commands);
    player.Play(0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}
} // namespace
} // namespace App
