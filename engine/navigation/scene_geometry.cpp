/*
 * Turns the world's solid colliders into oriented boxes and hands them, with the caller's links,
 * to the navigation mesh builder. GatherSceneGeometry chooses the colliders and BoxOf converts
 * each one from its live transform, so the boxes do not depend on the physics world having been
 * synced. BuildFromScene goes on to SetMesh only with a finished mesh, which is why a failed build
 * leaves the old one in use.
 */
#include "engine/navigation/navigation_scene.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
namespace
{
float Widest(const Vec3& a_scale) { return std::max({std::abs(a_scale.x), std::abs(a_scale.y), std::abs(a_scale.z)}); }

// A collider that is none of the three shapes keeps the zero size set here, and the caller then
// drops it.
NavBox BoxOf(const Collider& a_collider)
{
    const Transform& transform = a_collider.GetTransform();
    const Vec3 scale = transform.LossyScale();
    NavBox box{transform.TransformPoint(a_collider.Center()), Vec3{0.0f}, transform.Rotation()};
    if (const auto* solid = dynamic_cast<const BoxCollider*>(&a_collider))
        box.Size = glm::abs(solid->Size() * scale);
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&a_collider))
        box.Size = Vec3{2.0f * sphere->Radius() * Widest(scale)};
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&a_collider))
    {
        const float radius = capsule->Radius() * std::max(std::abs(scale.x), std::abs(scale.z));
        // The end caps bound the height from below: radius 0.5 and height 2 under scale (2, 0.25,
        // 1) give radius 1 and height max(0.5, 2), so the box is 2 by 2 by 2.
        const float height = std::max(capsule->Height() * std::abs(scale.y), 2.0f * radius);
        box.Size = Vec3{2.0f * radius, height, 2.0f * radius};
    }
    return box;
}
} // namespace

NavGeometry GatherSceneGeometry(const World& a_world)
{
    NavGeometry geometry;
    for (const Collider* collider : a_world.FindObjectsOfType<Collider>())
    {
        const bool solid = collider->IsActiveAndEnabled() && !collider->IsTrigger() &&
                           !dynamic_cast<const CharacterController*>(collider) &&
                           !collider->GetObject().GetComponent<Rigidbody>();
        if (!solid)
            continue;
        const NavBox box = BoxOf(*collider);
        if (box.Size.x > 0.0f && box.Size.y > 0.0f && box.Size.z > 0.0f)
            geometry.AddBox(box);
    }
    return geometry;
}

bool NavigationScene::BuildFromScene(const NavMeshSettings& a_settings, const std::vector<NavLink>& a_links)
{
    NavGeometry geometry = GatherSceneGeometry(m_world);
    geometry.Links = a_links;
    std::shared_ptr<NavMesh> mesh = NavMesh::Build(geometry, a_settings);
    if (!mesh)
        return false;
    SetMesh(std::move(mesh));
    return true;
}
} // namespace Engine
