/*
 * Plays the menus by taps and checks what they store, pay and show. The fixtures build on
 * MenuGame: FirstLaunch leaves the consent unanswered, Purchase opens the character screen with a
 * given balance, and Menu opens the main menu past the privacy terms. Stored settings carry state
 * between screens and across Restart, so tests write them before opening the scene that reads
 * them. Pointers such as screen and menu belong to the running scene and are not used after it is
 * gone.
 */
#include "tests/content/menu_game.h"

#include "game/parkour_manager.h"

#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/ui/daily_rewards.h"
#include "game/main_menu.h"
#include "game/mode_selection.h"
#include "game/services/ads_calling.h"

#include <cmath>
#include <functional>
#include <iterator>

namespace Testing
{
namespace
{
struct FirstLaunch : MenuGame
{
    // With this option off, Begin does not store a consent answer, so the card is shown as on a
    // new device.
    FirstLaunch() : MenuGame({.ConsentAnswered = false}) {}
};

// A first launch played by taps alone: consent, privacy, the day's reward, Play, a mode, a
// character, play, and home again.
TEST_F(FirstLaunch, TapsLeadFromTheSplashToPlayAndHomeAgain)
{
    ASSERT_TRUE(runtime->StartIn("Splash"));
    ASSERT_TRUE(WaitFor("Accept")) << "the consent card";
    ASSERT_TRUE(Tap("Accept"));
    ASSERT_TRUE(Reach("MainMenu"));
    // This panel's button has the same name as the consent card's. Reaching MainMenu in between
    // makes sure the second Accept is the one for the terms.
    ASSERT_TRUE(WaitFor("Accept", 1.0f)) << "the privacy terms";
    EXPECT_FALSE(Visible("Play")) << "the menu waits for the terms";
    EXPECT_EQ(settings().GetInt("GraphicSetting", -1), 2);
    EXPECT_EQ(settings().GetInt("CompLvl_", -1), 0);
    ASSERT_TRUE(Tap("Accept"));
    EXPECT_EQ(settings().GetInt("FirstTime", 0), 1);

    ASSERT_TRUE(WaitFor("Claim", 1.0f));
    const int before = Coins();
    ASSERT_TRUE(Tap("Claim"));
    // The button is read by its effect: the coins are compared with the balance just before the
    // tap, not with a fixed total.
    EXPECT_EQ(Coins(), before + 100);
    ASSERT_TRUE(Tap("Close")) << "the prize's panel";
    ASSERT_TRUE(Tap("Close")) << "the daily rewards";
    ASSERT_TRUE(WaitFor("Play", 1.0f));

    ASSERT_TRUE(Tap("Play"));
    ASSERT_TRUE(Reach("ModeSelection"));
    ASSERT_TRUE(WaitFor("Mode0"));
    ASSERT_TRUE(Tap("Mode0"));
    EXPECT_EQ(settings().GetInt("ModeNo_", -1), 0);
    ASSERT_TRUE(Reach("CharacterSelection"));
    ASSERT_TRUE(WaitFor("Play"));
    EXPECT_FALSE(Visible("BuyCoins")) << "the first runner is free";
    EXPECT_FALSE(Shown("Lock")) << "the first card carries no lock";
    ASSERT_TRUE(Tap("Play"));
    ASSERT_TRUE(Reach("GamePlay"));
    EXPECT_EQ(GameManager::Instance->carToSpawn, 0);
    ASSERT_TRUE(ParkourManager::Instance && ParkourManager::Instance->currentPlayer);
    EXPECT_EQ(ParkourManager::Instance->currentPlayer.Get(), ParkourManager::Instance->Players[0].Get());
    EXPECT_TRUE(ParkourManager::Instance->currentPlayer->ActiveInHierarchy());

    ASSERT_TRUE(WaitFor("Start"));
    ASSERT_TRUE(Tap("Start"));
    ASSERT_TRUE(Tap("Pause"));
    ASSERT_TRUE(WaitFor("Home"));
    ASSERT_TRUE(Tap("Home"));
    ASSERT_TRUE(Reach("MainMenu"));
    ASSERT_TRUE(WaitFor("Close", 1.0f)) << "the daily rewards open on every visit";
    EXPECT_FALSE(Visible("Claim")) << "a day has not passed";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

struct Purchase : MenuGame
{
    // Opens the character screen with a_coins in store. FirstTime set to 1 marks the privacy terms
    // as accepted, and everything is stored before Open because the scenes read it on the way.
    void OpenCharacters(int a_coins)
    {
        settings().SetInt("FisrtLaunch", 100);
        settings().SetInt("FirstTime", 1);
        settings().SetInt("Bucks", a_coins);
        Open("CharacterSelection");
        screen = CarSelection::Instance.Get();
        ASSERT_TRUE(screen);
    }
    CarSelection* screen = nullptr;
};

TEST_F(Purchase, APurchaseTakesItsPriceOnceAndSurvivesARestart)
{
    OpenCharacters(2000);
    ASSERT_TRUE(Tap("Character1"));
    EXPECT_FALSE(Visible("Play"));
    ASSERT_TRUE(Tap("BuyCoins"));
    // The price is 1500, so 2000 leaves 500.
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(settings().GetInt("CH1", 0), 1);
    EXPECT_TRUE(Visible("Play"));
    EXPECT_FALSE(Visible("BuyCoins"));
    // The button is hidden by now, so the method is called directly. This shows that the purchase
    // itself refuses an unlocked runner, and not just the missing button.
    screen->BuyWithCoins();
    EXPECT_EQ(Coins(), 500) << "an unlocked runner is not paid for again";

    // Restart destroys the world, so screen points at nothing from here on; the rest of the test
    // uses only buttons and the new GameManager.
    Restart();
    Open("CharacterSelection");
    EXPECT_EQ(Coins(), 500);
    ASSERT_TRUE(Tap("Character1"));
    EXPECT_TRUE(Visible("Play"));
    ASSERT_TRUE(Tap("Play"));
    ASSERT_TRUE(Reach("GamePlay"));
    EXPECT_EQ(GameManager::Instance->carToSpawn, 1);
}

TEST_F(Purchase, TooFewCoinsBuyNothingAndTheTurntableStandsStill)
{
    // One coin short of the price of 1500.
    OpenCharacters(1499);
    const Engine::Object& camera = *world().Find("Main Camera");
    ASSERT_TRUE(Tap("Character1"));
    ASSERT_TRUE(Tap("BuyCoins"));
    EXPECT_EQ(Coins(), 1499);
    EXPECT_FALSE(settings().HasKey("CH1"));
    EXPECT_TRUE(Shown("NotEnoughCoins"));
    // The panel hides the preview while it is open, and the camera must not turn during that time
    // either.
    EXPECT_FALSE(screen->currentPlayer->ActiveInHierarchy());
    const Engine::Vec3 standing = camera.GetTransform().Position();
    Frames(30);
    EXPECT_EQ(camera.GetTransform().Position(), standing);

    ASSERT_TRUE(Tap("Close"));
    EXPECT_TRUE(screen->currentPlayer->ActiveInHierarchy());
    Frames(30); // 20 degrees a second about the preview
    const Engine::Vec3 moved = camera.GetTransform().Position();
    // The height is dropped and the angle taken about the world's origin, so this holds only while
    // the preview stands there. Half a second at 20 degrees a second gives the 10 degrees expected
    // below.
    const float turned = glm::degrees(std::acos(glm::dot(glm::normalize(Engine::Vec3{standing.x, 0, standing.z}),
                                                         glm::normalize(Engine::Vec3{moved.x, 0, moved.z}))));
    EXPECT_NEAR(turned, 10.0f, 0.5f);

    settings().SetInt("Bucks", 1500);
    ASSERT_TRUE(Tap("BuyCoins"));
    EXPECT_EQ(Coins(), 0) << "a balance equal to the price buys";
    EXPECT_EQ(settings().GetInt("CH1", 0), 1);
}

TEST_F(Purchase, AnAdThatPaysUnlocksAndOneClosedEarlyDoesNot)
{
    OpenCharacters(0);
    ASSERT_TRUE(Tap("Character2"));
    ASSERT_TRUE(Tap("BuyAd"));
    ASSERT_TRUE(WaitFor("Reward", 2.0f));
    ASSERT_TRUE(ui->TapButton("Close")) << "the ad's own close";
    // Gives the ad's ending a few frames to reach the screen before the lock is checked; without
    // them the check could pass too early.
    Frames(5);
    EXPECT_FALSE(settings().HasKey("CH2"));
    EXPECT_FALSE(Visible("Play"));

    ASSERT_TRUE(Tap("BuyAd"));
    ASSERT_TRUE(WaitFor("Reward", 2.0f));
    ASSERT_TRUE(Tap("Reward"));
    Frames(5);
    EXPECT_EQ(settings().GetInt("CH2", 0), 1);
    EXPECT_TRUE(Visible("Play"));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(Purchase, EmotesPlayOnThePreviewAndTheLaterOnesAskForAnAdFirst)
{
    OpenCharacters(0);
    // AdRequests counts messages in the log, so the ad facade's debug switch is turned on before
    // the first emote.
    Game::AdsCalling::instance->allowDebug = true;
    const Engine::Animator* animator = screen->PlayerAnim.Get();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The log keeps growing through the loop, so each pass compares with its own starting
        // count.
        const int before = AdRequests("Show Interstitial");
        ASSERT_TRUE(Tap("Emote" + std::to_string(i)));
        EXPECT_EQ(animator->CurrentStateName(), screen->EmoteNames[static_cast<std::size_t>(i)]);
        // Emotes 0 and 1 are free of ads; 2 and 3 each ask for exactly one.
        EXPECT_EQ(AdRequests("Show Interstitial") - before, i > 1 ? 1 : 0);
        // 210 frames, by which time the emote must have ended, so the next pass starts from Idle
        // again.
        Seconds(3.5f);
        EXPECT_EQ(animator->CurrentStateName(), "Idle") << "each emote goes back to standing";
    }
}

// Stored values the screens cannot use are taken as the defaults.
TEST_F(Purchase, StoredIndicesOutOfRangeFallBackToTheDefaults)
{
    // Both are stored before the splash, since the graphics value is read in the main menu and the
    // character only two scenes later.
    settings().SetInt("GraphicSetting", 7);
    settings().SetInt("CurrentActiveCH", 9);
    OpenCharacters(0);
    EXPECT_EQ(screen->currentPlayerIndex, 0);
    EXPECT_TRUE(Visible("Play"));
    EXPECT_TRUE(log.Contains("Player Selection Start Run"));
    EXPECT_EQ(settings().GetInt("GraphicSetting", -1), 2) << "the menu on the way stored the default";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "out of range"), 1);
}

// The first runner shown is the stored one, with the buttons its own lock calls for; afterwards
// each card carries its own runner's lock and price whichever runner is shown, and only the shown
// card its tick and selection.
TEST_F(Purchase, TheMarksFollowEachRunnersOwnLock)
{
    settings().SetInt("CurrentActiveCH", 2);
    OpenCharacters(2000);
    EXPECT_EQ(screen->currentPlayerIndex, 2);
    EXPECT_FALSE(Visible("Play")) << "a locked runner is not played";
    EXPECT_TRUE(Visible("BuyCoins"));
    EXPECT_EQ(screen->priceText->Value, "3000$");

    ASSERT_TRUE(Tap("Character1"));
    ASSERT_TRUE(Tap("BuyCoins"));
    ASSERT_TRUE(Tap("Character2"));
    struct Card
    {
        bool Locked;
        bool Chosen;
    };
    // Runner 0 is free, 1 has just been bought, 2 is locked but shown, and 3 is locked and not
    // shown. The row for 1 proves that buying one runner and then showing another does not move
    // the lock.
    const Card cards[] = {{false, false}, {false, false}, {true, true}, {true, false}};
    for (std::size_t i = 0; i < std::size(cards); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen->LockPngs[i]->ActiveSelf(), cards[i].Locked);
        // This image goes with the lock: it is on while the runner is still to be bought.
        EXPECT_EQ(screen->AvailablePngs[i]->ActiveSelf(), cards[i].Locked);
        EXPECT_EQ(screen->TickPngs[i]->ActiveSelf(), cards[i].Chosen);
        EXPECT_EQ(screen->SelectedPngs[i]->ActiveSelf(), cards[i].Chosen);
    }
}

