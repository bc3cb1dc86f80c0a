#pragma once

// Action maps: named actions ("jump", "move") bound to keys and axes, grouped in maps ("Player"),
// so that game code asks what the player meant rather than which key was pressed.
//
// InputActionAsset holds the definitions (a stored asset, authored once and shared); an
// InputActionMap made from one of its maps holds actions with the state of one player. An enabled
// map reads its input state at every frame begin, so an action's press and release hold for the
// whole frame.

#include "engine/core/asset.h"
#include "engine/core/lifetime.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class InputState;

enum class InputActionType
{
    Button,  // pressed while its value reaches the press point
    Value,   // a number; pressed while not 0
    Vector2, // two numbers; pressed while not zero
};

// One source of an action's value. Every part that is set contributes, and the strongest wins.
struct InputBinding
{
    KeyCode Key = KeyCode::None; // x = 1 while held
    std::string Axis;            // x = this named axis
    std::string AxisY;           // y = this named axis
    // Four keys as a stick: x = right - left, y = up - down, at most length 1.
    KeyCode Up = KeyCode::None;
    KeyCode Down = KeyCode::None;
    KeyCode Left = KeyCode::None;
    KeyCode Right = KeyCode::None;

    template <class A>
    void Fields(A& a)
    {
        a("Key", Key);
        a("Axis", Axis);
        a("AxisY", AxisY);
        a("Up", Up);
        a("Down", Down);
        a("Left", Left);
        a("Right", Right);
    }
};

struct InputActionDefinition
{
    std::string Name;
    InputActionType Type = InputActionType::Button;
    std::vector<InputBinding> Bindings;
    float PressPoint = 0.5f; // buttons: the value magnitude from which they count as pressed

    template <class A>
    void Fields(A& a)
    {
        a("Name", Name);
        a("Type", Type);
        a("Bindings", Bindings);
        a("PressPoint", PressPoint);
    }
};

struct InputActionMapDefinition
{
    std::string Name;
    std::vector<InputActionDefinition> Actions;

    template <class A>
    void Fields(A& a)
    {
        a("Name", Name);
        a("Actions", Actions);
    }
};

class InputActionAsset : public AssetOf<InputActionAsset>
{
public:
    static constexpr std::string_view k_assetType = "InputActions";

    std::vector<InputActionMapDefinition> Maps;

    // Null when there is no map of that name.
    const InputActionMapDefinition* FindMap(std::string_view a_name) const;

    template <class A>
    void Fields(A& a)
    {
        a("Maps", Maps);
    }
};

class InputAction
{
public:
    explicit InputAction(InputActionDefinition a_definition) : m_definition(std::move(a_definition)) {}

    const std::string& Name() const { return m_definition.Name; }
    InputActionType Type() const { return m_definition.Type; }

    // This frame: became pressed, stopped being pressed, is pressed.
    bool Triggered() const { return m_pressed && !m_wasPressed; }
    bool Released() const { return !m_pressed && m_wasPressed; }
    bool IsPressed() const { return m_pressed; }
    float ReadFloat() const { return m_value.x; }
    Vec2 ReadVector2() const { return m_value; }

    // Reads the bindings; the frame's state until the next call.
    void Update(const InputState& a_input);
    // Back to rest, reporting nothing.
    void Reset();

private:
    Vec2 BindingValue(const InputBinding& a_binding, const InputState& a_input) const;

    InputActionDefinition m_definition;
    Vec2 m_value{0.0f};
    bool m_pressed = false;
    bool m_wasPressed = false;
};

class InputActionMap
{
public:
    explicit InputActionMap(const InputActionMapDefinition& a_definition);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return m_name; }
    const std::vector<std::shared_ptr<InputAction>>& Actions() const { return m_actions; }
    // Null when the map has no action of that name.
    std::shared_ptr<InputAction> FindAction(std::string_view a_name) const;

    // From the next frame begin of a_input on, the actions read it, and a_afterUpdate (when given)
    // runs after each reading. Enabling an enabled map moves it to a_input.
    void Enable(InputState& a_input, std::function<void()> a_afterUpdate = {});
    // The actions stop reading and come to rest, reporting no release.
    void Disable();
    bool Enabled() const { return m_input.Alive(); }

private:
    void Update(const InputState& a_input);

    std::string m_name;
    std::vector<std::shared_ptr<InputAction>> m_actions;
    InputState* m_state = nullptr;
    LifetimeWatch m_input; // of m_state
    ListenerId m_listener;
    std::function<void()> m_afterUpdate;
    Lifetime m_lifetime;
};
} // namespace Engine
