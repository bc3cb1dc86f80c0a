#pragma once

// The key-driven scheme over an action map: a player-input component on the character reads the
// map, and the scheme polls its actions once a frame into the key processors. It keeps no jump
// asked for during the end of a parkour move.

#include "character/input_scheme_input_driven.h"
#include "engine/input/input_actions.h"
#include "engine/input/player_input.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel
{
class VZInputScheme_ActionMaps : public Engine::AssetOf<VZInputScheme_ActionMaps, VZInputSchemeInputDriven>
{
public:
    static constexpr std::string_view k_assetType = "VZInputScheme_ActionMaps";

    std::shared_ptr<Engine::InputActionAsset> inputActionAsset; // for a player input the scheme adds
    std::string inputActionMapActive = "Player";
    std::string actionNameMovement = "move"; // a two-number action
    std::string actionNameJump = "jump_trql";
    std::string actionNameSprint = "sprint_trql";
    std::string actionNameCrouch = "crouchToggle_trql";
    std::string actionNameStrafe = "strafeToggle_trql";

    // Run-time state.
    Engine::Ref<Engine::PlayerInput> actionPlayer;
    std::shared_ptr<Engine::InputAction> actionMove;
    std::shared_ptr<Engine::InputAction> actionJump;
    std::shared_ptr<Engine::InputAction> actionSprint;
    std::shared_ptr<Engine::InputAction> actionCrouch;
    std::shared_ptr<Engine::InputAction> actionStrafe;
    std::vector<std::pair<std::shared_ptr<Engine::InputAction>, ContextualActionProcessor*>> inputCaps;

    std::string GetSchemeName() const override { return "ActionMaps"; }
    Engine::Vec3 GetInputVector() override;
    bool Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen) override;
    void CustomUpdate() override { CheckInputs(); }
    void Deactivate() override;
    // A missing action is not mapped.
    void ConnectCAPToInput(ContextualActionProcessor* a_cap, const std::shared_ptr<Engine::InputAction>& a_act);
    void CheckInputs();

    template <class A>
    void Fields(A& a)
    {
        VZInputSchemeInputDriven::Fields(a);
        a("inputActionAsset", inputActionAsset);
        a("inputActionMapActive", inputActionMapActive);
        a("actionNameMovement", actionNameMovement);
        a("actionNameJump", actionNameJump);
        a("actionNameSprint", actionNameSprint);
        a("actionNameCrouch", actionNameCrouch);
        a("actionNameStrafe", actionNameStrafe);
    }
};
} // namespace Vantrel
