/*
 * Drives the analytics and revenue services through a ServicesWorld and then reads back the JSON
 * lines files they leave in its folder. Events and impressions go in through the service
 * interfaces, and the checks look at the parsed lines, so both the writing and the on-disk format
 * are covered. Other checks cover the dependency callback and its thread, the revenue callbacks
 * and their codes, and what reaches the log.
 */
#include "engine/services/local_analytics.h"
#include "tests/engine/services/services_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Engine
{
namespace
{
using Testing::ServicesWorld;

TEST(LocalAnalytics, EventsAreAppendedAsJsonLines)
{
    ServicesWorld world;
    Analytics& analytics = world.GameServices->GetAnalytics();
    // The clock is fixed so the written time can be compared as text: 1,798,530,636 seconds after
    // the epoch is 07:50:36 on 29 December 2026, and the extra 250 ms show up as ".250". FreeDate
    // below lets the clock run again once the last event is logged.
    Time::Current().FixDate(DateTime{} + std::chrono::seconds(1'798'530'636) + std::chrono::milliseconds(250));
    const AnalyticsParameter parameters[] = {
        {"ad_platform", std::string("Local")},
        {"value", 0.0025},
        {"level", std::int64_t{3}},
        {"quote", std::string("say \"hi\"\nbye")},
    };
    analytics.LogEvent("impressionCall");
    analytics.LogEvent("ad_impression", parameters);
    // An event logged while collection is off is lost, not held back: after it is switched on
    // again the file has three lines, and "MainMenu" directly follows "ad_impression".
    analytics.SetCollectionEnabled(false);
    analytics.LogEvent("dropped");
    analytics.SetCollectionEnabled(true);
    analytics.LogEvent("MainMenu");
    Time::Current().FreeDate();

    const auto lines = world.Lines(LocalAnalytics::k_fileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "impressionCall");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[0]["time"], "2026-12-29T07:50:36.250Z");
    const auto& logged = lines[1]["parameters"];
    EXPECT_EQ(lines[1]["event"], "ad_impression");
    EXPECT_EQ(logged["ad_platform"], "Local");
    // Compared exactly, so the number has to be written with enough digits to read back as the
    // same double.
    EXPECT_EQ(logged["value"], 0.0025);
    EXPECT_EQ(logged["level"], 3);
    // The quotes and the line break have to be escaped in the file; a raw line break would split
    // this event over two lines.
    EXPECT_EQ(logged["quote"], "say \"hi\"\nbye");
    // The parameters keep the order they were given in.
    std::vector<std::string> order;
    for (const auto& [name, value] : logged.items())
        order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"ad_platform", "value", "level", "quote"}));
    EXPECT_EQ(lines[2]["event"], "MainMenu");
}

TEST(LocalAnalyticsThreaded, DependencyCheckContinuesOnAWorkerThread)
{
    for (const auto& [settings, expected] :
         {std::pair{"", DependencyStatus::Available},
          std::pair{R"({"analytics": {"dependencies": "missing"}})", DependencyStatus::UnavailableMissing}})
    {
        ServicesWorld world(settings);
        std::atomic<bool> done{false};
        // Starts at a status that neither row expects, so a match can only come from the callback.
        std::atomic<DependencyStatus> status{DependencyStatus::UnavailableOther};
        std::thread::id ranOn;
        world.GameServices->GetAnalytics().CheckDependencies(
            [&](DependencyStatus a_status)
            {
                ranOn = std::this_thread::get_id();
                status = a_status;
                // Set last on purpose: ranOn is a plain variable, and the test thread reads it
                // only after seeing this atomic store.
                done = true;
            });
        // Waits at most 500 times 2 ms, about a second, and stops as soon as the callback has run.
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(done);
        EXPECT_EQ(status.load(), expected);
        EXPECT_NE(ranOn, std::this_thread::get_id());
    }
}

TEST(LocalRevenueTracker, ImpressionsAreRecordedAndTheKeyIsNot)
{
    ServicesWorld world;
    RevenueTracker& revenue = world.GameServices->Revenue();
    LogCapture log;
    const std::string key = "app-key-3f9a77";
    std::vector<std::string> calls;
    RevenueTrackerConfig config;
    config.OnInitCompleted = [&](int a_code) { calls.push_back("init " + std::to_string(a_code)); };
    // A null attribution adds nothing to the text, so " map" in the expected calls proves that
    // data came with the code.
    config.OnAttribution = [&](int a_code, const Attribution* a_attribution)
    { calls.push_back("attribution " + std::to_string(a_code) + (a_attribution ? " map" : "")); };
    revenue.PreInitialize(key);
    revenue.Initialize(key, config, RevenueRemoteOption{});
    revenue.TrackAdImpression(AdImpression{"Other Network", "MAX", "", "unit-3", 3, 2.5, "USD", true});
    world.Frames(2);
    // An empty key is answered through the same callbacks, with code 1 and no attribution, where
    // the first call gave code 0 and a map.
    revenue.Initialize("", config, RevenueRemoteOption{});
    world.Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"init 0", "attribution 0 map", "init 1", "attribution 1"}));

    const auto lines = world.Lines(LocalRevenueTracker::k_fileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["adPlatform"], "Other Network");
    EXPECT_EQ(lines[0]["mediationPlatform"], "MAX");
    EXPECT_EQ(lines[0]["adId"], "unit-3");
    EXPECT_EQ(lines[0]["adType"], 3);
    EXPECT_EQ(lines[0]["ecpm"], 2.5);
    EXPECT_EQ(lines[0]["rendered"], true);

    // The key must appear neither in a captured log line nor, in the loop after this one, in a
    // .jsonl file directly inside the world's folder.
    for (const LogLine& line : log.Lines())
        EXPECT_EQ(line.Text.find(key), std::string::npos) << line.Text;
    for (const auto& entry : std::filesystem::directory_iterator(world.Folder.Path()))
    {
        if (entry.path().extension() == ".jsonl")
        {
            EXPECT_EQ(Testing::ReadFile(entry.path()).find(key), std::string::npos) << entry.path();
        }
    }
}

TEST(LocalAnalytics, UnwritableFileIsReportedOnce)
{
    ServicesWorld world;
    // A directory of that name makes opening the file for writing fail. Both events run into it,
    // yet only one warning may name the file.
    std::filesystem::create_directory(world.Folder / LocalAnalytics::k_fileName); // a folder where the file goes
    LogCapture log;
    world.GameServices->GetAnalytics().LogEvent("one");
    world.GameServices->GetAnalytics().LogEvent("two");
    EXPECT_EQ(log.Count(LogLevel::Warning, LocalAnalytics::k_fileName), 1);
}
} // namespace
} // namespace Engine