// On its own the turntable turns 20 degrees a second; while the pointer is held it follows the
// drag at half a degree per unit of "Mouse X"; the frame it is let go it turns on its own again.
// (The input shows one edge of a pointer a frame, so a tap is down one frame and up the next.)
TEST_F(Purchase, TheTurntableTurnsOnItsOwnAndFollowsADrag)
{
    OpenCharacters(0);
    // Pointer positions are fractions of the screen, and this width turns them into the pixels a
    // drag is measured in.
    input->SetScreenSize(1280, 720);
    const Engine::Transform& camera = world().Find("Main Camera")->GetTransform();
    const Engine::Vec3 pivot = screen->GetTransform().Position();
    // The camera's bearing around the turntable in degrees, from +z towards +x, within -180 to
    // 180.
    auto yaw = [&]
    {
        const Engine::Vec3 offset = camera.Position() - pivot;
        return glm::degrees(std::atan2(offset.x, offset.z));
    };
    const Engine::Vec2 at{0.5f, 0.5f};
    const Engine::Vec2 step{100.0f / 1280.0f, 0.0f}; // 10 units of "Mouse X"
    constexpr float k_ownFrame = 20.0f / 60.0f;      // degrees a frame on its own
    struct Case
    {
        const char* Name;
        std::function<void()> Play;
        float Degrees;
    };
    // The cases run one after another on the same turntable, each from where the last one left it,
    // so only the difference in yaw is compared.
    const Case cases[] = {
        {"standing", [&] { Frames(6); }, 6 * k_ownFrame},
        {"a tap",
         [&]
         {
             // Both edges arrive before the first frame, yet the press takes that frame and the
             // release the next. The turntable is held for one of the six frames and turns by
             // itself for five.
             input->PointerDown(1, at);
             input->PointerUp(1, at);
             Frames(6);
         },
         5 * k_ownFrame},
        {"dragged for three frames, then let go",
         [&]
         {
             input->PointerDown(1, at);
             // The press gets a frame of its own without movement, which adds no degrees. Each of
             // the three moves that follow adds 10 units, or 5 degrees.
             Frames(1);
             for (int k = 1; k <= 3; ++k)
             {
                 input->PointerMove(1, at + step * static_cast<float>(k));
                 Frames(1);
             }
             // Released where the last move ended, so the release adds no drag. The sum is 15
             // degrees from the drag and 1 from three frames of turning alone.
             input->PointerUp(1, at + step * 3.0f);
             Frames(3);
         },
         3 * 5.0f + 3 * k_ownFrame},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        const float before = yaw();
        row.Play();
        // The remainder brings a step across the ends of the range back to a small angle: from 179
        // to -179 the difference is -358, which becomes 2.
        EXPECT_NEAR(std::remainder(yaw() - before, 360.0f), row.Degrees, 0.01f);
        EXPECT_FALSE(world().FindObjectOfType<CameraRotate>()->isDragging);
    }
}

