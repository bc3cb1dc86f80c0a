#pragma once

// The key-driven scheme over named axes and key codes: what the on-screen controls feed (the
// stick's two axes, the buttons' key codes), and the keyboard and gamepads beside them. The
// player's scheme. It polls its keys once a frame into the key processors.

#include "character/input_scheme_input_driven.h"
#include "engine/input/key_code.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel
{
class VZInputScheme_InputManager : public Engine::AssetOf<VZInputScheme_InputManager, VZInputSchemeInputDriven>
{
public:
    static constexpr std::string_view k_assetType = "VZInputScheme_InputManager";
    static constexpr const char* k_sprintAxis = "JoystickLeftTrigger";

    std::string moveAxisHorizontal = "Horizontal"; // the input vector's x
    std::string moveAxisVertical = "Vertical";     // its z
    Engine::KeyCode keycodeCrouchPrimary = Engine::KeyCode::LeftControl;
    Engine::KeyCode keycodeCrouchSecondary = Engine::GamepadButtonKey(-1, 8);
    Engine::KeyCode keycodeSprint = Engine::KeyCode::LeftShift;
    Engine::KeyCode keycodeJumpPrimary = Engine::KeyCode::Space;
    Engine::KeyCode keycodeJumpSecondary = Engine::GamepadButtonKey(0, 0);
    Engine::KeyCode keycodeStrafePrimary = Engine::KeyCode::LeftAlt;
    Engine::KeyCode keycodeStrafeSecondary = Engine::GamepadButtonKey(0, 9);
    bool useJoystickAxes = false; // also sprint from the trigger axis k_sprintAxis

    // Run-time state.
    bool joystickAxesDefined = false; // the sprint axis was read once
    // Each key code once, in mapping order.
    std::vector<std::pair<Engine::KeyCode, ContextualActionProcessor*>> inputCaps;

    std::string GetSchemeName() const override { return "InputManager"; }
    Engine::Vec3 GetInputVector() override;
    bool Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen) override;
    void CustomUpdate() override;
    void Deactivate() override;
    // A key code already mapped keeps its first processor.
    void ConnectCAPToInput(ContextualActionProcessor* a_cap, Engine::KeyCode a_act);

    template <class A>
    void Fields(A& a)
    {
        VZInputSchemeInputDriven::Fields(a);
        a("moveAxisHorizontal", moveAxisHorizontal);
        a("moveAxisVertical", moveAxisVertical);
        a("keycodeCrouchPrimary", keycodeCrouchPrimary);
        a("keycodeCrouchSecondary", keycodeCrouchSecondary);
        a("keycodeSprint", keycodeSprint);
        a("keycodeJumpPrimary", keycodeJumpPrimary);
        a("keycodeJumpSecondary", keycodeJumpSecondary);
        a("keycodeStrafePrimary", keycodeStrafePrimary);
        a("keycodeStrafeSecondary", keycodeStrafeSecondary);
        a("useJoystickAxes", useJoystickAxes);
    }
};
} // namespace Vantrel
