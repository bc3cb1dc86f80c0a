#pragma once

// A playable runner for the demonstration scenes: the capsule body with the player's controller
// wrapper, the character, the player's touch scheme and settings, and below it a figure driven by
// the motion-matching animator. Its database is a small one baked from the synthesised gaits
// (standing, walking, running, sprinting, strafing and crouching) the first time a scene asks for
// it; its jump and landings are stand-ins played in the standing pose, so the runner hops.

#include "engine/scene/world.h"

namespace Vantrel
{
class VZCharacter;
}

namespace Content
{
// The runner at a_position facing +z, steered relative to a_camera, which is made to follow it.
Vantrel::VZCharacter& AddExampleRunner(Engine::World& a_world, const Engine::Vec3& a_position,
                                       Engine::Object& a_camera);
} // namespace Content
