/*
 * Plays the game's scene flow in fixed frames, from the splash through the main menu and the
 * loading scene to a target scene, along with the ad requests and the timer-ad countdown on the
 * way. SceneFlow registers small scenes that carry the real components, then the tests run frames
 * and read the active scene, the labels and the log. The GameManager made in the splash stays
 * reachable through its static Instance in the scenes that follow, which is how one step hands the
 * target and the previous index to the next. Order matters: Build starts the splash, about 310
 * frames lead to the main menu, and GoTo needs the manager by then. Sixty frames make one second.
 */
#include "game_fixture.h"

#include <functional>

#include "engine/device/device.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/quality.h"
#include "engine/services/local_analytics.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "game/first_scene.h"
#include "game/game_manager.h"
#include "game/loading_screen.h"
#include "game/services/timer_ad_hold.h"

namespace GameTesting
{
namespace
{
// A hub or mission manager that holds the countdown while told to.
class Hold : public CountdownHold
{
public:
    bool Holding = false;
    bool HoldsCountdown() const override { return Holding; }
};

// What a test may vary in the scenes Build registers. The defaults give the full flow, and a test
// names just the field it changes.
struct Flow
{
    bool WithAds = true;
    bool WithManager = true;
    bool WithMainMenu = true;
    // Seconds the loading bar takes; 2.0 is 120 frames.
    float LoadingDelay = 2.0f;
};

class SceneFlow : public GameTest
{
protected:
    // Registers the scenes and starts the splash. The loading scene's builder runs on later loads,
    // when the caller's Flow is gone, so the lambdas capture a copy and not a reference.
    void Build(const Flow& a_flow)
    {
        AddScene("Splash", 0,
                 [a_flow](Engine::World& a_world)
                 {
                     if (a_flow.WithAds)
                         AddAds(a_world);
                     if (a_flow.WithManager)
                     {
                         GameManager& manager = Add<GameManager>(a_world, "GameManager");
                         // Panel and label hang below the manager, so they can still be found by
                         // name in the gameplay scene, long after the splash that made them.
                         Engine::Object& panel = a_world.CreateObject("AdPanel", &manager.GetTransform());
                         Engine::Object& label = a_world.CreateObject("AdLabel", &panel.GetTransform());
                         manager.LoadingAdText = label.AddComponent<Engine::Text>();
                     }
                     Add<SplashScene>(a_world, "Splash");
                 });
        // The splash goes on by build index, not by name: without a scene at index 1 it has no
        // target.
        if (a_flow.WithMainMenu)
            AddScene("MainMenu", 1, [](Engine::World&) {});
        AddScene("Loading", 2,
                 [a_flow](Engine::World& a_world)
                 {
                     Engine::Object& object = a_world.CreateObject("Loading");
                     loadingscreen& loading = object.AddComponent<loadingscreen>();
                     loading.delay = a_flow.LoadingDelay;
                     loading.loadingBar = object.AddComponent<Engine::Text>();
                     loading.loadingFill = object.AddComponent<Engine::UiImage>();
                 });
        AddScene("ModeSelection", 3, [](Engine::World&) {});
        // Index 6 carries meaning for the flow: leaving it asks for an interstitial, while leaving
        // index 7 does not.
        AddScene("GamePlay", 6,
                 [](Engine::World& a_world)
                 {
                     // The statics are set by the builder, so each load of the gameplay scene
                     // points them at the holds it has just made.
                     GameManager::GameplayHub = Add<Hold>(a_world, "Hub");
                     GameManager::MissionManager = Add<Hold>(a_world, "Missions");
                 });
        AddScene("SecoundMode", 7, [](Engine::World&) {});
        // A fatal assertion in a helper returns from the helper alone; the calling test carries on
        // with its next line.
        ASSERT_TRUE(runtime->StartIn("Splash"));
    }

