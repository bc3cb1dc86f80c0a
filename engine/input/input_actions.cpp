/*
 * Turns keys and axes into named actions with a value and press state. An enabled InputActionMap
 * listens to one InputState; on each call its Update refreshes every action, then runs the
 * optional callback. Each action takes the strongest value among its bindings and compares the new
 * press state with the previous one, so Triggered and Released depend on one Update per frame.
 */
#include "engine/input/input_actions.h"

#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
float Held(const InputState& a_input, KeyCode a_key)
{
    return a_key != KeyCode::None && a_input.KeyHeld(a_key) ? 1.0f : 0.0f;
}

// Compares squared lengths, which order the same as lengths. On a tie the first argument stays, so
// earlier bindings win.
Vec2 Stronger(Vec2 a_a, Vec2 a_b) { return glm::dot(a_b, a_b) > glm::dot(a_a, a_a) ? a_b : a_a; }
} // namespace

const InputActionMapDefinition* InputActionAsset::FindMap(std::string_view a_name) const
{
    const auto found = std::find_if(Maps.begin(), Maps.end(),
                                    [a_name](const InputActionMapDefinition& a_map) { return a_map.Name == a_name; });
    return found == Maps.end() ? nullptr : &*found;
}

Vec2 InputAction::BindingValue(const InputBinding& a_binding, const InputState& a_input) const
{
    Vec2 value{Held(a_input, a_binding.Key), 0.0f};
    if (!a_binding.Axis.empty() || !a_binding.AxisY.empty())
    {
        const Vec2 axes{a_binding.Axis.empty() ? 0.0f : a_input.Axis(a_binding.Axis),
                        a_binding.AxisY.empty() ? 0.0f : a_input.Axis(a_binding.AxisY)};
        value = Stronger(value, axes);
    }
    Vec2 keys{Held(a_input, a_binding.Right) - Held(a_input, a_binding.Left),
              Held(a_input, a_binding.Up) - Held(a_input, a_binding.Down)};
    // Right and Up together give (1, 1), length about 1.41, scaled to about (0.71, 0.71), so a
    // diagonal is no stronger than a single key. Opposite keys cancel to 0.
    if (const float length = glm::length(keys); length > 1.0f)
        keys /= length;
    return Stronger(value, keys);
}

void InputAction::Update(const InputState& a_input)
{
    Vec2 value{0.0f};
    for (const InputBinding& binding : m_definition.Bindings)
        value = Stronger(value, BindingValue(binding, a_input));
    if (m_definition.Type == InputActionType::Value)
        value.y = 0.0f;
    m_value = value;
    // Must precede the new m_pressed, or the change between frames would be lost.
    m_wasPressed = m_pressed;
    const float magnitude = glm::length(value);
    // The second test keeps a button with a press point of 0 from counting as pressed at rest.
    m_pressed = m_definition.Type == InputActionType::Button ? magnitude >= m_definition.PressPoint && magnitude > 0.0f
                                                             : magnitude > 0.0f;
}

void InputAction::Reset()
{
    m_value = Vec2(0.0f);
    m_pressed = m_wasPressed = false;
}

// Each action gets its own copy of its definition, so the map does not need the asset afterwards.
InputActionMap::InputActionMap(const InputActionMapDefinition& a_definition) : m_name(a_definition.Name)
{
    for (const InputActionDefinition& action : a_definition.Actions)
        m_actions.push_back(std::make_shared<InputAction>(action));
}

InputActionMap::~InputActionMap() { Disable(); }

std::shared_ptr<InputAction> InputActionMap::FindAction(std::string_view a_name) const
{
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [a_name](const auto& a_action) { return a_action->Name() == a_name; });
    return found == m_actions.end() ? nullptr : *found;
}

void InputActionMap::Enable(InputState& a_input, std::function<void()> a_afterUpdate)
{
    // Stored before the early return, so enabling again on the same input only swaps the callback.
    // Disable leaves m_afterUpdate alone, so the new one survives the call below.
    m_afterUpdate = std::move(a_afterUpdate);
    if (Enabled() && m_state == &a_input)
        return;
    Disable();
    m_state = &a_input;
    m_input = a_input.Watch();
    m_listener = a_input.AddFrameListener(m_lifetime.Watch(), [this] { Update(*m_state); });
}

void InputActionMap::Disable()
{
    // m_state may dangle once the input is gone; it is used only while the watch reports it alive.
    if (m_input.Alive())
        m_state->RemoveFrameListener(m_listener);
    m_state = nullptr;
    m_input = {};
    m_listener = {};
    for (const auto& action : m_actions)
        action->Reset();
}

void InputActionMap::Update(const InputState& a_input)
{
    // All actions are refreshed before the callback, so it sees them all in the same frame.
    for (const auto& action : m_actions)
        action->Update(a_input);
    if (m_afterUpdate)
    {
        const std::function<void()> afterUpdate = m_afterUpdate; // it may destroy this map
        // Must stay the last step: no member may be touched after it.
        afterUpdate();
    }
}
} // namespace Engine
