#pragma once

// A headless window drawn by the render and UI systems of a runtime, for tests that look at a
// whole drawn screen: build widgets in world(), then Shot() draws a frame and saves it.

#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Engine::Testing
{
class OffscreenUi
{
public:
    // Check Opened() before use; Error() says why not.
    OffscreenUi(const Vec2& a_size, InputState* a_input = nullptr)
    {
        WindowSettings settings;
        settings.Width = int(a_size.x);
        settings.Height = int(a_size.y);
        settings.Headless = true;
        m_window = Window::Open(settings, m_error);
        if (!m_window)
            return;
        render.emplace(runtime, *m_window);
        ui.emplace(runtime, a_input);
        ui->Attach(*m_window);
        ui->Attach(*render);
    }

    bool Opened() const { return m_window != nullptr; }
    const std::string& Error() const { return m_error; }
    World& world() { return runtime.GetWorld(); }

    // Runs a frame, saves its picture as a_name in the tests' temporary folder and returns it;
    // a failed save is a test failure.
    Image Shot(const std::string& a_name)
    {
        std::string shot = "not taken";
        render->RequestScreenshot(::testing::TempDir() + a_name,
                                  [&shot](const std::string& a_error) { shot = a_error; });
        runtime.RunFrame();
        EXPECT_EQ(shot, "");
        return render->GetRenderer().ReadPixels();
    }

private:
    std::string m_error;
    std::unique_ptr<Window> m_window;

public:
    Runtime runtime{RuntimeOptions{.FixedFrames = true}};
    std::optional<RenderSystem> render;
    std::optional<UiSystem> ui;
};
} // namespace Engine::Testing
