/*
 * Runs the local ad network and the local mediation network through whole ad lives: load, show,
 * pay, reward, close and fail. Settings given as JSON to a ServicesWorld decide the revenue and
 * which units fail. Loads answer only after frames have passed, so the tests step the world
 * between asking and checking. A shown ad becomes a card on the ServiceScreen, and taps on its
 * buttons drive the rest. Events are written to string logs and compared as whole lists, so a
 * missing, extra or misplaced event fails the test.
 */
#include "engine/services/local_ads.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/services/services_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine
{
namespace
{
using Testing::ServicesWorld;

// An entry may be keyed by ad format or by unit id. "inter-1" has no entry of its own and earns
// the 1500 of "interstitial", while "broken-load" and "broken-show" are matched by unit id.
// "default" serves what neither names, such as the mediation units below.
const char* const k_adSettings = R"({
    "ads": {
        "interstitial": {"valueMicros": 1500},
        "broken-load": {"failLoad": true, "errorCode": 7},
        "broken-show": {"failShow": true, "errorCode": 9},
        "default": {"revenue": 0.0025, "network": "Other Network"}
    },
    "sampleIds": {"banner": "sample/banner-1"}
})";

// Records the first network's full-screen events in order.
struct AdLog
{
    std::vector<std::string> Events;
    // The handlers keep a pointer to this log, so it must not be moved or copied elsewhere after
    // Watch, and must live while the ad can still raise events.
    void Watch(FullScreenAd& a_ad)
    {
        a_ad.OnOpened.Add([this] { Events.push_back("opened"); });
        a_ad.OnImpression.Add([this] { Events.push_back("impression"); });
        a_ad.OnPaid.Add([this](const AdValue& a_value)
                        { Events.push_back("paid " + std::to_string(a_value.ValueMicros)); });
        a_ad.OnClosed.Add([this] { Events.push_back("closed"); });
        a_ad.OnShowFailed.Add([this](const AdError& a_error)
                              { Events.push_back("failed " + std::to_string(a_error.Code)); });
    }
};

// Loads one ad and steps the world until the answer is in. The result is null when the load fails,
// and a_error is written only then, so callers set it to a known value first.
FullScreenAdPtr LoadAd(ServicesWorld& a_world, AdFormat a_format, const std::string& a_unit, int* a_error = nullptr)
{
    FullScreenAdPtr loaded;
    bool answered = false;
    a_world.GameServices->Ads().Load(a_format, a_unit,
                                     [&](FullScreenAdPtr a_ad, const AdError* a_failure)
                                     {
                                         // The callback writes to locals of LoadAd, so the answer
                                         // has to come before the function returns; the check
                                         // after the frames confirms it did.
                                         answered = true;
                                         loaded = std::move(a_ad);
                                         if (a_failure && a_error)
                                             *a_error = a_failure->Code;
                                     });
    EXPECT_FALSE(answered) << "a load answers in a later frame";
    a_world.Frames(2);
    EXPECT_TRUE(answered);
    return loaded;
}