    // Requests the facade passed on so far: "Show Big Banner", "Show Interstitial", ...
    int Requests(const char* a_request) const { return log.Count(Engine::LogLevel::Message, a_request); }
    // Needs the manager to exist, so it is for use after the splash has been built and before a
    // test destroys it.
    GameManager& manager() { return *GameManager::Instance; }
    // Null once the loading scene has given way to its target, so callers check the active scene
    // first where that can happen.
    loadingscreen* loading() { return world().FindObjectOfType<loadingscreen>(); }
    // The second argument lets the search reach inactive objects; the panel is hidden for much of
    // the countdown.
    Engine::Object& adPanel() { return *world().Find("AdPanel", true); }
    // Turns the countdown on by hand with a period of 20 seconds. It must come after the manager
    // has started, because starting copies the facade's values over these fields.
    void TimerAdOn()
    {
        manager().CanShowTimerAd = true;
        manager().CallTimer = 20.0f;
    }
    Engine::Text& adLabel() { return *world().Find("AdLabel", true)->GetComponent<Engine::Text>(); }

    // From the splash through the loading scene to a_target, leaving from a_from.
    void GoTo(const std::string& a_target, int a_from)
    {
        // The loading scene decides about the interstitial from this index, so it is set before
        // the load. It need not match the scene that is really active, which lets a test leave the
        // main menu as if from gameplay.
        manager().PreviousScene = a_from;
        manager().LoadScene(a_target);
        Frames(1);
        ASSERT_EQ(ActiveScene(), "Loading");
    }
};

TEST_F(SceneFlow, TheSplashFillsForFiveSecondsThenTheMainMenuOpens)
{
    Build({});
    // The fill takes 300 frames: 150 give 0.5, 290 in total are still short of the end and 310 are
    // past it. Other tests run 310 frames at once to reach the main menu.
    Frames(150);
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_NEAR(world().FindObjectOfType<SplashScene>()->Fill(), 0.5f, 0.01f);
    Frames(140);
    EXPECT_EQ(ActiveScene(), "Splash");
    Frames(20);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(world().Scenes().Info("MainMenu")->BuildIndex, 1);
    EXPECT_EQ(Requests("Show Top Banners"), 1) << "asked for once, when the manager starts";
}

TEST_F(SceneFlow, ASplashWithNothingToGoOnToSaysSoOnceAndStays)
{
    Build({.WithMainMenu = false});
    // A hundred frames beyond the end of the fill, so a warning repeated each frame would count
    // far more than one.
    Frames(400);
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no scene at index 1"), 1);
}

TEST_F(SceneFlow, ANamedChangePassesThroughLoadingWithATimedBar)
{
    Build({});
    Frames(310);
    ASSERT_EQ(ActiveScene(), "MainMenu");
    // The log keeps counting from the start of the test, so requests made on the way here are
    // subtracted below.
    const int shownBefore = Requests("Show Big Banner");
    const int hiddenBefore = Requests("Hide Big Banner");
    GoTo("ModeSelection", 1);
    EXPECT_EQ(manager().nextSceneName, "ModeSelection");

    Frames(90); // 1.5 of 2 seconds
    // The field counts up the seconds spent loading: 1.5 of 2 gives the 75% and the 0.75 below.
    EXPECT_NEAR(loading()->onLaunchDealy, 1.5f, 1e-3f);
    EXPECT_EQ(loading()->loadingBar->Value, "75%");
    EXPECT_NEAR(loading()->loadingFill->FillAmount(), 0.75f, 1e-3f);
    EXPECT_EQ(ActiveScene(), "Loading");

    // 90 and 32 make 122 frames, two past the 120 the bar needs.
    Frames(32);
    EXPECT_EQ(ActiveScene(), "ModeSelection");
    EXPECT_TRUE(log.Contains("New Scene Loaded =>   ModeSelection "));
    EXPECT_EQ(Requests("Show Big Banner") - shownBefore, 2) << "when enabled and when the bar starts";
    EXPECT_EQ(Requests("Hide Big Banner") - hiddenBefore, 2) << "when the bar ends and when unloaded";
    EXPECT_EQ(Requests("Show Interstitial"), 0);
    EXPECT_EQ(manager().PreviousScene, 1);
}

TEST_F(SceneFlow, LeavingTheFirstGameplaySceneRequestsOneInterstitialOnTheWay)
{
    struct Case
    {
        int From;
        int Interstitials;
    };
    Build({});
    Frames(310);
    // The rounds start from the same main menu apart from the first arrival, so the index alone
    // makes the difference. Index 6 comes twice to show that the request is not spent after its
    // first use.
    for (const Case c : {Case{6, 1}, Case{1, 0}, Case{7, 0}, Case{6, 1}})
    {
        const int before = Requests("Show Interstitial");
        GoTo("MainMenu", c.From);
        Frames(130);
        EXPECT_EQ(ActiveScene(), "MainMenu");
        EXPECT_EQ(Requests("Show Interstitial") - before, c.Interstitials) << "from build index " << c.From;
    }
}

// Whole percents round half away from zero: an eighth of the bar reads 13%.
TEST_F(SceneFlow, TheBarsPercentRoundsHalvesUp)
{
    Build({.LoadingDelay = 8.0f * (1.0f / 60.0f)}); // eight frames
    Frames(310);
    GoTo("ModeSelection", 1);
    std::vector<std::string> shown;
    // The frame limit ends the loop if the load stalls, and the scene is checked before loading()
    // is dereferenced, since that is null after the change.
    for (int frame = 0; frame < 12 && ActiveScene() == "Loading"; ++frame)
    {
        if (shown.empty() || shown.back() != loading()->loadingBar->Value)
            shown.push_back(loading()->loadingBar->Value);
        Frames(1);
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "13%"), shown.end()) << fmt::format("{}", fmt::join(shown, " "));
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "12%"), shown.end());
}

