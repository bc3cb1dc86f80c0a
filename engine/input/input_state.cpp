/*
 * Gathers fed input and publishes it once a frame. Keys, pointer events and direct axis values are
 * queued and gamepad values are written to m_padsFed; BeginFrame then advances keys, pointers and
 * pads, works out the axes from them and raises the frame listeners. Mouse and gamepad buttons
 * share the key tracks of the keyboard. Each state also enters itself in a list of live states,
 * whose last entry Current returns.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
// Live input states, oldest first.
std::vector<InputState*>& LiveStates()
{
    // Built on first use, so an input state constructed during static initialisation already finds
    // the list.
    static std::vector<InputState*> states;
    return states;
}

// Compares magnitudes but returns the signed value: -0.8 beats 0.5. On a tie the first argument
// stays.
float Strongest(float a_a, float a_b) { return std::abs(a_b) > std::abs(a_a) ? a_b : a_a; }

// A value that is not a number reads as 0.
float ClampFinite(float a_value, float a_low, float a_high)
{
    // Infinities also read as 0 rather than as the nearer bound. The test comes first because
    // std::clamp would let a NaN through.
    return std::clamp(std::isfinite(a_value) ? a_value : 0.0f, a_low, a_high);
}
} // namespace

InputState::InputState()
{
    LiveStates().push_back(this);
    DefineAxis("Horizontal", {.Negative = KeyCode::A,
                              .Positive = KeyCode::D,
                              .AltNegative = KeyCode::LeftArrow,
                              .AltPositive = KeyCode::RightArrow,
                              .Gamepad = GamepadAxis::LeftX});
    DefineAxis("Vertical", {.Negative = KeyCode::S,
                            .Positive = KeyCode::W,
                            .AltNegative = KeyCode::DownArrow,
                            .AltPositive = KeyCode::UpArrow,
                            .Gamepad = GamepadAxis::LeftY});
    DefineAxis("Mouse X", {.Pointer = PointerAxis::X});
    DefineAxis("JoystickLeftTrigger", {.Gamepad = GamepadAxis::LeftTrigger});
}

// Removes by value, so states may die in any order; when the newest goes, the one before it is
// current again.
InputState::~InputState() { std::erase(LiveStates(), this); }

InputState* InputState::Current() { return LiveStates().empty() ? nullptr : LiveStates().back(); }

void InputState::SetKey(KeyCode a_key, bool a_down)
{
    if (a_key == KeyCode::None)
        return;
    KeyTrack& key = m_keys[static_cast<int>(a_key)];
    // Compared with Fed, not Held, because Held lags behind while edges wait. A down and an up fed
    // before one frame leave Pending as {true, false}; dropping repeats makes each entry a real
    // change.
    if (key.Fed == a_down)
        return; // a repeat of the state it is in
    key.Fed = a_down;
    key.Pending.push_back(a_down);
}

void InputState::SetAxis(std::string_view a_name, float a_value)
{
    // Unlike key edges, direct values do not queue: the last one set before the frame begins wins.
    m_pendingDirect.insert_or_assign(std::string(a_name), std::isfinite(a_value) ? a_value : 0.0f);
}

void InputState::PointerDown(std::int64_t a_id, Vec2 a_position)
{
    m_pointerEvents.push_back({a_id, PointerEventKind::Down, a_position});
}

void InputState::PointerMove(std::int64_t a_id, Vec2 a_position)
{
    m_pointerEvents.push_back({a_id, PointerEventKind::Move, a_position});
}

void InputState::PointerUp(std::int64_t a_id, Vec2 a_position)
{
    m_pointerEvents.push_back({a_id, PointerEventKind::Up, a_position});
}

void InputState::SetMouseButton(int a_button, bool a_down, Vec2 a_position)
{
    // Keeps the codes within 323 to 329, just below the codes of the any-gamepad buttons.
    if (a_button < 0 || a_button >= k_mouseButtonCount)
        return;
    SetKey(MouseButtonKey(a_button), a_down);
    if (a_button == 0)
        (a_down ? PointerDown(k_mousePointerId, a_position) : PointerUp(k_mousePointerId, a_position));
}

InputState::Gamepad* InputState::PadAt(int a_pad)
{
    if (a_pad < 0 || a_pad >= k_gamepadCount)
        return nullptr;
    // The list grows to the highest pad fed, so feeding pad 2 first also creates pads 0 and 1 at
    // rest. Growth can move the elements, so the returned pointer is for immediate use only.
    if (static_cast<int>(m_padsFed.size()) <= a_pad)
        m_padsFed.resize(a_pad + 1);
    return &m_padsFed[a_pad];
}

bool InputState::AnyPadHolds(int a_button) const
{
    return std::any_of(m_padsFed.begin(), m_padsFed.end(),
                       [a_button](const Gamepad& a_pad) { return a_pad.Buttons[a_button]; });
}

void InputState::SetGamepadButton(int a_pad, int a_button, bool a_down)
{
    Gamepad* pad = PadAt(a_pad);
    if (!pad || a_button < 0 || a_button >= k_gamepadButtonCount)
        return;
    pad->Buttons[a_button] = a_down;
    SetKey(GamepadButtonKey(a_pad, a_button), a_down);
    // The button must be stored before this asks all pads. The shared key goes up only when the
    // last pad holding the button lets go: button 3 of pads 0 and 1 has codes 353 and 373, and
    // both feed 333.
    SetKey(GamepadButtonKey(-1, a_button), AnyPadHolds(a_button));
}

void InputState::SetGamepadAxis(int a_pad, GamepadAxis a_axis, float a_value)
{
    Gamepad* pad = PadAt(a_pad);
    if (!pad || a_axis == GamepadAxis::None)
        return;
    const bool trigger = a_axis == GamepadAxis::LeftTrigger || a_axis == GamepadAxis::RightTrigger;
    pad->Axes[static_cast<int>(a_axis)] = ClampFinite(a_value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputState::SetScreenSize(int a_width, int a_height)
{
    // An empty size is ignored and the last good one stays, so pixel positions do not collapse to
    // 0.
    if (a_width > 0 && a_height > 0)
        m_screenSize = Vec2(static_cast<float>(a_width), static_cast<float>(a_height));
}

void InputState::BeginFrame()
{
    ++m_frame;
    AdvanceKeys();
    AdvancePointers();
    // A copy, since m_padsFed is running state that must outlast the frame. UpdateAxes reads held
    // keys, the primary pointer's delta and m_pads, so it follows all three; listeners come last
    // and see the finished frame.
    m_pads = m_padsFed;
    UpdateAxes();
    m_frameListeners.Raise();
}

void InputState::AdvanceKeys()
{
    for (auto& [code, key] : m_keys)
    {
        // Cleared for keys without pending changes too, so an edge lasts exactly one frame.
        key.WentDown = key.WentUp = false;
        if (key.Pending.empty())
            continue;
        // One edge a frame; the rest wait, so that no press or release goes unseen.
        key.Held = key.Pending.front();
        key.Pending.erase(key.Pending.begin());
        (key.Held ? key.WentDown : key.WentUp) = true;
    }
}

const InputState::KeyTrack* InputState::FindKey(KeyCode a_key) const
{
    // Uses find because operator[] would add a track for each key merely asked about.
    const auto found = m_keys.find(static_cast<int>(a_key));
    return found == m_keys.end() ? nullptr : &found->second;
}

bool InputState::KeyHeld(KeyCode a_key) const
{
    const KeyTrack* key = FindKey(a_key);
    return key && key->Held;
}

bool InputState::KeyWentDown(KeyCode a_key) const
{
    const KeyTrack* key = FindKey(a_key);
    return key && key->WentDown;
}

bool InputState::KeyWentUp(KeyCode a_key) const
{
    const KeyTrack* key = FindKey(a_key);
    return key && key->WentUp;
}

void InputState::DefineAxis(std::string a_name, const AxisBinding& a_binding)
{
    m_axes[std::move(a_name)].Binding = a_binding;
}

float InputState::Axis(std::string_view a_name) const { return FindAxis(a_name).value_or(0.0f); }

std::optional<float> InputState::FindAxis(std::string_view a_name) const
{
    const auto found = m_axes.find(a_name);
    if (found == m_axes.end())
        return std::nullopt;
    // The value worked out at the last frame begin; an axis defined since then reads 0.
    return found->second.Value;
}

float InputState::GamepadAxisValue(int a_pad, GamepadAxis a_axis) const
{
    // Reads this frame's copy, so values fed during the frame do not show yet. A pad never fed
    // reads 0.
    if (a_pad < 0 || a_pad >= static_cast<int>(m_pads.size()))
        return 0.0f;
    return m_pads[a_pad].Axes[static_cast<int>(a_axis)];
}

void InputState::UpdateAxes()
{
    // Creates the axis, with an empty binding, when the name is new. This must precede the loop
    // below for the value to count this frame.
    for (auto& [name, value] : m_pendingDirect)
        m_axes[name].Direct = value;
    m_pendingDirect.clear();
    for (auto& [name, axis] : m_axes)
        axis.Value = AxisValue(axis);
}

float InputState::AxisValue(const AxisTrack& a_axis) const
{
    const AxisBinding& binding = a_axis.Binding;
    // An unbound key is KeyCode::None, which SetKey refuses, so it is never held and adds 0.
    const auto keyPair = [this](KeyCode a_negative, KeyCode a_positive)
    { return (KeyHeld(a_positive) ? 1.0f : 0.0f) - (KeyHeld(a_negative) ? 1.0f : 0.0f); };

    // The stronger pair wins and the two are not added: D with the right arrow gives 1, not 2.
    float value =
        Strongest(keyPair(binding.Negative, binding.Positive), keyPair(binding.AltNegative, binding.AltPositive));
    if (binding.Gamepad != GamepadAxis::None)
        for (int pad = 0; pad < static_cast<int>(m_pads.size()); ++pad)
        {
            const float stick = GamepadAxisValue(pad, binding.Gamepad);
            // Values past the dead zone are not rescaled: with 0.19, a stick at 0.18 is ignored
            // and one at 0.25 counts as 0.25.
            if (std::abs(stick) >= binding.DeadZone)
                value = Strongest(value, stick);
        }
    if (binding.Pointer != PointerAxis::None)
        if (const Pointer* primary = Primary())
        {
            // Pixels run downward; the axis runs upward.
            const float moved = binding.Pointer == PointerAxis::X ? primary->Delta.x : -primary->Delta.y;
            // Not limited to 1: at the default scale, 35 pixels in a frame give 3.5.
            value = Strongest(value, moved * binding.PointerScale);
        }
    if (a_axis.Direct)
        value = Strongest(value, *a_axis.Direct);
    return value;
}

ListenerId InputState::AddFrameListener(const LifetimeWatch& a_owner, std::function<void()> a_listener)
{
    return m_frameListeners.Add(a_owner, std::move(a_listener));
}
} // namespace Engine
