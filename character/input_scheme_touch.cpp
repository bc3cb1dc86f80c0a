/*
 * Feeds the key-driven scheme from named axes and key codes. Initialize maps the configured keys
 * to the base's processors, and CustomUpdate polls in a fixed order: the base's buffered jump, the
 * sprint axis, then the mapped keys. Each of these can run an action that ends the scheme, so the
 * poll checks after each whether it may go on.
 */
#include "character/input_scheme_touch.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"

#include <algorithm>

namespace Vantrel
{
Engine::Vec3 VZInputScheme_InputManager::GetInputVector()
{
    const Engine::InputState* input = Engine::InputState::Current();
    if (!input)
        return GetFinalInputVector(Engine::Vec3{0.0f});
    return GetFinalInputVector({input->Axis(moveAxisHorizontal), 0.0f, input->Axis(moveAxisVertical)});
}

// An unassigned key is passed over silently. A key already in the map keeps its first processor,
// so one key does not drive two of them.
void VZInputScheme_InputManager::ConnectCAPToInput(ContextualActionProcessor* a_cap, Engine::KeyCode a_act)
{
    if (!a_cap || a_act == Engine::KeyCode::None)
        return;
    const bool mapped = std::any_of(inputCaps.begin(), inputCaps.end(),
                                    [a_act](const auto& a_entry) { return a_entry.first == a_act; });
    if (mapped)
    {
        Engine::Log::Warning("InputManager: key code {} is mapped twice; its first mapping stays",
                             static_cast<int>(a_act));
        return;
    }
    inputCaps.emplace_back(a_act, a_cap);
}

bool VZInputScheme_InputManager::Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen)
{
    inputCaps.clear();
    if (!VZInputSchemeInputDriven::Initialize(pCharacter, pTrajGen))
        return false;
    // The order decides who wins a shared key: if jump and sprint use the same code, jump gets it
    // because it is connected first.
    ConnectCAPToInput(keyProcessorJumpParkour.get(), keycodeJumpPrimary);
    ConnectCAPToInput(keyProcessorJumpParkour.get(), keycodeJumpSecondary);
    ConnectCAPToInput(keyProcessorCrouchToggle.get(), keycodeCrouchPrimary);
    ConnectCAPToInput(keyProcessorCrouchToggle.get(), keycodeCrouchSecondary);
    ConnectCAPToInput(keyProcessorStrafeToggle.get(), keycodeStrafePrimary);
    ConnectCAPToInput(keyProcessorStrafeToggle.get(), keycodeStrafeSecondary);
    ConnectCAPToInput(keyProcessorSprintHold.get(), keycodeSprint);
    return true;
}

void VZInputScheme_InputManager::Deactivate()
{
    // The processors the map points at end here.
    inputCaps.clear();
    VZInputSchemeInputDriven::Deactivate();
}

void VZInputScheme_InputManager::CustomUpdate()
{
    // An action may switch the scheme, which ends this clone and its processors: the watch tells.
    const Engine::LifetimeWatch alive = Watch();
    const auto stillInUse = [this, &alive] { return alive.Alive() && !inputCaps.empty(); };
    // The buffered jump runs even when there is no input state to read.
    VZInputSchemeInputDriven::CustomUpdate();
    const Engine::InputState* input = Engine::InputState::Current();
    if (!input || !stillInUse())
        return;

    float sprintAxis = 0.0f;
    if (useJoystickAxes)
    {
        if (const std::optional<float> value = input->FindAxis(k_sprintAxis))
        {
            joystickAxesDefined = true;
            sprintAxis = *value;
        }
        else
        {
            Engine::Log::Error("JoystickLeftTrigger (sprint key mapping) is not defined in Input Manager");
            // Switching the axis off here keeps the error from being logged again every frame.
            useJoystickAxes = false;
        }
    }
    // Turns the axis into a key: 0.6 counts as pressed, exactly 0.5 does not.
    const bool pressed = useJoystickAxes && sprintAxis > 0.5f;
    // Only a change makes an event: readings of 0.2, 0.7, 0.9 and 0.4 give one press at 0.7 and
    // one release at 0.4.
    const bool changed = useJoystickAxes && pressed != sprintJoystickInputIsPressed;
    // Stored before the event is sent, since afterwards this scheme may no longer exist.
    sprintJoystickInputIsPressed = pressed;
    if (changed && keyProcessorSprintHold)
    {
        if (pressed)
            keyProcessorSprintHold->ProcessEvent_InputTrigger();
        else
            keyProcessorSprintHold->ProcessEvent_InputRelease();
        if (!stillInUse())
            return;
    }

    // The map only ever empties (when the scheme is deactivated), which stillInUse tells.
    for (std::size_t i = 0; i < inputCaps.size(); ++i)
    {
        // The pair is copied, as an action may empty the map while the pair is still in use.
        const auto [key, processor] = inputCaps[i];
        // A key that went down and up within one frame gets its press and then its release.
        if (input->KeyWentDown(key))
            processor->ProcessEvent_InputTrigger();
        if (!stillInUse())
            return;
        if (input->KeyWentUp(key))
            processor->ProcessEvent_InputRelease();
        if (!stillInUse())
            return;
    }
}
} // namespace Vantrel