TEST_F(SceneFlow, ALoadingDelayOfZeroLoadsTheTargetAtOnce)
{
    Build({.LoadingDelay = 0.0f});
    Frames(310);
    GoTo("ModeSelection", 1);
    // GoTo has used one frame to enter the loading scene; with no time to fill, one more is enough
    // to leave it.
    Frames(1);
    EXPECT_EQ(ActiveScene(), "ModeSelection");
}

TEST_F(SceneFlow, AnAppOpenAdIsAskedForOneSecondBeforeTheBarEnds)
{
    Build({});
    Frames(310);
    GoTo("ModeSelection", 1);
    // Set before the scene wakes would need scene data; enabling again schedules it the same way.
    loadingscreen& screen = *loading();
    screen.showAppopen = true;
    screen.SetEnabled(false);
    screen.SetEnabled(true);
    // The bar lasts 120 frames, so the request is due around frame 60: none after 50, one after
    // 65.
    Frames(50);
    EXPECT_EQ(Requests("Show App Open"), 0);
    Frames(15);
    EXPECT_EQ(Requests("Show App Open"), 1);
}

TEST_F(SceneFlow, MissingCollaboratorsAreSkippedAndLoadingErrorsOnlyLogged)
{
    Build({.WithAds = false});
    Frames(310);
    ASSERT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(manager().CallTimer, 38.0f) << "no facade: the built-in period stays";

    // Index 6 takes the path that would request an interstitial, here with no facade to ask.
    GoTo("NoSuchScene", 6);
    Frames(130);
    EXPECT_EQ(ActiveScene(), "Loading");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Try to load Scene Eroor =>  NoSuchScene"), 1);

    // Without a manager nothing names the target: the loading scene says so and stays.
    world().Destroy(manager().GetObject());
    world().LoadScene("Loading");
    Frames(130);
    EXPECT_EQ(ActiveScene(), "Loading");
    // The count is over the whole test and the text is the shared start of both messages: one from
    // NoSuchScene, one from this load.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Try to load Scene Eroor"), 2);
}

