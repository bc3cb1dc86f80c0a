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

// The countdown shows the last whole seconds, asks for an interstitial at 0 and starts again; it
// stands still without a connection.
TEST(AdComponents, TimerAdCountsDownToAnInterstitial)
{
    AdsWorld world({}, AdsOptions{.WithFacade = true});
    world.Frames(10);
    world.AllSwitches();
    Engine::World& w = world.GameRuntime.GetWorld();
    Engine::Object& overlay = w.CreateObject("TimerAdBG");
    overlay.SetActive(false);
    Engine::Text& label = w.CreateObject("Countdown").AddComponent<Engine::Text>();
    w.Instantiate(
        [&](Engine::Object& a_object)
        {
            TimerAd& timer = a_object.AddComponent<TimerAd>();
            timer.ReducingTime = 10.0f;
            timer.TimerAdBG = &overlay;
            timer.Countdown = &label;
        });
    std::vector<std::string> counts;
    for (int frame = 0; frame < 620 && !world.IsShown("m-inter"); ++frame)
    {
        world.Frames(1);
        if (overlay.ActiveSelf() && (counts.empty() || counts.back() != label.Value))
            counts.push_back(label.Value);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(world.IsShown("m-inter"));
    EXPECT_FALSE(overlay.ActiveSelf());

    ASSERT_TRUE(world.Ui.TapButton("Close"));
    world.Seconds(6);
    ASSERT_TRUE(overlay.ActiveSelf());
    const std::string frozen = label.Value;
    world.GameDevice->SetReachability(Engine::NetworkReachability::NotReachable);
    world.Seconds(3);
    EXPECT_EQ(label.Value, frozen);
    EXPECT_TRUE(overlay.ActiveSelf());
}

// A screen with a big banner shows it while enabled and gives the top banners back after.
TEST(AdComponents, BigBannerFollowsItsScreen)
{
    AdsWorld world({}, AdsOptions{.WithFacade = true});
    world.Frames(10);
    world.AllSwitches();
    Engine::Object& panel = world.GameRuntime.GetWorld().CreateObject("Pause");
    panel.AddComponent<BigBannerShow>();
    EXPECT_TRUE(world.Manager->ShowingMediumRectNow);
    panel.SetActive(false);
    EXPECT_FALSE(world.Manager->ShowingMediumRectNow);
}

// The stop switches read what the remote configuration holds; an unreadable one is an error.
TEST(AdComponents, StopSwitchesReadAsTheyStand)
{
    Engine::LogCapture log;
    AdsWorld world(
        R"({"reachability": "local", "remoteConfig": {"values": {"stopappopen": true, "stopinter": "later"}}})");
    Engine::RemoteConfig& config = world.GameServices->Remote();
    config.Fetch(0.0, [&config](Engine::TaskState) { config.Activate([](bool) {}); });
    world.Frames(5);
    FirebaseRemote& remote = world.GameRuntime.GetWorld().CreateObject("Remote").AddComponent<FirebaseRemote>();
    EXPECT_TRUE(remote.isApppopenStoped);
    EXPECT_FALSE(remote.isInterStoped);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Could not get remote Values"), 1);
}
} // namespace
} // namespace Game
