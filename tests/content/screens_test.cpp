#include "tests/engine/device/temp_folder.h"
#include "tests/engine/render/render_fixture.h"

#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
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

// The game's own scenes, drawn off screen, on a device whose settings live in a temporary folder.
class Screens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        WindowSettings settings;
        settings.Width = k_width;
        settings.Height = k_height;
        settings.Headless = true;
        window = Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        runtime = std::make_unique<Runtime>(RuntimeOptions{.FixedFrames = true});
        device = std::make_unique<Device>(*runtime, DeviceOptions{.DataFolder = folder.Path(), .Headless = true});
        render = std::make_unique<RenderSystem>(*runtime, *window);
        ui = std::make_unique<UiSystem>(*runtime);
        ui->Attach(*window);
        ui->Attach(*render);
        Content::RegisterScenes(runtime->GetWorld().Scenes());
    }

    void TearDown() override
    {
        if (runtime)
            runtime->GetWorld().Shutdown();
        ui.reset();
        render.reset();
        device.reset();
        runtime.reset();
        window.reset();
    }

    World& world() { return runtime->GetWorld(); }

    Image Shot(const std::string& a_name)
    {
        std::string result = "not taken";
        render->RequestScreenshot(::testing::TempDir() + a_name,
                                  [&result](const std::string& a_error) { result = a_error; });
        runtime->RunFrame();
        EXPECT_EQ(result, "");
        return render->GetRenderer().ReadPixels();
    }

    // A point given in reference pixels (1920 by 1080) from the centre.
    static Rgb8 At(const Image& a_picture, float a_x, float a_y)
    {
        const float scale = float(k_height) / 1080.0f;
        return PixelAt(a_picture, int(k_width / 2 + a_x * scale), int(k_height / 2 + a_y * scale));
    }

    TempFolder folder;
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Device> device;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UiSystem> ui;
    LogCapture log;
};

TEST_F(Screens, TheSplashFillsItsBarUnderTheTitleAndWaitsWhenThereIsNoMenuYet)
{
    ASSERT_TRUE(runtime->StartIn(0));
    runtime->RunFrames(149);
    const Image picture = Shot("splash_screen.png"); // 2.5 of 5 seconds
    EXPECT_LT(Difference(PixelAt(picture, 8, 8), k_night), 30);
    EXPECT_LT(Difference(At(picture, -200, 300), k_accent), 40) << "the filled half of the bar";
    EXPECT_GT(Difference(At(picture, 200, 300), k_accent), 150) << "the empty half";
    EXPECT_LT(Difference(At(picture, -70, -250), k_accent), 40) << "the badge";

    ASSERT_TRUE(GameManager::Instance && Wd::Orrindale::Economy::instance &&
                Wd::Orrindale::GamePlaySoundManager::instance);
    EXPECT_EQ(device->Settings().GetInt("Bucks"), 150);
    EXPECT_TRUE(Wd::Orrindale::GamePlaySoundManager::instance->MainMenuBG->IsPlaying());

    runtime->RunFrames(200);
    EXPECT_EQ(world().ActiveScene().Name, "Splash");
    EXPECT_EQ(log.Count(LogLevel::Warning, "no scene at index 1"), 1);
}

TEST_F(Screens, TheLoadingScreenShowsItsProgressThenOpensTheTarget)
{
    ASSERT_TRUE(runtime->StartIn(0));
    runtime->RunFrame();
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

    runtime->RunFrames(70);
    EXPECT_EQ(world().ActiveScene().Name, "Splash");
    EXPECT_EQ(GameManager::Instance.Get(), &manager) << "the splash's new copies removed themselves";
    EXPECT_EQ(world().FindObjectsOfType<GameManager>().size(), 1u);
}
} // namespace
} // namespace Engine::Testing
