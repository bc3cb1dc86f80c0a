#pragma once

// A player character for the demonstration scenes: the capsule body with the player's controller
// wrapper, the character with the player's touch scheme and settings, and below it a figure that
// the motion-matching animator drives over the game's motion database. Without the database the
// figure stands still and the reason is logged.

#include "engine/scene/world.h"

#include <cstddef>

namespace Vantrel
{
class VZCharacter;
}

namespace Content
{
// The runner at a_position facing +z, steered relative to a_camera, which is made to follow it.
// a_look picks its figure among Characters().
Vantrel::VZCharacter& AddExampleRunner(Engine::World& a_world, const Engine::Vec3& a_position, Engine::Object& a_camera,
                                       std::size_t a_look = 0);
} // namespace Content
