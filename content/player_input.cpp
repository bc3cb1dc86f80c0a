#include "content/player_input.h"

#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_touch.h"
#include "motion/database/motion_settings.h"

namespace Content
{
namespace
{
using Band = Kiv::KivInputProfile::InputRemapSet;

// A stick pushed past its rim, or two keys at once, reads up to sqrt 2.
constexpr float k_widestInput = 1.5f;

std::shared_ptr<Kiv::KivInputProfile> Profile(const char* a_name, std::vector<Band> a_bands)
{
    auto profile = Engine::Asset::Create<Kiv::KivInputProfile>(a_name);
    profile->m_viableInputs = std::move(a_bands);
    return profile;
}
} // namespace

PlayerInputProfiles MakePlayerInputProfiles()
{
    // A short push walks at half the mode's speed (the walk of a run), a long one runs; in between
    // nothing, so that a thumb resting near the edge of the band does not make the stride flicker.
    // Sprinting is all or nothing. Strafing keeps the two paces with a slower turn of the body.
    return {
        Profile("InputProfileLocomotion", {{0.0f, 0.6f, 0.5f, 1.0f, 1.0f}, {0.6f, k_widestInput, 1.0f, 1.0f, 1.0f}}),
        Profile("InputProfileSprint", {{0.0f, k_widestInput, 1.0f, 1.0f, 1.0f}}),
        Profile("InputProfileStrafe", {{0.0f, 0.6f, 0.5f, 1.0f, 0.8f}, {0.6f, k_widestInput, 1.0f, 1.0f, 0.8f}}),
    };
}

std::shared_ptr<Vantrel::VZInputScheme_InputManager> MakePlayerTouchScheme()
{
    auto scheme = Engine::Asset::Create<Vantrel::VZInputScheme_InputManager>("PlayerTouchControls");
    scheme->moveAxisHorizontal = "Horizontal";
    scheme->moveAxisVertical = "Vertical";
    scheme->keycodeJumpPrimary = k_jumpKey;
    scheme->keycodeJumpSecondary = Engine::GamepadButtonKey(0, 0);
    scheme->keycodeSprint = k_sprintKey;
    scheme->keycodeCrouchPrimary = k_crouchKey;
    scheme->keycodeCrouchSecondary = Engine::GamepadButtonKey(-1, 8);
    scheme->keycodeStrafePrimary = k_strafeKey;
    scheme->keycodeStrafeSecondary = Engine::GamepadButtonKey(0, 9);
    // The left trigger sprints on a gamepad; the stick has no trigger, and the axis reads 0.
    scheme->useJoystickAxes = true;
    return scheme;
}

std::shared_ptr<Engine::InputActionAsset> MakePlayerActions()
{
    using Engine::InputActionType;
    using Engine::KeyCode;
    auto actions = Engine::Asset::Create<Engine::InputActionAsset>("PlayerActions");
    // The same keys and gamepad buttons as the touch scheme; the left trigger sprints past half way.
    const auto button = [](const char* a_name, KeyCode a_key, KeyCode a_pad) {
        return Engine::InputActionDefinition{.Name = a_name, .Bindings = {{.Key = a_key}, {.Key = a_pad}}};
    };
    const Engine::InputActionDefinition sprint{.Name = "sprint_trql",
                                               .Bindings = {{.Key = k_sprintKey}, {.Axis = "JoystickLeftTrigger"}}};
    actions->Maps.push_back(
        {.Name = "Player",
         .Actions = {{.Name = "move",
                      .Type = InputActionType::Vector2,
                      .Bindings = {{.Axis = "Horizontal", .AxisY = "Vertical"},
                                   {.Up = KeyCode::W, .Down = KeyCode::S, .Left = KeyCode::A, .Right = KeyCode::D}}},
                     button("jump_trql", k_jumpKey, Engine::GamepadButtonKey(0, 0)),
                     sprint,
                     button("crouchToggle_trql", k_crouchKey, Engine::GamepadButtonKey(-1, 8)),
                     button("strafeToggle_trql", k_strafeKey, Engine::GamepadButtonKey(0, 9))}});
    return actions;
}

std::shared_ptr<Vantrel::VZInputScheme_ActionMaps> MakePlayerActionMapScheme()
{
    auto scheme = Engine::Asset::Create<Vantrel::VZInputScheme_ActionMaps>("PlayerActionMaps");
    scheme->inputActionAsset = MakePlayerActions();
    scheme->inputActionMapActive = "Player";
    return scheme;
}
} // namespace Content
