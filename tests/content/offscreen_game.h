#pragma once

// The game's own scenes drawn off screen at a_width by a_height pixels, on a device whose settings
// live in a temporary folder.

#include "tests/engine/device/temp_folder.h"
#include "tests/engine/render/render_fixture.h"

#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Testing
{
struct OffscreenGame
{
    OffscreenGame(int a_width, int a_height) : width(a_width), height(a_height)
    {
        std::string error;
        WindowSettings settings;
        settings.Width = a_width;
        settings.Height = a_height;
        settings.Headless = true;
        window = Window::Open(settings, error);
        EXPECT_TRUE(window) << error;
        runtime = std::make_unique<Runtime>(RuntimeOptions{.FixedFrames = true});
        device = std::make_unique<Device>(*runtime, DeviceOptions{.DataFolder = folder.Path(), .Headless = true});
        if (!window)
            return;
        render = std::make_unique<RenderSystem>(*runtime, *window);
        ui = std::make_unique<UiSystem>(*runtime);
        ui->Attach(*window);
        ui->Attach(*render);
        Content::RegisterScenes(runtime->GetWorld().Scenes());
    }
    ~OffscreenGame()
    {
        runtime->GetWorld().Shutdown();
        ui.reset();
        render.reset();
        device.reset();
        runtime.reset();
        window.reset();
    }

    World& world() { return runtime->GetWorld(); }

    // Draws the next frame, writes it under the test folder as a_name and returns it.
    Image Shot(const std::string& a_name)
    {
        std::string result = "not taken";
        render->RequestScreenshot(::testing::TempDir() + a_name,
                                  [&result](const std::string& a_error) { result = a_error; });
        runtime->RunFrame();
        EXPECT_EQ(result, "");
        return render->GetRenderer().ReadPixels();
    }

    // A point given in reference pixels (1080 to the screen's height) from the centre.
    Rgb8 At(const Image& a_picture, float a_x, float a_y) const
    {
        const float scale = float(height) / 1080.0f;
        return PixelAt(a_picture, int(width / 2 + a_x * scale), int(height / 2 + a_y * scale));
    }

    int width;
    int height;
    TempFolder folder;
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Device> device;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UiSystem> ui;
    LogCapture log;
};
} // namespace Engine::Testing
