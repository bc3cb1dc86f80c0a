/*
 * Plays the hub scene through real frames and checks falls and respawns, the health pop-up,
 * stamina, the boost, the quest animation and the time-scale guard. Most tests build the scene,
 * hold the stick forward or call a manager directly, and then run frames until a state is reached
 * or a limit fails the test. Time is measured in frames or read from the game clock, with bounds
 * on both sides of an expected moment where the timing itself matters. Tests that must not meet a
 * mission offer move it to 1000 seconds.
 */
#include "hub_scene.h"

#include "character/movement_helper.h"
#include "engine/render/render_components.h"

namespace HubTesting
{
namespace
{
// Turns seconds into frame counts: k_second / 2 is 30 frames, half a second.
constexpr int k_second = 60; // frames

class Gameplay : public HubScene
{
protected:
    // A fall floor across the way ahead of the spawn point.
    Engine::Object& FallFloor(float a_z = 5.0f)
    {
        // With the default a_z of 5 and a depth of 1, the near face is at z = 4.5, so a character
        // that has run into it is well past z = 3.
        Engine::Object& floor = Tagged("Fall", {0.0f, 0.5f, a_z}, {4.0f, 1.0f, 1.0f}, "Floor");
        floor.AddComponent<Failground>();
        return floor;
    }
    // The tolerance leaves room for the little a character moves in the frames around a respawn.
    bool Near(const Vec3& a_where, const Vec3& a_point) const { return glm::distance(a_where, a_point) < 0.3f; }
};

TEST_F(Gameplay, WakesWithTheChosenCharacterBoundAndItsPoseAsTheSpawnPoint)
{
    // A start away from the origin tells a spawn point that was moved to the character from one
    // left at its default pose.
    PlayerStart = {1.0f, 0.0f, 2.0f};
    Build();
    // Two frames are enough for both the wake and the start step, each of which logs its message
    // once.
    Frames(2);
    EXPECT_EQ(Hub->currentPlayer.Get(), Player.Root);
    EXPECT_EQ(Control->vzChar.Get(), Player.Character);
    EXPECT_TRUE(Near(Spawn->GetTransform().Position(), {1.0f, 0.0f, 2.0f}));
    EXPECT_FALSE(Second.Root->ActiveSelf());
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Parkour manager awake run =>"), 1);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Parkour manager start run =>"), 1);
}

// Three runs into a fall floor: two respawns at the spawn point, then the health pop-up at time
// scale 0; its yes respawns after a second of real time, and the count starts over.
TEST_F(Gameplay, ThreeFallsOpenTheHealthPopupAndItsYesRespawns)
{
    Build();
    FallFloor();
    // The stick stays forward for the whole test, so after each respawn the character runs into
    // the floor again without help.
    Player.Stick(0.0f, 1.0f);
    for (int fall = 1; fall <= 2; ++fall)
    {
        ASSERT_TRUE(
            RunUntil([&] { return Log.Count(Engine::LogLevel::Message, "PlayerReset") == fall; }, 10 * k_second))
            << "fall " << fall;
        EXPECT_TRUE(Near(Where(), Vec3{0.0f})) << "fall " << fall;
        EXPECT_EQ(Hub->ResetAdCounter, fall);
    }
    // The third fall opens the pop-up instead of being counted: the counter goes 1, 2 and then
    // back to 0.
    ASSERT_TRUE(RunUntil([&] { return Hub->PopupOn; }, 10 * k_second));
    EXPECT_EQ(Hub->ResetAdCounter, 0);
    EXPECT_TRUE(Ui->Healthpopup->ActiveSelf());
    // Frames still advance while game time stands at scale 0, which shows that no respawn comes by
    // itself.
    Frames(30);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Requests("Show Big Banner"), 1);
    EXPECT_GT(Where().z, 3.0f) << "no respawn while the pop-up waits";

    Hub->HealthPopupYes();
    EXPECT_EQ(Requests("Show Interstitial"), 1);
    // Brackets the one-second wait: after 55 frames the pop-up is still on, after 65 it is gone.
    Frames(k_second - 5);
    EXPECT_TRUE(Hub->PopupOn);
    Frames(10);
    EXPECT_FALSE(Hub->PopupOn);
    EXPECT_FALSE(Ui->YesPressed);
    EXPECT_TRUE(Near(Where(), Vec3{0.0f}));
    Frames(30);
    EXPECT_FALSE(Ui->Healthpopup->ActiveSelf());
    EXPECT_EQ(Scale(), 1.0f);

    // Play goes on: the character runs into the floor again, and that is fall one.
    ASSERT_TRUE(RunUntil([&] { return Log.Count(Engine::LogLevel::Message, "PlayerReset") == 4; }, 10 * k_second));
    // The message count runs on across the pop-up while the counter started over, so the fourth
    // message goes with a counter of 1.
    EXPECT_EQ(Hub->ResetAdCounter, 1);
}

