/*
 * Drives the ad manager through banner, interstitial and app-open requests and compares the unit
 * ids written on the visible ad cards with those expected. Each case builds its own AdsWorld, lets
 * the first frames settle consent and loading, sets the remote switches and only then makes its
 * request. Frames must run between a request and its check wherever views still have to load.
 * Retry delays and the app-open block are tested by stepping whole frames, so no test waits on a
 * wall clock.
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
using Strings = std::vector<std::string>;

// ShownOf answers in this order and vectors compare element by element, so expected lists must
// follow it: banner 2 comes before either rectangle, as in {"a-banner-2", "m-mrec"}.
const Strings k_bannerUnits{"a-banner-1", "a-banner-2", "a-mrec", "m-banner", "m-mrec"};

// Consent is settled in the first frames; then both networks load.
void Settle(AdsWorld& a_world) { a_world.Frames(10); }

// Which network serves which banner under the switches: top banners and the big banner.
TEST(AdsBanners, NetworkServingEachFormatUnderTheSwitches)
{
    struct Case
    {
        const char* Name;
        // The rows fill these by position. Rivert true puts the mediation banner first, but only
        // while MaxBanner is on: with Rivert on and MaxBanner off the first network's pair is
        // expected again.
        bool Master, AdmobBanner, AdmobMrec, MaxBanner, MaxMrec, Rivert;
        bool Big; // the big banner asked for (else the top banners)
        Strings Expected;
    };
    const Case cases[] = {
        {"master off: nothing", false, true, true, true, true, false, false, {}},
        {"master off, big: nothing", false, true, true, true, true, false, true, {}},
        {"first network's banners preferred", true, true, true, true, true, false, false, {"a-banner-1", "a-banner-2"}},
        {"mediation banner preferred", true, true, true, true, true, true, false, {"m-banner"}},
        {"preferred mediation off: first network",
         true,
         true,
         false,
         false,
         false,
         true,
         false,
         {"a-banner-1", "a-banner-2"}},
        {"first network off: mediation", true, false, false, true, false, false, false, {"m-banner"}},
        {"big: banner 2 beside the mediation rectangle",
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         {"a-banner-2", "m-mrec"}},
        {"big: banner 2 beside the first network's rectangle",
         true,
         true,
         true,
         true,
         false,
         false,
         true,
         {"a-banner-2", "a-mrec"}},
        {"big, mediation preferred", true, true, true, true, true, true, true, {"m-banner", "m-mrec"}},
        {"big, no banner switch: rectangle alone", true, false, true, false, false, false, true, {"a-mrec"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new world for each row keeps views loaded under one set of switches from showing up in
        // the next.
        AdsWorld world;
        Settle(world);
        AdsManager& m = *world.Manager;
        m.adSwitchFirebase = c.Master;
        m.AdMobBannerADSwitch = c.AdmobBanner;
        m.AdMobMRECADSwitch = c.AdmobMrec;
        m.MAXBannerADSwitch = c.MaxBanner;
        m.MAXMRECADSwitch = c.MaxMrec;
        m.BannerRivert = c.Rivert;
        // Twice with frames between: the first request creates and loads the views.
        for (int i = 0; i < 3; ++i)
        {
            c.Big ? m.ShowMediumRect() : m.ShowTopBannerWithMediation();
            world.Frames(3);
        }
        EXPECT_EQ(world.ShownOf(k_bannerUnits), c.Expected);
        // The flag follows the request, not the screen: in the row "master off, big" nothing is
        // shown and it is still true.
        EXPECT_EQ(m.ShowingMediumRectNow, c.Big);
    }
}

// Banners around an app-open ad: what was up comes back when it closes.
TEST(AdsBanners, AppOpenAdHidesAndRestoresTheTopBanners)
{
    AdsWorld world(R"({"reachability": "local", "ads": {"m-banner": {"failLoad": true}}})");
    Settle(world);
    world.AllSwitches();
    AdsManager& m = *world.Manager;
    for (int i = 0; i < 3; ++i)
    {
        m.ShowTopBannerWithMediation();
        world.Frames(3);
    }
    // Hiding and restoring prove nothing unless both banners were up first, so the test stops here
    // otherwise.
    ASSERT_EQ(world.ShownOf(k_bannerUnits), (Strings{"a-banner-1", "a-banner-2"}));
    // Hiding works at once, without a frame, and leaves one flag set for each banner that was up.
    m.HideBannersOnAppOpenAd();
    EXPECT_EQ(world.ShownOf(k_bannerUnits), Strings{});
    EXPECT_TRUE(m.ShowBanner1AfterAppOpen && m.ShowBanner2AfterAppOpen);
    m.ShowBannersAfterAppOpenAd();
    world.Frames(2);
    EXPECT_EQ(world.ShownOf(k_bannerUnits), (Strings{"a-banner-1", "a-banner-2"}));
}

// Interstitial requests: which network shows, and what is loaded.
TEST(AdsFullScreen, InterstitialServedByTheSwitchedOnNetwork)
{
    struct Case
    {
        const char* Name;
        bool AdmobInter, MaxInter;
        // Not a switch: false makes the mediation interstitial fail to load, so that a network
        // which is on but empty can be told from one that is off.
        bool MaxReady;
        Strings Expected;
    };
    const Case cases[] = {
        {"mediation ready and on", true, true, true, {"m-inter"}},
        {"mediation ready but off: first network", true, false, true, {"a-inter"}},
        {"mediation not ready: first network", true, true, false, {"a-inter"}},
        {"both off: nothing", false, false, true, {}},
        {"only mediation, not ready: nothing", false, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AdsWorld world(c.MaxReady ? R"({"reachability": "local"})"
                                  : R"({"reachability": "local", "ads": {"m-inter": {"failLoad": true}}})");
        Settle(world);
        AdsManager& m = *world.Manager;
        m.AdMobInterstitialADSwitch = c.AdmobInter;
        m.MAXInterstitialADSwitch = c.MaxInter;
        // With an ad surely in hand, the row "both off: nothing" can only come out empty because
        // of the switches.
        ASSERT_TRUE(m.admobInterstitial) << "slot 1 preloads";
        // Blocks from the start-up loads may still be running, so the test compares with this
        // count instead of expecting exactly 1. The count must rise even in rows where no ad
        // shows.
        const int blocks = m.AppOpenCalls;
        m.ShowInterstitialWithMediation();
        world.Frames(1);
        EXPECT_EQ(world.ShownOf({"a-inter", "m-inter"}), c.Expected);
        EXPECT_EQ(m.AppOpenCalls, blocks + 1) << "every request blocks app-open ads";
    }
}

// Mediation load failures retry after 2, 4, 8, 16, 32 and then every 64 seconds of game time.
TEST(AdsFullScreen, MediationLoadRetriesDoubleUpToAMinute)
{
    AdsWorld world(R"({"reachability": "local", "ads": {"m-inter": {"failLoad": true}}})");
    std::vector<double> failures;
    Settle(world);
    // The handler is added after Settle, so the failure at start-up is not recorded. The first
    // entry is the retry 2 seconds after it, which is why the expected gaps begin at 4.
    Engine::Services::Current()
        ->Mediation()
        .Events(Engine::AdFormat::Interstitial)
        .LoadFailed.Add([&](const std::string&, const Engine::MediationError&)
                        { failures.push_back(world.GameRuntime.GetWorld().Time().GameTime()); });
    // 191 seconds in all. Counted from the first failure, retries fall at about 2, 6, 14, 30, 62,
    // 126 and 190 seconds, which gives the seven entries needed for six gaps; the last second is
    // slack for the start-up frames.
    world.Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    ASSERT_GE(failures.size(), 7u);
    const double expected[] = {4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.05) << "retry " << i + 2;
    EXPECT_GE(world.Manager->retryAttempt, 7);
}

// After any other full-screen ad no app-open ad shows for 5 seconds of real time.
TEST(AdsFullScreen, AppOpenBlockedForFiveSecondsAfterAnInterstitial)
{
    AdsWorld world;
    Settle(world);
    world.AllSwitches();
    AdsManager& m = *world.Manager;
    // Without this wait the start-up block would still count, and the test could not tell it from
    // the interstitial's.
    world.Seconds(6); // the first network's app-open load blocks on its own
    ASSERT_EQ(m.AppOpenCalls, 0);
    m.ShowInterstitialWithMediation();
    world.Frames(1);
    ASSERT_TRUE(world.IsShown("m-inter"));
    ASSERT_TRUE(world.Ui.TapButton("Close"));
    world.Frames(2);
    // Pausing and resuming the application is what prompts an app-open ad. Here it comes four
    // frames after the request, well within the block.
    world.Resume();
    world.Frames(2);
    EXPECT_EQ(world.ShownOf({"m-appopen", "a-appopen"}), Strings{}) << "within the block";
    // Five frames have run since the request, so this ends just over 5 seconds after it, when the
    // count must be back at 0.
    world.Seconds(5);
    EXPECT_EQ(m.AppOpenCalls, 0);
    world.Resume();
    world.Frames(2);
    // Both networks are switched on, yet only the mediation ad may appear.
    EXPECT_EQ(world.ShownOf({"m-appopen", "a-appopen"}), Strings{"m-appopen"});
}
} // namespace
} // namespace Game
