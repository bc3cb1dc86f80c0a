/*
 * Checks what the ad manager, the revenue service's start and the level events write out. The
 * tests trigger impressions by showing ads, or call report handlers directly, and then read back
 * the JSON lines in analytics.jsonl and revenue.jsonl. The services JSON given to AdsWorld fixes
 * each unit's network and value, so the expected numbers follow from it. The start of the revenue
 * service is judged by captured log lines instead.
 */
#include "engine/core/log.h"
#include "game/services/ad_components.h"
#include "tests/game/services/ads_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game
{
namespace
{
using Testing::AdsOptions;
using Testing::AdsWorld;

// Mediation impressions: two analytics events unless the first network served them, and one
// attribution record each; first-network banners report their paid value.
TEST(AdsRevenue, ImpressionsAreRecordedForAnalyticsAndRevenue)
{
    // The two full-screen units differ in network because that decides whether analytics events
    // are sent. The mediation rectangle fails to load so that the big banner falls back to a-mrec
    // and its paid value, and ShowBannerDataSolar lets banners and rectangles report at all.
    AdsWorld world(R"({"reachability": "local", "ads": {
        "m-inter": {"network": "AdMob", "revenue": 0.004},
        "m-rewarded": {"network": "Other", "revenue": 0.0025},
        "a-banner-1": {"valueMicros": 1500},
        "a-mrec": {"valueMicros": 2000},
        "m-mrec": {"failLoad": true}}})",
                   AdsOptions{.Setup = [](AdsManager& a_manager) { a_manager.ShowBannerDataSolar = true; }});
    world.Frames(10);
    world.AllSwitches();
    AdsManager& m = *world.Manager;
    m.ShowInterstitialWithMediation();
    world.Frames(1);
    // The interstitial has to be closed before the rewarded ad is asked for; if there is no button
    // to tap, the rest of the test would mean nothing.
    ASSERT_TRUE(world.Ui.TapButton("Close"));
    m.ShowRewardedWithMediation([] {});
    world.Frames(1);
    ASSERT_TRUE(world.Ui.TapButton("Close"));
    for (int i = 0; i < 3; ++i)
    {
        m.ShowTopBannerWithMediation();
        world.Frames(3);
    }
    for (int i = 0; i < 3; ++i)
    {
        m.ShowMediumRect();
        world.Frames(3);
    }

    const auto analytics = world.Lines("analytics.jsonl");
    std::vector<std::string> names;
    for (const auto& line : analytics)
        names.push_back(line["event"].get<std::string>());
    // Both events belong to the rewarded ad. The interstitial came through mediation too, but its
    // network was AdMob, so it adds none.
    EXPECT_EQ(names, (std::vector<std::string>{"impressionCall", "ad_impression"})) << "nothing for the first network";
    // The line above only records a mismatch; this one stops the test before analytics[1] is read
    // from a list that is too short.
    ASSERT_EQ(analytics.size(), 2u);
    const auto& parameters = analytics[1]["parameters"];
    EXPECT_EQ(parameters["ad_platform"], "AppLovin");
    EXPECT_EQ(parameters["ad_source"], "Other");
    EXPECT_EQ(parameters["ad_unit_name"], "m-rewarded");
    EXPECT_EQ(parameters["ad_format"], "rewarded");
    EXPECT_DOUBLE_EQ(parameters["value"].get<double>(), 0.0025);
    EXPECT_EQ(parameters["currency"], "USD");

    struct Record
    {
        std::string Platform, Mediation, Unit;
        int Type;
        double Ecpm;
    };
    // Ecpm is the value of one impression times 1000. Mediation gives revenue in whole units, so
    // 0.004 becomes 4.0; the first network gives millionths, so 1500 is 0.0015 and becomes 1.5.
    // Mediation rows name the serving network as platform, while first-network rows are always
    // "AdMob" and "Google".
    const Record expected[] = {
        {"AdMob", "MAX", "m-inter", 3, 4.0},
        {"Other", "MAX", "m-rewarded", 1, 2.5},
        {"AdMob", "Google", "a-banner-1", 5, 1.5},
        {"AdMob", "Google", "a-mrec", 5, 2.0},
    };
    const auto revenue = world.Lines("revenue.jsonl");
    std::vector<Record> seen;
    for (const auto& line : revenue)
        seen.push_back(Record{line["adPlatform"].get<std::string>(), line["mediationPlatform"].get<std::string>(),
                              line["adId"].get<std::string>(), line["adType"].get<int>(), line["ecpm"].get<double>()});
    // Records are looked up by unit, so neither their order nor records of unlisted units matter.
    // If a unit reported more than once, its first record is compared.
    for (const Record& record : expected)
    {
        SCOPED_TRACE(record.Unit);
        const auto found =
            std::find_if(seen.begin(), seen.end(), [&](const Record& a_seen) { return a_seen.Unit == record.Unit; });
        // Must stop the test, since found is dereferenced just below.
        ASSERT_NE(found, seen.end());
        EXPECT_EQ(found->Platform, record.Platform);
        EXPECT_EQ(found->Mediation, record.Mediation);
        EXPECT_EQ(found->Type, record.Type);
        EXPECT_DOUBLE_EQ(found->Ecpm, record.Ecpm);
    }
    // These two fields are checked on every record, including those of units not in the table.
    for (const auto& line : revenue)
    {
        EXPECT_EQ(line["currency"], "USD");
        EXPECT_EQ(line["rendered"], true);
    }
}

