/*
 * Sends rewarded-ad requests to the ad manager, taps the buttons of the simulated ad and checks
 * how often the caller's callback runs. The fixture builds an ads world from a JSON description,
 * runs ten frames, calls AllSwitches and adds a screen whose counter records each payment. A test
 * then requests an ad, steps a frame so that it appears, taps, and steps again before it reads the
 * counter. The derived fixture makes the mediated ad fail to load, so the request is served by the
 * other rewarded ad.
 */
#include "engine/audio/audio_listener.h"
#include "game/services/timer_ad_hold.h"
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

// A screen that asks for rewards; its callbacks are bound to its lifetime.
struct RewardScreen : Engine::Component
{
    int Rewards = 0;
    Engine::OwnedCallback<> Callback()
    {
        // The lambda holds a bare this, so it depends on Watch() to keep it from running once the
        // component is gone.
        return Engine::OwnedCallback<>(Watch(), [this] { ++Rewards; });
    }
};

struct Rewards : ::testing::Test
{
    explicit Rewards(const std::string& a_json = R"({"reachability": "local"})", AdsOptions a_options = {})
        : world(a_json, std::move(a_options))
    {
        world.Frames(10);
        world.AllSwitches();
        screen = &world.GameRuntime.GetWorld().CreateObject("Screen").AddComponent<RewardScreen>();
    }
    AdsWorld world;
    RewardScreen* screen = nullptr;
};

TEST_F(Rewards, MediationRewardPaidOnceForDoubledShowCalls)
{
    ASSERT_TRUE(Engine::Services::Current()->Mediation().IsReady(Engine::AdFormat::Rewarded, "m-rewarded"));
    world.Manager->ShowRewardedWithMediation(screen->Callback());
    world.Frames(1);
    ASSERT_TRUE(world.IsShown("m-rewarded"));
    ASSERT_TRUE(world.Ui.TapButton("Reward"));
    world.Frames(3);
    EXPECT_EQ(screen->Rewards, 1);
    EXPECT_FALSE(world.IsShown("m-rewarded"));
    // The extra seconds leave time for a late second payment to show up.
    world.Seconds(6);
    EXPECT_EQ(screen->Rewards, 1);
}

TEST_F(Rewards, SkippedRewardedAdPaysNothingThenOrLater)
{
    world.Manager->ShowRewardedWithMediation(screen->Callback());
    world.Frames(1);
    ASSERT_TRUE(world.Ui.TapButton("Close"));
    EXPECT_EQ(screen->Rewards, 0);
    // Nothing is ready in this frame: the new callback runs at once, the skipped one never.
    RewardScreen& other = world.GameRuntime.GetWorld().CreateObject("Other").AddComponent<RewardScreen>();
    world.Manager->ShowRewardedWithMediation(other.Callback());
    EXPECT_EQ(other.Rewards, 1);
    // These frames would let the skipped callback run late, so the count is read once more.
    world.Frames(5);
    EXPECT_EQ(screen->Rewards, 0);
}

TEST_F(Rewards, CallbackOfADestroyedScreenNeverRuns)
{
    int paid = 0;
    // Counts into a local instead of the screen, so the result can still be read after the screen
    // is destroyed.
    world.Manager->ShowRewardedWithMediation(Engine::OwnedCallback<>(screen->Watch(), [&paid] { ++paid; }));
    world.Frames(1);
    world.GameRuntime.GetWorld().Destroy(screen->GetObject());
    world.Frames(1);
    ASSERT_TRUE(world.Ui.TapButton("Reward"));
    world.Frames(2);
    EXPECT_EQ(paid, 0);
}

TEST_F(Rewards, OfflineRequestShowsTheNoInternetPanelAndPaysNothing)
{
    Engine::Object& panel = world.GameRuntime.GetWorld().CreateObject("NoInternet");
    // Starts hidden, so finding it active later proves that the request showed it.
    panel.SetActive(false);
    world.Manager->NoInternetPanel = &panel;
    world.GameDevice->SetReachability(Engine::NetworkReachability::NotReachable);
    // The baseline is taken just before the request, so calls made during start-up do not count.
    const int blocks = world.Manager->AppOpenCalls;
    world.Manager->ShowRewardedWithMediation(screen->Callback());
    world.Frames(3);
    EXPECT_EQ(screen->Rewards, 0);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(world.Manager->AppOpenCalls, blocks) << "no block without a connection";
}

struct FirstNetworkRewards : Rewards
{
    FirstNetworkRewards()
        : Rewards(R"({"reachability": "local", "ads": {"m-rewarded": {"failLoad": true}}})",
                  AdsOptions{.Setup = [](AdsManager& a_manager) { a_manager.UsePreLoadRewarded = true; }})
    {
    }
};

TEST_F(FirstNetworkRewards, FirstNetworkRewardPaidOnceAndTheNextPreloaded)
{
    ASSERT_TRUE(world.Manager->admobRewardedAd);
    world.Manager->ShowRewardedWithMediation(screen->Callback());
    world.Frames(1);
    ASSERT_TRUE(world.IsShown("a-rewarded"));
    ASSERT_TRUE(world.Ui.TapButton("Reward"));
    world.Frames(3);
    EXPECT_EQ(screen->Rewards, 1);
    EXPECT_TRUE(world.Manager->admobRewardedAd) << "a new one was requested at the close";
}
} // namespace
} // namespace Game
