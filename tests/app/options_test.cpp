/*
 * Checks how an Options is filled in: a window size parsed from text, a data folder derived from
 * environment values, defaults completed by Resolve, and the folder made on disk. The environment
 * values are passed as arguments, so the process environment stays untouched. Only the last test
 * writes to disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/options.h"

#include <filesystem>
#include <fstream>

namespace App
{
namespace
{
TEST(Options, TheWindowSizeIsTwoWholeNumbersOfPixels)
{
    struct Case
    {
        const char* Text;
        bool Read;
        int Width;
        int Height;
    };
    // 64 and 8192 are accepted, while 63 is refused though it is a well-formed number.
    const Case cases[] = {
        {"1600x720", true, 1600, 720}, {"64x64", true, 64, 64},    {"8192x8192", true, 8192, 8192},
        {"63x720", false, 0, 0},       {"1600x", false, 0, 0},     {"x720", false, 0, 0},
        {"1600*720", false, 0, 0},     {"-1600x720", false, 0, 0}, {"99999999x720", false, 0, 0},
        {"1600x720x3", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        Options options;
        EXPECT_EQ(ParseWindowSize(c.Text, options), c.Read) << c.Text;
        // A refused text leaves both defaults: "1600x" has a good width, yet Width stays 1280.
        EXPECT_EQ(options.Width, c.Read ? c.Width : 1280) << c.Text;
        EXPECT_EQ(options.Height, c.Read ? c.Height : 720) << c.Text;
    }
}

TEST(Options, TheDataFolderFollowsTheEnvironment)
{
    struct Case
    {
        const char* XdgDataHome;
        const char* Home;
        const char* Expected;
    };
    // A relative or empty XdgDataHome counts as unset, so Home decides.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/parkour"},
        {nullptr, "/home/ann", "/home/ann/.local/share/parkour"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/parkour"},
        {"", "/home/ann", "/home/ann/.local/share/parkour"},
        {"/data", nullptr, "/data/parkour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultDataDir(c.XdgDataHome, c.Home), c.Expected) << (c.XdgDataHome ? c.XdgDataHome : "(unset)");
    EXPECT_THROW(DefaultDataDir(nullptr, nullptr), Error);
    EXPECT_THROW(DefaultDataDir("data", ""), Error);
}

TEST(Options, FixedStepRunsDefaultToSeedOne)
{
    Options headless;
    headless.DataDir = "/d";
    headless.Headless = true;
    // Copied to keep DataDir; with Headless off again, Script alone must bring seed 1.
    Options scripted = headless;
    scripted.Headless = false;
    scripted.Script = "run.txt";
    Options chosen = headless;
    chosen.Seed = 7;

    EXPECT_EQ(Resolve(headless).Seed, 1u);
    EXPECT_EQ(Resolve(scripted).Seed, 1u);
    EXPECT_EQ(Resolve(chosen).Seed, 7u);
    EXPECT_EQ(Resolve(headless).DataDir, "/d");
    // Workers is dereferenced, so Resolve must have filled it in; zero is allowed.
    EXPECT_GE(*Resolve(headless).Workers, 0);
}

TEST(Options, TheDataFolderIsCreatedOrRefused)
{
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "options_data_dir_test";
    // Leftovers of an interrupted run would hide whether the missing parent "a" gets created too.
    std::filesystem::remove_all(root);
    PrepareDataDir(root / "a" / "parkour");
    EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "parkour"));
    PrepareDataDir(root / "a" / "parkour"); // already there

    // The temporary stream closes at the end of this statement, so the file exists before the
    // calls below.
    std::ofstream(root / "file") << "not a folder";
    EXPECT_THROW(PrepareDataDir(root / "file"), Error);
    EXPECT_THROW(PrepareDataDir(root / "file" / "parkour"), Error);
    std::filesystem::remove_all(root);
}
} // namespace
} // namespace App