TEST(LocalAdNetwork, FullScreenAdShowsAsACardUntilClosed)
{
    ServicesWorld world(k_adSettings);
    ServiceScreen& cards = world.GameServices->Cards();
    const FullScreenAdPtr ad = LoadAd(world, AdFormat::Interstitial, "inter-1");
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShow());
    AdLog log;
    log.Watch(*ad);

    ad->Show();
    // A repeated Show must add neither a second card nor a second "opened", which the full log
    // further down would reveal.
    ad->Show(); // already up: nothing more
    EXPECT_TRUE(cards.HasModal());
    EXPECT_EQ(world.Ui.VisibleButtons(), std::vector<std::string>{"Close"});
    // The game's own button under the card gets nothing while the card is up.
    int played = 0;
    Object& canvas = world.GameRuntime.GetWorld().CreateObject("Game canvas");
    canvas.AddComponent<Canvas>();
    RectTransform::Of(canvas).Stretch();
    Object& play = world.GameRuntime.GetWorld().CreateObject("Play", &canvas.GetTransform());
    // The button covers the corner that the taps at (0.02, 0.02) hit. The same tap is used while
    // the card is up and after it has gone, so the card alone makes the difference.
    RectTransform::Of(play).Anchor(Vec2{0.0f, 0.0f}, Vec2{200.0f, 200.0f});
    play.AddComponent<UiImage>();
    play.AddComponent<Button>().OnClick.Add([&] { ++played; });
    world.Tap(Vec2{0.02f, 0.02f});
    EXPECT_EQ(played, 0) << "a modal card takes every tap";
    EXPECT_TRUE(cards.HasModal());

    // Taps are given in fractions of the screen, as card rectangles are, so the centre of the
    // rectangle can be passed on directly.
    const CardRect close = ServiceScreen::ButtonAt(0, 1);
    world.Tap(Vec2{close.X + close.Width * 0.5f, close.Y + close.Height * 0.5f});
    // The card may be gone by this second tap. It must not add another "closed" or press the
    // game's button.
    world.Tap(Vec2{close.X + close.Width * 0.5f, close.Y + close.Height * 0.5f}); // pressed once only
    world.Frames();
    world.Tap(Vec2{0.02f, 0.02f});
    EXPECT_EQ(played, 1) << "the game's button is reached again";
    EXPECT_EQ(cards.Count(), 0);
    // Payment is reported after the impression and before closing. The 1500 is the settings'
    // valueMicros, passed on unchanged.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"opened", "impression", "paid 1500", "closed"}));
    EXPECT_FALSE(ad->CanShow());
    ad->Show();
    EXPECT_EQ(cards.Count(), 0) << "a spent ad shows no more";
}

