/*
 * Runs the program headless against a data folder and judges it from outside: by exit status,
 * error output, the JSON trace and the settings left on disk. Each test prepares a script or the
 * folder's contents, calls Run, then reads the trace back, one JSON value per line. Opening a
 * SettingsStore on the same folder shows what the program stored and lets a test change it between
 * runs, so the order of writing, running and reading matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/device/settings_store.h"
#include "tests/app/program_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Testing
{
namespace
{
// A line that is not valid JSON makes parse throw, which fails the calling test, so a half-written
// line does not pass unnoticed.
std::vector<nlohmann::json> Trace(const std::filesystem::path& a_file)
{
    std::vector<nlohmann::json> lines;
    for (const std::string& line : Lines(ReadFile(a_file)))
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The question counts as shown when a button labelled exactly "Accept" is on offer. The line must
// have a "buttons" key: operator[] on a const json does not add a missing one.
bool ShowsConsent(const nlohmann::json& a_line)
{
    const std::vector<std::string> buttons = a_line["buttons"];
    return std::find(buttons.begin(), buttons.end(), "Accept") != buttons.end();
}

TEST_F(Program, TheFirstRunGivesTheStartingBalanceAndLaterRunsKeepWhatIsStored)
{
    Write("accept.txt", "5 tap Accept\n");
    Outcome outcome = Run({"--headless", "--script", Path("accept.txt").string(), "--frames", "10", "--trace",
                           Path("first.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    // Ten frames give ten lines: first[3] comes before the scripted tap takes effect,
    // first.back(), index 9, after it.
    std::vector<nlohmann::json> first = Trace(Path("first.jsonl"));
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.front()["coins"], 150);
    EXPECT_EQ(first.back()["coins"], 150);
    EXPECT_TRUE(ShowsConsent(first[3])) << "a fresh folder has no consent answer";
    EXPECT_FALSE(ShowsConsent(first.back()));

    {
        // The block closes the store before the second run opens the same folder.
        Engine::SettingsStore store(Path("data"));
        ASSERT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("Bucks"), 150);
        EXPECT_EQ(store.GetInt("BgCounterReset"), 1) << "written as the game quits, before the device goes";
        // Spent between runs: a second run must read this, not grant the start again.
        store.SetInt("Bucks", 40);
    }

    // No script this time: nothing taps Accept, so only the stored answer can keep the question
    // away.
    outcome = Run({"--headless", "--frames", "10", "--trace", Path("second.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    for (const nlohmann::json& line : Trace(Path("second.jsonl")))
    {
        EXPECT_EQ(line["coins"], 40) << line.dump();
        EXPECT_FALSE(ShowsConsent(line)) << "the answer is kept: " << line.dump();
    }
    EXPECT_EQ(Engine::SettingsStore(Path("data")).GetInt("Bucks"), 40);
}

TEST_F(Program, TheServicesTakeTheirSettingsFromTheDataFolder)
{
    // An empty InTrace demands that no ConsentError is logged; an empty InStderr leaves the error
    // output unchecked.
    struct Case
    {
        const char* Name;
        std::string Json;
        std::string InTrace;  // in a log line of the trace
        std::string InStderr; // in the program's own error output
    };
    const std::vector<Case> cases{
        {"the defaults", "{}", "", ""},
        {"a consent update that fails", R"({"consent": {"updateFails": true}})",
         "ConsentError {code: 2, message: consent information could not be updated}", ""},
        {"a file that does not read", "{\"consent\": ", "", "using the default settings"},
    };
    for (const Case& row : cases)
    {
        // Each row starts from an empty folder, or settings stored by the row before would carry
        // over.
        std::filesystem::remove_all(Path("data"));
        std::filesystem::create_directories(Path("data"));
        Write("data/services.json", row.Json);
        const Outcome outcome = Run({"--headless", "--frames", "5", "--trace", Path("t.jsonl").string()});
        ASSERT_EQ(outcome.Status, 0) << row.Name << ": " << outcome.Stderr;
        // dump() keeps JSON escapes, so the expected texts must hold no quotes or backslashes to
        // be found as written.
        std::string log;
        for (const nlohmann::json& line : Trace(Path("t.jsonl")))
            log += line["log"].dump();
        if (row.InTrace.empty())
        {
            EXPECT_THAT(log, testing::Not(testing::HasSubstr("ConsentError"))) << row.Name;
        }
        else
        {
            EXPECT_THAT(log, testing::HasSubstr(row.InTrace)) << row.Name;
        }
        if (!row.InStderr.empty())
        {
            EXPECT_THAT(outcome.Stderr, testing::HasSubstr(row.InStderr)) << row.Name;
        }
        // Scripted and headless runs are offline unless the file says otherwise.
        EXPECT_THAT(log, testing::HasSubstr("No internet connection")) << row.Name;
    }
}

TEST_F(Program, ADamagedSettingsFileIsSetAsideAndTheRunGoesOn)
{
    const std::string damaged = "not a settings file at all";
    std::filesystem::create_directories(Path("data"));
    Write("data/settings.db", damaged);
    const Outcome outcome = Run({"--headless", "--frames", "5", "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;
    EXPECT_THAT(outcome.Stderr, testing::HasSubstr("is damaged"));
    EXPECT_EQ(Trace(Path("t.jsonl")).back()["coins"], 150) << "begun afresh";

    // Only the start of the name is compared. Exactly one such file must exist, holding the
    // damaged bytes unchanged, while the store itself starts over with 150.
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(Path("data")))
        if (entry.path().filename().string().starts_with("settings.db.damaged-"))
            setAside.push_back(entry.path());
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(ReadFile(setAside.front()), damaged) << "kept as it was";
    EXPECT_EQ(Engine::SettingsStore(Path("data")).GetInt("Bucks"), 150);
}
} // namespace
} // namespace Testing
