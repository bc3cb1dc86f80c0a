// The in-game screen in a small gameplay scene of real frames: the hub with one bound runner, the
// stamina binding, the time-scale guard, the mission manager with one checkpoint level, the emote
// models and an ad facade that logs each request.

#include "tests/game/game_fixture.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/render/render_components.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/control_switching.h"
#include "game/game_manager.h"
#include "game/gameplay_ui.h"
#include "game/missions.h"
#include "game/parkour_manager.h"

#include <gtest/gtest.h>

namespace
{
using Engine::Vec3;

constexpr int k_second = 60; // frames

// A controller whose states have names but no motion behind them, enough for tests that compare
// state names. The default is not one of the emotes, so a model that has played nothing cannot
// pass for one that has.
std::shared_ptr<const Engine::AnimatorController> EmoteStates()
{
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->DefaultState = "Idle";
    for (const char* state : {"Idle", "Stretch", "Wave", "Cheer", "Dance", "Bow"})
        controller->States.push_back({state, nullptr});
    return controller;
}

// Holds a gameplay scene whose parts are reached through plain pointers. BuildScene fills them
// again on each load, so they refer to the scene built last, and a copy taken before a reload must
// not be used after it.
class GameplayUiTest : public GameTesting::GameTest
{
protected:
    GameplayUiTest()
    {
        // These statics outlive a single test, so they are emptied before the components of this
        // test's scene come to fill them.
        GameplayScreen::Instance = {};
        ParkourManager::Instance = {};
        TimePause::Instance = {};
        MissionsManager::instance = {};
        // The builder captures the fixture itself and reads its fields when the scene loads, so a
        // test that wants another playerId sets it before Load.
        AddScene("GamePlay", 6, [this](Engine::World& a_world) { BuildScene(a_world); });
        AddScene("Loading", 2, [](Engine::World&) {});
        AddScene("MainMenu", 1, [](Engine::World&) {});
    }

    // Makes an object that is inactive from the start. Components added to it do not wake until it
    // is activated, which leaves time to set the fields they read on waking.
    Engine::Object& Hidden(Engine::World& a_world, const char* a_name)
    {
        Engine::Object& object = a_world.CreateObject(a_name);
        object.SetActive(false);
        return object;
    }

    void BuildScene(Engine::World& a_world)
    {
        GameTesting::AddAds(a_world);
        a_world.CreateObject("Guard").AddComponent<TimePause>();
        player = &a_world.CreateObject("Player");
        // A place and a facing away from the defaults, so that a model moved to the runner can be
        // told from one that never moved.
        player->GetTransform().SetPositionAndRotation({3.0f, 0.0f, 4.0f}, Engine::Euler({0.0f, 90.0f, 0.0f}));
        data = &player->AddComponent<PlayerData>();
        data->playerID = playerId;
        auto& control = a_world.CreateObject("Control").AddComponent<ControlSwitching>();

        Engine::Object& levelObject = Hidden(a_world, "Level");
        auto& level = levelObject.AddComponent<LevelInfo>();
        level.startPoint = &a_world.CreateObject("LevelStart");
        Engine::Object& gate = Hidden(a_world, "Gate");
        gate.GetTransform().SetParent(&levelObject.GetTransform());
        level.checkPoints.emplace_back(&gate);
        auto& missionsObject = a_world.CreateObject("Missions");
        missions = &missionsObject.AddComponent<MissionsManager>();
        // One second until the offer, which keeps the wait in the mission clock test short.
        missions->missionStartTime = 1;
        missions->levels.emplace_back(&level);
        missions->missionPopup = &Hidden(a_world, "Offer");

        Engine::Object& hubObject = Hidden(a_world, "Hub");
        auto& hub = hubObject.AddComponent<ParkourManager>();
        hub.Players = {player};
        hub.controller = &control;
        // The hub wakes here, once its runner and controller are set, and before the screen is
        // built.
        hubObject.SetActive(true);

        Engine::Object& canvas = Hidden(a_world, "Screen");
        ui = &canvas.AddComponent<GameplayUI>();
        ui->animNames = {"Stretch", "Wave", "Cheer", "Dance", "Bow"};
        // The keys are the names Shown takes, and a reload overwrites the entries with the new
        // scene's panels.
        for (const char* name : {"objPanel", "SettingPanel", "PausePanel", "paenlEmotes", "SwitchPanel"})
            panels[name] = &Hidden(a_world, name);
        ui->objPanel = panels["objPanel"];
        ui->SettingPanel = panels["SettingPanel"];
        ui->PausePanel = panels["PausePanel"];
        ui->paenlEmotes = panels["paenlEmotes"];
        ui->SwitchPanel = panels["SwitchPanel"];
        controls = &a_world.CreateObject("Controls");
        buttons = &a_world.CreateObject("Buttons");
        ui->playerCanvas = controls;
        ui->gameplayBtn = buttons;
        for (int i = 0; i < 3; ++i)
            ui->GraphicsPressBtns.emplace_back(&a_world.CreateObject("Highlight"));
        music = &a_world.CreateObject("Music").AddComponent<Engine::Slider>();
        // The sliders' own values, set without raising a change. They differ from the stored ones
        // used in the tests, so it shows which source won.
        music->SetValueWithoutNotify(0.3f);
        sound = &a_world.CreateObject("Sound").AddComponent<Engine::Slider>();
        sound->SetValueWithoutNotify(0.4f);
        ui->MusicSlider = music;
        ui->SoundSlider = sound;
        // Two models, so player index 0 has one of its own and index 5 does not.
        for (int i = 0; i < 2; ++i)
        {
            Engine::Object& model = Hidden(a_world, "EmoteModel");
            models.push_back(&model.AddComponent<Engine::Animator>(nullptr, EmoteStates()));
            ui->animPlayers.emplace_back(models.back());
        }
        Engine::Object& emoteCamera = Hidden(a_world, "EmoteCamera");
        ui->emotecam = &emoteCamera.AddComponent<Engine::FreeLookCamera>();
        // Comes last because the screen reads the panels, sliders and models when it wakes.
        canvas.SetActive(true);
    }