TEST_F(MenuGame, TheModeDecidesTheGameplaySceneAndAVisitAloneLeavesModeOne)
{
    settings().SetInt("FirstTime", 1);
    Open("ModeSelection");
    // No mode has been tapped yet; opening the scene is enough to store 1.
    EXPECT_EQ(settings().GetInt("ModeNo_", -1), 1);
    ASSERT_TRUE(WaitFor("Back"));
    ASSERT_TRUE(Tap("Back"));
    ASSERT_TRUE(Reach("MainMenu"));
    EXPECT_EQ(settings().GetInt("ModeNo_", -1), 1);

    GameManager::Instance->LoadScene("ModeSelection");
    ASSERT_TRUE(Reach("ModeSelection"));
    ASSERT_TRUE(WaitFor("Mode1"));
    ASSERT_TRUE(Tap("Mode1"));
    ASSERT_TRUE(Reach("CharacterSelection"));
    ASSERT_TRUE(WaitFor("Play"));
    ASSERT_TRUE(Tap("Play"));
    // Mode 1 leads here, where mode 0 leads to GamePlay.
    EXPECT_TRUE(Reach("SecoundMode"));
}
} // namespace
} // namespace Testing

namespace Testing
{
namespace
{
struct Menu : MenuGame
{
    // Opens the main menu with the privacy terms already accepted. The daily rewards are still in
    // front afterwards, so tests that need the menu itself call ToMenu next.
    void OpenMenu()
    {
        settings().SetInt("FirstTime", 1);
        Open("MainMenu");
        menu = MainMenu::Instance.Get();
        ASSERT_TRUE(menu);
        Game::AdsCalling::instance->allowDebug = true;
    }
    // Closes what the daily rewards show until the menu is there.
    void ToMenu()
    {
        // There may be one panel or two to close. A tap that fails ends the helper, so the loop
        // does not spin on a Close that cannot be pressed.
        while (!Visible("Play") && Visible("Close"))
            ASSERT_TRUE(Tap("Close"));
        ASSERT_TRUE(WaitFor("Play", 1.0f));
    }
    // True while the offer is still locked, so a marker that goes off means the offer is open.
    bool Marker(int a_offer) { return menu->RewardBtns[static_cast<std::size_t>(a_offer)]->ActiveSelf(); }
    // Watches an offer's ad to its paying end. The two frames at the end let the payment arrive
    // before the caller reads the coins.
    void WatchAndPay(const std::string& a_offer)
    {
        ASSERT_TRUE(Tap(a_offer));
        ASSERT_TRUE(WaitFor("Reward", 1.0f));
        ASSERT_TRUE(Tap("Reward"));
        Frames(2);
    }
    MainMenu* menu = nullptr;
};

// Four offers, each opened by the one before it; after the last the ladder starts over.
TEST_F(Menu, StoreOffersPayTheirCoinsAndOpenOneAfterAnother)
{
    OpenMenu();
    ToMenu();
    ASSERT_TRUE(Tap("Store"));
    EXPECT_FALSE(Marker(0));
    EXPECT_TRUE(Marker(1) && Marker(2) && Marker(3));
    const int start = Coins();
    const char* offers[] = {"Watch0", "Watch1", "Watch2"};
    for (int i = 0; i < 3; ++i)
    {
        WatchAndPay(offers[i]);
        EXPECT_FALSE(Marker(i + 1)) << i;
    }
    EXPECT_EQ(Coins() - start, 500 + 1000 + 2000);
    // The last offer stands outside the loop because there is no marker after it to check; it
    // brings the total to 8500 and locks the ladder again.
    WatchAndPay("Watch3");
    EXPECT_EQ(Coins() - start, 500 + 1000 + 2000 + 5000);
    EXPECT_FALSE(Marker(0));
    EXPECT_TRUE(Marker(1) && Marker(2) && Marker(3)) << "the ladder starts over";
    EXPECT_EQ(MainMenu::RewardCounter, 0);
}

TEST_F(Menu, AStoreOfferAsksForOneAdAtATimeAndIsOpenAgainOnceItEndsUnpaid)
{
    OpenMenu();
    ToMenu();
    ASSERT_TRUE(Tap("Store"));
    ASSERT_TRUE(Tap("Watch0"));
    // The second tap comes while the first request is still running and must be swallowed without
    // another request.
    ASSERT_TRUE(Tap("Watch0"));
    EXPECT_EQ(AdRequests("Show Rewarded"), 1);
    ASSERT_TRUE(WaitFor("Reward", 1.0f));
    const int coins = Coins();
    // The store panel has a Close as well. TapTop takes the last one in layout order, which is the
    // ad's card lying over it.
    ASSERT_TRUE(TapTop("Close")) << "the ad, closed before it pays";
    Frames(2);
    EXPECT_EQ(Coins(), coins);
    // The offer must be released when the ad ends unpaid, or the second attempt below would be
    // swallowed like the double tap.
    EXPECT_TRUE(menu->canSeeAd);
    WatchAndPay("Watch0");
    EXPECT_EQ(AdRequests("Show Rewarded"), 2);
    EXPECT_EQ(Coins(), coins + 500);
}

TEST_F(Menu, TheDailyRewardPaysOnceADayAndItsDoubleOnce)
{
    OpenMenu();
    ASSERT_TRUE(WaitFor("Claim", 1.0f));
    EXPECT_FALSE(Visible("Play"));
    const int start = Coins();
    ASSERT_TRUE(Tap("Claim"));
    EXPECT_EQ(Coins(), start + 100);
    EXPECT_FALSE(Shown("RewardReady"));
    ASSERT_TRUE(Tap("Double"));
    ASSERT_TRUE(WaitFor("Reward", 1.0f));
    ASSERT_TRUE(Tap("Reward"));
    Frames(2);
    // The day's 100 has been paid twice: once by Claim and once by the ad.
    EXPECT_EQ(Coins(), start + 200);
    EXPECT_TRUE(Shown("DoublePanel"));
    // The panel stays open but its button is gone, so the prize cannot be doubled a second time.
    EXPECT_FALSE(Visible("Double"));
    ToMenu();
    EXPECT_EQ(settings().GetInt(Engine::DailyRewardsPanel::k_lastRewardKey, 0), 1);

    // One second short of a full day after the claim: nothing is ready, and opening the panel by
    // hand offers no claim either.
    world().Time().SetDateOffset(24h - 1s);
    Frames(2);
    EXPECT_FALSE(Shown("RewardReady"));
    ASSERT_TRUE(Tap("DailyReward"));
    EXPECT_FALSE(Visible("Claim"));
    ToMenu();

    // Exactly 24 hours is enough. The two frames let the menu notice the new date before the
    // marker is read.
    world().Time().SetDateOffset(24h);
    Frames(2);
    EXPECT_TRUE(Shown("RewardReady")) << "the button says a reward is waiting";
    ASSERT_TRUE(Tap("DailyReward"));
    EXPECT_TRUE(Visible("Claim"));
    ASSERT_TRUE(Tap("Claim"));
    // The second day pays 200, on top of the 200 from the first day and its double.
    EXPECT_EQ(Coins(), start + 200 + 200) << "the second day";
}

TEST_F(Menu, TheBackKeyOpensTheExitPanelOnlyOverTheMenu)
{
    OpenMenu();
    // One full press of the key, down for a frame and up for a frame, so that the next call counts
    // as a new press.
    auto back = [this]
    {
        input->SetKey(Engine::KeyCode::Escape, true);
        Frames(1);
        input->SetKey(Engine::KeyCode::Escape, false);
        Frames(1);
    };
    back();
    EXPECT_FALSE(Shown("ExitPanel")) << "under the daily rewards the menu is not shown yet";
    ToMenu();
    back();
    EXPECT_TRUE(Shown("ExitPanel"));
    ASSERT_TRUE(Tap("Close"));
    EXPECT_FALSE(Shown("ExitPanel"));
    ASSERT_TRUE(Tap("Exit"));
    ASSERT_TRUE(Tap("ExitGame"));
    EXPECT_TRUE(runtime->QuitRequested());
}

TEST_F(Menu, TheProfileKeepsANameAndAnAgeButNoEmptyEdit)
{
    OpenMenu();
    ToMenu();
    ASSERT_TRUE(Tap("Profile"));
    EXPECT_EQ(menu->PlayerName->Value, "Enter Your Name");
    Engine::InputField& name = *world().Find("NameInput")->GetComponent<Engine::InputField>();
    Engine::InputField& age = *world().Find("AgeInput")->GetComponent<Engine::InputField>();
    // The age field drops what is not a digit, so 12a3 is stored as 123, while the name is stored
    // as typed.
    for (auto [field, text] : {std::pair{&name, "Rin"}, {&age, "12a3"}})
    {
        field->Focus();
        // Typing alone is not the end of it: the value is checked after EndEdit, the step that
        // finishes an edit.
        field->Type(text);
        field->EndEdit();
    }
    EXPECT_EQ(settings().GetString("PlayerName"), "Rin");
    EXPECT_EQ(settings().GetString("PlayerAge"), "123");
    EXPECT_EQ(menu->PlayerNameDeafultText->Value, "Rin");
    name.Focus();
    name.SetValue("");
    name.EndEdit();
    EXPECT_EQ(settings().GetString("PlayerName"), "Rin") << "an empty edit stores nothing";
    ASSERT_TRUE(Tap("Close"));
    // The fallback "none" tells a stored empty name from a missing one. Ending an empty edit kept
    // Rin, but Close writes the field as it stands, and the label returns to its prompt.
    EXPECT_EQ(settings().GetString("PlayerName", "none"), "") << "closing stores what the field holds";
    EXPECT_EQ(menu->PlayerNameDeafultText->Value, "Enter Your Name");
}

TEST_F(Menu, SettingsKeepTheVolumesAndTheGraphicsChoice)
{
    OpenMenu();
    ToMenu();
    ASSERT_TRUE(Tap("Settings"));
    ASSERT_TRUE(Tap("Low"));
    EXPECT_EQ(settings().GetInt("GraphicSetting", -1), 0);
    EXPECT_TRUE(Shown("HighlightLow"));
    EXPECT_FALSE(Shown("HighlightHigh"));
    menu->MusicSlider->SetValue(0.25f);
    menu->SoundSlider->SetValue(0.5f);
    // Read before Close is tapped: moving a slider stores its value at once.
    EXPECT_FLOAT_EQ(settings().GetFloat("BGM", -1.0f), 0.25f);
    EXPECT_FLOAT_EQ(settings().GetFloat("Sound", -1.0f), 0.5f);
    ASSERT_TRUE(Tap("Close"));

    // The menu pointer belongs to the world that ends here, so the checks after it go through
    // MainMenu::Instance.
    Restart();
    Open("MainMenu");
    EXPECT_FLOAT_EQ(MainMenu::Instance->MusicSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(MainMenu::Instance->SoundSlider->Value(), 0.5f);
    // The settings panel is closed now, so Shown would be false for both highlights. Find is asked
    // to include hidden objects, and ActiveSelf reads each highlight's own state.
    EXPECT_TRUE(world().Find("HighlightLow", true)->ActiveSelf());
    EXPECT_FALSE(world().Find("HighlightHigh", true)->ActiveSelf());
    EXPECT_EQ(settings().GetInt("CompLvl_", -1), 0);
}
} // namespace
} // namespace Testing
