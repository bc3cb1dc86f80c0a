/*
 * Ties the 3D and 2D physics worlds to a scene: a hook on the runtime's physics phase steps both,
 * writes the results back to the objects and raises contact callbacks on their components.
 * Colliders register themselves as raw pointers and must unregister before they go away. Queries
 * first copy the objects' current transforms into the 3D world, then turn each hit's owner back
 * into its Collider. A list shared by all scenes lets code find the physics scene of a given
 * World.
 */
#include "engine/physics/physics_scene.h"

#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

#include <algorithm>
#include <array>

namespace Engine
{
namespace
{
std::vector<std::pair<const World*, PhysicsScene*>>& Registry()
{
    static std::vector<std::pair<const World*, PhysicsScene*>> registry;
    return registry;
}

// Every component of the object, held by Refs: a callback may destroy or add components.
std::vector<Ref<Component>> Receivers(Object& a_object)
{
    // A snapshot, so changes to the object's component list during the callbacks don't disturb the
    // loop in Raise.
    std::vector<Ref<Component>> receivers;
    for (Component* component : a_object.Components())
        receivers.emplace_back(component);
    return receivers;
}

// Raises each event on every component of both objects, each seeing the other collider. The
// callbacks come by phase: enter, stay, exit.
template <typename ColliderT, typename CollisionT, typename Event>
void Raise(std::vector<Event> a_events, const std::array<void (Component::*)(ColliderT&), 3>& a_triggerCallbacks,
           const std::array<void (Component::*)(const CollisionT&), 3>& a_collisionCallbacks)
{
    // The events were passed by value, so a callback that changes the world's contacts leaves this
    // list alone.
    for (const Event& event : a_events)
    {
        const Ref<ColliderT> a = static_cast<ColliderT*>(event.OwnerA);
        const Ref<ColliderT> b = static_cast<ColliderT*>(event.OwnerB);
        // The phase is used directly as an index, so the callback arrays must follow the order of
        // its enum values.
        const auto phase = static_cast<std::size_t>(event.Phase);
        // Two passes: first the components of a are told about b, then those of b about a.
        for (const auto& [self, other] : {std::pair{a, b}, std::pair{b, a}})
        {
            if (!self || !other)
                continue;
            for (const Ref<Component>& receiver : Receivers(self->GetObject()))
            {
                Component* component = receiver.Get();
                // Checked again for each receiver, because the callback before it may have
                // destroyed this component or the other collider.
                if (!component || !other)
                    continue;
                if (event.Trigger)
                    (component->*a_triggerCallbacks[phase])(*other);
                else
                    (component->*a_collisionCallbacks[phase])(CollisionT(*other));
            }
        }
    }
}
} // namespace

PhysicsScene::PhysicsScene(Runtime& a_runtime) : m_runtime(a_runtime), m_sceneWorld(a_runtime.GetWorld())
{
    Registry().emplace_back(&m_sceneWorld, this);
    // The step length is read anew on each call, so a changed fixed time step takes effect. The
    // lambda holds this, so the destructor has to remove the hook.
    m_hook = m_runtime.AddHook(FramePhase::PhysicsStep, [this] { Step(m_runtime.GetWorld().Time().FixedDeltaTime()); });
}

PhysicsScene::~PhysicsScene()
{
    m_lifetime.End();
    m_runtime.RemoveHook(m_hook);
    std::erase_if(Registry(), [this](const auto& a_entry) { return a_entry.second == this; });
}

PhysicsScene* PhysicsScene::For(const World& a_world)
{
    // Searched from the back: if two scenes were made for the same World, the newer one is found.
    for (auto it = Registry().rbegin(); it != Registry().rend(); ++it)
        if (it->first == &a_world)
            return it->second;
    return nullptr;
}

void PhysicsScene::Register(Collider& a_collider)
{
    // A collider registered twice is kept once; otherwise each sync would handle it twice.
    if (std::find(m_colliders.begin(), m_colliders.end(), &a_collider) == m_colliders.end())
        m_colliders.push_back(&a_collider);
}

void PhysicsScene::Unregister(Collider& a_collider) { std::erase(m_colliders, &a_collider); }

void PhysicsScene::Register(Collider2D& a_collider)
{
    if (std::find(m_colliders2D.begin(), m_colliders2D.end(), &a_collider) == m_colliders2D.end())
        m_colliders2D.push_back(&a_collider);
}

void PhysicsScene::Unregister(Collider2D& a_collider) { std::erase(m_colliders2D, &a_collider); }

void PhysicsScene::SyncTransforms()
{
    // Loops over a copy, so the iteration stays valid if a SyncPose call changes m_colliders.
    for (Collider* collider : std::vector<Collider*>(m_colliders))
        collider->SyncPose();
}

PhysicsHit PhysicsScene::ToHit(const RaycastHit& a_hit) const
{
    // The cast relies on each owner in m_world being a Collider pointer; Raise relies on the same.
    return PhysicsHit{static_cast<Collider*>(a_hit.Owner), a_hit.Point, a_hit.Normal, a_hit.Distance};
}

namespace
{
template <typename Hits>
std::vector<PhysicsHit> ToHits(const PhysicsScene& a_scene, const Hits& a_hits)
{
    std::vector<PhysicsHit> result;
    for (const RaycastHit& hit : a_hits)
        result.push_back(a_scene.ToHit(hit));
    return result;
}
} // namespace

std::optional<PhysicsHit> PhysicsScene::Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                                LayerMask a_mask, QueryTriggers a_triggers)
{
    // Without this the query would miss transforms changed since the latest step. The other
    // queries do the same.
    SyncTransforms();
    const std::optional<RaycastHit> hit = m_world.Raycast(a_origin, a_direction, a_maxDistance, a_mask, a_triggers);
    return hit ? std::optional{ToHit(*hit)} : std::nullopt;
}