    void Load()
    {
        // BuildScene appends to this list. Without the clearing, models[0] would still point into
        // the scene before after a second load.
        models.clear();
        world().LoadScene("GamePlay");
        Frames(2);
    }

    // The name must be one BuildScene has entered: an unknown one would add a null entry and then
    // dereference it.
    bool Shown(const char* a_panel) { return panels[a_panel]->ActiveSelf(); }
    bool Highlighted(int a_i) { return ui->GraphicsPressBtns[std::size_t(a_i)]->ActiveSelf(); }
    float Scale() { return world().Time().TimeScale(); }
    // Needs the guard of a loaded gameplay scene; after Home has left the scene there is none.
    bool AllowPause() { return TimePause::Instance->AllowPause; }
    // Counts from the start of the test, so checks on a single step compare it with an earlier
    // reading.
    int Interstitials() { return log.Count(Engine::LogLevel::Message, "Show Interstitial"); }

    int playerId = 0;
    GameplayUI* ui = nullptr;
    Engine::Object* player = nullptr;
    PlayerData* data = nullptr;
    MissionsManager* missions = nullptr;
    Engine::Object* controls = nullptr;
    Engine::Object* buttons = nullptr;
    Engine::Slider* music = nullptr;
    Engine::Slider* sound = nullptr;
    std::vector<Engine::Animator*> models;
    std::map<std::string, Engine::Object*> panels;
};

TEST_F(GameplayUiTest, OpensOnTheObjectivePanelWithTimeStopped)
{
    Load();
    EXPECT_TRUE(Shown("objPanel"));
    // Time scale 0 stops game time but not the frames, so tests that need time to pass close the
    // objective panel first.
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(AllowPause());
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "Player UI start run =>"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "Show Top Banners"), 1);
}

