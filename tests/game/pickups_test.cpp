/*
 * Walks a character through a built hub scene frame by frame and checks what pickups, triggers,
 * popups and character switches do to the wallet, the playing character and the flow of time. The
 * usual path is a box placed ahead along z, the stick pushed forward, and a bounded wait for the
 * first sign of a touch; hub and UI methods are then called directly, as a button would call them.
 * Build comes before the rest of the scene is added, except where a manager must already exist
 * when it runs. Hub->currentPlayer and Control->vzChar both record who is playing, so a switch has
 * to change the two together.
 */
#include "hub_scene.h"

#include "engine/physics/collider.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"

namespace HubTesting
{
namespace
{
// Waits are counted in frames, so 5 * k_second is a limit of 300 frames.
constexpr int k_second = 60; // frames

class Pickups : public HubScene
{
protected:
    bool Near(const Vec3& a_where, const Vec3& a_point) const { return glm::distance(a_where, a_point) < 0.3f; }
    // A collected pickup is recognised by its disabled collider. The object must have a
    // BoxCollider, since the result is used without a null check.
    bool BoxOn(const Engine::Object& a_object) const { return a_object.GetComponent<Engine::BoxCollider>()->Enabled(); }
};

// 100 coins at the touch, 50 more when the money animation ends; the pickup comes back after 30 s
// of game time, and not while time stands still.
TEST_F(Pickups, MoneyPaysTwiceOverItsAnimationAndReturnsInGameTime)
{
    Build(1000);
    Engine::Object& anim = Inactive("MoneyAnim");
    auto& off = anim.AddComponent<MoneyAnimOff>();
    Engine::Object& png = Inactive("MoneyPng");
    off.MoneyPng = png;
    Hub->MoneyAnim = anim;
    Hub->doubleRewardBtn = Inactive("Double");
    Engine::Object& money = Box("Money", {0.0f, 0.5f, 3.0f}, {1.0f, 1.0f, 1.0f}, true);
    money.AddComponent<MoneyCollection>();
    // Amounts are checked against this balance, so the test does not depend on what the wallet
    // starts with.
    const int before = Wallet->GetCoins();
    Player.Stick(0.0f, 1.0f);
    // Stops at the first change of any size, so a wrong first payment shows up in the exact check
    // below.
    ASSERT_TRUE(RunUntil([&] { return Wallet->GetCoins() != before; }, 5 * k_second));
    EXPECT_EQ(Wallet->GetCoins(), before + 100);
    EXPECT_TRUE(anim.ActiveSelf());
    EXPECT_TRUE(Hub->doubleRewardBtn->ActiveSelf());
    EXPECT_FALSE(BoxOn(money));
    Player.Stick(0.0f, 0.0f);

    // Called by hand in place of the end of the animation. It swaps the animation for the picture
    // at once, while the other 50 coins come about half a second later, inside the 32 frames
    // below.
    off.AnimOff();
    EXPECT_FALSE(anim.ActiveSelf());
    EXPECT_TRUE(png.ActiveSelf());
    Frames(k_second / 2 + 2);
    EXPECT_EQ(Wallet->GetCoins(), before + 150);
    EXPECT_FALSE(png.ActiveSelf());

    // Game time since the touch is now about 25.5 s. The ten frozen seconds bring real time to
    // about 35.5 s, past the 30 s limit, yet the box must stay off. Six more running seconds make
    // about 31.5 s of game time, and it must be back.
    Frames(25 * k_second);
    Engine::Time::SetTimeScale(0.0f);
    Guard->AllowPause = true;
    Ui->PauseActive = true;
    Frames(10 * k_second);
    EXPECT_FALSE(BoxOn(money));
    // The test does not set the time scale back itself. Clearing these two flags has to be enough
    // for time to run again, or the box would not return below.
    Guard->AllowPause = false;
    Ui->PauseActive = false;
    Frames(6 * k_second);
    EXPECT_TRUE(BoxOn(money));
}

// A collectible pays nothing and returns after 20 s of real time, even at time scale 0.
TEST_F(Pickups, CollectibleReturnsInRealTime)
{
    Build(1000);
    Engine::Object& item = Box("Collectible", {0.0f, 0.5f, 3.0f}, {1.0f, 1.0f, 1.0f}, true);
    // The order of the children matters: the checks follow the second one, which is hidden by the
    // touch and shown again on return.
    TheWorld.CreateObject("First", &item.GetTransform());
    Engine::Object& second = TheWorld.CreateObject("Second", &item.GetTransform());
    item.AddComponent<Collections>();
    const int before = Wallet->GetCoins();
    Player.Stick(0.0f, 1.0f);
    // The wallet does not change here, so the collider going off is the sign of the touch.
    ASSERT_TRUE(RunUntil([&] { return !BoxOn(item); }, 5 * k_second));
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_EQ(Wallet->GetCoins(), before);
    Player.Stick(0.0f, 0.0f);
    Guard->AllowPause = true;
    Ui->PauseActive = true;
    // Brackets the 20 s closely: after 1190 frames the box is still off, after 1202 it is on.
    Frames(20 * k_second - 10);
    EXPECT_FALSE(BoxOn(item));
    Frames(12);
    EXPECT_TRUE(BoxOn(item));
    EXPECT_TRUE(second.ActiveSelf());
}

// Touching the switch trigger offers the second character; taking it puts that character where
// the first stood, bound to the stamina, with the trigger hidden for ten seconds; play goes on
// with the new character.
TEST_F(Pickups, CharacterSwitchTriggerHandsPlayToTheOfferedCharacter)
{
    Build(1000);
    Ui->SwitchPanel = Inactive("SwitchPanel");
    Engine::Object& trigger = Box("Switch", {0.0f, 0.5f, 4.0f}, {2.0f, 1.0f, 0.5f}, true);
    auto& offer = trigger.AddComponent<PlayerSwitch>();
    offer.playerId = 1;
    offer.CharacterPopup = Inactive("CharacterPopup");
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Hub->PopupOn; }, 5 * k_second));
    // The hub remembers which trigger was touched, and Switch_Player works from that reference.
    EXPECT_EQ(Hub->triggerPlayer.Get(), &offer);
    EXPECT_TRUE(offer.CharacterPopup->ActiveSelf());
    // The slowdown is read one frame after the popup opens. The return to 1 is checked right after
    // Switch_Player, with no frame between.
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(), 0.05f);

    // Must be read before the switch, because Where() follows whichever character is playing.
    const Vec3 where = Where();
    Hub->Switch_Player();
    EXPECT_FALSE(Hub->PopupOn);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(Hub->currentPlayer.Get(), Second.Root);
    EXPECT_FALSE(Player.Root->ActiveSelf());
    EXPECT_TRUE(Near(Where(), where));
    EXPECT_EQ(Control->vzChar.Get(), Second.Character);
    EXPECT_FALSE(trigger.ActiveSelf());
    EXPECT_EQ(Events("env_player_replace"), 1);

    // Each character has its own stick, so input now has to go to the second one.
    Second.Stick(0.0f, 1.0f);
    Frames(2 * k_second);
    EXPECT_GT(Where().z, where.z + 2.0f);
    // With the two seconds above this makes 11 s since the switch, past the ten for which the
    // trigger stays hidden.
    Frames(9 * k_second);
    EXPECT_TRUE(trigger.ActiveSelf());
}

