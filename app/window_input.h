#pragma once

// Hands the window's keys, pointers and gamepads to the input state: keys by their codes, the mouse's
// left button as the mouse pointer (and its key), touches as pointers of their own, gamepad buttons
// and axes as the input's gamepad buttons and axes (the left stick thereby drives the movement axes),
// and the window's size as the screen's. Whatever is held when the window loses focus is let go
// and every stick and trigger comes to rest, since their releases will never be reported.

#include "engine/input/input_state.h"
#include "engine/render/window.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace App
{
// The input's code for a key of the window; nothing for a key the input has no code for.
std::optional<Engine::KeyCode> KeyFromWindow(int a_key);

class WindowInput
{
public:
    explicit WindowInput(Engine::InputState& a_input) : m_input(a_input) {}

    void Feed(const Engine::WindowEvent& a_event);

private:
    void LetGo();

    Engine::InputState& m_input;
    std::set<Engine::KeyCode> m_keysHeld;
    std::map<int, Engine::Vec2> m_pointersHeld;     // by window pointer number (0 is the mouse): where it is
    std::set<std::pair<int, int>> m_padButtonsHeld; // pad, button
    std::set<std::pair<int, Engine::GamepadAxis>> m_padAxesMoved; // pad, axis away from 0
};
} // namespace App