// The first gameplay scene ever stores the high setting and keeps the sliders' own values; later
// ones read what is stored, and a stored choice out of range shows the high one.
TEST_F(GameplayUiTest, GraphicsAndVolumesComeFromTheStore)
{
    struct Case
    {
        bool Stored;
        int Graphics;
        float Music, Sound;
        int Highlight;
    };
    // The round without stored values must come first: the settings live in the test's folder and
    // survive Restart, so values written earlier would be read as stored.
    for (const Case& test : {Case{false, 0, 0.3f, 0.4f, 2}, Case{true, 0, 0.6f, 0.2f, 0}, Case{true, 7, 0.6f, 0.2f, 2}})
    {
        // Restart replaces the device, so the values are written after it, into the store that the
        // new scene will read.
        Restart();
        if (test.Stored)
        {
            settings().SetInt(GameplayUI::k_graphicsKey, test.Graphics);
            settings().SetFloat("BGM", test.Music);
            settings().SetFloat("Sound", test.Sound);
        }
        Load();
        // The stored number is left as it is: 7 lights highlight 2 but still reads 7 afterwards.
        // Just the first run writes a value, which is 2.
        EXPECT_EQ(settings().GetInt(GameplayUI::k_graphicsKey, -1), test.Stored ? test.Graphics : 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Highlighted(i), i == test.Highlight) << test.Graphics << " " << i;
        EXPECT_FLOAT_EQ(music->Value(), test.Music);
        EXPECT_FLOAT_EQ(sound->Value(), test.Sound);
    }
    EXPECT_TRUE(log.Contains("out of range"));
    // The screen is still the one from the last round, with highlight 2 lit, so the press has to
    // move the highlight as well as store the choice.
    ui->onGraphicPress(1);
    EXPECT_TRUE(Highlighted(1));
    EXPECT_FALSE(Highlighted(2));
    EXPECT_EQ(settings().GetInt(GameplayUI::k_graphicsKey, -1), 1);
}

TEST_F(GameplayUiTest, PanelsSetThePauseFlagsAndTheTimeScale)
{
    struct Case
    {
        const char* Name;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own call.
        void (*Operation)(GameplayUI&);
        const char* Panel;
        bool PanelShown, Allow, Active;
        float Scale;
    };
    const Case cases[] = {
        {"close objective", [](GameplayUI& a_ui) { a_ui.Btn_CloseObjpaenl(); }, "objPanel", false, false, false, 1.0f},
        {"pause", [](GameplayUI& a_ui) { a_ui.Pause(); }, "PausePanel", true, true, true, 0.0f},
        {"resume", [](GameplayUI& a_ui) { a_ui.Resume(); }, "PausePanel", false, false, false, 1.0f},
        {"settings", [](GameplayUI& a_ui) { a_ui.onSettingPress(); }, "SettingPanel", true, true, true, 0.0f},
        {"close settings", [](GameplayUI& a_ui) { a_ui.onSettingClosePress(); }, "SettingPanel", false, false, false,
         1.0f},
    };
    Load();
    // The rows share one screen and run in order: closing the objective starts the clock, and each
    // later pair opens a panel and closes it again.
    for (const Case& test : cases)
    {
        test.Operation(*ui);
        Frames(2); // the guard has had its say
        EXPECT_EQ(Shown(test.Panel), test.PanelShown) << test.Name;
        EXPECT_EQ(AllowPause(), test.Allow) << test.Name;
        EXPECT_EQ(ui->PauseActive, test.Active) << test.Name;
        EXPECT_EQ(Scale(), test.Scale) << test.Name;
    }
    // Counted over the whole run: closing the objective and opening either panel ask for no ad.
    EXPECT_EQ(Interstitials(), 2) << "resume and closing the settings";
}

TEST_F(GameplayUiTest, RestartReloadsTheSceneAndHomeGoesThroughLoading)
{
    Load();
    ui->Pause();
    // Called while paused, so the checks below show that neither the pause panel nor its state
    // reaches the new scene.
    ui->Restart();
    Frames(2);
    EXPECT_EQ(ActiveScene(), "GamePlay");
    EXPECT_FALSE(Shown("PausePanel")) << "a fresh screen";
    EXPECT_EQ(Scale(), 0.0f) << "which opens on its objective panel";

    // There is no splash here to make the manager, so the test adds one. It is kept across loads
    // because it is read after the gameplay scene has gone.
    Engine::Object& kept = world().CreateObject("GameManager");
    world().KeepAcrossLoads(kept);
    kept.AddComponent<GameManager>();
    Frames(1);
    ui->Pause();
    ui->Home();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Loading");
    EXPECT_EQ(GameManager::Instance->nextSceneName, "MainMenu");
    EXPECT_EQ(GameManager::Instance->PreviousScene, 6);
    // Pause had set the scale to 0; Home has to undo that, or the loading scene would begin with
    // its clock stopped.
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(TimePause::Instance) << "left with its scene";
}