TEST_F(SceneFlow, TheTimerAdLabelCountsWholeSecondsCutTowardZero)
{
    Build({});
    Frames(310);
    GoTo("GamePlay", 1);
    Frames(130);
    ASSERT_EQ(ActiveScene(), "GamePlay");
    // Copied from the facade when the manager started; offline it turns the timer ad off.
    EXPECT_EQ(manager().CallTimer, Ads()->TimerAd);
    EXPECT_FALSE(manager().CanShowTimerAd);
    TimerAdOn();

    world().Time().SetTimeScale(0.0f); // the countdown stands still at time scale 0
    struct Case
    {
        float Remaining;
        bool Shown;
        const char* Text;
    };
    // The label shows from 6 seconds down: 6.01 is still hidden, 6.0 reads 6, 5.99 is cut to 5 and
    // 0.4 to 0.
    for (const Case c : {Case{6.01f, false, ""}, Case{6.0f, true, "Showing Ad in 6"},
                         Case{5.99f, true, "Showing Ad in 5"}, Case{0.4f, true, "Showing Ad in 0"}})
    {
        // Cleared so that the text of the round before cannot pass for this one's; while hidden,
        // the label must stay unwritten.
        adLabel().Value.clear();
        manager().RemainingTime = c.Remaining;
        Frames(1);
        EXPECT_EQ(manager().RemainingTime, c.Remaining);
        EXPECT_EQ(adPanel().ActiveSelf(), c.Shown) << c.Remaining;
        EXPECT_EQ(adLabel().GetObject().ActiveSelf(), c.Shown);
        EXPECT_EQ(adLabel().Value, c.Text);
    }
}

TEST_F(SceneFlow, TheTimerAdFiresOnceThenHoldsUntilTheAdManagerReleasesIt)
{
    Build({});
    Frames(310);
    GoTo("GamePlay", 1);
    Frames(130);
    TimerAdOn();
    manager().RemainingTime = 0.5f;
    // Half a second is 30 frames; the extra one makes sure that zero has been reached.
    Frames(31);
    EXPECT_EQ(Requests("Show Interstitial"), 1);
    EXPECT_TRUE(manager().onetimeShowInter);
    EXPECT_EQ(manager().RemainingTime, 20.0f);
    EXPECT_FALSE(adPanel().ActiveSelf());

    Frames(120);
    EXPECT_EQ(manager().RemainingTime, 20.0f) << "held";
    ASSERT_EQ(Game::TimerAdHold::Bound(), &manager());
    Game::TimerAdHold::Bound()->ReleaseTimerAd();
    // One second after the release the clock has gone from 20 to 19, far from firing again.
    Frames(60);
    EXPECT_NEAR(manager().RemainingTime, 19.0f, 1e-3f);
    EXPECT_EQ(Requests("Show Interstitial"), 1);
}

TEST_F(SceneFlow, APopupOrAMissionFreezesTheCountdownAndLeavingGameplayResetsIt)
{
    Build({});
    Frames(310);
    GoTo("GamePlay", 1);
    Frames(130);
    TimerAdOn();
    manager().RemainingTime = 10.0f;
    // The holds are raised one at a time, which shows that either alone stops the clock. The casts
    // rely on Build having put a Hold in both.
    for (Hold* hold :
         {static_cast<Hold*>(GameManager::GameplayHub.Get()), static_cast<Hold*>(GameManager::MissionManager.Get())})
    {
        hold->Holding = true;
        Frames(60);
        EXPECT_EQ(manager().RemainingTime, 10.0f);
        hold->Holding = false;
    }
    Frames(60);
    // Just the 60 free frames count: the 120 held ones have taken nothing from the 10 seconds.
    EXPECT_NEAR(manager().RemainingTime, 9.0f, 1e-3f);

    // A gameplay scene whose hub and mission manager are missing counts down all the same.
    world().Destroy(*world().Find("Hub"));
    world().Destroy(*world().Find("Missions"));
    Frames(60);
    EXPECT_NEAR(manager().RemainingTime, 8.0f, 1e-3f);

    GoTo("MainMenu", 6);
    Frames(1); // the first frame outside gameplay
    EXPECT_EQ(manager().RemainingTime, 20.0f);
    EXPECT_FALSE(adPanel().ActiveSelf());
}

TEST_F(SceneFlow, QualityFollowsTheDevicesMemory)
{
    Build({});
    // Each limit is tested from both sides: 2000 MB still gives level 0 and 2001 gives level 1.
    const int levels[][2] = {{2000, 0}, {2001, 1}, {3000, 1}, {3001, 2}, {4000, 2}, {4001, 3}};
    for (const auto& [memory, level] : levels)
    {
        device->SetSystemMemoryMb(memory);
        // No frame runs before the check, so adding the component must set the level by itself.
        Add<GameQuailtySet>(world(), "Quality");
        EXPECT_EQ(Engine::QualityLevel(), level) << memory << " MB";
    }
}

