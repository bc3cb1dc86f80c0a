/*
 * Walks through the game's screens by taps and checks the layout of the buttons on them. Walk
 * drives the whole route in one run, from the splash through the menu, its panels and the
 * character cards to play and back, and hands Check the names expected on the screen in front.
 * Each step depends on the one before it, so the taps cannot be reordered freely. The two tests
 * differ only in width, which must be set before Walk starts.
 */
#include "tests/content/menu_game.h"

#include "engine/ui/controls.h"

#include <fmt/format.h>

namespace Testing
{
namespace
{
// Every screen a player meets, at a phone's two shapes: each button of the screen in front lies
// on the screen, clear of the others, and a finger on its middle presses that very button.
struct Layouts : MenuGame
{
    // Checks the named controls of the screen in front. An ASSERT that fails here leaves only
    // Check, so Walk goes on to its next step.
    void Check(const std::string& a_screen, const std::vector<std::string>& a_buttons)
    {
        SCOPED_TRACE(fmt::format("{} at {}x{}", a_screen, width, 1080));
        // Rectangles are read below without a frame being run in between, so the layout is brought
        // up to date first.
        ui->Layout();
        std::vector<Engine::ScreenRect> rects;
        for (const std::string& name : a_buttons)
        {
            SCOPED_TRACE(name);
            const Engine::Object* object = world().Find(name);
            // Selectable rather than Button, because the lists also name sliders and input fields.
            const Engine::Widget* button = object ? object->GetComponent<Engine::Selectable>() : nullptr;
            ASSERT_TRUE(button) << "no such button is shown";
            const Engine::ScreenRect& rect = button->Rect();
            EXPECT_GE(rect.X, 0.0f);
            EXPECT_GE(rect.Y, 0.0f);
            EXPECT_LE(rect.X + rect.Width, width);
            EXPECT_LE(rect.Y + rect.Height, 1080.0f);
            EXPECT_GE(std::min(rect.Width, rect.Height), 90.0f) << "big enough for a thumb";
            const Engine::Vec2 middle{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
            // Asks the UI what a press at the middle would reach, which catches a panel or an
            // image lying over a control whose own rectangle is fine.
            EXPECT_EQ(ui->HandlerAt(middle), button) << "covered by something else";
            for (std::size_t i = 0; i < rects.size(); ++i)
            {
                const Engine::ScreenRect& other = rects[i];
                // Two rectangles are apart if a gap separates them on either axis. Touching edges
                // count as apart: one from x 0 to 100 and another starting at 100 pass.
                const bool apart = rect.X >= other.X + other.Width || other.X >= rect.X + rect.Width ||
                                   rect.Y >= other.Y + other.Height || other.Y >= rect.Y + rect.Height;
                EXPECT_TRUE(apart) << "overlaps " << a_buttons[i];
            }
            rects.push_back(rect);
        }
    }

    void Walk()
    {
        ui->SetScreenSize({width, 1080.0f});
        // These are stored before the splash so that the screens find them when they start.
        // FirstTime stays unset, which is why the privacy terms come up first.
        settings().SetInt("FisrtLaunch", 100);
        settings().SetInt("Bucks", 0);
        ASSERT_TRUE(runtime->StartIn("Splash"));
        ASSERT_TRUE(Reach("MainMenu"));
        Check("privacy", {"PrivacyPolicy", "Accept"});
        ASSERT_TRUE(Tap("Accept"));
        ASSERT_TRUE(WaitFor("Claim", 1.0f));
        Check("daily rewards", {"Claim", "Close"});
        ASSERT_TRUE(Tap("Claim"));
        Check("daily reward", {"Double", "Close"});
        // The first Close shuts the prize's panel and the second the daily rewards beneath it;
        // only then is the menu in front.
        ASSERT_TRUE(Tap("Close"));
        ASSERT_TRUE(Tap("Close"));
        ASSERT_TRUE(WaitFor("Play", 1.0f));
        Check("main menu", {"Profile", "Settings", "Play", "FreeCoins", "DailyReward", "Wheel", "Store", "Rate",
                            "MoreGames", "Exit"});
        const std::pair<const char*, std::vector<std::string>> panels[] = {
            {"Settings", {"MusicSlider", "SoundSlider", "Low", "Medium", "High", "Close"}},
            {"Profile", {"NameInput", "AgeInput", "Close"}},
            {"Store", {"Watch0", "Close"}},
            {"FreeCoins", {"WatchVideo", "Close"}},
            {"Exit", {"ExitGame", "Close"}},
        };
        for (const auto& [opener, buttons] : panels)
        {
            ASSERT_TRUE(Tap(opener));
            Check(opener, buttons);
            ASSERT_TRUE(Tap("Close"));
            ASSERT_TRUE(WaitFor("Play", 1.0f));
        }

        ASSERT_TRUE(Tap("Play"));
        ASSERT_TRUE(Reach("ModeSelection"));
        Check("modes", {"Back", "Mode0", "Mode1"});
        ASSERT_TRUE(Tap("Mode0"));
        ASSERT_TRUE(Reach("CharacterSelection"));
        const std::vector<std::string> around = {"Back",   "Character0", "Character1", "Character2", "Character3",
                                                 "Emote0", "Emote1",     "Emote2",     "Emote3"};
        // The cards and emotes stay in place for every character, and only the buttons for playing
        // or buying change, so each check adds its own to a fresh copy.
        std::vector<std::string> shown = around;
        shown.push_back("Play");
        Check("characters", shown);
        ASSERT_TRUE(Tap("Character3"));
        shown = around;
        shown.insert(shown.end(), {"BuyCoins", "BuyAd"});
        Check("a locked character", shown);
        // The balance was set to 0 and has only the day's prize since, too little for this
        // character, so the tap brings up the panel for missing coins.
        ASSERT_TRUE(Tap("BuyCoins"));
        Check("not enough coins", {"Close"});
        ASSERT_TRUE(Tap("Close"));
        ASSERT_TRUE(Tap("Character0"));
        ASSERT_TRUE(Tap("Play"));
        ASSERT_TRUE(Reach("GamePlay"));
        ASSERT_TRUE(WaitFor("Start"));
        ASSERT_TRUE(Tap("Start"));
        ASSERT_TRUE(Tap("Pause"));
        ASSERT_TRUE(WaitFor("Home"));
        ASSERT_TRUE(Tap("Home"));
        ASSERT_TRUE(Reach("MainMenu"));
        // The daily rewards open again on each return to the menu and would cover the wheel's
        // button.
        ASSERT_TRUE(Tap("Close"));
        ASSERT_TRUE(WaitFor("Wheel", 1.0f));
        ASSERT_TRUE(Tap("Wheel"));
        ASSERT_TRUE(Reach("FortuneWheel"));
        Check("fortune wheel", {"BackButton", "SpinButton"});
        // The log is captured for the whole test, so an error on any screen along the way fails
        // here.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    }

    float width = 1920.0f;
};

TEST_F(Layouts, EveryScreenIsPlayableAtSixteenByNine) { Walk(); }

TEST_F(Layouts, EveryScreenIsPlayableAtTwentyByNine)
{
    // 2400 by 1080 is 20:9; the default of 1920 is 16:9.
    width = 2400.0f;
    Walk();
}
} // namespace
} // namespace Testing
