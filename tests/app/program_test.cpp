/*
 * Runs the built programs as child processes and judges them from outside: by exit status,
 * captured stdout and stderr, and the files they leave. Most tests hand a command line to Run,
 * which waits for the end and gives back an Outcome; others pair Start with Wait, or Spawn with
 * WaitFor. Write lays down script files first, Path names them, and ReadFile with Lines reads a
 * trace back as one JSON object per line. Where the text of a failure is checked, it has to be a
 * single stderr line that names the cause.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Testing
{
namespace
{
TEST_F(Program, AHeadlessRunTracesEveryFrameAndStops)
{
    const Outcome outcome = Run({"--headless", "--frames", "10", "--trace", Path("t.jsonl").string()});
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    const std::vector<std::string> lines = Lines(ReadFile(Path("t.jsonl")));
    // Ten frames give exactly ten lines: the state before frame 1 is not traced, and stopping adds
    // no line of its own.
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const nlohmann::json line = nlohmann::json::parse(lines[i]);
        // The first frame is frame 1, and its time includes its own 1/60 s.
        EXPECT_EQ(line["frame"], i + 1);
        // The tolerance is far below one frame's 0.0167 s, so a clock that is one frame early or
        // late fails here.
        EXPECT_NEAR(line["time"].get<double>(), static_cast<double>(i + 1) / 60.0, 1e-6);
        EXPECT_EQ(line["scene"], "Splash");
        EXPECT_TRUE(line["buttons"].is_array());
        EXPECT_EQ(line["coins"], 150);
        EXPECT_TRUE(line["player"].is_null());
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("data")));
}

TEST_F(Program, ARunWithoutAFrameCountRunsUntilStoppedAndEndsCleanly)
{
    // Without --frames the process goes on until it is signalled, so Start is used to get its pid
    // while it runs.
    const pid_t pid = Start({"--headless", "--trace", Path("t.jsonl").string()});
    // This has to stop the test before the kill below: kill with -1 signals every process the user
    // may reach, and with 0 the test's own process group.
    ASSERT_GT(pid, 0);
    // Waits for three traced frames, at most about 5 s (500 times 10 ms), so that the signal
    // arrives in the middle of the frame loop and not during startup. When the time runs out the
    // child is still signalled and waited for, and the line count below reports the failure.
    for (int wait = 0; wait < 500 && Lines(ReadFile(Path("t.jsonl"))).size() < 3; ++wait)
        usleep(10'000);
    kill(pid, SIGTERM);
    const Outcome outcome = Wait(pid);
    EXPECT_TRUE(outcome.Exited) << outcome.Stderr;
    // SIGTERM is 15, so this is 143, the status a shell shows for a process ended by that signal.
    EXPECT_EQ(outcome.Status, 128 + SIGTERM);

    const std::vector<std::string> lines = Lines(ReadFile(Path("t.jsonl")));
    ASSERT_GE(lines.size(), 3u);
    // Parsing every line, the last included, shows that the signal did not cut a line short; the
    // numbers must also run from 1 without a gap.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i])["frame"], i + 1);
}

TEST_F(Program, ARunIsRepeatable)
{
    // The two runs differ only in worker count and trace name, so equal bytes mean that neither
    // threading nor wall-clock time reaches the trace. The status checks come first, since two
    // runs that failed alike could also compare equal.
    ASSERT_EQ(Run({"--headless", "--frames", "30", "--trace", Path("a.jsonl").string(), "--workers", "0"}).Status, 0);
    ASSERT_EQ(Run({"--headless", "--frames", "30", "--trace", Path("b.jsonl").string(), "--workers", "3"}).Status, 0);
    EXPECT_EQ(ReadFile(Path("a.jsonl")), ReadFile(Path("b.jsonl")));
}

TEST_F(Program, HelpListsTheOptions)
{
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.Status, 0);
    for (const char* option :
         {"--scene", "--data-dir", "--headless", "--frames", "--script", "--trace", "--seed", "--workers"})
        EXPECT_THAT(outcome.Stdout, testing::HasSubstr(option));
}

// Each program of the build prints its usage for --help and refuses what it does not know with one
// line and a failing status, before doing any work.
TEST_F(Program, EveryProgramHelpsAndRefusesUnknownOptions)
{
    // A row with an empty Listed skips the --help run, so a program with several rows has its
    // usage checked once and the other rows only add refusals.
    struct Case
    {
        std::string Program;
        std::vector<std::string> Listed; // what the usage names
        std::vector<std::string> Refused;
    };
    // The rows are refused for different reasons: an unknown option, a number that is not one, one
    // argument too many, an unknown subcommand. "--help-me" shows that a mere prefix match with
    // --help is not enough.
    const Case cases[] = {
        {"parkour", {"--scene", "--headless"}, {"--jump"}},
        {"parkour-figures", {"folder", "--workers", "--sheets"}, {"--help-me"}},
        {"parkour-figures", {}, {"--workers", "many"}},
        {"parkour-figures", {}, {"one", "two"}},
        {"parkour-bake", {"settings", "--output"}, {"s.json", "-o", "d.kivdb", "--fast"}},
        {"parkour-motion", {"assets", "calibrate", "sheets"}, {"assets", "out", "--all"}},
        {"parkour-motion", {}, {"draw"}},
    };
    for (const Case& c : cases)
    {
        const std::string program = std::string(PARKOUR_PROGRAM_DIR) + "/" + c.Program;
        // Only a label for failure messages; the child gets its arguments as the separate strings
        // of argv.
        const std::string args = fmt::format("{} {}", c.Program, fmt::join(c.Refused, " "));
        if (!c.Listed.empty())
        {
            const Outcome help =
                WaitFor(Spawn({program, "--help"}, {}, Path("stdout"), Path("stderr")), Path("stdout"), Path("stderr"));
            EXPECT_EQ(help.Status, 0) << c.Program;
            EXPECT_THAT(help.Stdout, testing::HasSubstr("Usage: " + c.Program)) << c.Program;
            for (const std::string& listed : c.Listed)
                EXPECT_THAT(help.Stdout, testing::HasSubstr(listed)) << c.Program;
        }
        std::vector<std::string> argv = c.Refused;
        argv.insert(argv.begin(), program);
        // The same two output files serve each run in turn, so they must start out empty every
        // time: usage text left from the --help run would break the check for an empty stdout.
        const Outcome refused =
            WaitFor(Spawn(argv, {}, Path("stdout"), Path("stderr")), Path("stdout"), Path("stderr"));
        EXPECT_TRUE(refused.Exited) << args;
        EXPECT_NE(refused.Status, 0) << args;
        EXPECT_EQ(Lines(refused.Stderr).size(), 1u) << args << "\n" << refused.Stderr;
        EXPECT_THAT(refused.Stderr, testing::HasSubstr("--help lists the options")) << args;
        EXPECT_TRUE(refused.Stdout.empty()) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out"))) << "a refused command line does no work";
}

TEST_F(Program, ABadRunEndsWithOneLineAndAFailingStatus)
{
    Write("bad.txt", "# course\n0 stick 0 1\n\n12 key enter down\n");
    Write("back.txt", "10 stick 0 1\n5 stick 0 0\n");
    Write("good.txt", "10 stick 0 1\n");
    struct Case
    {
        std::vector<std::string> Args;
        std::string Message;
    };
    // Messages are fragments: the scene row stops after "Splash", so that adding scenes does not
    // break it.
    const Case cases[] = {
        {{"--jump"}, "--jump"},
        {{"--frames", "many"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--workers", "-2"}, "--workers"},
        {{"--headless", "--scene", "Nowhere"}, "unknown scene 'Nowhere' (known: Splash"},
        {{"--script", Path("bad.txt").string()}, Path("bad.txt").string() + ":4: unknown key 'enter'"},
        {{"--script", Path("back.txt").string()}, Path("back.txt").string() + ":2: frame 5 comes after frame 10"},
        {{"--script", Path("missing.txt").string()}, Path("missing.txt").string() + ": cannot read the script"},
        {{"--headless", "--frames", "1", "--trace", Path("no/such/t.jsonl").string()}, "cannot write the trace"},
        {{"--script", Path("good.txt").string(), "--trace", Path("good.txt").string()},
         "the trace would overwrite the script"},
    };
    for (const Case& c : cases)
    {
        const Outcome outcome = Run(c.Args);
        const std::string args = fmt::format("{}", fmt::join(c.Args, " "));
        EXPECT_NE(outcome.Status, 0) << args;
        EXPECT_EQ(Lines(outcome.Stderr).size(), 1u) << args << "\n" << outcome.Stderr;
        EXPECT_THAT(outcome.Stderr, testing::HasSubstr(c.Message)) << args;
    }
    // Opening the file as a trace would already empty it, so the clash has to be found before the
    // trace is opened.
    EXPECT_EQ(ReadFile(Path("good.txt")), "10 stick 0 1\n");
}

TEST_F(Program, AScriptedRunStopsAtItsFrameCountBeforeLaterCommands)
{
    // The command waiting at frame 100 must not prolong the run: --frames decides the end, even
    // with script lines unplayed.
    Write("later.txt", "# nothing due before frame 100\n100 box 0 0.5 4 1 1 1\n");
    const Outcome outcome =
        Run({"--script", Path("later.txt").string(), "--frames", "20", "--trace", Path("t.jsonl").string()});
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    EXPECT_EQ(Lines(ReadFile(Path("t.jsonl"))).size(), 20u);
}

TEST_F(Program, ABadScriptWritesNoTrace)
{
    Write("bad.txt", "0 stick 0 1\n1 stick 2 0\n");
    const Outcome outcome =
        Run({"--script", Path("bad.txt").string(), "--frames", "5", "--trace", Path("t.jsonl").string()});
    EXPECT_NE(outcome.Status, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("t.jsonl")));
}
// What a machine without a display has: no display, and no video driver chosen.
const EnvironmentChange k_noDisplay{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}};

TEST_F(Program, AHeadlessScriptedRunWritesItsScreenshotWithoutADisplay)
{
    Write("shot.txt", "0 box 0 0.45 6  4 0.9 0.5  15\n3 screenshot " + Path("flat.png").string() + "\n");
    const Outcome outcome =
        Run({"--headless", "--scene", "Flat", "--script", Path("shot.txt").string(), "--frames", "4"}, k_noDisplay);
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    // The PNG signature and the window's size in its header.
    const std::string png = ReadFile(Path("flat.png"));
    // A PNG has 8 signature bytes, then 4 of chunk length and 4 of chunk type, so the width stands
    // at 16 and the height at 20. Byte 23 is the last one read below.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto bigEndian = [&png](std::size_t a_at)
    {
        // char may be signed, so each byte passes through uint8_t first. 720 is stored as 00 00 02
        // D0, and a sign-extended D0 would set all the higher bits; read properly it is 2 * 256 +
        // 208.
        return (unsigned(std::uint8_t(png[a_at])) << 24) | (unsigned(std::uint8_t(png[a_at + 1])) << 16) |
               (unsigned(std::uint8_t(png[a_at + 2])) << 8) | unsigned(std::uint8_t(png[a_at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 1280u);
    EXPECT_EQ(bigEndian(20), 720u);
}

TEST_F(Program, AHeadlessRunMakesNoSound)
{
    // The sound driver the environment names would fail, and say so, if the run asked for any.
    const Outcome outcome =
        Run({"--headless", "--frames", "5", "--trace", Path("t.jsonl").string()}, {{}, {"SDL_AUDIODRIVER=none-here"}});
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    EXPECT_THAT(outcome.Stderr, testing::Not(testing::HasSubstr("sound"))) << outcome.Stderr;
    EXPECT_THAT(ReadFile(Path("t.jsonl")), testing::Not(testing::HasSubstr("sound")));
}

TEST_F(Program, WithoutADisplayAWindowedRunSaysSoInOneLine)
{
    Write("shot.txt", "3 screenshot " + Path("flat.png").string() + "\n");
    // Both forms leave out --headless, and even a script that only wants a screenshot does not
    // switch to it silently: the message has to point there.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames", "5"}, {"--scene", "Flat", "--script", Path("shot.txt").string()}})
    {
        const Outcome outcome = Run(args, k_noDisplay);
        const std::string joined = fmt::format("{}", fmt::join(args, " "));
        EXPECT_NE(outcome.Status, 0) << joined;
        ASSERT_EQ(Lines(outcome.Stderr).size(), 1u) << joined << "\n" << outcome.Stderr;
        EXPECT_THAT(outcome.Stderr, testing::HasSubstr("No display")) << joined;
        EXPECT_THAT(outcome.Stderr, testing::HasSubstr("--headless")) << joined;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("flat.png")));
}

TEST_F(Program, ACommandThatCannotBeCarriedOutEndsTheRunNamingIt)
{
    Write("tap.txt", "0 box 0 0.5 4 1 1 1\n5 tap Vault\n");
    Write("shot.txt", "2 screenshot " + Path("no/such/folder/shot.png").string() + "\n");
    struct Case
    {
        std::string Script;
        std::string Message;
    };
    const Case cases[] = {
        {"tap.txt", Path("tap.txt").string() + ":2: no visible button 'Vault'"},
        {"shot.txt", Path("shot.txt").string() + ":1: cannot write '" + Path("no/such/folder/shot.png").string()},
    };
    for (const Case& c : cases)
    {
        // Ten frames are asked for, well past the failing commands at frames 5 and 2, so a shorter
        // trace shows that the run broke off.
        const Outcome outcome = Run({"--headless", "--scene", "Flat", "--script", Path(c.Script).string(), "--frames",
                                     "10", "--trace", Path("t.jsonl").string()});
        EXPECT_NE(outcome.Status, 0) << c.Script;
        ASSERT_EQ(Lines(outcome.Stderr).size(), 1u) << c.Script << "\n" << outcome.Stderr;
        EXPECT_THAT(outcome.Stderr, testing::HasSubstr(c.Message)) << c.Script;
        // It stops at the frame that failed.
        EXPECT_LT(Lines(ReadFile(Path("t.jsonl"))).size(), 10u) << c.Script;
    }
}
} // namespace
} // namespace Testing
