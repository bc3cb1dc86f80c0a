/*
 * Turns input actions, looked up by name, into a movement vector and into press and release events
 * for the key processors of the base scheme. Initialize lets the base build the processors first,
 * then finds or adds a player input and pairs the actions it finds with their processors.
 * CheckInputs polls those pairs, while GetInputVector reads the movement action on demand. The
 * pairs hold plain processor pointers, so they must be emptied before the base ends the
 * processors.
 */
#include "character/input_scheme_action_maps.h"

#include "character/character.h"
#include "engine/core/log.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
Engine::Vec3 VZInputScheme_ActionMaps::GetInputVector()
{
    const Engine::Vec2 move = actionMove ? actionMove->ReadVector2() : Engine::Vec2{0.0f};
    // The action's second number becomes z: a reading of (0, 1) gives (0, 0, 1).
    return GetFinalInputVector({move.x, 0.0f, move.y});
}

void VZInputScheme_ActionMaps::ConnectCAPToInput(ContextualActionProcessor* a_cap,
                                                 const std::shared_ptr<Engine::InputAction>& a_act)
{
    if (a_cap && a_act)
        inputCaps.emplace_back(a_act, a_cap);
}

bool VZInputScheme_ActionMaps::Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen)
{
    // Pairs from an earlier run would point at processors that the base is about to replace.
    inputCaps.clear();
    if (!VZInputSchemeInputDriven::Initialize(pCharacter, pTrajGen))
        return false;

    Engine::Object& object = pCharacter->GetObject();
    Engine::PlayerInput* player = object.GetComponent<Engine::PlayerInput>();
    if (!player)
    {
        // The scheme's asset, map and camera go only into a component added here; one already on
        // the object keeps its own settings.
        player = &object.AddComponent<Engine::PlayerInput>();
        player->Actions = inputActionAsset;
        player->DefaultActionMap = inputActionMapActive;
        player->Camera = camTransform;
        player->Notifications = Engine::PlayerNotifications::SendMessages;
    }
    actionPlayer = player;
    player->SetEnabled(true);
    player->ActivateInput();
    player->SetEnabled(true);

    // A missing action comes back as null, which ConnectCAPToInput skips and GetInputVector reads
    // as no movement.
    const auto find = [player](const std::string& a_name)
    {
        std::shared_ptr<Engine::InputAction> action = player->FindAction(a_name);
        if (!action)
            Engine::Log::Warning("ActionMaps: the actions have no \"{}\"; it does nothing", a_name);
        return action;
    };
    actionMove = find(actionNameMovement);
    actionJump = find(actionNameJump);
    actionSprint = find(actionNameSprint);
    actionCrouch = find(actionNameCrouch);
    actionStrafe = find(actionNameStrafe);

    ConnectCAPToInput(keyProcessorJumpParkour.get(), actionJump);
    ConnectCAPToInput(keyProcessorCrouchToggle.get(), actionCrouch);
    ConnectCAPToInput(keyProcessorSprintHold.get(), actionSprint);
    ConnectCAPToInput(keyProcessorStrafeToggle.get(), actionStrafe);
    return true;
}

void VZInputScheme_ActionMaps::CheckInputs()
{
    // An action may switch the scheme, which ends this clone and its processors: the watch tells.
    const Engine::LifetimeWatch alive = Watch();
    // The watch has to be asked first, since inputCaps is itself gone once the clone has ended.
    const auto stillInUse = [this, &alive] { return alive.Alive() && !inputCaps.empty(); };
    // The map only ever empties (when the scheme is deactivated), which stillInUse tells.
    for (std::size_t i = 0; i < inputCaps.size(); ++i)
    {
        const Engine::InputAction& action = *inputCaps[i].first;
        ContextualActionProcessor* processor = inputCaps[i].second;
        if (action.Triggered())
            processor->ProcessEvent_InputTrigger();
        else if (action.Released())
            processor->ProcessEvent_InputRelease();
        if (!stillInUse())
            return;
    }
}

void VZInputScheme_ActionMaps::Deactivate()
{
    Engine::Log::Message("ActionMaps::Deactivate");
    if (Engine::PlayerInput* player = actionPlayer.Get())
    {
        player->DeactivateInput();
        player->SetEnabled(false);
    }
    // Emptying the list also stops a CheckInputs loop that is still running when an action
    // deactivates the scheme.
    inputCaps.clear();
    VZInputSchemeInputDriven::Deactivate();
    actionMove = actionJump = actionSprint = actionCrouch = actionStrafe = nullptr;
}
} // namespace Vantrel
