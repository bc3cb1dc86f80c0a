#pragma once

// How the player drives the runner: the key-driven scheme over the on-screen controls (and the
// keyboard and gamepads beside them), the same controls as an action map, and the input profiles
// that turn the stick's push into walking, running, sprinting and strafing speeds.

#include "engine/input/input_actions.h"
#include "engine/input/key_code.h"

#include <memory>

namespace Kiv
{
class KivInputProfile;
}

namespace Vantrel
{
class VZInputScheme_ActionMaps;
class VZInputScheme_InputManager;
} // namespace Vantrel

namespace Content
{
// The key codes the on-screen buttons hold down, which the player's schemes read.
inline constexpr Engine::KeyCode k_jumpKey = Engine::KeyCode::Space;
inline constexpr Engine::KeyCode k_sprintKey = Engine::KeyCode::LeftShift;
inline constexpr Engine::KeyCode k_crouchKey = Engine::KeyCode::LeftControl;
inline constexpr Engine::KeyCode k_strafeKey = Engine::KeyCode::LeftAlt;

struct PlayerInputProfiles
{
    std::shared_ptr<Kiv::KivInputProfile> Locomotion; // walk, run and crouch
    std::shared_ptr<Kiv::KivInputProfile> Sprint;
    std::shared_ptr<Kiv::KivInputProfile> Strafe; // strafe and crouch-strafe
};
PlayerInputProfiles MakePlayerInputProfiles();

// The player's scheme: the stick's "Horizontal" and "Vertical", the buttons' keys.
std::shared_ptr<Vantrel::VZInputScheme_InputManager> MakePlayerTouchScheme();
// The map "Player": "move", "jump_trql", "sprint_trql", "crouchToggle_trql", "strafeToggle_trql".
std::shared_ptr<Engine::InputActionAsset> MakePlayerActions();
std::shared_ptr<Vantrel::VZInputScheme_ActionMaps> MakePlayerActionMapScheme();
} // namespace Content
