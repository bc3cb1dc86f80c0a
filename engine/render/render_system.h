#pragma once

// Draws the scene's cameras and drawables into the window at the end of each frame, then the 2D
// layers above them, and takes the screenshots asked for.

#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class Window;

class RenderSystem
{
public:
    using ScreenLayerDraw = std::function<void(Screen& a_screen, const Vec2& a_size)>;
    // Called once the screenshot is written, with an empty string or the reason it failed.
    using ScreenshotDone = std::function<void(const std::string& a_error)>;

    // Hooks into the runtime's drawing step. A headless window is drawn only in frames that
    // take a screenshot; a visible one every frame.
    RenderSystem(Runtime& a_runtime, Window& a_window);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Renderer& GetRenderer() { return *m_renderer; }
    void SetDrawEveryFrame(bool a_every) { m_drawEveryFrame = a_every; }

    // 2D drawing over the scene, in rising order, then in the order added. Returns an id.
    int AddScreenLayer(int a_order, ScreenLayerDraw a_draw);
    void RemoveScreenLayer(int a_id);

    // Writes the frame drawn at the end of the current frame as a PNG.
    void RequestScreenshot(std::string a_path, ScreenshotDone a_done = {});

    // The drawing step: advances particles and, when due, draws and shows the frame.
    void RunFrame();

private:
    struct Layer
    {
        int Order;
        int Id;
        ScreenLayerDraw Draw;
    };
    struct Shot
    {
        std::string Path;
        ScreenshotDone Done;
    };
    void Draw();

    Runtime& m_runtime;
    std::unique_ptr<Renderer> m_renderer;
    Runtime::HookId m_hook = 0;
    bool m_drawEveryFrame = true;
    std::vector<Layer> m_layers;
    int m_nextLayerId = 1;
    std::vector<Shot> m_shots;
};
} // namespace Engine