TEST_F(SceneFlow, BackgroundsCycleAcrossLoadingScreens)
{
    Build({});
    // The counter is static and keeps its value between screens and tests, so the expected order
    // needs a known start.
    loadingscreen::Counter = 0;
    int shown = 0;
    for (int call = 0; call < 5; ++call)
    {
        loadingscreen& screen = Add<loadingscreen>(world(), "Loading" + std::to_string(call));
        for (int i = 0; i < 3; ++i)
        {
            Engine::UiImage& image = world().CreateObject("BG").AddComponent<Engine::UiImage>();
            image.Picture = Engine::MakeTexture(Engine::Image{});
            screen.BGs.emplace_back(image);
        }
        Engine::Object& bg = world().CreateObject("Background");
        // Starts hidden, so that finding it active afterwards shows that BGSet turned it on.
        bg.SetActive(false);
        screen.BG = bg.AddComponent<Engine::UiImage>();
        screen.BGSet();
        const int expected[] = {0, 1, 2, 0, 1};
        EXPECT_EQ(screen.BG->Picture, screen.BGs[expected[call]]->Picture) << "call " << call;
        shown += bg.ActiveSelf();
    }
    EXPECT_EQ(shown, 5);

    // A screen without backgrounds, or with fewer than three, shows nothing and still cycles.
    loadingscreen& bare = Add<loadingscreen>(world(), "Bare");
    bare.BGSet();
    bare.BGs.resize(1);
    bare.BGSet();
    // The five calls above leave the counter at 2; the two calls on the bare screen move it to 0
    // and then to 1.
    EXPECT_EQ(loadingscreen::Counter, 1);
}

TEST_F(SceneFlow, TheOtherFirstSceneComponentsGoOnByBuildIndexAfterTheirTime)
{
    Build({});
    struct Case
    {
        const char* Name;
        std::function<void(Engine::World&)> Make;
        int FramesBefore; // still in the first scene after these
        const char* Target;
    };
    // Index 3 is ModeSelection in Build; the ad scene is given no index and goes to the one at 1.
    // The frame counts stop two short of 600 and of 120, the latter being its 2 seconds.
    const Case cases[] = {
        {"initializer", [](Engine::World& a_world) { Add<GameInitializer>(a_world, "Init").NextSceneIndex = 3; }, 598,
         "ModeSelection"},
        {"ad scene", [](Engine::World& a_world) { Add<AdSceneManager>(a_world, "AdScene").loadingTime = 2; }, 118,
         "MainMenu"},
    };
    for (const Case& c : cases)
    {
        AddScene(c.Name, -1, c.Make);
        world().LoadScene(c.Name);
        // This frame carries out the load, so the count that follows starts inside the new scene.
        Frames(1);
        Frames(c.FramesBefore);
        EXPECT_EQ(ActiveScene(), c.Name);
        Frames(4);
        EXPECT_EQ(ActiveScene(), c.Target) << c.Name;
    }
}
} // namespace
} // namespace GameTesting

namespace GameTesting
{
namespace
{
TEST_F(GameTest, AnalyticsEventsGoToTheRunningServicesAndAreDroppedWithoutThem)
{
    GameManager::LogEvent("before_services");
    {
        // Services live for this block alone. Leaving it ends them before the file is read and
        // before the last event is logged.
        Engine::Services services(*runtime, *device);
        GameManager::LogEvent("MainMenu");
        Frames(1);
    }
    GameManager::LogEvent("after_services");
    const std::string written = Engine::Testing::ReadFile(folder / Engine::LocalAnalytics::k_fileName);
    EXPECT_NE(written.find("\"MainMenu\""), std::string::npos) << written;
    // Both dropped names end in this text, so one search covers the event before and the one
    // after.
    EXPECT_EQ(written.find("_services"), std::string::npos);
}
} // namespace
} // namespace GameTesting
