/*
 * Runs the ad start-up chain to each of its ends and checks the values left in the manager and the
 * facade. A case turns a port and a JSON fragment into a device description, steps frames until
 * the log line that marks its end appears, and compares both components with its table row. The
 * connectivity probe uses a real loopback socket, so the frames are mixed with short sleeps under
 * a time limit. The last test covers the facade alone: a second copy goes away, and requests made
 * on the first reach the manager.
 */
#include "engine/core/log.h"
#include "tests/engine/device/loopback_server.h"
#include "tests/game/services/ads_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>
#include <string>
#include <thread>

namespace Game
{
namespace
{
using Testing::AdsOptions;
using Testing::AdsWorld;

// What the start-up chain leaves behind.
struct Values
{
    bool Master, Networks; // the manager's master switch and all eight network switches
    bool AcceptStopped, DeclineStopped, TimerAds;
    float Period;
    // Both are expected to be the same in the manager and in the facade.
    bool AppOpenAfterInter, Rivert;
};

// The probe answers from a server on loopback, or from a port where nothing listens.
std::string Json(int a_probePort, const std::string& a_rest)
{
    // In a fmt string doubled braces print as single ones. The second placeholder sits after the
    // settings object and before the final brace, so a_rest must be empty or begin with a comma,
    // as in: , "remoteConfig": {...}.
    return fmt::format(
        R"({{"reachability": "local", "settings": {{"connectivityProbeAddress": "http://127.0.0.1:{}/"}}{}}})",
        a_probePort, a_rest);
}

// Steps the world until a_lastLine is logged or ten seconds of real time have passed. It does not
// report a time-out, so callers check the log or the resulting values themselves.
void RunChain(AdsWorld& a_world, const std::string& a_lastLine)
{
    Engine::LogCapture log;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log.Contains(a_lastLine) && std::chrono::steady_clock::now() < deadline)
    {
        a_world.Frames(1);
        // The probe's answer arrives in real time, not frame time; without the pause the loop
        // would spin through frames while waiting for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Leaves a few frames for work that follows the log line before the caller reads the values.
    a_world.Frames(5);
}

TEST(AdsStartupThreaded, EachEndOfTheChainWritesItsValues)
{
    Engine::Testing::LoopbackServer server(200);
    const int closed = Engine::Testing::LoopbackServer::ClosedPort();
    // Expected where the chain ends without writing anything: when the dependencies are missing
    // and when the fetch is still pending.
    const Values untouched{false, false, false, false, false, 0.0f, false, false};
    struct Case
    {
        const char* Name;
        int Port;
        const char* Rest;
        const char* LastLine;
        Values Expected;
        bool Initialized; // the dependency check succeeded
    };
    // The failed fetch turns on the master switch and all networks with a period of 60, while
    // offline leaves them off but uses the same period. The fetched row uses 45, so its period
    // cannot come from a fallback. The mission flags take the fetched values as they are:
    // MissionAcceptAd true gives isMissionAcceptAdStopped true, and MissionDeclineAd false gives
    // isMissionDeclineAdStopped false.
    const Case cases[] = {
        {"offline",
         closed,
         "",
         "No internet connection. Firebase Remote Config will be skipped.",
         {false, false, true, true, false, 60.0f, false, false},
         false},
        {"dependencies missing", server.Port(), R"(, "analytics": {"dependencies": "missing"})",
         "Could not resolve all Firebase dependencies: ", untouched, false},
        {"fetch failed",
         server.Port(),
         R"(, "remoteConfig": {"fetch": "failure"})",
         "RemoteConfig Fetch failed.",
         {true, true, false, true, true, 60.0f, false, false},
         true},
        {"pending", server.Port(), R"(, "remoteConfig": {"fetch": "pending"})", "Latest Fetch call still pending.",
         untouched, true},
        {"fetched",
         server.Port(),
         R"(, "remoteConfig": {"values": {"MainAdSwitch_B": true, "admob_banner": true, "admob_mrec": true,
            "admob_inter": true, "admob_appopen": true, "max_banner": true, "max_mrec": true, "max_inter": true,
            "max_appopen": true, "MissionAcceptAd": true, "MissionDeclineAd": false, "ShowTimerAD": true,
            "AppOpenAfterInterAd": true, "BannerRivert": true, "TimerADValue": 45}})",
         "Remote data loaded (last fetch time",
         {true, true, true, false, true, 45.0f, true, true},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Created before the world, so that lines logged while the world is built are captured
        // too.
        Engine::LogCapture log;
        AdsWorld world(Json(c.Port, c.Rest), AdsOptions{.WithFacade = true});
        RunChain(world, c.LastLine);
        // Tells a chain that reached its end from a wait that ran out of time; the values below
        // mean nothing in the second case.
        ASSERT_TRUE(log.Contains(c.LastLine));
        const AdsManager& m = *world.Manager;
        const AdsCalling& f = *world.Facade;
        EXPECT_EQ(m.adSwitchFirebase, c.Expected.Master);
        for (bool network :
             {m.AdMobBannerADSwitch, m.AdMobMRECADSwitch, m.AdMobInterstitialADSwitch, m.ADMobAppOpenADSwitch,
              m.MAXBannerADSwitch, m.MAXMRECADSwitch, m.MAXInterstitialADSwitch, m.MAXAppOpenADSwitch})
            EXPECT_EQ(network, c.Expected.Networks);
        EXPECT_EQ(f.isMissionAcceptAdStopped, c.Expected.AcceptStopped);
        EXPECT_EQ(f.isMissionDeclineAdStopped, c.Expected.DeclineStopped);
        EXPECT_EQ(f.isTimerAdShowing, c.Expected.TimerAds);
        EXPECT_FLOAT_EQ(f.TimerAd, c.Expected.Period);
        EXPECT_EQ(m.AppOpenAfterInter, c.Expected.AppOpenAfterInter);
        EXPECT_EQ(f.AppOpenAfterInter, c.Expected.AppOpenAfterInter);
        EXPECT_EQ(m.BannerRivert, c.Expected.Rivert);
        EXPECT_EQ(f.BannerRivert, c.Expected.Rivert);
        // The nine copies follow only fetched values.
        EXPECT_EQ(f.MainAdswitch, std::string(c.Name) == "fetched");
        EXPECT_EQ(f.isFirebaseInitialized, c.Initialized);
    }
}

