#pragma once

// Key codes: one number for every key, mouse button and gamepad button that game code tests.
// Letters are their lower-case character codes, digits their characters ('0' is 48), so a code
// written in scene data reads as the key it names.

#include <optional>
#include <string_view>

namespace Engine
{
enum class KeyCode : int
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27, // also the device's back key
    Space = 32,
    Digit0 = 48,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    // Mouse buttons: 0 left, 1 right, 2 middle, then extra buttons.
    Mouse0 = 323,
    // Button n of any gamepad is AnyGamepadButton0 + n; button n of gamepad p (0-based) is
    // Gamepad1Button0 + 20 p + n. See GamepadButtonKey.
    AnyGamepadButton0 = 330,
    Gamepad1Button0 = 350,
};

inline constexpr int k_mouseButtonCount = 7;
inline constexpr int k_gamepadButtonCount = 20; // buttons per gamepad that have key codes
inline constexpr int k_gamepadCount = 8;        // gamepads that have key codes of their own

constexpr KeyCode MouseButtonKey(int a_button)
{
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + a_button);
}

// The code of button a_button (0 to 19) of gamepad a_pad (0 to 7); a_pad -1 means any gamepad.
constexpr KeyCode GamepadButtonKey(int a_pad, int a_button)
{
    if (a_pad < 0)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::AnyGamepadButton0) + a_button);
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Gamepad1Button0) + k_gamepadButtonCount * a_pad + a_button);
}

// Script names of keys: "space", "left-shift", "left-ctrl", "left-alt", "escape", "a" to "z" and
// "0" to "9". Nothing for another name.
std::optional<KeyCode> KeyFromName(std::string_view a_name);
} // namespace Engine
