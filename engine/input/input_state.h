#pragma once

// The input of a running program: keys, named axes, pointers (fingers and the mouse) and gamepads.
//
// The platform (the window, a script, a test) feeds what happened, in the order it happened;
// BeginFrame, at the start of every frame, makes it visible, and what game code reads then stays
// the same all through the frame. What was fed between two frame begins is seen from the second.
// Every edge is seen: a key that goes down and up between two frame begins reports its press in
// that frame and its release in the next, and a finger that touches and lifts likewise reports Down
// and then Up. Each key and pointer shows at most one edge a frame; later ones wait their turn.
// Main thread only.

#include "engine/core/lifetime.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
enum class PointerPhase
{
    Down,  // touched or pressed this frame
    Moved, // held and moved since the last frame
    Held,  // held and still
    Up,    // lifted this frame; gone from the next
};

struct Pointer
{
    std::int64_t Id = 0;
    Vec2 Position{0.0f}; // 0..1 of the screen, from its top left
    Vec2 Pixels{0.0f};   // pixels from the top left
    Vec2 Delta{0.0f};    // pixels moved since the last frame (y down)
    PointerPhase Phase = PointerPhase::Down;
};

enum class GamepadAxis
{
    None,
    LeftX, // -1 left .. 1 right
    LeftY, // -1 down .. 1 up
    RightX,
    RightY,
    LeftTrigger, // 0 released .. 1 pulled
    RightTrigger,
};
inline constexpr int k_gamepadAxisCount = 7; // None included

enum class PointerAxis
{
    None,
    X, // movement of the primary pointer to the right
    Y, // movement of the primary pointer upward
};

// How a named axis reads the devices. The axis takes the value of the strongest of its sources
// (keys, the gamepad, the pointer and a value set directly), so a stick, a keyboard and the
// on-screen controls can all drive it.
struct AxisBinding
{
    KeyCode Negative = KeyCode::None; // -1 while held (with Positive, 0 while both are)
    KeyCode Positive = KeyCode::None;
    KeyCode AltNegative = KeyCode::None;
    KeyCode AltPositive = KeyCode::None;
    GamepadAxis Gamepad = GamepadAxis::None; // of any gamepad, the strongest
    float DeadZone = 0.19f;                  // gamepad values of smaller magnitude read 0
    PointerAxis Pointer = PointerAxis::None;
    float PointerScale = 0.1f; // axis units per pixel of pointer movement over the frame
};

class InputState
{
public:
    // The mouse is a pointer of this id while its left button is held.
    static constexpr std::int64_t k_mousePointerId = -1;

    // With the standard axes: "Horizontal" (a/d, arrows, left stick), "Vertical" (s/w, arrows,
    // left stick), "Mouse X" (pointer movement) and "JoystickLeftTrigger" (the left trigger).
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // The most recently made input state that still exists; null when there is none.
    static InputState* Current();

    // Feeding. Positions are 0..1 of the screen from its top left.
    void SetKey(KeyCode a_key, bool a_down);
    // A value held until it is set again (the on-screen stick, a script's stick). Defines the axis
    // when it is new.
    void SetAxis(std::string_view a_name, float a_value);
    void PointerDown(std::int64_t a_id, Vec2 a_position);
    void PointerMove(std::int64_t a_id, Vec2 a_position);
    void PointerUp(std::int64_t a_id, Vec2 a_position);
    // Mouse button a_button (0 left) as its key code; the left button also as pointer k_mousePointerId.
    void SetMouseButton(int a_button, bool a_down, Vec2 a_position);
    // Gamepad a_pad from 0; buttons 0 to 19 show as key codes of that pad and of any pad.
    void SetGamepadButton(int a_pad, int a_button, bool a_down);
    // Sticks -1..1, triggers 0..1; other values are clamped.
    void SetGamepadAxis(int a_pad, GamepadAxis a_axis, float a_value);
    // In pixels; 1280 by 720 until the window tells.
    void SetScreenSize(int a_width, int a_height);

    // Starts a frame: takes in what was fed since the last call and works out the axes, then updates
    // the action maps that listen.
    void BeginFrame();
    // Frame begins so far.
    std::int64_t FrameCount() const { return m_frame; }

    // Axes. Defining a name again replaces its binding and keeps a value set directly.
    void DefineAxis(std::string a_name, const AxisBinding& a_binding);
    bool HasAxis(std::string_view a_name) const { return m_axes.find(a_name) != m_axes.end(); }
    // 0 for an axis that is not defined.
    float Axis(std::string_view a_name) const;
    // Nothing for an axis that is not defined.
    std::optional<float> FindAxis(std::string_view a_name) const;

    // Keys, this frame.
    bool KeyHeld(KeyCode a_key) const;
    bool KeyWentDown(KeyCode a_key) const;
    bool KeyWentUp(KeyCode a_key) const;

    // This frame's pointers, in the order they went down; those that went up are listed once more.
    std::span<const Pointer> Pointers() const { return m_pointers; }
    const Pointer* FindPointer(std::int64_t a_id) const;
    // The primary pointer is the one that went down while there was none (the first finger, or the
    // mouse); it stays primary until it goes up.
    const Pointer* Primary() const;
    bool PrimaryWentDown() const;
    bool PrimaryHeld() const;
    bool PrimaryWentUp() const;

    float GamepadAxisValue(int a_pad, GamepadAxis a_axis) const;
    Vec2 ScreenSize() const { return m_screenSize; }

    LifetimeWatch Watch() const { return m_lifetime.Watch(); }
    // Called at the end of every BeginFrame while a_owner lives.
    ListenerId AddFrameListener(const LifetimeWatch& a_owner, std::function<void()> a_listener);
    void RemoveFrameListener(ListenerId a_id) { m_frameListeners.Remove(a_id); }

private:
    struct KeyTrack
    {
        std::vector<bool> Pending; // states fed since the last frame begin, in order
        bool Fed = false;          // the state after everything fed
        bool Held = false;
        bool WentDown = false;
        bool WentUp = false;
    };
    struct AxisTrack
    {
        AxisBinding Binding;
        std::optional<float> Direct;
        float Value = 0.0f;
    };
    enum class PointerEventKind
    {
        Down,
        Move,
        Up,
    };
    struct PointerEvent
    {
        std::int64_t Id = 0;
        PointerEventKind Kind = PointerEventKind::Move;
        Vec2 Position{0.0f};
    };
    struct Gamepad
    {
        std::array<bool, k_gamepadButtonCount> Buttons{};
        std::array<float, k_gamepadAxisCount> Axes{};
    };

    const KeyTrack* FindKey(KeyCode a_key) const;
    void AdvanceKeys();
    void AdvancePointers();
    void ApplyPointerEvents();
    void UpdateAxes();
    float AxisValue(const AxisTrack& a_axis) const;
    bool AnyPadHolds(int a_button) const;
    Gamepad* PadAt(int a_pad);

    std::map<int, KeyTrack> m_keys; // by key code
    std::map<std::string, AxisTrack, std::less<>> m_axes;
    std::map<std::string, float, std::less<>> m_pendingDirect;
    std::vector<Pointer> m_pointers;
    std::vector<PointerEvent> m_pointerEvents; // fed, not yet taken in
    std::optional<std::int64_t> m_primary;
    std::vector<Gamepad> m_pads;    // as visible this frame
    std::vector<Gamepad> m_padsFed; // as fed
    Vec2 m_screenSize{1280.0f, 720.0f};
    std::int64_t m_frame = 0;
    Listeners<> m_frameListeners;
    Lifetime m_lifetime;
};
} // namespace Engine