TEST_F(Gameplay, HealthPickupResetsTheFallCountAndTheNoAnswerRestarts)
{
    Build();
    // Two resets leave the count one short of the pop-up, so the pickup has something to clear.
    Hub->PlayerReset();
    Hub->PlayerReset();
    Engine::Object& health = Tagged("Health", {0.0f, 0.5f, 3.0f}, {2.0f, 1.0f, 0.5f}, "Health");
    (void)health;
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Hub->ResetAdCounter == 0; }, 10 * k_second));
    EXPECT_EQ(Ui->HealthBar->FillAmount(), 1.0f);
    // Two more resets without a pop-up prove that the count really went back to 0; the third one
    // then opens it.
    Hub->PlayerReset();
    Hub->PlayerReset();
    EXPECT_FALSE(Hub->PopupOn);
    Hub->PlayerReset();
    ASSERT_TRUE(Hub->PopupOn);
    Hub->HealthPopupNo();
    EXPECT_FALSE(Hub->PopupOn);
    EXPECT_EQ(Ui->Restarts, 1);
}

TEST_F(Gameplay, EveryThirdResetPressRequestsAnInterstitialAndEveryPressRespawns)
{
    Build();
    Player.Stick(0.0f, 1.0f);
    for (int press = 1; press <= 9; ++press)
    {
        // Half a second of running takes the character away from the spawn point, otherwise the
        // position check could not tell a respawn from standing still.
        Frames(k_second / 2);
        Hub->PlayerResetButton();
        // Whole-number division gives the expected total: 0 for presses 1 and 2, 1 for presses 3
        // to 5, and 3 at press 9.
        EXPECT_EQ(Requests("Show Interstitial"), press / 3) << "press " << press;
        EXPECT_TRUE(Near(Where(), Vec3{0.0f})) << "press " << press;
    }
}

// Sprinting empties a ten-second bar in ten seconds; running is then refused until the refill
// reaches half the bar five seconds later, which fills it and gives running back.
TEST_F(Gameplay, StaminaRunsOutWhileSprintingAndComesBack)
{
    // The late offer keeps the mission manager from interrupting the fifteen seconds this test
    // plays.
    Build(1000, 10);
    Frames(2);
    Player.Stick(0.0f, 1.0f);
    Player.Movement().StartSprint();
    Frames(5 * k_second);
    EXPECT_NEAR(StaminaBar->FillAmount(), 0.5f, 0.02f);
    EXPECT_TRUE(Player.Character->canRun());

    ASSERT_TRUE(RunUntil([&] { return Control->isEnergyLow; }, 6 * k_second));
    EXPECT_NEAR(Now(), 10.0, 0.1);
    EXPECT_FALSE(Player.Character->canRun());
    EXPECT_FALSE(RunButton->ActiveSelf());
    EXPECT_TRUE(StaminaButton->ActiveSelf());
    EXPECT_EQ(StaminaBar->FillAmount(), 0.0f);
    EXPECT_EQ(Events("player_energy_low"), 1);

    Player.Movement().StopSprint();
    // The refill is measured against half the bar, here 10 / 2 = 5 seconds, so 150 frames or 2.5
    // seconds show as 0.5 and not as 0.25.
    Frames(k_second * 5 / 2);
    EXPECT_NEAR(StaminaBar->FillAmount(), 0.5f, 0.02f) << "the bar shows the way to half";
    ASSERT_TRUE(RunUntil([&] { return !Control->isEnergyLow; }, 3 * k_second));
    EXPECT_NEAR(Now(), 15.0, 0.1);
    EXPECT_EQ(StaminaBar->FillAmount(), 1.0f);
    EXPECT_TRUE(Player.Character->canRun());
    EXPECT_TRUE(RunButton->ActiveSelf());
    EXPECT_FALSE(StaminaButton->ActiveSelf());
    // One more second would reveal an event that is sent again on later frames.
    Frames(k_second);
    EXPECT_EQ(Events("player_auto_energy_filled"), 1);
    EXPECT_EQ(Events("player_energy_low"), 1);
}

