#pragma once

// The player character on a runner: the character's own controller wrapper, configuration, key
// and on-screen-button input scheme and footstep sounds, and the on-screen buttons that go with
// the movement stick.

#include <optional>
#include <string>

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
// Makes a_runner, whose body, animator, generator and applicator AddRunner has set up around a
// VZCharacterControllerWrapper, the player: it moves by the stick read against a_camera and its
// keys (space to jump, hold for a big jump; left shift sprints, left control crouches, left alt
// strafes).
void MakePlayer(Engine::Object& a_runner, Engine::Object* a_camera);

// The jump, sprint, crouch and strafe buttons on the right of a_canvas, for the thumb that is not
// on the stick. Each presses the key the player's scheme reads.
void AddMoveButtons(Engine::Object& a_canvas);

// What the trace shows of the player: its state, its mode and the event under way.
struct PlayerReadout
{
    std::string State; // "Locomotion", "JumpingFalling", "Landing", ...
    std::string Mode;  // "Locomotion" or "Sprint"
    std::optional<std::string> Event;
};
std::optional<PlayerReadout> ReadPlayer(const Engine::World& a_world);
} // namespace Content
