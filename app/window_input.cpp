/*
 * Passes window events on to the input state while keeping a record of what is down: keys,
 * pointers, gamepad buttons and axes away from zero. A press goes to both the input and the
 * record, and a release takes it out of both. When focus is lost, LetGo turns the record into
 * releases, so a new kind of held input needs a record here as well.
 */
#include "app/window_input.h"

namespace App
{
namespace
{
using Engine::KeyCode;

// Window pointer 0 is the mouse and takes the input's reserved id; a touch keeps its number, so 3
// stays 3.
std::int64_t PointerId(int a_windowPointer)
{
    return a_windowPointer == 0 ? Engine::InputState::k_mousePointerId : a_windowPointer;
}

Engine::GamepadAxis AxisFromWindow(int a_axis)
{
    namespace Axes = Engine::GamepadAxes;
    using Engine::GamepadAxis;
    switch (a_axis)
    {
    case Axes::LeftX: return GamepadAxis::LeftX;
    case Axes::LeftY: return GamepadAxis::LeftY;
    case Axes::RightX: return GamepadAxis::RightX;
    case Axes::RightY: return GamepadAxis::RightY;
    case Axes::LeftTrigger: return GamepadAxis::LeftTrigger;
    case Axes::RightTrigger: return GamepadAxis::RightTrigger;
    default: return GamepadAxis::None;
    }
}
} // namespace

std::optional<KeyCode> KeyFromWindow(int a_key)
{
    namespace Keys = Engine::Keys;
    switch (a_key)
    {
    case Keys::Left: return KeyCode::LeftArrow;
    case Keys::Right: return KeyCode::RightArrow;
    case Keys::Up: return KeyCode::UpArrow;
    case Keys::Down: return KeyCode::DownArrow;
    case Keys::LeftShift: return KeyCode::LeftShift;
    case Keys::RightShift: return KeyCode::RightShift;
    case Keys::LeftCtrl: return KeyCode::LeftControl;
    case Keys::RightCtrl: return KeyCode::RightControl;
    case Keys::LeftAlt: return KeyCode::LeftAlt;
    case Keys::RightAlt: return KeyCode::RightAlt;
    default: break;
    }
    // Below 128 both number keys by their characters.
    if (a_key > 0 && a_key < 128)
        return static_cast<KeyCode>(a_key);
    // Zero, negative codes and unlisted codes from 128 up end here, and Feed then drops the event.
    return {};
}

void WindowInput::Feed(const Engine::WindowEvent& a_event)
{
    using Type = Engine::WindowEventType;
    switch (a_event.Type)
    {
    case Type::KeyDown:
    case Type::KeyUp:
        if (const std::optional<KeyCode> key = KeyFromWindow(a_event.Key))
        {
            const bool down = a_event.Type == Type::KeyDown;
            m_input.SetKey(*key, down);
            if (down)
                m_keysHeld.insert(*key);
            else
                m_keysHeld.erase(*key);
        }
        break;
    case Type::PointerDown:
        // The position is stored with the pointer because LetGo needs somewhere to report the
        // release.
        m_pointersHeld[a_event.Pointer] = a_event.Position;
        if (a_event.Pointer == 0)
            m_input.SetMouseButton(0, true, a_event.Position);
        else
            m_input.PointerDown(PointerId(a_event.Pointer), a_event.Position);
        break;
    case Type::PointerMove:
        // The mouse is a pointer only while its button is held.
        if (const auto held = m_pointersHeld.find(a_event.Pointer); held != m_pointersHeld.end())
        {
            // Keeps the stored position current, so a release forced by lost focus happens where
            // the pointer last was.
            held->second = a_event.Position;
            m_input.PointerMove(PointerId(a_event.Pointer), a_event.Position);
        }
        break;
    case Type::PointerUp:
        // A release for a pointer that is not held is dropped, such as one that arrives after
        // LetGo has already released it.
        if (m_pointersHeld.erase(a_event.Pointer) == 0)
            break;
        if (a_event.Pointer == 0)
            m_input.SetMouseButton(0, false, a_event.Position);
        else
            m_input.PointerUp(PointerId(a_event.Pointer), a_event.Position);
        break;
    case Type::GamepadButtonDown:
    case Type::GamepadButtonUp:
    {
        const bool down = a_event.Type == Type::GamepadButtonDown;
        m_input.SetGamepadButton(a_event.Pad, a_event.Button, down);
        // The record is a set, so a repeated press leaves one entry and a single release clears
        // it.
        if (down)
            m_padButtonsHeld.emplace(a_event.Pad, a_event.Button);
        else
            m_padButtonsHeld.erase({a_event.Pad, a_event.Button});
        break;
    }
    case Type::GamepadAxis:
        if (const Engine::GamepadAxis axis = AxisFromWindow(a_event.Axis); axis != Engine::GamepadAxis::None)
        {
            m_input.SetGamepadAxis(a_event.Pad, axis, a_event.Value);
            // The comparison is exact: a stick resting at 0.01 still counts as moved and is set to
            // zero by LetGo.
            if (a_event.Value != 0.0f)
                m_padAxesMoved.emplace(a_event.Pad, axis);
            else
                m_padAxesMoved.erase({a_event.Pad, axis});
        }
        break;
    case Type::Resized: m_input.SetScreenSize(a_event.Width, a_event.Height); break;
    case Type::FocusLost: LetGo(); break;
    default: break;
    }
}

// Sends a release for everything on record, then empties each record, so a second loss of focus
// with nothing pressed in between sends nothing.
void WindowInput::LetGo()
{
    for (const KeyCode key : m_keysHeld)
        m_input.SetKey(key, false);
    m_keysHeld.clear();
    for (const auto& [pointer, position] : m_pointersHeld)
    {
        // The same split between mouse and touch as in Feed, so each release goes through the
        // counterpart of the call that pressed it.
        if (pointer == 0)
            m_input.SetMouseButton(0, false, position);
        else
            m_input.PointerUp(PointerId(pointer), position);
    }
    m_pointersHeld.clear();
    for (const auto& [pad, button] : m_padButtonsHeld)
        m_input.SetGamepadButton(pad, button, false);
    m_padButtonsHeld.clear();
    for (const auto& [pad, axis] : m_padAxesMoved)
        m_input.SetGamepadAxis(pad, axis, 0.0f);
    m_padAxesMoved.clear();
}
} // namespace App
