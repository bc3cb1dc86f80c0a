/*
 * Runs the splash and loading scenes offscreen and checks them in two ways: by the colours at
 * chosen points of a rendered picture, and by the state of the scenes and their global objects.
 * Both tests start in scene 0, stop halfway through a timed bar to take the picture, then run past
 * its end to see which scene opens.
 */
#include "tests/content/offscreen_game.h"

#include "game/economy.h"
#include "game/game_manager.h"
#include "game/loading_screen.h"
#include "game/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Testing
{
namespace
{
constexpr int k_width = 1280;
constexpr int k_height = 720;
const Rgb8 k_night{0x14, 0x21, 0x3d};
const Rgb8 k_accent{0xfc, 0xa3, 0x11};

class Screens : public ::testing::Test, public OffscreenGame
{
protected:
    Screens() : OffscreenGame(k_width, k_height) {}
};

TEST_F(Screens, TheSplashFillsItsBarUnderTheTitleThenOpensTheMenu)
{
    ASSERT_TRUE(runtime->StartIn(0));
    runtime->RunFrames(149);
    const Image picture = Shot("splash_screen.png"); // 2.5 of 5 seconds
    EXPECT_LT(Difference(PixelAt(picture, 8, 8), k_night), 30);
    // The two bar samples mirror each other at x -200 and 200, so both hold only while the fill
    // ends somewhere between them.
    EXPECT_LT(Difference(At(picture, -200, 300), k_accent), 40) << "the filled half of the bar";
    EXPECT_GT(Difference(At(picture, 200, 300), k_accent), 150) << "the empty half";
    EXPECT_LT(Difference(At(picture, -70, -250), k_accent), 40) << "the badge";

    ASSERT_TRUE(GameManager::Instance && Wd::Orrindale::Economy::instance &&
                Wd::Orrindale::GamePlaySoundManager::instance);
    EXPECT_EQ(device->Settings().GetInt("Bucks"), 150);
    EXPECT_TRUE(Wd::Orrindale::GamePlaySoundManager::instance->MainMenuBG->IsPlaying());

    // With the 149 frames before, this passes the 300 frames that five seconds take.
    runtime->RunFrames(200);
    EXPECT_EQ(world().ActiveScene().Name, "MainMenu");
    EXPECT_EQ(log.Count(LogLevel::Warning, "no scene at index 1"), 0);
}

TEST_F(Screens, TheLoadingScreenShowsItsProgressThenOpensTheTarget)
{
    ASSERT_TRUE(runtime->StartIn(0));
    runtime->RunFrame();
    // Kept as a reference across the scene changes, so that its address can be compared with
    // Instance at the end.
    GameManager& manager = *GameManager::Instance;
    manager.PreviousScene = 0;
    manager.LoadScene("Splash");
    runtime->RunFrames(61); // into the loading scene, then a second of its two
    ASSERT_EQ(world().ActiveScene().Name, "Loading");
    EXPECT_EQ(world().ActiveScene().BuildIndex, 2);
    const Image picture = Shot("loading_screen.png");
    EXPECT_EQ(world().FindObjectOfType<loadingscreen>()->loadingBar->Value, "51%");
    EXPECT_LT(Difference(At(picture, -200, 30), k_accent), 40) << "the filled half of the bar";
    EXPECT_GT(Difference(At(picture, 200, 30), k_accent), 150) << "the empty half";

    // The loading lasts two seconds, 120 frames, and 61 have run; 70 more carry it past the end.
    runtime->RunFrames(70);
    EXPECT_EQ(world().ActiveScene().Name, "Splash");
    EXPECT_EQ(GameManager::Instance.Get(), &manager) << "the splash's new copies removed themselves";
    EXPECT_EQ(world().FindObjectsOfType<GameManager>().size(), 1u);
}
} // namespace
} // namespace Engine::Testing
