// Missions and pickups authored with the mission kit, played through real frames in the hub's
// test scene.

#include "tests/game/hub_scene.h"

#include "character/input_scheme_touch.h"
#include "character/movement_helper.h"
#include "content/scenes/mission_kit.h"

namespace HubTesting
{
namespace
{
// Waits below are counted in frames, not wall time: 5 * k_second is 300 frames.
constexpr int k_second = 60; // frames

// Each test builds the scene, adds content through Content, then holds the stick and polls the
// game's state with RunUntil. Mission tests also hand their level to Missions->levels before
// calling Accept, since the popup they wait for belongs to that mission.
class MissionKit : public HubScene
{
protected:
    // ASSERT_TRUE returns from this helper alone. If the popup never shows, the failure is
    // recorded and AcceptBtn is skipped, but the calling test carries on.
    void Accept()
    {
        ASSERT_TRUE(RunUntil([&] { return Popup->ActiveSelf(); }, 5 * k_second));
        Missions->AcceptBtn();
    }
};

TEST_F(MissionKit, CheckpointMissionIsWonByRunningThroughItsGates)
{
    Build(1);
    // The stick is held straight ahead for the whole run, so the gates must stay close to x = 0;
    // the second, at x = 0.5, still has to register without steering.
    LevelInfo& level =
        Content::AddCheckpointMission(TheWorld, {"Through the gates",
                                                 {{0.0f, 0.0f, 10.0f}, 0.0f},
                                                 {{0.0f, 0.0f, 14.0f}, {0.5f, 0.0f, 18.0f}, {0.0f, 0.0f, 22.0f}},
                                                 40});
    Missions->levels = {&level};
    Accept();
    EXPECT_EQ(level.MissionSeconds(), 40);
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Missions->CurrentPhase() == MissionsManager::Phase::Finished; }, 10 * k_second));
    // An exact count fails on a win that is handled twice as well as on one that never comes.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Game Win Here"), 1);
    EXPECT_EQ(Stored(), 1);
}

// A quest with a cut-scene: the timer waits for the cut-scene's end signal; the shade fades and
// the caption types meanwhile; the box then wins.
TEST_F(MissionKit, QuestCutsceneStartsTheTimerAtItsEnd)
{
    Build(1);
    LevelInfo& level =
        Content::AddQuestMission(TheWorld, {"Fetch the crate", {{0.0f, 0.0f, 10.0f}, 0.0f}, {0.0f, 0.0f, 16.0f}, 40});
    Engine::Object& panel = TheWorld.CreateObject("Cutscene");
    auto& shade = TheWorld.CreateObject("Shade", &panel.GetTransform()).AddComponent<Engine::UiImage>();
    auto& caption = TheWorld.CreateObject("Caption", &panel.GetTransform()).AddComponent<Engine::Text>();
    Content::AddCutscene(level, {&panel, &shade, &caption, "A crate went missing.", 4.0f});
    ASSERT_TRUE(level.haveCutScene);
    // The panel must start hidden, or the wait for it after Accept would pass at once and prove
    // nothing.
    EXPECT_FALSE(panel.ActiveSelf());
    Missions->levels = {&level};
    Accept();
    EXPECT_FALSE(Missions->canCountRemaingtime);
    ASSERT_TRUE(RunUntil([&] { return panel.ActiveSelf(); }, 2 * k_second));
    // Samples the cut-scene 120 frames after the panel appears, when the caption must be partly
    // typed: not empty, yet shorter than its 21 characters.
    Frames(2 * k_second);
    EXPECT_GT(shade.Color.a, 0.5f);
    EXPECT_FALSE(caption.Value.empty());
    EXPECT_LT(caption.Value.size(), std::string("A crate went missing.").size());
    EXPECT_FALSE(Missions->canCountRemaingtime);
    // No frame runs between this wait and the next two checks, so the panel must already be hidden
    // when the timer is released.
    ASSERT_TRUE(RunUntil([&] { return Missions->canCountRemaingtime; }, 3 * k_second));
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(level.GetObject().ActiveSelf());

    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Missions->CurrentPhase() == MissionsManager::Phase::Finished; }, 5 * k_second));
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "LootCollected"), 1);
}

