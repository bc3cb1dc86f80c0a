#pragma once

// Physics for a scene: the 3D and 2D worlds that the collider, controller and body components live
// in. A program makes one beside its Runtime; at every physics step (after the components'
// FixedUpdate) it brings the worlds up to date with the transforms, steps them, writes simulated
// bodies back to their transforms and raises the contact callbacks on both objects of every pair:
// OnTriggerEnter/Stay/Exit(Collider&) and OnCollisionEnter/Stay/Exit(const Collision&), and their 2D
// forms. The callbacks reach every component of the object, enabled or not, so that a contact can
// switch a behaviour on.

#include "engine/core/lifetime.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_2d.h"

#include <optional>
#include <vector>

namespace Engine
{
class Collider;
class Collider2D;
class Object;
class Runtime;
class World;

struct PhysicsHit
{
    Collider* HitCollider = nullptr;
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f};
    float Distance = 0.0f; // metres
};

class PhysicsScene
{
public:
    explicit PhysicsScene(Runtime& a_runtime);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The physics of a world, or null when none was made for it.
    static PhysicsScene* For(const World& a_world);

    PhysicsWorld& World3D() { return m_world; }
    PhysicsWorld2D& World2D() { return m_world2D; }
    LifetimeWatch Watch() const { return m_lifetime.Watch(); }

    Vec3 Gravity() const { return m_world.Gravity(); }
    void SetGravity(const Vec3& a_gravity) { m_world.SetGravity(a_gravity); }

    // Casts, as the world's, after bringing colliders up to date with their transforms.
    std::optional<PhysicsHit> Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                      LayerMask a_mask = k_defaultRaycastLayers,
                                      QueryTriggers a_triggers = QueryTriggers::Collide);
    std::vector<PhysicsHit> RaycastAll(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                       LayerMask a_mask = k_defaultRaycastLayers,
                                       QueryTriggers a_triggers = QueryTriggers::Collide);
    std::optional<PhysicsHit> SphereCast(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                         float a_maxDistance, LayerMask a_mask = k_defaultRaycastLayers,
                                         QueryTriggers a_triggers = QueryTriggers::Collide);
    std::vector<PhysicsHit> SphereCastAll(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                          float a_maxDistance, LayerMask a_mask = k_defaultRaycastLayers,
                                          QueryTriggers a_triggers = QueryTriggers::Collide);

    // Moves every collider whose transform moved since it was last seen.
    void SyncTransforms();
    // One physics step of a_deltaTime seconds, as the frame loop runs it.
    void Step(float a_deltaTime);

    // Kept by the components themselves.
    void Register(Collider& a_collider);
    void Unregister(Collider& a_collider);
    void Register(Collider2D& a_collider);
    void Unregister(Collider2D& a_collider);
    PhysicsHit ToHit(const RaycastHit& a_hit) const;

private:
    void RaiseContacts();
    void RaiseContacts2D();

    Runtime& m_runtime;
    const World& m_sceneWorld;
    std::uint64_t m_hook = 0;
    PhysicsWorld m_world;
    PhysicsWorld2D m_world2D;
    std::vector<Collider*> m_colliders;     // in registration order
    std::vector<Collider2D*> m_colliders2D; // in registration order
    Lifetime m_lifetime;
};
} // namespace Engine