std::vector<PhysicsHit> PhysicsScene::RaycastAll(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                                 LayerMask a_mask, QueryTriggers a_triggers)
{
    SyncTransforms();
    return ToHits(*this, m_world.RaycastAll(a_origin, a_direction, a_maxDistance, a_mask, a_triggers));
}

std::optional<PhysicsHit> PhysicsScene::SphereCast(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                                   float a_maxDistance, LayerMask a_mask, QueryTriggers a_triggers)
{
    SyncTransforms();
    const std::optional<RaycastHit> hit =
        m_world.SphereCast(a_origin, a_radius, a_direction, a_maxDistance, a_mask, a_triggers);
    return hit ? std::optional{ToHit(*hit)} : std::nullopt;
}

std::vector<PhysicsHit> PhysicsScene::SphereCastAll(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                                    float a_maxDistance, LayerMask a_mask, QueryTriggers a_triggers)
{
    SyncTransforms();
    return ToHits(*this, m_world.SphereCastAll(a_origin, a_radius, a_direction, a_maxDistance, a_mask, a_triggers));
}

void PhysicsScene::Step(float a_deltaTime)
{
    SyncTransforms();
    m_world.Step(a_deltaTime);
    for (Collider* collider : std::vector<Collider*>(m_colliders))
    {
        const ColliderId id = collider->Id();
        // A collider without a body isn't moved by the simulation, so its transform is left alone.
        if (!m_world.HasBody(id))
            continue;
        collider->GetTransform().SetPositionAndRotation(m_world.Position(id), m_world.Rotation(id));
        // Syncs again at once, so the collider's pose follows the transform just written.
        collider->SyncPose();
    }
    // Comes after the whole loop, so the callbacks see every body's new position and not a
    // half-updated scene.
    RaiseContacts();

    // The 2D colliders sync only now, so transforms changed by the 3D results or callbacks already
    // count in the 2D step.
    for (Collider2D* collider : std::vector<Collider2D*>(m_colliders2D))
        collider->SyncPose();
    m_world2D.Step(a_deltaTime);
    // Runs once per collider, so a body shared by several colliders is written back more than
    // once.
    for (Collider2D* collider : std::vector<Collider2D*>(m_colliders2D))
        if (Rigidbody2D* body = collider->AttachedRigidbody())
            body->WriteBack();
    RaiseContacts2D();
}

void PhysicsScene::RaiseContacts()
{
    // The collider types are spelled out because they can't be deduced from braced lists. Each
    // list runs enter, stay, exit, as Raise expects.
    Raise<Collider, Collision>(
        m_world.Contacts(), {&Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit},
        {&Component::OnCollisionEnter, &Component::OnCollisionStay, &Component::OnCollisionExit});
}

void PhysicsScene::RaiseContacts2D()
{
    Raise<Collider2D, Collision2D>(
        m_world2D.Contacts(), {&Component::OnTriggerEnter2D, &Component::OnTriggerStay2D, &Component::OnTriggerExit2D},
        {&Component::OnCollisionEnter2D, &Component::OnCollisionStay2D, &Component::OnCollisionExit2D});
}
} // namespace Engine
