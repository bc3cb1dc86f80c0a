/*
 * Starts the menu screens with empty lists and presses their buttons, checking that a missing
 * entry is reported or ignored while valid choices are still stored.
 */
#include "game_fixture.h"

#include "game/main_menu.h"
#include "game/mode_selection.h"

namespace GameTesting
{
namespace
{
// The screens built bare, with the lists that scene data could leave empty.
struct BareScreens : GameTest
{
    BareScreens()
    {
        AddScene("Bare", 1,
                 [](Engine::World& a_world)
                 {
                     Add<MainMenu>(a_world, "Menu");
                     Add<CarSelection>(a_world, "Turntable");
                     ModeSelection& modes = Add<ModeSelection>(a_world, "Modes");
                     modes.btnGlow = {a_world.CreateObject("Glow0"), a_world.CreateObject("Glow1")};
                 });
        // A constructor cannot use a fatal assertion, because those return from the function, so a
        // failed start is recorded and the test goes on.
        EXPECT_TRUE(runtime->StartIn("Bare"));
        // The start-up errors that the tests count are logged by the end of this frame.
        Frames(1);
    }
};

TEST_F(BareScreens, EmptyListsAreReportedAndNeverIndexed)
{
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no offer markers"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, CarSelection::k_startError), 1);
    // The absence of this message shows that the start stopped at the empty list.
    EXPECT_FALSE(log.Contains("Player Selection Start Run"));

    CarSelection& screen = *CarSelection::Instance;
    screen.CharacterPress(0);
    screen.EmotePress(2);
    screen.BuyWithCoins();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no character 0"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no emote 2"), 1);
    EXPECT_FALSE(screen.currentPlayer);

    MainMenu& menu = *MainMenu::Instance;
    menu.onGraphicPress(3);
    // Press 3 stores nothing, so the value from the start remains.
    EXPECT_EQ(settings().GetInt(MainMenu::k_graphicKey, -1), 2) << "the start stored the default";
    ModeSelection& modes = *world().FindObjectOfType<ModeSelection>();
    // Mode 5 lies beyond the two glow objects: the choice is stored, and both glows end up off.
    modes.Btn_ModeSelection(5);
    EXPECT_EQ(settings().GetInt(ModeSelection::k_modeKey, -1), 5);
    EXPECT_FALSE(world().Find("Glow0", true)->ActiveSelf());
    EXPECT_FALSE(world().Find("Glow1", true)->ActiveSelf());
}

// With no ad facade to ask, the request ends at once without paying, and the offer is open again.
TEST_F(BareScreens, AStoreOfferWithNoAdToAskForStaysOpen)
{
    MainMenu& menu = *MainMenu::Instance;
    menu.VideoPressStore(500);
    // The offer can be pressed again and keeps its amount, while the balance stays at 0 because
    // nothing was paid.
    EXPECT_TRUE(menu.canSeeAd);
    EXPECT_EQ(menu.RewardAmount, 500);
    EXPECT_EQ(settings().GetInt("Bucks", 0), 0);
}
} // namespace
} // namespace GameTesting