// A character switch and the emote view in the middle of a jump: play goes on afterwards.
TEST_F(Pickups, SwitchAndEmoteDuringAJumpLeavePlayGoingOn)
{
    Build(1000);
    Frames(k_second / 2);
    Player.Stick(0.0f, 1.0f);
    Frames(k_second);
    Player.Character->DoJump(false);
    // Ten frames are a sixth of a second, so the jump is still under way when the emote view
    // opens.
    Frames(10);
    Ui->OpenEmotes();
    // The switch happens while the emote view is open, so closing it has to give control to the
    // new character and not to the one that was playing when it opened.
    Hub->SpawnNewPlyer(1);
    Ui->Btn_Close_Emotes();
    ASSERT_EQ(Control->vzChar.Get(), Second.Character);
    const Vec3 where = Where();
    Second.Stick(0.0f, 1.0f);
    Frames(2 * k_second);
    EXPECT_GT(Where().z, where.z + 2.0f);
    // A character brought in during the jump must be back near ground height two seconds later.
    EXPECT_LT(std::abs(Where().y), 0.1f);

    // Also returns to the first character, whose jump was cut short, to show that it can still
    // walk.
    Hub->SpawnNewPlyer(0);
    const Vec3 back = Where();
    Player.Stick(0.0f, 1.0f);
    Frames(2 * k_second);
    EXPECT_GT(Where().z, back.z + 2.0f);
}

