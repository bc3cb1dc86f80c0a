#pragma once

// The game's window: an OpenGL ES 3.0 surface on the desktop, or the same surface off screen when
// there is no display to show it on. Everything of the windowing library stays inside; callers see
// sizes and plain events, gamepads' included.

#include "engine/core/math.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine
{
// Key codes: printable keys are their lower-case ASCII character ('a', '7', ' '); the rest below.
namespace Keys
{
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Delete = 127;
inline constexpr int Left = 0x101;
inline constexpr int Right = 0x102;
inline constexpr int Up = 0x103;
inline constexpr int Down = 0x104;
inline constexpr int LeftShift = 0x110;
inline constexpr int RightShift = 0x111;
inline constexpr int LeftCtrl = 0x112;
inline constexpr int RightCtrl = 0x113;
inline constexpr int LeftAlt = 0x114;
inline constexpr int RightAlt = 0x115;
} // namespace Keys

// Gamepad buttons by their place on a standard pad: the four face buttons by compass point (south
// is the bottom one), then the middle buttons, the stick clicks, the shoulders and the pad's cross.
// Numbers from 15 on are extra buttons some pads have.
namespace GamepadButtons
{
inline constexpr int South = 0;
inline constexpr int East = 1;
inline constexpr int West = 2;
inline constexpr int North = 3;
inline constexpr int Back = 4;
inline constexpr int Guide = 5;
inline constexpr int Start = 6;
inline constexpr int LeftStick = 7;
inline constexpr int RightStick = 8;
inline constexpr int LeftShoulder = 9;
inline constexpr int RightShoulder = 10;
inline constexpr int DpadUp = 11;
inline constexpr int DpadDown = 12;
inline constexpr int DpadLeft = 13;
inline constexpr int DpadRight = 14;
} // namespace GamepadButtons

// Gamepad axes. Sticks read -1..1 with right and up positive; triggers 0 (released) to 1.
namespace GamepadAxes
{
inline constexpr int LeftX = 0;
inline constexpr int LeftY = 1;
inline constexpr int RightX = 2;
inline constexpr int RightY = 3;
inline constexpr int LeftTrigger = 4;
inline constexpr int RightTrigger = 5;
} // namespace GamepadAxes

enum class WindowEventType
{
    Quit,        // the window's close button, or the system asked the program to end
    Resized,     // Width and Height hold the new drawable size
    KeyDown,     // Key; key repeat is not reported
    KeyUp,       // Key
    Text,        // Text: typed characters, UTF-8
    PointerDown, // Pointer, Position
    PointerMove, // Pointer, Position, Delta
    PointerUp,   // Pointer, Position
    FocusLost,
    FocusGained,
    GamepadButtonDown, // Pad, Button
    GamepadButtonUp,   // Pad, Button
    GamepadAxis,       // Pad, Axis, Value
};

struct WindowEvent
{
    WindowEventType Type = WindowEventType::Quit;
    int Key = 0;
    // 0 is the mouse (its left button); touches are numbered from 1 in the order they began.
    int Pointer = 0;
    Vec2 Position{0.0f}; // 0..1 across the window, from its top left
    Vec2 Delta{0.0f};    // movement since the last event of this pointer, in window pixels
    int Width = 0;
    int Height = 0;
    std::string Text;
    // Gamepads are numbered from 0 in the order they were attached; a number freed by a removed pad
    // goes to the next one attached. A pad that is removed first lets go of its buttons and axes.
    int Pad = 0;
    int Button = 0; // see GamepadButtons
    int Axis = 0;   // see GamepadAxes
    float Value = 0.0f;
};

struct WindowSettings
{
    std::string Title = "Parkour";
    int Width = 1280; // pixels
    int Height = 720; // pixels
    // Off screen: nothing is shown and no display is needed; frames can still be read back.
    bool Headless = false;
    bool Resizable = true;
};

class Window
{
public:
    using EventHandler = std::function<void(const WindowEvent&)>;

    // Opens the window and makes its drawing context current on this thread. On failure returns
    // null and puts one line saying why into a_error (no display, no drawing context, bad size).
    static std::unique_ptr<Window> Open(const WindowSettings& a_settings, std::string& a_error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Headless() const;
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    // Asks for a new drawable size; a Resized event follows from the next PumpEvents. Sizes below
    // one pixel are raised to one.
    void Resize(int a_width, int a_height);

    // Reads every pending event and hands each to the handlers in the order they subscribed.
    void PumpEvents();
    // Returns an id for Unsubscribe. A handler may subscribe or unsubscribe others while it runs;
    // the change takes effect with the next event.
    int Subscribe(EventHandler a_handler);
    void Unsubscribe(int a_id);
    // Set once a Quit event was seen.
    bool CloseRequested() const;

    // Shows the frame drawn since the last call.
    void Present();

private:
    struct State;
    explicit Window(std::unique_ptr<State> a_state);
    std::unique_ptr<State> m_state;
};
} // namespace Engine
