#pragma once

// The engine's layers for one run of the program, made over its frame loop: physics, navigation, input, the
// window with its drawing, the screen widgets, sound and animation. Their frame hooks run in this order
// in the input step: the window's events, then the widgets (which feed the touch controls into the
// input), then a script's stick, then the input's frame begins, so that game code reads all of it
// in the same frame.

#include "app/window_input.h"
#include "engine/input/input_state.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <memory>
#include <optional>

namespace App
{
class Layers
{
public:
    // Opens the window, off screen when headless. Throws Error with the window's one-line reason
    // when it cannot open (no display, no drawing context).
    Layers(Engine::Runtime& a_runtime, bool a_headless, int a_width = 1280, int a_height = 720);
    // Shuts the world down first, so that its components leave while the layers they use exist.
    ~Layers();
    Layers(const Layers&) = delete;
    Layers& operator=(const Layers&) = delete;

    Engine::PhysicsScene& Physics() { return m_physics; }
    Engine::NavigationScene& Navigation() { return m_navigation; }
    Engine::InputState& Input() { return m_input; }
    Engine::Window& GetWindow() { return *m_window; }
    Engine::RenderSystem& Render() { return *m_render; }
    Engine::UiSystem& Ui() { return *m_ui; }

    // A pointer or key event taken as if the window had reported it: the widgets and the input see
    // it in the next frame.
    void Deliver(const Engine::WindowEvent& a_event);
    // Holds the movement axes ("Horizontal", "Vertical") at a_value over whatever the on-screen stick
    // and the keys say, until the next call; zero hands them back.
    void HoldStick(const Engine::Vec2& a_value);

private:
    void ApplyStick();

    Engine::Runtime& m_runtime;
    Engine::PhysicsScene m_physics;
    Engine::NavigationScene m_navigation; // without a mesh until a scene builds one
    Engine::InputState m_input;
    WindowInput m_windowInput;
    std::unique_ptr<Engine::Window> m_window;
    std::unique_ptr<Engine::RenderSystem> m_render;
    std::unique_ptr<Engine::UiSystem> m_ui;
    std::vector<Engine::Runtime::HookId> m_hooks;
    int m_subscription = 0;
    std::optional<Engine::Vec2> m_stick;
    bool m_stickReleased = false;
};
} // namespace App
