/*
 * Runs the random player under three tests: short runs in each network state, a recorded run
 * replayed by the real program, and long runs started by hand through environment variables. Each
 * takes a fresh folder from Folder, passes it to RunSoak in the settings and judges the report by
 * its findings. Describe turns settings and report into the text shown on failure, including the
 * command line for a replay.
 */
#include "tests/app/program_fixture.h"
#include "tests/app/soak.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Testing
{
namespace
{
// The process id keeps test processes running at the same time out of each other's folders. The
// folder is only cleared here, and RunSoak makes it. Asking twice for one name in a process
// deletes what the first use left there.
std::filesystem::path Folder(const std::string& a_name)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / fmt::format("parkour_soak_{}_{}", getpid(), a_name);
    std::filesystem::remove_all(folder);
    return folder;
}

// Frames are shown as seconds at 60 a second, so 5400 frames in a scene read as 90 s. Logged
// errors are listed even when there are no findings.
std::string Describe(const SoakSettings& a_settings, const SoakReport& a_report)
{
    std::vector<std::string> scenes;
    for (const auto& [scene, frames] : a_report.SceneFrames)
        scenes.push_back(fmt::format("{} {:.0f} s", scene, double(frames) / 60.0));
    std::string text =
        fmt::format("seed {}, {}, {} of {} frames{}; scenes [{}]; tapped [{}]\n", a_settings.Seed,
                    ToString(a_settings.Network), a_report.Frames, a_settings.Frames, a_report.Quit ? " (quit)" : "",
                    fmt::join(scenes, ", "), fmt::join(a_report.Buttons, ", "));
    for (const SoakFinding& finding : a_report.Findings)
        text += fmt::format("  frame {}: {}\n", finding.Frame, finding.What);
    for (const std::string& error : a_report.LogErrors)
        text += fmt::format("  logged error: {}\n", error);
    // The replay should work on a copy because the program may write to its data folder, and
    // data.before has to stay as the launch found it. The frame count is the number played, which
    // is lower than the number asked for after a quit.
    if (!a_report.Findings.empty())
        text += fmt::format("  replay on a copy of {}: parkour --headless --seed {} --data-dir COPY --script {} "
                            "--frames {}\n",
                            (a_settings.Folder / "data.before").string(), a_settings.Seed, a_report.Script.string(),
                            a_report.Frames);
    return text;
}

// Two minutes of game from a first launch in each network state, under the sanitizers in CI:
// nothing not finite, no negative balance, nothing the player cannot leave.
TEST(Soak, RandomPlayFromTheSplashMeetsNoFault)
{
    struct Row
    {
        std::uint64_t Seed;
        SoakNetwork Network;
    };
    const Row rows[] = {{1, SoakNetwork::Offline}, {2, SoakNetwork::Online}, {3, SoakNetwork::FailingAds}};
    // Pooled over the three runs, so the check at the end needs only one of them to reach the main
    // menu.
    std::set<std::string> scenes;
    for (const Row& row : rows)
    {
        const SoakSettings settings{.Seed = row.Seed,
                                    .Frames = 2 * 60 * 60,
                                    .Network = row.Network,
                                    .Folder = Folder(fmt::format("ci_{}", row.Seed))};
        // The seed is also part of the folder name, so rows need different seeds to have folders
        // of their own.
        const SoakReport report = RunSoak(settings);
        EXPECT_TRUE(report.Findings.empty()) << Describe(settings, report);
        for (const auto& [scene, frames] : report.SceneFrames)
            scenes.insert(scene);
        std::filesystem::remove_all(settings.Folder);
    }
    EXPECT_TRUE(scenes.contains("MainMenu")) << fmt::format("{}", fmt::join(scenes, ", "));
}

// The program replays what the random player did to the same trace, with and without workers.
TEST(SoakThreaded, TheProgramReplaysARandomRunToTheSameTrace)
{
    const std::filesystem::path folder = Folder("replay");
    const SoakSettings settings{.Seed = 7, .Frames = 60 * 60, .Network = SoakNetwork::Online, .Folder = folder};
    const SoakReport report = RunSoak(settings);
    // A failed ASSERT leaves the test at once and skips the removal at the end, so script, trace
    // and output stay on disk.
    ASSERT_TRUE(report.Findings.empty()) << Describe(settings, report);
    const std::string expected = ReadFile(report.Trace);
    ASSERT_FALSE(expected.empty());

    for (const int workers : {0, 8})
    {
        // Each replay gets its own copy of the starting data; otherwise the second would begin
        // with what the first had saved.
        const std::filesystem::path data = folder / fmt::format("data_{}", workers);
        std::filesystem::copy(folder / "data.before", data, std::filesystem::copy_options::recursive);
        const std::filesystem::path trace = folder / fmt::format("replay_{}.trace", workers);
        // The seed has to match the one in the settings above, and the frame count comes from the
        // report so that both traces end at the same frame.
        const Outcome outcome =
            WaitFor(Spawn({PARKOUR_PROGRAM, "--headless", "--data-dir", data.string(), "--seed", "7", "--workers",
                           std::to_string(workers), "--frames", std::to_string(report.Frames), "--script",
                           report.Script.string(), "--trace", trace.string()},
                          {}, folder / "stdout", folder / "stderr"),
                    folder / "stdout", folder / "stderr");
        ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
        const std::vector<std::string> want = Lines(expected);
        const std::vector<std::string> got = Lines(ReadFile(trace));
        // Checked before the loop, which indexes both lists by the same number. Comparing line by
        // line then names the first frame that differs.
        ASSERT_EQ(got.size(), want.size()) << workers << " workers";
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << workers << " workers, frame " << i + 1;
    }
    std::filesystem::remove_all(folder);
}

// By hand: PARKOUR_SOAK_SECONDS of game time for each of PARKOUR_SOAK_SEEDS ("1,2,3"), played as
// launches of at most 20 minutes on one data folder a seed, the network state turning with the
// seed. Prints a line for each launch. PARKOUR_SOAK_STUCK_SECONDS sets how long an unchanging
// screen may last.
TEST(Soak, LongRunByHand)
{
    const char* seconds = std::getenv("PARKOUR_SOAK_SECONDS");
    if (!seconds)
        GTEST_SKIP() << "set PARKOUR_SOAK_SECONDS (and PARKOUR_SOAK_SEEDS) to run";
    const char* seedList = std::getenv("PARKOUR_SOAK_SEEDS");
    std::vector<std::uint64_t> seeds;
    // Takes one number off the front each time: "1,2" gives 1 and leaves "2", which has no comma,
    // so it is taken whole and the rest becomes empty. Text that is not a number makes stoull
    // throw.
    for (std::string rest = seedList ? seedList : "1"; !rest.empty();)
    {
        const std::size_t comma = rest.find(',');
        seeds.push_back(std::stoull(rest.substr(0, comma)));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    // Seconds to frames at 60 a second; 90.5 becomes 5430.
    const std::int64_t total = std::llround(std::stod(seconds) * 60.0);
    constexpr std::int64_t k_launch = 20 * 60 * 60;
    for (const std::uint64_t seed : seeds)
    {
        // Relies on the enum having three values counted from zero: seed 1 plays online, 2 with
        // failing ads, 3 offline.
        const SoakNetwork network = static_cast<SoakNetwork>(seed % 3);
        // Cleared once for each seed, not for each launch, so later launches carry on from the
        // data saved by earlier ones.
        const std::filesystem::path folder = Folder(fmt::format("long_{}", seed));
        std::int64_t played = 0;
        for (int launch = 0; played < total; ++launch)
        {
            // A total of 180000 frames is played as 72000, 72000 and 36000. The launch number is
            // mixed into the seed so that launches differ: seed 2 uses 2000, 2001 and 2002.
            SoakSettings settings{.Seed = seed * 1000 + static_cast<std::uint64_t>(launch),
                                  .Frames = std::min(k_launch, total - played),
                                  .Network = network,
                                  .Folder = folder};
            if (const char* stuck = std::getenv("PARKOUR_SOAK_STUCK_SECONDS"))
                settings.StuckFrames = std::llround(std::stod(stuck) * 60.0);
            const SoakReport report = RunSoak(settings);
            // Counts at least one frame, since a launch that fails to start reports none and the
            // loop would never end.
            played += std::max<std::int64_t>(report.Frames, 1);
            const std::string text = Describe(settings, report);
            std::fputs(text.c_str(), stdout);
            // Flushed so that each line shows up while the run is still going.
            std::fflush(stdout);
            EXPECT_TRUE(report.Findings.empty()) << text;
            if (!report.Findings.empty())
            {
                // Kept for the replay.
                const std::filesystem::path kept = Folder(fmt::format("found_{}", settings.Seed));
                std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
                std::fputs(fmt::format("  kept in {}\n", kept.string()).c_str(), stdout);
            }
        }
        std::filesystem::remove_all(folder);
    }
}
} // namespace
} // namespace Testing