TEST(LocalAdNetwork, RewardedAdPaysOnlyThroughReward)
{
    ServicesWorld world(k_adSettings);
    for (const bool takeReward : {true, false})
    {
        SCOPED_TRACE(takeReward ? "rewarded" : "closed early");
        // A shown ad is spent, so each pass needs a newly loaded one.
        const FullScreenAdPtr ad = LoadAd(world, AdFormat::Rewarded, "rewarded-1");
        ASSERT_TRUE(ad);
        std::vector<std::string> events;
        ad->OnClosed.Add([&] { events.push_back("closed"); });
        // The reward callback goes with this one Show instead of being an event on the ad, so
        // nothing is granted unless the player takes it.
        ad->Show([&](const AdReward&) { events.push_back("reward"); });
        EXPECT_EQ(world.Ui.VisibleButtons(), (std::vector<std::string>{"Reward", "Close"}));
        EXPECT_TRUE(world.Ui.TapButton(takeReward ? "Reward" : "Close"));
        // Taking the reward also closes the card, and the reward must come first. Closing early
        // gives "closed" alone.
        const std::vector<std::string> expected =
            takeReward ? std::vector<std::string>{"reward", "closed"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(events, expected);
    }
}

TEST(LocalAdNetwork, FailureSwitchesFromSettings)
{
    ServicesWorld world(k_adSettings);
    int error = 0;
    // A failed load hands back a null pointer, and the code 7 comes from the unit's errorCode.
    EXPECT_FALSE(LoadAd(world, AdFormat::AppOpen, "broken-load", &error));
    EXPECT_EQ(error, 7);

    const FullScreenAdPtr ad = LoadAd(world, AdFormat::Interstitial, "broken-show");
    ASSERT_TRUE(ad);
    AdLog log;
    log.Watch(*ad);
    ad->Show();
    // A failed show reports only the failure: no "opened", no impression, no payment and no card.
    EXPECT_EQ(log.Events, std::vector<std::string>{"failed 9"});
    EXPECT_EQ(world.GameServices->Cards().Count(), 0);
    EXPECT_EQ(world.GameServices->Ads().SampleUnitId(AdFormat::Banner), "sample/banner-1");
}

TEST(LocalAdNetwork, BannerAppearsOnceLoadedAndPaysOnce)
{
    // Settings of its own: "banner" is a format key, so "banner-1" earns 1200 through it, while
    // "bad-banner" is a unit id that fails to load.
    ServicesWorld world(R"({"ads": {"banner": {"valueMicros": 1200}, "bad-banner": {"failLoad": true}}})");
    ServiceScreen& cards = world.GameServices->Cards();
    const auto banner = world.GameServices->Ads().CreateBanner("banner-1", AdSize::Banner, AdPosition::TopRight);
    int loaded = 0;
    std::vector<std::int64_t> paid;
    // Handlers are added before Load so that no answer can be missed.
    banner->OnLoaded.Add([&] { ++loaded; });
    banner->OnPaid.Add([&](const AdValue& a_value) { paid.push_back(a_value.ValueMicros); });
    banner->Load();
    EXPECT_EQ(cards.Count(), 0);
    world.Frames(2);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(cards.Count(), 1);
    // Unlike a full-screen ad, a banner leaves the game's own buttons within reach.
    EXPECT_FALSE(cards.HasModal());
    banner->Hide();
    EXPECT_EQ(cards.Count(), 0);
    banner->Show();
    EXPECT_EQ(cards.Count(), 1);
    // Hiding and showing again brings the card back without paying a second time.
    EXPECT_EQ(paid, std::vector<std::int64_t>{1200});

    const auto bad =
        world.GameServices->Ads().CreateBanner("bad-banner", AdSize::MediumRectangle, AdPosition::BottomLeft);
    int failures = 0;
    bad->OnLoadFailed.Add([&](const AdError&) { ++failures; });
    bad->Load();
    world.Frames(2);
    EXPECT_EQ(failures, 1);
    // The one card left is the first banner's; the failed one adds none.
    EXPECT_EQ(cards.Count(), 1);
}

TEST(LocalAdNetwork, CardsSitWhereTheirPositionSays)
{
    struct Case
    {
        AdPosition Position;
        // Left and top edges as fractions of the screen, with y growing downwards. TopRight starts
        // at 1 - 0.25 = 0.75, BottomLeft at 1 - 0.07 = 0.93, and Center at (1 - 0.25) / 2 = 0.375
        // and (1 - 0.07) / 2 = 0.465.
        float X, Y;
    };
    // A standard banner is a quarter of the width and 7 % of the height.
    const Case cases[] = {
        {AdPosition::TopLeft, 0.0f, 0.0f}, {AdPosition::TopRight, 0.75f, 0.0f},  {AdPosition::BottomLeft, 0.0f, 0.93f},
        {AdPosition::Top, 0.375f, 0.0f},   {AdPosition::Center, 0.375f, 0.465f},
    };
    for (const Case& test : cases)
    {
        const CardRect rect = AdCardRect(AdSize::Banner, test.Position);
        EXPECT_NEAR(rect.X, test.X, 1e-5f);
        EXPECT_NEAR(rect.Y, test.Y, 1e-5f);
    }
}

// Records one format's mediation events in order.
std::vector<std::string>& WatchMediation(MediationNetwork& a_network, AdFormat a_format,
                                         std::vector<std::string>& a_log)
{
    // Each format has its own set of events, so a log sees only the format it was added for. The
    // handlers write straight into a_log, which must therefore stay alive while events can fire.
    MediationEvents& events = a_network.Events(a_format);
    events.Loaded.Add([&](const std::string& a_unit, const MediationAdInfo&) { a_log.push_back("loaded " + a_unit); });
    events.LoadFailed.Add([&](const std::string&, const MediationError& a_error)
                          { a_log.push_back("load failed " + std::to_string(a_error.Code)); });
    events.Displayed.Add([&](const std::string&, const MediationAdInfo&) { a_log.push_back("displayed"); });
    events.DisplayFailed.Add([&](const std::string&, const MediationError&, const MediationAdInfo&)
                             { a_log.push_back("display failed"); });
    events.RevenuePaid.Add(
        [&](const std::string&, const MediationAdInfo& a_info) {
            // std::to_string prints six decimals, so 0.0025 becomes "0.002500". With no placement
            // the text ends in a space, which the expected strings must keep.
            a_log.push_back("revenue " + a_info.NetworkName + " " + std::to_string(a_info.Revenue) + " " +
                            a_info.Placement);
        });
    events.ReceivedReward.Add([&](const std::string&, const AdReward&, const MediationAdInfo&)
                              { a_log.push_back("reward"); });
    events.Hidden.Add([&](const std::string&, const MediationAdInfo&) { a_log.push_back("hidden"); });
    return a_log;
}

TEST(LocalMediationNetwork, FullScreenAdsByUnitId)
{
    ServicesWorld world(k_adSettings);
    MediationNetwork& network = world.GameServices->Mediation();
    int initialised = 0;
    network.OnInitialized.Add([&] { ++initialised; });
    network.Initialize();
    world.Frames(2);
    EXPECT_EQ(initialised, 1);

    std::vector<std::string> log;
    WatchMediation(network, AdFormat::Rewarded, log);
    // Showing without a loaded ad is answered with a "display failed" event, the first entry in
    // the log.
    network.Show(AdFormat::Rewarded, "max-rewarded"); // nothing loaded yet
    network.Load(AdFormat::Rewarded, "max-rewarded");
    EXPECT_FALSE(network.IsReady(AdFormat::Rewarded, "max-rewarded"));
    world.Frames(2);
    EXPECT_TRUE(network.IsReady(AdFormat::Rewarded, "max-rewarded"));
    network.Show(AdFormat::Rewarded, "max-rewarded");
    // A request while the ad is up leaves no entry, and its "spot" does not reach the revenue
    // line, which still has an empty placement.
    network.Show(AdFormat::Rewarded, "max-rewarded", "spot"); // the second request finds it up
    EXPECT_FALSE(network.IsReady(AdFormat::Rewarded, "max-rewarded"));
    EXPECT_TRUE(world.Ui.TapButton("Reward"));
    EXPECT_EQ(log, (std::vector<std::string>{"display failed", "loaded max-rewarded", "displayed",
                                             "revenue Other Network 0.002500 ", "reward", "hidden"}));
    // Showing used the ad up, so the unit needs another Load before it is ready again.
    EXPECT_FALSE(network.IsReady(AdFormat::Rewarded, "max-rewarded"));

    std::vector<std::string> failures;
    // Failures are logged apart from the rewarded events, so the list holds this format's single
    // entry.
    WatchMediation(network, AdFormat::Interstitial, failures);
    network.Load(AdFormat::Interstitial, "broken-load");
    world.Frames(2);
    EXPECT_EQ(failures, std::vector<std::string>{"load failed 7"});
}

TEST(LocalMediationNetwork, AdViewsLoadWhenMadeAndShowWhenAsked)
{
    ServicesWorld world(k_adSettings);
    MediationNetwork& network = world.GameServices->Mediation();
    std::vector<std::string> log;
    WatchMediation(network, AdFormat::MediumRectangle, log);
    network.CreateAdView(AdFormat::MediumRectangle, "max-mrec", AdPosition::Center);
    // Set before any frame runs, so the placement is in place when the revenue event reports it as
    // "menu".
    network.SetPlacement(AdFormat::MediumRectangle, "max-mrec", "menu");
    world.Frames(2);
    EXPECT_EQ(world.GameServices->Cards().Count(), 0) << "a view waits to be shown";
    network.ShowAdView(AdFormat::MediumRectangle, "max-mrec");
    EXPECT_EQ(world.GameServices->Cards().Count(), 1);
    // Hiding and showing a second time must not pay again: the log below has one revenue entry.
    // Views also raise no "displayed" or "hidden" here, unlike full-screen ads.
    network.HideAdView(AdFormat::MediumRectangle, "max-mrec");
    network.ShowAdView(AdFormat::MediumRectangle, "max-mrec");
    network.HideAdView(AdFormat::MediumRectangle, "max-mrec");
    EXPECT_EQ(world.GameServices->Cards().Count(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded max-mrec", "revenue Other Network 0.002500 menu"}));
}
} // namespace
} // namespace Engine
