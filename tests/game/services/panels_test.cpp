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

// The game manager's side of the timer-ad hold, as the manager reaches it.
struct HoldRecord : TimerAdHold
{
    std::vector<std::string> Calls;
    void HoldTimerAd() override { Calls.push_back("hold"); }
    void ReleaseTimerAd() override { Calls.push_back("release"); }
};

struct Panels : ::testing::Test
{
    Panels()
    {
        Engine::World& w = world.GameRuntime.GetWorld();
        w.Scenes().Register("GamePlay", [](Engine::World& a_world) { a_world.CreateObject("Level"); });
        w.Scenes().Register("Menu", [](Engine::World& a_world) { a_world.CreateObject("Menu"); });
        world.Frames(10);
        world.AllSwitches();
        loading = &w.CreateObject("LoadingPanel");
        loading->SetActive(false);
        noInternet = &w.CreateObject("NoInternetPanel");
        noInternet->SetActive(false);
        w.KeepAcrossLoads(*loading);
        w.KeepAcrossLoads(*noInternet);
        status = &loading->AddComponent<Engine::Text>();
        world.Manager->LoadingAdPanel = loading;
        world.Manager->NoInternetPanel = noInternet;
        world.Manager->AdStatusText = status;
        Engine::Time::SetTimeScale(1.0f);
        Engine::AudioListener::SetVolume(0.8f);
        TimerAdHold::Bind(&hold);
    }
    ~Panels() override { TimerAdHold::Unbind(&hold); }

    void LoadScene(const char* a_name)
    {
        world.GameRuntime.GetWorld().LoadScene(a_name);
        world.Frames(2);
    }

    AdsWorld world;
    HoldRecord hold;
    Engine::Object* loading = nullptr;
    Engine::Object* noInternet = nullptr;
    Engine::Text* status = nullptr;
};

// The panel holds the game, shows the big banner, calls the ad after its delay and gives the game
// back 3 seconds later; in a gameplay scene it holds and releases the timer ad.
TEST_F(Panels, LoadingPanelBeforeAnInterstitialInGameplay)
{
    LoadScene("GamePlay");
    world.Manager->ShowInterstitialWithLoading();
    EXPECT_TRUE(loading->ActiveSelf());
    EXPECT_EQ(status->Value, "Loading AD");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(hold.Calls, std::vector<std::string>{"hold"});
    EXPECT_TRUE(world.Manager->ShowingMediumRectNow) << "the big banner stands with the panel";
    world.Seconds(2.6);
    EXPECT_EQ(status->Value, "Back To Game");
    EXPECT_TRUE(world.IsShown("m-inter"));
    world.Seconds(3.1);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 0.8f);
    EXPECT_EQ(hold.Calls, (std::vector<std::string>{"hold", "release"}));
}

// Nothing loaded: the reward comes at once and an interstitial follows behind a loading panel.
TEST_F(Panels, RewardWithNothingLoadedIsPaidAtOnceBeforeAPanel)
{
    int paid = 0;
    world.Manager->ShowAdMobRewardedInterstitial([&paid] { ++paid; });
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(loading->ActiveSelf());
    world.Seconds(6);
    EXPECT_EQ(paid, 1);
}

// A rewarded kind that is not kept loaded is asked for when its panel opens; once it arrives the
// panel calls it a second later instead of waiting out its own 10 seconds.
TEST_F(Panels, RewardedAdArrivingUnderItsPanelIsShownASecondLater)
{
    int paid = 0;
    world.Manager->ShowAdRewardedInterstitialWithLoading([&paid] { ++paid; });
    EXPECT_TRUE(loading->ActiveSelf());
    world.Seconds(0.5);
    EXPECT_FALSE(world.IsShown("a-rewinter"));
    world.Seconds(1.5);
    EXPECT_TRUE(world.IsShown("a-rewinter"));
    EXPECT_EQ(status->Value, "Back To Game");
}

// A second panel while one is open must not save the 0 the first one set.
TEST_F(Panels, SecondPanelDoesNotFreezeTheGame)
{
    Engine::Time::SetTimeScale(0.75f);
    world.Manager->ShowInterstitialWithLoading();
    world.Seconds(1);
    world.Manager->ShowInterstitialWithLoading();
    world.Seconds(10);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.75f);
}

// A rewarded panel that finds no ad opens an interstitial panel behind it: the first closes at 6
// seconds, the second (opened at 3 under the first one's 0, called at 5.5) at 8.5, and each gives
// back the scale found before the first.
TEST_F(Panels, PanelOpenedBehindAnotherGivesBackTheFirstOnesValues)
{
    world.Manager->UsePreLoadRewardedInterstitial = true; // nothing preloaded all the same
    Engine::Time::SetTimeScale(0.5f);
    int paid = 0;
    world.Manager->ShowAdRewardedInterstitialWithLoading([&paid] { ++paid; });
    world.Seconds(3.1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << "the interstitial's panel holds the game";
    world.Seconds(3.1); // 6.2: the first panel has closed
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    world.Seconds(3.0); // 9.2: the second has closed too
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 0.8f);
}

// Values saved before a scene change belong to the scene left: the new one runs at 1.
TEST_F(Panels, SceneChangeUnderAPanelRestoresNormalTime)
{
    Engine::Time::SetTimeScale(0.25f);
    world.Manager->ShowInterstitialWithLoading();
    LoadScene("Menu");
    world.Seconds(6);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// Closing the no-internet panel gives back only a volume that was saved.
TEST_F(Panels, NoInternetPanelKeepsAnUnsavedVolume)
{
    world.GameDevice->SetReachability(Engine::NetworkReachability::NotReachable);
    world.Manager->ShowRewardedWithMediation([] {});
    ASSERT_TRUE(noInternet->ActiveSelf());
    world.Manager->HideNoInternetPanel();
    EXPECT_FALSE(noInternet->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 0.8f);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // Behind a loading panel the volume was saved, and comes back.
    world.Manager->ShowRewardedWithLoading([] {}, false);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Engine::AudioListener::SetVolume(0.1f);
    world.Manager->OpenWiFiSettings(); // the desktop has no such screen: the panel still closes
    EXPECT_FALSE(noInternet->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 0.8f);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// Without a connection the non-rewarded panel shows the no-internet panel once, then passes.
TEST_F(Panels, OfflineInterstitialPanelShowsNoInternetOnlyOnce)
{
    world.GameDevice->SetReachability(Engine::NetworkReachability::NotReachable);
    world.Manager->ShowInterstitialWithLoading();
    EXPECT_TRUE(noInternet->ActiveSelf());
    EXPECT_FALSE(loading->ActiveSelf());
    world.Manager->HideNoInternetPanel();
    world.Manager->ShowInterstitialWithLoading();
    EXPECT_FALSE(noInternet->ActiveSelf());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}
} // namespace
} // namespace Game
