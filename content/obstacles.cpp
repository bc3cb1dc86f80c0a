/*
 * Puts one box into the world, passing the same size to the collider and to the mesh, so that what
 * is seen and what is touched match.
 */
#include "content/obstacles.h"

#include "content/look.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"

namespace Content
{
Engine::Object& AddObstacle(Engine::World& a_world, const Engine::Vec3& a_centre, const Engine::Vec3& a_size,
                            float a_yaw)
{
    Engine::Object& box = a_world.CreateObject("Obstacle");
    // The transform carries only place and yaw; the size never becomes a scale.
    box.GetTransform().SetPositionAndRotation(a_centre, Engine::Euler({0.0f, a_yaw, 0.0f}));
    box.AddComponent<Engine::BoxCollider>().SetSize(a_size);
    auto& renderer = box.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Box(a_size));
    renderer.SetSharedMaterial(Materials().Find(k_obstacleMaterial));
    return box;
}
} // namespace Content
