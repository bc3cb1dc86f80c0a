/*
 * Builds action maps from the Actions asset and enables the current one on the current input
 * state. Activation, switching and lookup call MakeMaps first, so they work on maps that match
 * Actions. An enabled map is given Notify as its callback, which turns triggered actions into
 * messages to the object.
 */
#include "engine/input/player_input.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"

#include <algorithm>

namespace Engine
{
void PlayerInput::MakeMaps()
{
    // Compares the asset pointer, so edits inside the same asset do not rebuild the maps. This
    // return also ends the recursion, as the calls below come back here; m_madeFrom and m_mapsMade
    // must be set before them.
    if (m_mapsMade && Actions == m_madeFrom)
        return;
    const bool wasActive = m_active;
    // Comes after m_active is saved, because it clears the flag, and before the maps are
    // destroyed, because m_current points into them.
    DeactivateInput();
    m_maps.clear();
    m_current = nullptr;
    m_madeFrom = Actions;
    m_mapsMade = true;
    if (!Actions)
        return;
    for (const InputActionMapDefinition& map : Actions->Maps)
        m_maps.push_back(std::make_unique<InputActionMap>(map));
    // Input is inactive at this point, so this only selects the map; activation follows if it was
    // active before.
    SwitchCurrentActionMap(DefaultActionMap);
    if (wasActive)
        ActivateInput();
}

void PlayerInput::OnEnable()
{
    if (Actions)
        ActivateInput();
}

void PlayerInput::ActivateInput()
{
    MakeMaps();
    InputState* input = InputState::Current();
    if (!m_current || !input)
    {
        Log::Warning("PlayerInput on {}: {}; its input stays inactive", Name(),
                     !Actions     ? "no actions are set"
                     : !m_current ? "no action map is current"
                                  : "there is no input");
        return;
    }
    m_current->Enable(*input, [this] { Notify(); });
    m_active = true;
}

void PlayerInput::DeactivateInput()
{
    if (m_current)
        m_current->Disable();
    m_active = false;
}

bool PlayerInput::InputIsActive() const { return m_active && m_current && m_current->Enabled(); }

bool PlayerInput::SwitchCurrentActionMap(std::string_view a_name)
{
    MakeMaps();
    const auto found =
        std::find_if(m_maps.begin(), m_maps.end(), [a_name](const auto& a_map) { return a_map->Name() == a_name; });
    // Leaves before anything changes, so a wrong name disturbs neither the current map nor its
    // activity.
    if (found == m_maps.end())
    {
        Log::Warning("PlayerInput on {}: the actions have no map \"{}\"", Name(), a_name);
        return false;
    }
    if (found->get() == m_current)
        return true;
    const bool wasActive = InputIsActive();
    DeactivateInput();
    m_current = found->get();
    if (wasActive)
        ActivateInput();
    return true;
}

std::shared_ptr<InputAction> PlayerInput::FindAction(std::string_view a_name)
{
    MakeMaps();
    // The current map goes first, so a name that several maps share gives the action now in use.
    if (m_current)
        if (auto action = m_current->FindAction(a_name))
            return action;
    for (const auto& map : m_maps)
        if (auto action = map->FindAction(a_name))
            return action;
    return nullptr;
}

void PlayerInput::Notify()
{
    if (Notifications != PlayerNotifications::SendMessages || !m_current)
        return;
    // A copy: a receiver may switch maps or change the actions.
    const std::vector<std::shared_ptr<InputAction>> actions = m_current->Actions();
    // An action named "Jump" sends "OnJump".
    for (const auto& action : actions)
        if (action->Triggered())
            GetObject().SendMessage("On" + action->Name());
}
} // namespace Engine
