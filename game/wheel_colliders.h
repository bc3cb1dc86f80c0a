#pragma once

// What the wheel asks of the 2D physics, kept apart from its screen code: the turning body, the
// parts' triggers and the pegs on it, and the pointer's fixed circle that meets them, in metres on
// the wheel's plane.

namespace Engine
{
class Object;
}

namespace Brenvale
{
// The wheel's radius in metres at the pegs.
inline constexpr float k_pegRadius = 4.3f;

// Enters the object's enabled 2D colliders into the world again at their current place on their body.
void RebuildColliders2D(Engine::Object& a_object);

// A body its transform turns, without gravity.
void AddTurningBody(Engine::Object& a_wheel);
// A trigger just inside the rim, in the direction the part's turn points up; narrow enough that
// the pointer never touches two parts at once.
void AddPartTrigger(Engine::Object& a_part);
void AddPegCollider(Engine::Object& a_peg);
// The pointer's tip, touching the pegs as they pass at the top of the wheel; it moves the object
// to the tip.
void AddPointerCollider(Engine::Object& a_pointer);
} // namespace Brenvale
