#pragma once

// Runs the screen widgets of a world: lays out its canvases for the screen, hands pointer, key
// and text events to the widgets, feeds the touch controls' axes and keys into the input, and
// draws the canvases over the scene.
//
// Events are queued as they arrive and handled in the frame's input step, before any update;
// handling one at once (Handle) suits tests and scripts. Window positions are 0..1 from the
// top left. The input sees what the controls fed at its next frame begin, so make the UI system
// before the hook that begins the input's frame: both run in the input step, in the order added.

#include "engine/input/input_state.h"
#include "engine/render/window.h"
#include "engine/scene/ref.h"
#include "engine/scene/runtime.h"
#include "engine/ui/widget.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class RenderSystem;
class Screen;

class UiSystem
{
public:
    // a_input receives the touch controls' axes and keys; it may be none and must outlive this.
    explicit UiSystem(Runtime& a_runtime, InputState* a_input = nullptr);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void SetInput(InputState* a_input) { m_input = a_input; }
    // Pixels; follows the window once attached.
    void SetScreenSize(const Vec2& a_size) { m_screen = a_size; }
    const Vec2& ScreenSize() const { return m_screen; }

    // Takes the window's pointer, key and text events, and its size. Destroy this before the window.
    void Attach(Window& a_window);
    // Draws the canvases as a 2D layer of that order. Destroy this before the render system.
    void Attach(RenderSystem& a_render, int a_order = 100);

    void Post(const WindowEvent& a_event) { m_queue.push_back(a_event); }
    void Handle(const WindowEvent& a_event);

    // The widgets in drawing order, laid out for the current screen.
    std::vector<Widget*> Layout();
    // The widget a pointer at a_position (pixels) would press, or none.
    Widget* HandlerAt(const Vec2& a_position);
    void Draw(Screen& a_screen);

    // Names of the visible buttons and touch buttons that can be pressed, in drawing order:
    // enabled on active objects under an enabled canvas, interactable and on screen.
    std::vector<std::string> VisibleButtons();
    // Clicks the first such button, or taps the touch button (its key held for a frame); false
    // when no visible button has that name.
    bool TapButton(std::string_view a_name);

    // Handles the queued events and feeds the controls into the input; the runtime's input step
    // calls it.
    void RunInput();

private:
    struct Hit
    {
        Widget* Caught = nullptr;  // the top-most widget that catches pointers
        Widget* Handler = nullptr; // the widget that takes the press, when it can
    };
    Hit HitAt(const Vec2& a_position);
    void PointerDown(const PointerEvent& a_event);
    void PointerMove(const PointerEvent& a_event);
    void PointerUp(const PointerEvent& a_event);
    void SetHover(Widget* a_widget);
    void Publish();

    Runtime& m_runtime;
    InputState* m_input = nullptr;
    Window* m_window = nullptr;
    RenderSystem* m_render = nullptr;
    int m_windowSubscription = 0;
    int m_layer = 0;
    Runtime::HookId m_hook = 0;
    Vec2 m_screen{1920.0f, 1080.0f};
    std::vector<WindowEvent> m_queue;
    std::map<int, Ref<Widget>> m_captured; // pointer -> widget holding it
    std::map<int, Vec2> m_lastPosition;    // pixels, per pointer
    Ref<Widget> m_hover;
    std::set<KeyCode> m_keysDown;    // fed down into the input
    std::set<std::string> m_axesSet; // fed by a control in the last publish
};
} // namespace Engine
