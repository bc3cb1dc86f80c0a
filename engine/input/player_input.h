#pragma once

// A player's input on a scene object: the action maps of an actions asset, one of them current and
// read every frame while the component is enabled and its input active.

#include "engine/input/input_actions.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
enum class PlayerNotifications
{
    SendMessages, // "On" + action name is sent to the object when an action of the current map triggers
    None,
};

class PlayerInput : public Component
{
public:
    std::shared_ptr<InputActionAsset> Actions;
    std::string DefaultActionMap = "Player";
    Ref<Object> Camera; // the camera that views this player, for whoever turns input toward it
    PlayerNotifications Notifications = PlayerNotifications::SendMessages;

    // Reads the current action map (the default one at first) from the running input state from
    // the next frame on. Without actions, an action map or an input state it logs a warning and
    // stays inactive.
    void ActivateInput();
    void DeactivateInput();
    bool InputIsActive() const;

    // Null until the maps are made from Actions (by activation or the first lookup).
    InputActionMap* CurrentActionMap() const { return m_current; }
    // False, with a warning, for a map the actions lack; the current map stays.
    bool SwitchCurrentActionMap(std::string_view a_name);
    // An action of the current map, else of the first other map that has one of that name; null
    // when none has.
    std::shared_ptr<InputAction> FindAction(std::string_view a_name);

    void OnEnable() override;
    void OnDisable() override { DeactivateInput(); }

private:
    // Makes the maps anew when Actions has changed since they were made.
    void MakeMaps();
    void Notify();

    std::vector<std::unique_ptr<InputActionMap>> m_maps;
    std::shared_ptr<InputActionAsset> m_madeFrom;
    InputActionMap* m_current = nullptr;
    bool m_mapsMade = false;
    bool m_active = false;
};
} // namespace Engine