// After half a second the model takes the runner's place and pose; closing gives the runner back.
TEST_F(GameplayUiTest, TheEmoteViewSwapsTheRunnerForItsModel)
{
    Load();
    ui->Btn_CloseObjpaenl();
    ui->Btn_Open_Emotes();
    EXPECT_TRUE(Shown("paenlEmotes"));
    EXPECT_FALSE(controls->ActiveSelf());
    EXPECT_FALSE(buttons->ActiveSelf());
    // 15 frames fall short of the half second and the swap has not happened; 45 more bring the
    // total to 60, well past it.
    Frames(k_second / 4);
    EXPECT_TRUE(player->ActiveSelf()) << "not yet";
    Frames(k_second / 2);
    Engine::Object& model = models[0]->GetObject();
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_TRUE(ui->emotecam->GetObject().ActiveSelf());
    EXPECT_EQ(ui->emotecam->Follow.Get(), &model);
    EXPECT_LT(glm::distance(model.GetTransform().Position(), Vec3{3.0f, 0.0f, 4.0f}), 1e-4f);

    ui->Btn_Close_Emotes();
    // No frame runs between the call and these checks: closing swaps back at once, unlike opening.
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_FALSE(ui->emotecam->GetObject().ActiveSelf());
    EXPECT_TRUE(controls->ActiveSelf());
    EXPECT_FALSE(Shown("paenlEmotes"));
}