TEST_F(Gameplay, RefillButtonWithoutAnAdFacadeFillsAtOnceAndTheRefillTargetIsTheWholeHalf)
{
    Build(1000, 15);
    Frames(2);
    // Emptying the bar by hand skips the fifteen seconds of sprinting.
    Control->timeRemaining = 0.0f;
    Player.Movement().StartSprint();
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Control->isEnergyLow; }, k_second));
    const double low = Now();
    ASSERT_TRUE(RunUntil([&] { return !Control->isEnergyLow; }, 10 * k_second));
    // The tolerance is tight enough to tell 7 seconds from the 7.5 that a fractional half would
    // give.
    EXPECT_NEAR(Now() - low, 7.0, 0.1) << "15 / 2 in whole seconds";

    Control->timeRemaining = 0.0f;
    ASSERT_TRUE(RunUntil([&] { return Control->isEnergyLow; }, k_second));
    // With the facade gone the button has no ad to ask for. The frame after it lets the
    // destruction take effect before the button is pressed.
    TheWorld.Destroy(Game::AdsCalling::instance->GetObject());
    Frames(1);
    ASSERT_EQ(Ads(), nullptr);
    Control->Reset_Stamina();
    EXPECT_FALSE(Control->isEnergyLow);
    EXPECT_TRUE(Player.Character->canRun());
    // The event belongs to a refill paid for by an ad, so the direct refill must not send it.
    EXPECT_EQ(Events("player_energy_fill_with_ad"), 0);
}

// Half of 1 in whole seconds is 0, which would make the refill target zero. The exact comparison
// with 1 at the end would also fail on a not-a-number fill.
TEST_F(Gameplay, TooSmallStaminaIsReportedAndNeverDividesByZero)
{
    Build(1000, 1);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Warning, "maxStamina 1"), 1);
    Frames(2);
    Control->timeRemaining = 0.0f;
    Player.Movement().StartSprint();
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Control->isEnergyLow; }, k_second));
    ASSERT_TRUE(RunUntil([&] { return !Control->isEnergyLow; }, 2 * k_second));
    EXPECT_EQ(StaminaBar->FillAmount(), 1.0f);
}

// The boost sprints from 0.5 s to 10.5 s and leaves the sprint record at its fixed values.
TEST_F(Gameplay, BoostSprintsForTenSecondsAndLeavesItsFixedRecord)
{
    // A bar of 100 seconds outlasts the boost, so running dry cannot be what ends the sprint.
    Build(1000, 100);
    Frames(2);
    Player.Stick(0.0f, 1.0f);
    const double start = Now();
    Hub->Boost();
    const auto sprinting = [&]
    { return Player.Movement().currentMode == Vantrel::VZCharacter_MovementHelper::CharacterMode::Sprint; };
    ASSERT_TRUE(RunUntil(sprinting, k_second));
    EXPECT_NEAR(Now() - start, 0.5, 0.05);
    // These two values hold only during the boost; both are 1 once it has ended.
    EXPECT_EQ(Player.Character->config->sprintSettings.angularWarpRateMagnitudeThreshold, 1.6f);
    EXPECT_EQ(Player.Character->config->sprintSettings.playbackSpeedMultiplierIfNoLongitudeWarping, 1.5f);
    ASSERT_TRUE(RunUntil([&] { return !sprinting(); }, 11 * k_second));
    EXPECT_NEAR(Now() - start, 10.5, 0.05);
    const Vantrel::LocomotionModeSettings& after = Player.Character->config->sprintSettings;
    EXPECT_EQ(after.speed, 10.0f);
    EXPECT_EQ(after.angularWarpRate, 90.0f);
    EXPECT_EQ(after.angularWarpRateMagnitudeThreshold, 1.0f);
    EXPECT_EQ(after.playbackSpeedMultiplierIfNoLongitudeWarping, 1.0f);
    EXPECT_FALSE(after.doLongitudinalErrorWarpWhenNoAmbrel);
}

