#pragma once

// Things the course is built from.

#include "engine/core/math.h"

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
// A solid box that can be vaulted or climbed: a static collider and a lit mesh in the accent
// colour. a_centre and a_size in metres, a_yaw in degrees about the vertical.
Engine::Object& AddObstacle(Engine::World& a_world, const Engine::Vec3& a_centre, const Engine::Vec3& a_size,
                            float a_yaw = 0.0f);
} // namespace Content
