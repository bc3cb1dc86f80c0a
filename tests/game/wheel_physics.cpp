/*
 * Builds a physics scene behind a void pointer, whose control block still destroys it properly.
 */
#include "tests/game/wheel_physics.h"

#include "engine/physics/physics_scene.h"

namespace WheelTesting
{
std::shared_ptr<void> MakePhysics(Engine::Runtime& a_runtime)
{
    return std::make_shared<Engine::PhysicsScene>(a_runtime);
}
} // namespace WheelTesting