TEST_F(GameplayUiTest, ClosingTheEmotesAtOnceKeepsTheRunnerInPlay)
{
    Load();
    ui->Btn_CloseObjpaenl();
    ui->Btn_Open_Emotes();
    // Ten frames, so the view closes while the swap is still pending.
    Frames(k_second / 6);
    ui->Btn_Close_Emotes();
    // A full second, long past the moment when the swap was due. If closing left it pending, the
    // runner would vanish here with no emote view open to bring it back.
    Frames(k_second);
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_FALSE(models[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(ui->emotecam->GetObject().ActiveSelf());
}

// Emotes 0 and 1 are free, the others come after an interstitial; an index past the list plays
// the first, and a runner without a model of its own borrows the first model.
TEST_F(GameplayUiTest, EmotesPlayTheirStatesAndTheLaterOnesAskForAnAd)
{
    // Set before Load, since the builder copies it into the runner's data. With two models, 5 is
    // past the end of the list.
    playerId = 5;
    Load();
    ui->Btn_CloseObjpaenl();
    ui->Btn_Open_Emotes();
    Frames(k_second);
    EXPECT_TRUE(models[0]->GetObject().ActiveSelf());
    struct Case
    {
        int Index;
        const char* State;
        int Ads;
    };
    int ads = Interstitials();
    // Index 9 is past the five names, so it plays the first emote, yet it counts as a later one
    // and asks for an ad; index 0 plays the same state without.
    for (const Case& test : {Case{0, "Stretch", 0}, Case{1, "Wave", 0}, Case{2, "Cheer", 1}, Case{3, "Dance", 1},
                             Case{4, "Bow", 1}, Case{9, "Stretch", 1}})
    {
        ui->Btn_playEmote(test.Index);
        EXPECT_EQ(models[0]->CurrentStateName(), test.State) << test.Index;
        EXPECT_EQ(Interstitials() - ads, test.Ads) << test.Index;
        // Read again after each row, so that the next difference holds the requests of one emote.
        ads = Interstitials();
    }
    EXPECT_TRUE(log.Contains("no emote model 5"));
}

TEST_F(GameplayUiTest, TheEmoteViewHoldsTheMissionClock)
{
    Load();
    ui->Btn_CloseObjpaenl();
    // Two seconds cover the one second before the offer with room to spare.
    Frames(2 * k_second);
    ASSERT_TRUE(missions->isMissionRunning) << "the offer is open";
    // The mission clock runs after the offer is accepted, so there is something for the emote view
    // to hold.
    missions->AcceptBtn();
    Frames(2);
    ASSERT_TRUE(missions->canCountRemaingtime);
    ui->Btn_Open_Emotes();
    EXPECT_FALSE(missions->canCountRemaingtime);
    // Taken after the view opens. A held clock subtracts nothing, so the values a second later can
    // be compared exactly.
    const float left = missions->missionRemainingTime;
    Frames(k_second);
    EXPECT_EQ(missions->missionRemainingTime, left);
    ui->Btn_Close_Emotes();
    EXPECT_TRUE(missions->canCountRemaingtime);
}

TEST(FreeLookCameraReset, PutsTheCameraBehindTheTargetsFacing)
{
    Engine::Runtime runtime({.FixedFrames = true});
    Engine::World& world = runtime.GetWorld();
    struct Case
    {
        float Yaw;
        float Horizontal;
    };
    // The horizontal value is the facing as a share of a full turn: 90 of 360 degrees is 0.25, and
    // -90 wraps to 270, which is 0.75.
    for (const Case& test : {Case{0.0f, 0.0f}, Case{90.0f, 0.25f}, Case{-90.0f, 0.75f}, Case{180.0f, 0.5f}})
    {
        Engine::Object& target = world.CreateObject("Target");
        target.GetTransform().SetRotation(Engine::Euler({0.0f, test.Yaw, 0.0f}));
        Engine::Object& camera = world.CreateObject("Camera");
        camera.SetActive(false);
        camera.AddComponent<Engine::FreeLookCamera>().Follow = &target;
        auto& reset = camera.AddComponent<FreeLookCameraReset>();
        reset.cameraHeight = 0.3f;
        // Follow and the height are set while the camera is inactive because the reset happens on
        // activation; no frame is run before the values are read.
        camera.SetActive(true);
        const Engine::OrbitCamera& orbit = camera.GetComponent<Engine::FreeLookCamera>()->Orbit;
        EXPECT_NEAR(orbit.HorizontalValue(), test.Horizontal, 1e-4f) << test.Yaw;
        EXPECT_NEAR(orbit.VerticalValue(), 0.3f, 1e-6f);
    }
}

TEST(FillAnimation, RevealsItsButtonWhenTheFillEndsEachTimeItIsShown)
{
    Engine::Runtime runtime({.FixedFrames = true});
    Engine::World& world = runtime.GetWorld();
    Engine::Object& panel = world.CreateObject("Panel");
    panel.SetActive(false);
    auto& fill = panel.AddComponent<FillAnimation>();
    fill.fillBar = &world.CreateObject("Bar").AddComponent<Engine::UiImage>();
    fill.btnActive = &world.CreateObject("Button");
    // The second round starts with a full bar and a visible button left by the first, so showing
    // the panel must reset both.
    for (int round = 0; round < 2; ++round)
    {
        panel.SetActive(true);
        runtime.RunFrame();
        EXPECT_LT(fill.fillBar->FillAmount(), 0.05f);
        EXPECT_FALSE(fill.btnActive->ActiveSelf());
        // 61 frames into the round the bar is part way; the next 62 make 123, by which time it is
        // full and the button appears.
        runtime.RunFrames(k_second);
        EXPECT_GT(fill.fillBar->FillAmount(), 0.3f);
        EXPECT_LT(fill.fillBar->FillAmount(), 1.0f);
        EXPECT_FALSE(fill.btnActive->ActiveSelf());
        runtime.RunFrames(k_second + 2);
        EXPECT_EQ(fill.fillBar->FillAmount(), 1.0f);
        EXPECT_TRUE(fill.btnActive->ActiveSelf());
        panel.SetActive(false);
    }
}

TEST(DoubleCoinReward, HidesTheOthersWhileItIsShown)
{
    Engine::Runtime runtime({.FixedFrames = true});
    Engine::World& world = runtime.GetWorld();
    Engine::Object& panel = world.CreateObject("Panel");
    panel.SetActive(false);
    Engine::Object& other = world.CreateObject("Other");
    // The list is filled while the panel is inactive, because activating it is what hides the
    // others. Both changes happen within SetActive, with no frame between.
    panel.AddComponent<doubleCoinReward>().allObjects = {&other};
    panel.SetActive(true);
    EXPECT_FALSE(other.ActiveSelf());
    panel.SetActive(false);
    EXPECT_TRUE(other.ActiveSelf());
}
} // namespace