// Without the flag banners and rectangles send no attribution report.
TEST(AdsRevenue, BannersReportNothingWithoutTheFlag)
{
    AdsWorld world(R"({"reachability": "local", "ads": {"a-banner-1": {"valueMicros": 1500}}})");
    world.Frames(10);
    world.AllSwitches();
    // With the mediation banner off, the banner on screen has to be the first network's, the one
    // given a paid value.
    world.Manager->MAXBannerADSwitch = false;
    for (int i = 0; i < 3; ++i)
    {
        world.Manager->ShowTopBannerWithMediation();
        world.Frames(3);
    }
    // An empty revenue file proves something only if a banner that could have reported was really
    // shown.
    ASSERT_TRUE(world.IsShown("a-banner-1"));
    EXPECT_TRUE(world.Lines("revenue.jsonl").empty());
}

// The revenue service's start: a failed start is not reported as a success, and the key, a
// setting, never reaches the log.
TEST(AdsRevenue, RevenueServiceStartIsLoggedAsItEnded)
{
    struct Case
    {
        const char* Name;
        const char* Json;
        const char* Line;
        Engine::LogLevel Level;
    };
    // The second row passes "{}" rather than an empty string, which AdsWorld would replace with
    // its default JSON. The service thus starts without a key.
    const Case cases[] = {
        {"started", R"({"settings": {"revenueAppKey": "key-5c1e"}})", "initialization Success: 0",
         Engine::LogLevel::Message},
        {"no key", "{}", "initialization failed: 1", Engine::LogLevel::Warning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Declared before the world so that it captures from the first line and is destroyed after
        // the world has shut down.
        Engine::LogCapture log;
        AdsWorld world(c.Json);
        world.GameRuntime.GetWorld().CreateObject("Revenue").AddComponent<SolarEngineInit>();
        world.Frames(5);
        EXPECT_EQ(log.Count(c.Level, c.Line), 1);
        // The comparison serves as the expected count: 1 for the row that succeeds and 0 for the
        // one that fails, so a failed start cannot also log a success.
        EXPECT_EQ(log.Count(Engine::LogLevel::Message, "initialization Success"), c.Level == Engine::LogLevel::Message);
        EXPECT_FALSE(log.Contains("key-5c1e"));
    }
}

// The report handlers of interstitial slots 2 and 3, which only scene widgets may bind, name
// their own slot's unit and report like a first-network banner.
TEST(AdsRevenue, InterstitialSlotHandlersReportTheirOwnUnit)
{
    AdsWorld world(R"({"reachability": "local"})", AdsOptions{.Setup = [](AdsManager& a_manager)
                                                              {
                                                                  a_manager.admobInterstitialAdUnitId2 = "a-inter-2";
                                                                  a_manager.admobInterstitialAdUnitId3 = "a-inter-3";
                                                              }});
    world.Frames(10);
    // No ad of these slots is shown here, so the handlers are called directly with a paid value in
    // millionths: 2500 gives an eCPM of 2.5, and 750 gives 0.75.
    world.Manager->onAdmobIntestitial2AdRevenuePaidEventBothFirebaseSolar(Engine::AdValue{.ValueMicros = 2500});
    world.Manager->onAdmobIntestitial3AdRevenuePaidEventBothFirebaseSolar(Engine::AdValue{.ValueMicros = 750});
    const auto revenue = world.Lines("revenue.jsonl");
    // The loop below indexes expected by the record number, so the count must be exactly 2.
    // Records are expected in the order of the two calls.
    ASSERT_EQ(revenue.size(), 2u);
    const struct
    {
        const char* Unit;
        double Ecpm;
    } expected[] = {{"a-inter-2", 2.5}, {"a-inter-3", 0.75}};
    for (std::size_t i = 0; i < revenue.size(); ++i)
    {
        EXPECT_EQ(revenue[i]["adId"], expected[i].Unit);
        EXPECT_DOUBLE_EQ(revenue[i]["ecpm"].get<double>(), expected[i].Ecpm);
        EXPECT_EQ(revenue[i]["adPlatform"], "AdMob");
        EXPECT_EQ(revenue[i]["mediationPlatform"], "Google");
        EXPECT_EQ(revenue[i]["adType"], 5);
    }
    EXPECT_TRUE(world.Lines("analytics.jsonl").empty()) << "the first network's full-screen ads send no events";
}

// Level events carry the mode and the level in their names.
TEST(AdsRevenue, LevelEventsAreNamedByModeAndLevel)
{
    AdsWorld world;
    FireBase_Event& events = world.GameRuntime.GetWorld().CreateObject("Events").AddComponent<FireBase_Event>();
    // Adding the component sets the static instance at once, before any frame runs. A pointer left
    // over from another world would fail here.
    ASSERT_EQ(FireBase_Event::instance, &events);
    events.MissionOrLevelStartedEventLog("Free", 3);
    events.MissionOrLevelFailEventLog("Quest", 12);
    // No frame runs between the calls and this read, so the events have to reach the file as they
    // are logged.
    const auto lines = world.Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // Mode and number go into the name as given, without padding: "Free" and 3 end in
    // Free_Level_3.
    EXPECT_EQ(lines[0]["event"], "LevelStarted_Free_Level_3");
    EXPECT_EQ(lines[1]["event"], "LevelFail_Quest_Level_12");
}
} // namespace
} // namespace Game
