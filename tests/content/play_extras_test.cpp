// What both gameplay courses place around the hub, the screen and the missions, reached through
// real frames of the scenes as a player reaches them: a vault, a shock from the district's live
// box and a fall (each flashing the screen red until the respawn, after which the camera swings
// back behind the runner), the double-coin offer that runs out, the map that opens while held, the
// pack that chases the plaza run, the dead panel's delayed give-up, the harbour's stash and the
// cut-scene's package and skip button.

#include "tests/content/offscreen_game.h"

#include "character/character.h"
#include "character/parkour/ability_parkour.h"
#include "content/player_input.h"
#include "engine/animation/animator.h"
#include "engine/input/input_state.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/ui/colour_tags.h"
#include "engine/ui/controls.h"
#include "engine/ui/minimap.h"
#include "game/crowd.h"
#include "game/economy.h"
#include "game/game_settings.h"
#include "game/gameplay_ui.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "game/scene_helpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace Engine::Testing
{
namespace
{
constexpr int k_second = 60; // frames

struct PlayedScene : OffscreenGame
{
    explicit PlayedScene(const char* a_scene) : OffscreenGame(1920, 1080)
    {
        runtime->AddHook(FramePhase::Input, [this] { input.BeginFrame(); });
        InstallAnimation(*runtime);
        EXPECT_TRUE(runtime->StartIn(a_scene));
        runtime->RunFrames(2);
        EXPECT_TRUE(ui->TapButton("Start"));
        runtime->RunFrames(2);
    }

    bool Until(const std::function<bool()>& a_done, int a_frames)
    {
        for (int i = 0; i < a_frames && !a_done(); ++i)
            runtime->RunFrame();
        return a_done();
    }

    ParkourManager& Hub() { return *ParkourManager::Instance; }
    Object& Runner() { return *Hub().currentPlayer; }
    Vec3 Where() { return Runner().GetTransform().Position(); }
    void Teleport(const Vec3& a_at, float a_yaw = 0.0f)
    {
        Runner().GetTransform().SetPositionAndRotation(a_at, Euler({0.0f, a_yaw, 0.0f}));
    }
    bool Shown(const char* a_name) { return world().Find(a_name) != nullptr; }
    GameplayScreen& Screen() { return *GameplayScreen::Instance; }
    FreeLookCamera& MainOrbit() { return *world().Find("Main Camera")->GetComponent<FreeLookCamera>(); }

    PhysicsScene physics{*runtime};
    NavigationScene navigation{*runtime};
    InputState input; // the stick and keys the runner reads
};

float Flat(const Vec3& a_a, const Vec3& a_b) { return glm::length(Vec2{a_a.x - a_b.x, a_a.z - a_b.z}); }

// After a respawn that flashed the screen red, the camera swings back behind the runner, who
// stands at the free-roam spawn facing down the plaza (yaw 0, the orbit's horizontal value 0).
void ExpectRedFlashThenRespawnBehind(PlayedScene& a_game, const char* a_what)
{
    SCOPED_TRACE(a_what);
    ASSERT_TRUE(a_game.Until([&] { return a_game.Screen().RedPanel->ActiveSelf(); }, k_second));
    ASSERT_TRUE(a_game.Until([&] { return !a_game.Screen().RedPanel->ActiveSelf(); }, 2 * k_second));
    EXPECT_LT(Flat(a_game.Where(), a_game.Hub().SpawnPos->GetTransform().Position()), 1.5f);
    a_game.runtime->RunFrames(k_second);
    const float value = a_game.MainOrbit().Orbit.HorizontalValue();
    EXPECT_LT(std::min(value, 1.0f - value), 0.02f) << value;
}

// The device's back key pauses free play and resumes from the pause menu; while a pop-up holds the
// game it leaves everything as it is.
TEST(PlayExtras, TheBackKeyPausesAndResumes)
{
    PlayedScene game("SecoundMode");
    const auto back = [&]
    {
        game.input.SetKey(KeyCode::Escape, true);
        game.runtime->RunFrames(1);
        game.input.SetKey(KeyCode::Escape, false);
        game.runtime->RunFrames(1);
    };
    Object& pause = *static_cast<GameplayUI&>(game.Screen()).PausePanel;
    back();
    EXPECT_TRUE(pause.ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    back();
    EXPECT_FALSE(pause.ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    game.Hub().PopupOn = true;
    back();
    EXPECT_FALSE(pause.ActiveSelf()) << "a pop-up holds the game";
}

TEST(PlayExtras, TheDistrictsRunnerVaultsGetsShockedFallsAndSeesTheOfferAndTheMap)
{
    PlayedScene game("GamePlay");
    ParkourManager& hub = game.Hub();
    for (const Ref<Object>& runner : hub.Players)
    {
        const PlayerController* named = runner->GetComponent<PlayerController>();
        ASSERT_TRUE(named);
        EXPECT_EQ(named->abilityParkour.Get(), runner->GetComponent<Vantrel::VZAbilityParkour>());
        EXPECT_TRUE(named->abilityParkour);
    }

    // The camera draws the coins only within its first cull distance.
    const Camera* camera = game.world().Find("Main Camera")->GetComponent<Camera>();
    const Object* coin = game.world().Find("CoinFace");
    ASSERT_TRUE(camera && coin);
    EXPECT_EQ(camera->Settings.LayerCullDistances[std::size_t(coin->Layer())], 60.0f);

    // The runner stands on the free-roam spawn until it leaves.
    const auto* spawnClear = game.world().Find("SpawnClear")->GetComponent<BuldingDedection>();
    EXPECT_FALSE(spawnClear->canPlayerSpawn);

    // A vent of the plaza's west line, vaulted on the jump key.
    InputState& input = game.input;
    auto* character = game.Runner().GetComponent<Vantrel::VZCharacter>();
    game.Teleport({-12.0f, 0.0f, -21.5f});
    input.SetAxis("Vertical", 1.0f);
    ASSERT_TRUE(game.Until([&] { return game.Where().z > -18.6f; }, 3 * k_second));
    EXPECT_TRUE(spawnClear->canPlayerSpawn);
    input.SetKey(Content::k_jumpKey, true);
    EXPECT_TRUE(
        game.Until([&] { return character->currentState == Vantrel::VZCharacter::CharacterState::Parkour; }, k_second));
    input.SetKey(Content::k_jumpKey, false);
    ASSERT_TRUE(game.Until([&] { return character->currentState == Vantrel::VZCharacter::CharacterState::Locomotion; },
                           3 * k_second));
    input.SetAxis("Vertical", 0.0f);
    EXPECT_GT(game.Where().z, -15.6f) << "over the vent";

    // The live box on the south-east roof.
    game.MainOrbit().Orbit.SetHorizontalValue(0.3f);
    game.Teleport({44.0f, 0.05f, -51.45f});
    ASSERT_TRUE(game.Until([&] { return game.Shown("Sparks"); }, k_second));
    ExpectRedFlashThenRespawnBehind(game, "shock");
    EXPECT_TRUE(game.Until([&] { return !game.Shown("Sparks"); }, 3 * k_second)) << "the sparks die down";

    // A fall into the street beyond the district's edge.
    game.MainOrbit().Orbit.SetHorizontalValue(0.6f);
    game.Teleport({0.0f, -9.0f, -90.0f});
    ExpectRedFlashThenRespawnBehind(game, "fall");

    // Cash on the plaza: the double-coin offer hides the floating markers while it stands.
    game.Teleport({-18.0f, 0.05f, -2.0f});
    ASSERT_TRUE(game.Until([&] { return game.Shown("DoubleReward"); }, k_second));
    EXPECT_TRUE(game.Shown("MoneyGlints"));
    EXPECT_FALSE(game.Shown("WorldMarkers"));
    game.Teleport(hub.SpawnPos->GetTransform().Position());
    game.runtime->RunFrames(7 * k_second);
    EXPECT_TRUE(game.Shown("DoubleReward"));
    EXPECT_FALSE(game.Shown("MoneyGlints")) << "gone with the money animation";
    ASSERT_TRUE(game.Until([&] { return !game.Shown("DoubleReward"); }, 2 * k_second)) << "the offer runs out";
    EXPECT_TRUE(game.Shown("WorldMarkers"));

    // The stopwatch has counted the run's seconds, the leading zeros in grey.
    const Text* stopwatch = game.world().Find("StopwatchText")->GetComponent<Text>();
    const std::vector<ColouredRun> runs = ColouredRuns(stopwatch->Value, stopwatch->Color);
    ASSERT_EQ(runs.size(), 2u) << stopwatch->Value;
    EXPECT_EQ(runs[0].Text, "0");
    EXPECT_EQ(runs[0].Color, Rgb(0x808080));
    EXPECT_EQ(runs[1].Text.size(), 2u) << "more than ten seconds, fewer than a hundred";
    EXPECT_EQ(runs[1].Color, Rgb(0x000000));

    // Sprinting raises dust at the runner's heels.
    const Object* dust = game.Runner().GetTransform().Find("RunDust")
                             ? &game.Runner().GetTransform().Find("RunDust")->GetObject()
                             : nullptr;
    ASSERT_TRUE(dust);
    input.SetAxis("Vertical", 1.0f);
    input.SetKey(Content::k_sprintKey, true);
    EXPECT_TRUE(game.Until([&] { return dust->ActiveSelf(); }, k_second));
    input.SetKey(Content::k_sprintKey, false);
    input.SetAxis("Vertical", 0.0f);
    EXPECT_TRUE(game.Until([&] { return !dust->ActiveSelf(); }, k_second));

    // The developer's key logs the time.
    input.SetKey(static_cast<KeyCode>('t'), true);
    game.runtime->RunFrames(1);
    input.SetKey(static_cast<KeyCode>('t'), false);
    game.runtime->RunFrames(1);
    EXPECT_EQ(game.log.Count(LogLevel::Message, "Custom Button Press"), 1);

    // Holding the minimap opens the whole district's map; letting go closes it.
    game.ui->Layout();
    const ScreenRect& rect = game.world().Find("Minimap")->GetComponent<Minimap>()->Rect();
    const Vec2 middle{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
    WindowEvent press;
    press.Type = WindowEventType::PointerDown;
    press.Pointer = 1;
    press.Position = middle / Vec2{float(game.width), float(game.height)};
    game.ui->Handle(press);
    game.runtime->RunFrames(2);
    EXPECT_TRUE(game.Shown("BigMap"));
    EXPECT_FALSE(game.Shown("MapHint"));
    press.Type = WindowEventType::PointerUp;
    game.ui->Handle(press);
    game.runtime->RunFrames(2);
    EXPECT_FALSE(game.Shown("BigMap"));
    EXPECT_TRUE(game.Shown("MapHint"));
}

// The plaza run: passing its first gate sends a second pack from the start line after the
// runner; a fall then shows the dead panel, whose give-up button waits for its bar to fill.
TEST(PlayExtras, ThePlazaRunsFirstGateSendsAPackAndAFallWaitsToOfferGivingUp)
{
    PlayedScene game("GamePlay");
    MissionsManager& missions = *MissionsManager::instance;
    missions.missionStartTime = 1;
    ASSERT_TRUE(game.Until([&] { return game.Shown("Accept"); }, 3 * k_second));
    ASSERT_EQ(missions.currentLevel.Get(), missions.levels.front().Get());
    ASSERT_TRUE(game.ui->TapButton("Accept"));
    LevelInfo& level = *missions.currentLevel;
    ASSERT_TRUE(game.Until([&] { return level.GetObject().ActiveInHierarchy(); }, 5 * k_second));
    AI_Manager& crowd = *AI_Manager::instance;
    const std::size_t pack = crowd.InstantiatedPlayers.size();
    ASSERT_GT(pack, 0u);

    const Vec3 gate = level.checkPoints.front()->GetTransform().Position();
    game.Teleport(gate - Vec3{0.0f, 0.0f, 0.45f});
    ASSERT_TRUE(game.Until([&] { return level.pickedCP == 1; }, k_second));
    ASSERT_TRUE(game.Until([&] { return crowd.InstantiatedPlayers.size() == 2 * pack; }, 2));
    const Vec3 start = level.startPoint->GetTransform().Position();
    for (std::size_t i = pack; i < 2 * pack; ++i)
        EXPECT_LT(Flat(crowd.InstantiatedPlayers[i]->GetTransform().Position(), start), 1.5f);

    game.Teleport({0.0f, -9.0f, -90.0f});
    ASSERT_TRUE(game.Until([&] { return game.Shown("DeadPanel"); }, 2 * k_second));
    EXPECT_TRUE(game.Shown("Revive"));
    EXPECT_FALSE(game.Shown("DeadRestart"));
    game.runtime->RunFrames(k_second + 50);
    EXPECT_FALSE(game.Shown("DeadRestart"));
    EXPECT_TRUE(game.Until([&] { return game.Shown("DeadRestart"); }, 20)) << "shown once two seconds have passed";
}

TEST(PlayExtras, TheHarbourStashPlaysTheRewardOnceInFreePlay)
{
    PlayedScene game("SecoundMode");
    auto& wallet = game.world().CreateObject("Wallet").AddComponent<Wd::Orrindale::Economy>();
    game.runtime->RunFrames(1);
    ASSERT_TRUE(game.Shown("RooftopStash")) << "switched on when the scene starts";
    const int coins = wallet.GetCoins();
    game.Teleport({46.0f, 4.65f, -6.2f});
    ASSERT_TRUE(game.Until([&] { return game.Shown("QuestCam"); }, k_second));
    EXPECT_FALSE(game.Shown("RooftopStash"));
    EXPECT_TRUE(game.Hub().PopupOn);
    ASSERT_TRUE(game.Until([&] { return !game.Shown("QuestCam"); }, 5 * k_second));
    EXPECT_EQ(wallet.GetCoins(), coins + ParkourManager::k_questCoins);
    EXPECT_FALSE(game.Hub().PopupOn) << "play goes on";
    EXPECT_FALSE(game.Shown("RooftopStash"));
}

// The harbour's second delivery opens with its cut-scene: the package it looks at stands there,
// the skip button shows after a moment, and goes again with the cut-scene.
TEST(PlayExtras, TheHarbourCutSceneShowsItsPackageAndLetsItBeSkippedAfterAMoment)
{
    PlayedScene game("SecoundMode");
    MissionsManager& missions = *MissionsManager::instance;
    GameSettings().SetInt(MissionsManager::k_levelKey, 4);
    missions.missionStartTime = 1;
    ASSERT_TRUE(game.Until([&] { return game.Shown("Accept"); }, 3 * k_second));
    ASSERT_TRUE(missions.currentLevel && missions.currentLevel->haveCutScene);
    ASSERT_TRUE(game.ui->TapButton("Accept"));
    ASSERT_TRUE(game.Until([&] { return game.Shown("Cutscene"); }, 5 * k_second));
    const Object* package = game.world().Find("CutscenePackage");
    ASSERT_TRUE(package) << "the level itself shows only after the cut-scene";
    EXPECT_LT(
        glm::length(package->GetTransform().Position() - missions.currentLevel->questBox->GetTransform().Position()),
        0.01f);
    EXPECT_FALSE(game.Shown("SkipCutscene"));
    game.runtime->RunFrames(k_second + 20);
    EXPECT_FALSE(game.Shown("SkipCutscene"));
    ASSERT_TRUE(game.Until([&] { return game.Shown("SkipCutscene"); }, 20));
    ASSERT_TRUE(game.Until([&] { return !game.Shown("Cutscene"); }, 8 * k_second));
    EXPECT_TRUE(missions.canCountRemaingtime);
    game.runtime->RunFrames(1);
    EXPECT_FALSE(game.world().Find("SkipHolder", true)->ActiveSelf()) << "hidden for the next cut-scene";
}
} // namespace
} // namespace Engine::Testing

namespace Engine::Testing
{
namespace
{
// Draws what the courses add into the test folder, to be looked at; run on request with
// --gtest_also_run_disabled_tests.
TEST(PlayExtras, DISABLED_Pictures)
{
    {
        PlayedScene game("GamePlay");
        game.Teleport({44.0f, 0.05f, -55.0f});
        game.MainOrbit().Orbit.SetHorizontalValue(0.0f);
        game.runtime->RunFrames(30);
        game.Shot("extras_live_box.png");
        game.Teleport({44.0f, 0.05f, -51.45f});
        game.Until([&] { return game.Shown("Sparks"); }, 60);
        game.Shot("extras_shock.png");
        game.runtime->RunFrames(60);
        game.world().Find("DeadPanel", true)->SetActive(true);
        game.runtime->RunFrames(60);
        game.Shot("extras_dead_panel.png");
        game.world().Find("DeadPanel", true)->SetActive(false);
        game.world().Find("MapHold", true)->GetComponent<UIColorChnage>()->PointerDown({});
        game.Shot("extras_big_map.png");
        game.world().Find("MapHold", true)->GetComponent<UIColorChnage>()->PointerUp({}, true);
        game.Teleport({-18.0f, 0.05f, -2.0f});
        game.runtime->RunFrames(30);
        game.Shot("extras_double_offer.png");
    }
    {
        PlayedScene game("SecoundMode");
        game.Teleport({46.0f, 4.65f, -8.5f});
        game.MainOrbit().Orbit.SetHorizontalValue(0.0f);
        game.runtime->RunFrames(30);
        game.Shot("extras_stash.png");
        GameSettings().SetInt(MissionsManager::k_levelKey, 4);
        MissionsManager::instance->missionStartTime = 1;
        game.Until([&] { return game.Shown("Accept"); }, 180);
        game.ui->TapButton("Accept");
        game.Until([&] { return game.Shown("SkipCutscene"); }, 600);
        game.Shot("extras_cutscene.png");
    }
}
} // namespace
} // namespace Engine::Testing
