/*
 * Tests the coin balance and the single-instance objects around it through scene loads and
 * restarts. Tests start a scene, step a frame so that start-up can write its defaults, and compare
 * the settings with what the wallet returns. The balance lives in the stored "Bucks" value, not in
 * the wallet object, so a test can change it through the settings and the wallet sees it. Loading
 * a second scene with the same objects shows that the first ones stay and the copies go.
 */
#include "game_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/graphics.h"
#include "game/economy.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"

#include <climits>

namespace GameTesting
{
namespace
{
using Wd::Orrindale::Economy;

// The objects of a first scene that live through the run.
void KeptObjects(Engine::World& a_world)
{
    Add<GameManager>(a_world, "GameManager");
    Add<Economy>(a_world, "Economy");
    Add<Wd::Orrindale::GamePlaySoundManager>(a_world, "SoundManager");
}

class Wallet : public GameTest
{
protected:
    // Only registers the scene. Each test starts the one it needs, and the label test starts
    // without a wallet.
    Wallet() { AddScene("Boot", 0, KeptObjects); }
};

TEST_F(Wallet, FirstLaunchGivesTheStartingBalanceAndLaterLaunchesKeepWhatWasEarned)
{
    ASSERT_TRUE(runtime->StartIn("Boot"));
    Frames(1);
    EXPECT_EQ(settings().GetInt("Bucks"), 150);
    EXPECT_EQ(settings().GetInt("FisrtLaunch"), 100);
    EXPECT_EQ(settings().GetInt("RoomUnlocked"), 0);
    EXPECT_EQ(settings().GetInt("loadInterstitialAD"), 5);
    EXPECT_EQ(world().Time().TargetFrameRate(), 60);
    EXPECT_EQ(world().Time().SleepTimeout(), Engine::Clock::k_neverSleep);

    EXPECT_EQ(Economy::instance->AddCoins(50), 200);
    // These values differ from what start-up writes, so the second launch shows which keys it
    // overwrites: loadInterstitialAD returns to 5, while RoomUnlocked stays at 3.
    settings().SetInt("loadInterstitialAD", 0);
    settings().SetInt("RoomUnlocked", 3);
    settings().SetInt("BgCounter", 4);
    settings().SetInt("PreviousNumber", 2);
    Frames(1);

    Restart();
    // Without a settings file behind them, the reads below could not show that anything survived
    // the restart.
    ASSERT_TRUE(settings().Persistent());
    EXPECT_EQ(settings().GetInt("Bucks"), 200) << "the balance is read back from the file";
    // Read before the next StartIn, so this shows what quitting left behind and not what a launch
    // writes.
    EXPECT_FALSE(settings().HasKey("BgCounter")) << "deleted when the app quit";
    EXPECT_FALSE(settings().HasKey("PreviousNumber"));
    EXPECT_EQ(settings().GetInt("BgCounterReset"), 1);

    ASSERT_TRUE(runtime->StartIn("Boot"));
    Frames(1);
    EXPECT_EQ(Economy::instance->GetCoins(), 200) << "a later launch gives nothing again";
    EXPECT_EQ(settings().GetInt("RoomUnlocked"), 3);
    EXPECT_EQ(settings().GetInt("loadInterstitialAD"), 5) << "written at every start";
}

TEST_F(Wallet, TheBalanceStopsAtTheEndsOfItsRangeRatherThanWrapping)
{
    ASSERT_TRUE(runtime->StartIn("Boot"));
    struct Case
    {
        bool Stored;
        int Balance;
        bool Add;
        int Amount;
        int Expected;
    };
    // Sums past either end stop there: INT_MAX - 10 plus 50 gives INT_MAX. Amounts of INT_MIN
    // matter because its negation does not fit in an int, so a subtraction cannot simply negate
    // and add: 0 minus INT_MIN is one above INT_MAX and stops at INT_MAX. The last row, -1 minus
    // INT_MAX, lands exactly on INT_MIN.
    const Case cases[] = {
        {false, 0, true, 50, 50},     // nothing stored reads as 0
        {true, 150, false, 200, -50}, // no lower bound: the buyer compares first
        {true, INT_MAX - 10, true, 50, INT_MAX},
        {true, INT_MIN + 5, false, 10, INT_MIN},
        {true, 100, true, INT_MIN, INT_MIN + 100},
        {true, 0, false, INT_MIN, INT_MAX},
        {true, -1, false, INT_MAX, INT_MIN},
    };
    for (const Case& c : cases)
    {
        // Start-up has already stored 150, so the case with nothing stored must delete the key.
        if (c.Stored)
            settings().SetInt("Bucks", c.Balance);
        else
            settings().DeleteKey("Bucks");
        Economy& wallet = *Economy::instance;
        EXPECT_EQ(wallet.GetCoins(), c.Balance);
        const int result = c.Add ? wallet.AddCoins(c.Amount) : wallet.SubCoins(c.Amount);
        EXPECT_EQ(result, c.Expected) << c.Balance << (c.Add ? " + " : " - ") << c.Amount;
        // The returned balance and the stored one must agree, also when the result was cut off at
        // a limit.
        EXPECT_EQ(settings().GetInt("Bucks"), c.Expected);
    }
}

TEST_F(Wallet, KeptSingleInstancesOutliveScenesAndLaterCopiesRemoveThemselves)
{
    AddScene("Again", 1, KeptObjects);
    ASSERT_TRUE(runtime->StartIn("Boot"));
    Frames(1);
    GameManager* manager = GameManager::Instance.Get();
    Economy* wallet = Economy::instance.Get();
    auto* sounds = Wd::Orrindale::GamePlaySoundManager::instance.Get();
    ASSERT_TRUE(manager && wallet && sounds);
    // Marks the first manager, so the check at the end shows that its state survived along with
    // its address.
    manager->carToSpawn = 3;

    // The second pass loads the scene that is already active, so copies also appear on a reload.
    for (int load = 0; load < 2; ++load)
    {
        world().LoadScene("Again");
        Frames(2);
        EXPECT_EQ(ActiveScene(), "Again");
        EXPECT_EQ(GameManager::Instance.Get(), manager);
        EXPECT_EQ(Economy::instance.Get(), wallet);
        EXPECT_EQ(Wd::Orrindale::GamePlaySoundManager::instance.Get(), sounds);
        EXPECT_EQ(world().FindObjectsOfType<GameManager>().size(), 1u);
        EXPECT_EQ(world().FindObjectsOfType<Economy>().size(), 1u);
        EXPECT_EQ(world().FindObjectsOfType<Wd::Orrindale::GamePlaySoundManager>().size(), 1u);
    }
    EXPECT_EQ(manager->carToSpawn, 3) << "the survivor keeps what it carries";
    EXPECT_EQ(settings().GetInt("Bucks"), 150) << "a copy's start writes nothing";
}

TEST_F(Wallet, TheCoinLabelShowsTheBalanceOnlyWhileAWalletExists)
{
    AddScene("Label", 1,
             [](Engine::World& a_world)
             {
                 Engine::Object& object = a_world.CreateObject("CoinLabel");
                 // The dash stands until the label is written, so it shows that nothing touched
                 // the text while there was no wallet.
                 object.AddComponent<Engine::Text>().Value = "-";
                 object.AddComponent<Wd::Orrindale::Coins>();
             });
    ASSERT_TRUE(runtime->StartIn("Label"));
    Frames(2);
    const Engine::Text& text = *world().Find("CoinLabel")->GetComponent<Engine::Text>();
    EXPECT_EQ(text.Value, "-");

    Add<Economy>(world(), "Economy");
    // Written straight to the settings, so the label can show 1234 only by following the stored
    // balance.
    settings().SetInt("Bucks", 1234);
    Frames(1);
    EXPECT_EQ(text.Value, "1234");
}

} // namespace
} // namespace GameTesting