// The form without a callback pays, requests an interstitial and lets go of the pop-up flag.
TEST_F(Gameplay, QuestAnimationPaysInRealTimeAndItsPlainFormClearsThePopup)
{
    Build(1000);
    auto& camera = TheWorld.CreateObject("PlayerCam").AddComponent<Engine::Camera>();
    Hub->PlayerCam = camera;
    Hub->QuestCam = Inactive("QuestCam");
    Frames(1);
    const int before = Wallet->GetCoins();
    // With game time stopped, only real time can carry the animation on. AllowPause keeps the
    // guard from putting the scale back to 1.
    Engine::Time::SetTimeScale(0.0f);
    Guard->AllowPause = true;
    Hub->QuestOpen();
    EXPECT_TRUE(Hub->PopupOn);
    // The player camera drops a single layer bit while the animation runs and has the full mask
    // again at the end.
    EXPECT_EQ(camera.Settings.CullingMask, ~0x100u);
    EXPECT_TRUE(Hub->QuestCam->ActiveSelf());
    // After 205 frames the coins are paid but the animation still runs; ten frames later it is
    // over. This pins the payment before the end.
    Frames(3 * k_second + 25);
    EXPECT_EQ(Wallet->GetCoins(), before + ParkourManager::k_questCoins);
    EXPECT_TRUE(Hub->QuestAnimationRunning());
    Frames(10);
    EXPECT_FALSE(Hub->QuestAnimationRunning());
    EXPECT_FALSE(Hub->PopupOn);
    EXPECT_EQ(camera.Settings.CullingMask, ~0u);
    EXPECT_FALSE(Hub->QuestCam->ActiveSelf());
    EXPECT_EQ(Requests("Show Interstitial"), 1);
}

TEST_F(Gameplay, TheGuardHoldsPausesAndPopupsAndLetsOtherScalesLastOneFrame)
{
    Build(1000);
    Frames(1);
    struct Row
    {
        bool AllowPause, PauseActive, PopupOn;
        float Expected;
    };
    // A pause that is allowed gives 0. An open pop-up, or permission without a pause, leaves the
    // 0.3 alone. With neither, or with a pause that is not allowed, the scale returns to 1.
    for (const Row& row : {Row{true, true, false, 0.0f}, Row{false, false, false, 1.0f}, Row{false, false, true, 0.3f},
                           Row{true, false, false, 0.3f}, Row{false, true, false, 1.0f}})
    {
        Guard->AllowPause = row.AllowPause;
        Ui->PauseActive = row.PauseActive;
        Hub->PopupOn = row.PopupOn;
        // Set again for each row, so a result never carries over from the row before.
        Engine::Time::SetTimeScale(0.3f);
        Frames(1);
        EXPECT_EQ(Scale(), row.Expected) << row.AllowPause << row.PauseActive << row.PopupOn;
    }
}
} // namespace
} // namespace HubTesting

namespace HubTesting
{
namespace
{
TEST_F(Gameplay, ClosestSpawnPointIsTheFirstOfTheNearestAndNoneIsReported)
{
    Build(1000);
    EXPECT_EQ(Control->FindClosestPoint(*Player.Root), nullptr);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Warning, "No spawn points available."), 1);
    std::vector<Engine::Object*> points;
    // Seen from the player at the origin the distances are 5, 3 and 3. The last two tie, and the
    // earlier one in the list has to win.
    for (const Vec3& at : {Vec3{5.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 3.0f}, Vec3{-3.0f, 0.0f, 0.0f}})
    {
        points.push_back(&TheWorld.CreateObject("Point"));
        points.back()->GetTransform().SetPosition(at);
        Control->spawnPoints.emplace_back(*points.back());
    }
    EXPECT_EQ(Control->FindClosestPoint(*Player.Root), points[1]);
}

TEST_F(Gameplay, AHubWithoutCharactersIsReportedAndFallsStillWork)
{
    Build(1000);
    Engine::Object& object = Inactive("EmptyHub");
    // Emptied so that the second hub wakes without finding the scene's own hub registered.
    ParkourManager::Instance = {};
    auto& hub = object.AddComponent<ParkourManager>();
    object.SetActive(true);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Error, "no playable characters"), 1);
    // With no character to move or switch to, each of these calls has to return without touching a
    // null player, and the second of frames catches work they might have put off.
    hub.PlayerReset();
    hub.SpawnNewPlyer(0);
    hub.Switch_Player();
    Frames(k_second);
    EXPECT_FALSE(hub.currentPlayer);
}
} // namespace
} // namespace HubTesting