// Running over the stamina pickup, the health pickup and the boost pad, in that order.
TEST_F(MissionKit, PickupsAndTheBoostPadActOnTheirTouch)
{
    Build(1000, 10);
    Content::AddStaminaPickup(TheWorld, {0.0f, 0.0f, 3.0f});
    Content::AddHealthPickup(TheWorld, {0.0f, 0.0f, 6.0f});
    Content::AddBoostPad(TheWorld, {0.0f, 0.0f, 9.0f});
    Frames(2);
    // Both values are moved away from what the pickups restore, so the waits below can't pass
    // before the touch: 1 must become 10, and 2 must become 0. They are written after two frames
    // have run, so nothing set up in those frames overwrites them.
    Control->timeRemaining = 1.0f;
    Hub->ResetAdCounter = 2;
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Control->timeRemaining == 10.0f; }, 3 * k_second));
    ASSERT_TRUE(RunUntil([&] { return Hub->ResetAdCounter == 0; }, 3 * k_second));
    ASSERT_TRUE(RunUntil(
        [&] { return Player.Movement().currentMode == Vantrel::VZCharacter_MovementHelper::CharacterMode::Sprint; },
        4 * k_second));
}

TEST_F(MissionKit, MoneyAndCollectiblesPayAndHide)
{
    Build(1000);
    Engine::Object& money = Content::AddMoney(TheWorld, {0.0f, 0.0f, 3.0f});
    Engine::Object& coin = Content::AddCollectible(TheWorld, {0.0f, 0.0f, 6.0f});
    // Read before moving, so the check compares a difference and doesn't depend on the starting
    // balance.
    const int before = Wallet->GetCoins();
    Player.Stick(0.0f, 1.0f);
    // The coin lies beyond the money, at z = 6 against 3, so waiting for the coin alone covers
    // both. The 100 is their combined pay.
    ASSERT_TRUE(RunUntil([&] { return !coin.GetComponent<Engine::BoxCollider>()->Enabled(); }, 4 * k_second));
    EXPECT_EQ(Wallet->GetCoins(), before + 100);
    EXPECT_FALSE(money.GetComponent<Engine::BoxCollider>()->Enabled());
}
} // namespace
} // namespace HubTesting

namespace HubTesting
{
namespace
{
TEST_F(MissionKit, MarkedFallFloorRespawns)
{
    Build(1000);
    Engine::Object& street = Box("Street", {0.0f, -0.45f, 8.0f}, {4.0f, 1.0f, 4.0f});
    Content::MarkFallFloor(street);
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Log.Count(Engine::LogLevel::Message, "PlayerReset") == 1; }, 5 * k_second));
    // The stick is still held forward after the reset, so the position is compared with a
    // tolerance.
    EXPECT_LT(glm::distance(Where(), Vec3{0.0f}), 0.3f);
}
} // namespace
} // namespace HubTesting

namespace HubTesting
{
namespace
{
// The checkpoint mission again, played as a player would: only the stick's axes and the sprint
// key, read through the player's key-driven scheme.
TEST_F(MissionKit, CheckpointMissionIsWonWithTheStickAndKeysAlone)
{
    // Chosen before Build, so that the scene is built with this scheme.
    PlayerScheme = Engine::Asset::Create<Vantrel::VZInputScheme_InputManager>("Touch");
    Build(1);
    LevelInfo& level = Content::AddCheckpointMission(
        TheWorld, {"Round the corner", {{0.0f, 0.0f, 10.0f}, 0.0f}, {{0.0f, 0.0f, 16.0f}, {6.0f, 0.0f, 22.0f}}, 12});
    Missions->levels = {&level};
    Accept();
    Frames(k_second);
    Input->SetAxis("Vertical", 1.0f);
    Input->SetKey(Engine::KeyCode::LeftShift, true);
    ASSERT_TRUE(RunUntil([&] { return level.pickedCP == 1; }, 4 * k_second));
    // Straight at the second gate from wherever the character is.
    for (int frame = 0; frame < 10 * k_second && Missions->CurrentPhase() == MissionsManager::Phase::Accepted; ++frame)
    {
        // The direction is worked out afresh each frame and ignores height. From (0, 0, 16) it is
        // (6, 6) with length about 8.49, giving about 0.71 on each axis. The 0.01 floor avoids
        // dividing by zero on top of the gate.
        const Vec3 toward = Vec3{6.0f, 0.0f, 22.0f} - Where();
        const float length = std::sqrt(toward.x * toward.x + toward.z * toward.z);
        Input->SetAxis("Horizontal", toward.x / std::max(length, 0.01f));
        Input->SetAxis("Vertical", toward.z / std::max(length, 0.01f));
        Frames(1);
    }
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Game Win Here"), 1);
    EXPECT_GT(Missions->missionRemainingTime, 0.0f);
}
} // namespace
} // namespace HubTesting