// A key that cannot be read as a switch: the fetch-failed values replace everything but the
// copies read before it.
TEST(AdsStartupThreaded, UnreadableKeyFallsBackToTheFetchFailedValues)
{
    Engine::Testing::LoopbackServer server(200);
    Engine::LogCapture log;
    // The two readable keys are false while the fallback values are true, so each result shows who
    // wrote last: the manager's switches end up true, and the facade's banner copy stays false.
    AdsWorld world(Json(server.Port(), R"(, "remoteConfig": {"values": {"MainAdSwitch_B": false,
        "admob_banner": false, "admob_mrec": "maybe"}})"),
                   AdsOptions{.WithFacade = true});
    RunChain(world, "Error fetching remote config value: ");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Error fetching remote config value: "), 1);
    EXPECT_TRUE(world.Manager->adSwitchFirebase);
    EXPECT_TRUE(world.Manager->AdMobBannerADSwitch);
    EXPECT_FALSE(world.Facade->admobbanner) << "the copy keeps its fetched value";
    EXPECT_TRUE(world.Facade->isTimerAdShowing);
}

// The facade is a single instance and passes requests on; its debug lines only when allowed.
TEST(AdsFacade, SecondFacadeGoesAndRequestsReachTheManager)
{
    Engine::LogCapture log;
    AdsWorld world({}, AdsOptions{.WithFacade = true});
    AdsCalling* first = AdsCalling::instance;
    ASSERT_EQ(first, world.Facade);
    Engine::Object& extra = world.GameRuntime.GetWorld().CreateObject("SecondFacade");
    extra.AddComponent<AdsCalling>();
    // Gives the second facade time to remove itself before the instances are counted.
    world.Frames(10);
    EXPECT_EQ(AdsCalling::instance, first);
    EXPECT_EQ(world.GameRuntime.GetWorld().FindObjectsOfType<AdsCalling>().size(), 1u);

    world.AllSwitches();
    first->allowDebug = true;
    first->HideTopBanners();
    EXPECT_TRUE(world.Manager->ShowingMediumRectNow) << "hiding the top banners shows the big banner";
    first->HideBigBanner();
    EXPECT_FALSE(world.Manager->ShowingMediumRectNow);
    first->allowDebug = false;
    // Called with debug off, so its line must be missing from the log, while the earlier hide
    // call, made with debug on, left exactly one.
    first->ShowBigBanner();
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "<color=green><b>Hide Top Banners</b></color>"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "Show Big Banner"), 0);

    int paid = 0;
    first->ShowRewarded([&paid] { ++paid; });
    world.Frames(1);
    ASSERT_TRUE(world.Ui.TapButton("Reward"));
    world.Frames(2);
    EXPECT_EQ(paid, 1);
}
} // namespace
} // namespace Game
