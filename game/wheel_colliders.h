#pragma once

// What the wheel asks of the 2D physics and the sprite renderers, kept apart from its screen code.

namespace Engine
{
class Object;
}

namespace Brenvale
{
// Enters the object's enabled 2D colliders into the world again at their current place on their body.
void RebuildColliders2D(Engine::Object& a_object);
} // namespace Brenvale
