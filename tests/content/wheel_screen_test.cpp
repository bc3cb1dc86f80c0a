/*
 * Renders the wheel scene offscreen, first at rest in two screen shapes and then during and after
 * a spin. The wheel's parts are found by their colour at fixed points, the buttons by name through
 * the UI. Scene 5 must be the wheel for the tests to start.
 */
#include "tests/content/offscreen_game.h"

#include "game/fortune_wheel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Testing
{
namespace
{
constexpr int k_height = 720;
const Rgb8 k_gold{0xff, 0xc4, 0x3d};

// The wheel scene at a phone's shape, a_width by 720 pixels.
struct WheelScreen : OffscreenGame
{
    explicit WheelScreen(int a_width) : OffscreenGame(a_width, k_height) {}
};

TEST(WheelScreens, TheWheelStandsWithItsPointerHubAndSpinButtonAtBothShapes)
{
    // The first element spells out std::pair so that the list's type can be deduced; the second
    // converts to it. At a height of 720, 1280 gives 16:9 and 1600 gives 20:9.
    for (const auto& [width, name] : {std::pair{1280, "wheel_16x9.png"}, {1600, "wheel_20x9.png"}})
    {
        SCOPED_TRACE(name);
        WheelScreen screen(width);
        ASSERT_TRUE(screen.runtime->StartIn(5));
        screen.runtime->RunFrames(30);
        const Image picture = screen.Shot(name);
        EXPECT_LT(Difference(screen.At(picture, -330.0f, 40.0f), k_gold), 40) << "the hub";
        EXPECT_LT(Difference(screen.At(picture, -330.0f, -320.0f), k_gold), 40) << "the pointer";
        const std::vector<std::string> buttons = screen.ui->VisibleButtons();
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "SpinButton"), buttons.end());
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "BackButton"), buttons.end());
        EXPECT_EQ(screen.log.Count(LogLevel::Error), 0);
    }
}

TEST(WheelScreens, TheWheelTurnsAfterThePress)
{
    WheelScreen screen(1280);
    ASSERT_TRUE(screen.runtime->StartIn(5));
    screen.runtime->RunFrames(5);
    ASSERT_TRUE(screen.ui->TapButton("SpinButton"));
    // A second and a half at 60 frames a second, within the spin; the six seconds further down
    // outlast it.
    screen.runtime->RunFrames(90);
    const Brenvale::FortuneWheel* wheel = Brenvale::FortuneWheel::Instance();
    ASSERT_TRUE(wheel && wheel->IsTurning());
    screen.Shot("wheel_spinning_16x9.png");
    screen.runtime->RunFrames(60 * 6);
    screen.Shot("wheel_won_16x9.png");
}
} // namespace
} // namespace Engine::Testing