// A switch trigger authored for a character the scene lacks offers the first one; the phone
// panel's button for a missing character changes nothing.
TEST_F(Pickups, SwitchesToCharactersThatAreNotThereFallBackOrChangeNothing)
{
    Build(1000);
    Frames(1);
    // Placed at z 40, out of the way of the standing player, because the loop sets up the touched
    // state by hand.
    Engine::Object& trigger = Box("Switch", {0.0f, 0.5f, 40.0f}, {2.0f, 1.0f, 0.5f}, true);
    auto& offer = trigger.AddComponent<PlayerSwitch>();
    // One id below the range, one just past the two characters 0 and 1, and one far beyond.
    for (int id : {-1, 2, 40})
    {
        // Each round starts from the second character; otherwise falling back to the first would
        // change nothing visible.
        Hub->SpawnNewPlyer(1);
        ASSERT_EQ(Hub->currentPlayer.Get(), Second.Root);
        // Switch_Player hid the trigger in the round before.
        trigger.SetActive(true);
        offer.playerId = id;
        Hub->triggerPlayer = &offer;
        Hub->PopupOn = true;
        Hub->Switch_Player();
        EXPECT_EQ(Hub->currentPlayer.Get(), Player.Root) << id;
        EXPECT_TRUE(Player.Root->ActiveSelf()) << id;
        EXPECT_FALSE(Second.Root->ActiveSelf()) << id;
        EXPECT_EQ(Control->vzChar.Get(), Player.Character) << id;
        EXPECT_FALSE(Hub->PopupOn) << id;
        EXPECT_FALSE(trigger.ActiveSelf()) << id;
        Hub->SpawnNewPlyer(id);
        EXPECT_EQ(Hub->currentPlayer.Get(), Player.Root) << id;
    }
    // Each id is requested by two routes, six requests in all, but only three warnings with this
    // wording are expected.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Warning, "which is not in the scene"), 3);
}

// The trigger keeps its default settings, which select entry 3, so four popups are needed. Popups
// and pictures are parallel lists: the same index must lead to a popup and to its picture.
TEST_F(Pickups, EnvironmentTriggerOpensItsPopup)
{
    Build(1000);
    Ui->SwitchPanel = Inactive("SwitchPanel");
    for (int i = 0; i < 4; ++i)
    {
        Ui->SwitchPopups.emplace_back(Inactive("Popup"));
        Engine::Object& image = Inactive("Picture");
        image.AddComponent<Engine::UiImage>();
        Ui->PopupPngs.emplace_back(image);
    }
    Engine::Object& trigger = Box("Env", {0.0f, 0.5f, 3.0f}, {2.0f, 1.0f, 0.5f}, true);
    auto& env = trigger.AddComponent<EnvSwitch>();
    // The picture's content is irrelevant; the check below compares which texture object was
    // handed over.
    env.playerSprite = std::make_shared<Engine::Texture>(Engine::Image{});
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Hub->PopupOn; }, 5 * k_second));
    EXPECT_TRUE(Ui->SwitchPanel->ActiveSelf());
    EXPECT_TRUE(Ui->SwitchPopups[3]->ActiveSelf());
    EXPECT_FALSE(Ui->SwitchPopups[0]->ActiveSelf());
    EXPECT_EQ(Ui->PopupPngs[3]->GetComponent<Engine::UiImage>()->Picture, env.playerSprite);
    Ui->SwitchPanelCloseReward();
    EXPECT_FALSE(Hub->PopupOn);
    EXPECT_FALSE(Ui->SwitchPopups[3]->ActiveSelf());
}

