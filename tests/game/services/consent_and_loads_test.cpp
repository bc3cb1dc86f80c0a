#include "engine/core/log.h"
#include "tests/game/services/ads_world.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
namespace
{
using Testing::AdsOptions;
using Testing::AdsWorld;

// Ads load only once consent is settled or not required; the test geography only with test ads.
TEST(AdsConsent, AdsWaitForTheAnswerWhereConsentIsRequired)
{
    struct Case
    {
        const char* Name;
        const char* Json;
        bool TestAd;
        bool DialogExpected;
    };
    const Case cases[] = {
        {"outside the area, real ads", R"({"reachability": "local"})", false, false},
        {"outside the area, test ads: asked as if inside", R"({"reachability": "local"})", true, true},
        {"inside the area, real ads", R"({"reachability": "local", "consent": {"region": "eea"}})", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AdsWorld world(c.Json, AdsOptions{.ConsentAnswered = false,
                                          .Setup = [&c](AdsManager& a_manager) { a_manager.TestAd = c.TestAd; }});
        world.Frames(10);
        auto* consent = static_cast<Engine::LocalConsent*>(&world.GameServices->Consent());
        // Without an answer the mediation network asks on its own once it starts.
        EXPECT_TRUE(consent->DialogShowing());
        EXPECT_EQ(world.Manager->AdsStarted(), !c.DialogExpected);
        EXPECT_EQ(world.Manager->admobInterstitial != nullptr, !c.DialogExpected);
        if (!c.DialogExpected)
            continue;
        ASSERT_TRUE(world.Ui.TapButton("Accept"));
        world.Frames(10);
        EXPECT_TRUE(world.Manager->AdsStarted());
        EXPECT_TRUE(world.Manager->admobInterstitial) << "loads after the answer";
        EXPECT_FALSE(consent->DialogShowing()) << "the mediation network sees the same answer";
    }
}

// A consent service that cannot answer does not keep ads away.
TEST(AdsConsent, FailedConsentUpdateIsLoggedAndAdsStillLoad)
{
    Engine::LogCapture log;
    AdsWorld world(R"({"reachability": "local", "consent": {"updateFails": true}})");
    world.Frames(10);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "consent information could not be updated 2"), 1);
    EXPECT_TRUE(world.Manager->AdsStarted());
}

// A load that brings no ad has failed, even when its code says 0.
TEST(AdsLoads, LoadWithoutAnAdIsAFailureWhateverItsCode)
{
    AdsWorld world(R"({"reachability": "local", "ads": {"a-inter": {"failLoad": true, "errorCode": 0}}})");
    world.Frames(10);
    world.AllSwitches();
    EXPECT_FALSE(world.Manager->admobInterstitial);
    world.Manager->MAXInterstitialADSwitch = false;
    world.Manager->ShowInterstitialWithMediation();
    world.Frames(2);
    EXPECT_FALSE(world.IsShown("a-inter"));
}

// An app-open ad that could not be shown is dropped and a new one loaded.
TEST(AdsLoads, AppOpenAdWhoseShowFailedIsReplaced)
{
    AdsWorld world(R"({"reachability": "local", "ads": {"a-appopen": {"failShow": true}}})");
    world.Frames(10);
    world.AllSwitches();
    const Engine::FullScreenAdPtr first = world.Manager->admobAppOpenAd;
    ASSERT_TRUE(first);
    world.Manager->ShowAdMobAppOpen();
    EXPECT_NE(world.Manager->admobAppOpenAd, first);
    world.Frames(3);
    ASSERT_TRUE(world.Manager->admobAppOpenAd);
    EXPECT_NE(world.Manager->admobAppOpenAd, first);
    EXPECT_TRUE(world.Manager->admobAppOpenAd->CanShow());
}
} // namespace
} // namespace Game
