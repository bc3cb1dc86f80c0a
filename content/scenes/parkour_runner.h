#pragma once

// The runner as the player character: the capsule with the player's controller wrapper, the
// character with its settings and touch scheme, the parkour ability with the player's moves, and
// below it the animated figure with the motion-matching animator over the game's database, its
// trajectory generator, root-motion applicator and the limb goals that put hands and feet on the
// obstacle. The jump key vaults, mantles or clears a fence where there is something ahead.

#include "engine/core/math.h"

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Vantrel
{
class VZCharacter;
}

namespace Content
{
// Stands the runner at a_position facing a_yaw (degrees), steered relative to a_camera, which it
// makes follow it. Without the motion database the runner stands still and the reason is logged.
Vantrel::VZCharacter& AddParkourRunner(Engine::World& a_world, const Engine::Vec3& a_position, float a_yaw,
                                       Engine::Object& a_camera);
} // namespace Content