// Floors tagged "Floor" reset only with a Failground, once per touch.
TEST_F(Pickups, OnlyFailFloorsResetAndOncePerTouch)
{
    Build(1000);
    Tagged("Plain", {0.0f, 0.5f, 3.0f}, {4.0f, 1.0f, 1.0f}, "Floor");
    Player.Stick(0.0f, 1.0f);
    Frames(3 * k_second);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "PlayerReset"), 0);
    // Shows that the player really passed the box at z 3, so the zero count is not due to never
    // reaching it.
    EXPECT_GT(Where().z, 5.0f);

    Engine::Object& pit = Box("Pit", {0.0f, -0.45f, 20.0f}, {4.0f, 1.0f, 4.0f});
    pit.SetTag("Floor");
    pit.AddComponent<Failground>();
    ASSERT_TRUE(RunUntil([&] { return Log.Count(Engine::LogLevel::Message, "PlayerReset") == 1; }, 10 * k_second));
    Player.Stick(0.0f, 0.0f);
    // Two more seconds without input must add no second reset.
    Frames(2 * k_second);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "PlayerReset"), 1);
}

// Three sprites make three buttons over three frames; closing destroys them; opening again makes
// three new ones.
TEST_F(Pickups, PhonePanelSpawnsOneButtonAFrame)
{
    Build(1000);
    Engine::Object& panel = TheWorld.CreateObject("Phone");
    auto& phone = panel.AddComponent<MobilePanel>();
    phone.playerSprites = {std::make_shared<Engine::Texture>(Engine::Image{}),
                           std::make_shared<Engine::Texture>(Engine::Image{}),
                           std::make_shared<Engine::Texture>(Engine::Image{})};
    phone.btnPar = &TheWorld.CreateObject("Buttons");
    // Plays the part of a prefab: the panel runs it on a new object to turn that into a button
    // with an icon.
    phone.btnPrefeb = [](Engine::Object& a_object)
    {
        auto& button = a_object.AddComponent<VehicalBtn>();
        button.vehicalIcon = a_object.AddComponent<Engine::UiImage>();
    };
    // The first button appears within this call and the next a frame later. The three frames after
    // that are more than the last button needs, so they also show that spawning stops when the
    // sprites run out.
    phone.Open_Player_Panel();
    EXPECT_EQ(phone.listBtns.size(), 1u);
    Frames(1);
    EXPECT_EQ(phone.listBtns.size(), 2u);
    Frames(3);
    ASSERT_EQ(phone.listBtns.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const auto* button = phone.listBtns[static_cast<std::size_t>(i)]->GetComponent<VehicalBtn>();
        // The id is the sprite's index.
        EXPECT_EQ(button->vehicalId, i);
        EXPECT_EQ(button->vehicalIcon->Picture, phone.playerSprites[static_cast<std::size_t>(i)]);
    }
    phone.Btn_Close_PlayerPanel();
    Frames(1);
    EXPECT_TRUE(phone.listBtns.empty());
    EXPECT_EQ(phone.btnPar->GetTransform().ChildCount(), 0);
    phone.Open_Player_Panel();
    Frames(3);
    EXPECT_EQ(phone.listBtns.size(), 3u);
}

// The phone's runner button pays out as a rewarded ad's reward: without a facade it does nothing.
TEST_F(Pickups, PhoneRunnerButtonNeedsTheFacade)
{
    Build(1000);
    Engine::Object& object = TheWorld.CreateObject("Runner");
    auto& button = object.AddComponent<VehicalBtn>();
    button.vehicalId = 1;
    // The facade is gone by the time the button is pressed, so SpawnVehical leaves the player
    // alone. SetData is the reward step, called directly; the single event shows that the press
    // logged none.
    TheWorld.Destroy(Game::AdsCalling::instance->GetObject());
    Frames(1);
    button.SpawnVehical();
    EXPECT_EQ(Hub->currentPlayer.Get(), Player.Root);
    button.SetData();
    EXPECT_EQ(Hub->currentPlayer.Get(), Second.Root);
    EXPECT_EQ(Events("mobile_player_set"), 1);
}

TEST_F(Pickups, ChosenCharacterOutOfRangeFallsBackToTheFirst)
{
    Engine::Object& manager = Inactive("GameManager");
    // The manager is created inactive so that its choice is set before it wakes, and it must be
    // awake before Build, which picks the starting character. There are two characters, so 5 is
    // out of range.
    manager.AddComponent<GameManager>().carToSpawn = 5;
    manager.SetActive(true);
    Build(1000);
    EXPECT_EQ(Hub->currentPlayer.Get(), Player.Root);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Warning, "character 5"), 1);
}
} // namespace
} // namespace HubTesting
