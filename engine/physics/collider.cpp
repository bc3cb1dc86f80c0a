/*
 * Mirrors 3D collider and rigid body components into the physics world. A collider's entry is made
 * when it is first enabled, switched off and on after that, and removed by Release; SyncPose sends
 * only what changed since the last sync. A Rigidbody has no entry of its own: its state is
 * attached to the first collider on its object that is not a character controller, so its methods
 * reach the world through that collider. Setters store the value in the component as well, where a
 * later attach or create finds it.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cmath>

namespace Engine
{
namespace
{
// Turns NaN and infinity into 0, so a bad radius or height becomes an empty size instead of
// spreading through the shape arithmetic.
float Finite(float a_value) { return std::isfinite(a_value) ? a_value : 0.0f; }
} // namespace

// By now the derived part is gone, so Release must not come to call ScaledShape, which is pure
// virtual here. After OnDestroy it finds no scene and only clears the fields again.
Collider::~Collider() { Release(); }

// The watch tells whether the scene still exists; m_scene alone could dangle once the scene is
// destroyed first. Code here goes through this method before using the world.
PhysicsScene* Collider::Scene() const
{
    if (m_scene && m_sceneWatch.Alive())
        return m_scene;
    return nullptr;
}

// Size and centre go in already scaled and the world is given no scale, so a later change of scale
// has to pass through ShapeChanged.
ColliderId Collider::Create(PhysicsWorld& a_world)
{
    const Transform& transform = GetTransform();
    const Vec3 scale = transform.LossyScale();
    return a_world.AddCollider({ScaledShape(scale), m_center * scale, transform.Position(), transform.Rotation(),
                                GetObject().Layer(), m_trigger, true, static_cast<Collider*>(this)});
}

void Collider::OnEnable()
{
    // The entry from an earlier enable is still there, so it is reused under the same id. It is
    // synced before it is switched on, or it would come back where the object stood when last
    // synced.
    if (Scene() && Scene()->World3D().Contains(m_id))
    {
        SyncPose();
        Scene()->World3D().SetEnabled(m_id, true);
        return;
    }
    m_scene = PhysicsScene::For(GetWorld());
    if (!m_scene)
    {
        Log::Warning("{}: there is no physics for this world; the collider stays out of it", Name());
        return;
    }
    m_sceneWatch = m_scene->Watch();
    m_id = Create(m_scene->World3D());
    // Records the pose and scale that Create has just sent, so the next SyncPose has nothing to
    // repeat.
    m_syncedPosition = GetTransform().Position();
    m_syncedRotation = GetTransform().Rotation();
    m_syncedScale = GetTransform().LossyScale();
    m_scene->Register(*this);
    // Needs m_scene and m_id, so it comes last. If the body was enabled before this collider, its
    // own OnEnable found no scene here and left the attaching to this line.
    if (Rigidbody* body = GetObject().GetComponent<Rigidbody>())
        body->AttachTo(*this);
}

void Collider::OnDisable()
{
    if (PhysicsScene* scene = Scene())
        scene->World3D().SetEnabled(m_id, false);
}

void Collider::OnDestroy() { Release(); }

// Clearing the id and scene makes a second call, from the destructor after OnDestroy, do nothing
// to the world.
void Collider::Release()
{
    if (PhysicsScene* scene = Scene())
    {
        scene->World3D().RemoveCollider(m_id);
        scene->Unregister(*this);
    }
    m_id = {};
    m_scene = nullptr;
}

void Collider::SyncPose()
{
    PhysicsScene* scene = Scene();
    if (!scene)
        return;
    PhysicsWorld& world = scene->World3D();
    const Transform& transform = GetTransform();
    const Vec3 scale = transform.LossyScale();
    if (scale != m_syncedScale)
    {
        // Stored before the call because ShapeChanged reads m_syncedScale; the other way round the
        // shape would be rebuilt at the old scale.
        m_syncedScale = scale;
        ShapeChanged();
    }
    const Vec3 position = transform.Position();
    const Quat rotation = transform.Rotation();
    if (position != m_syncedPosition || rotation != m_syncedRotation)
    {
        m_syncedPosition = position;
        m_syncedRotation = rotation;
        world.SetPose(m_id, position, rotation);
    }
    if (world.Layer(m_id) != GetObject().Layer())
        world.SetLayer(m_id, GetObject().Layer());
}

void Collider::ShapeChanged()
{
    // Uses the last synced scale, not the transform's current one; a scale change still pending is
    // caught by the next SyncPose, which calls this again.
    if (PhysicsScene* scene = Scene())
        scene->World3D().SetShape(m_id, ScaledShape(m_syncedScale), m_center * m_syncedScale);
}

void Collider::SetTrigger(bool a_trigger)
{
    m_trigger = a_trigger;
    if (PhysicsScene* scene = Scene())
        scene->World3D().SetTrigger(m_id, a_trigger);
}

void Collider::SetCenter(const Vec3& a_center)
{
    // One bad component rejects the whole vector and the old centre stays, unlike a radius or
    // height, which falls to 0.
    if (!std::isfinite(a_center.x) || !std::isfinite(a_center.y) || !std::isfinite(a_center.z))
        return;
    m_center = a_center;
    ShapeChanged();
}

Bounds Collider::GetBounds() const
{
    PhysicsScene* scene = Scene();
    if (!scene || !scene->World3D().IsEnabled(m_id))
        return Bounds{GetTransform().Position(), GetTransform().Position()};
    // Syncing first makes the box match the transform as it is now, not as it was at the last
    // sync. The cast is needed because SyncPose updates the m_synced fields.
    const_cast<Collider*>(this)->SyncPose();
    return scene->World3D().WorldBounds(m_id);
}

std::optional<PhysicsHit> Collider::Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance) const
{
    PhysicsScene* scene = Scene();
    if (!scene)
        return std::nullopt;
    const_cast<Collider*>(this)->SyncPose();
    const std::optional<RaycastHit> hit = scene->World3D().RaycastCollider(m_id, a_origin, a_direction, a_maxDistance);
    return hit ? std::optional{scene->ToHit(*hit)} : std::nullopt;
}

// Only the collider that carries the body reports it; a second collider on the same object gets
// null.
Rigidbody* Collider::AttachedRigidbody() const
{
    Rigidbody* body = GetObject().GetComponent<Rigidbody>();
    return body && body->BodyCollider() == this ? body : nullptr;
}

void BoxCollider::SetSize(const Vec3& a_size)
{
    m_size = a_size;
    ShapeChanged();
}

ColliderShape BoxCollider::ScaledShape(const Vec3& a_scale) const
{
    // The shape takes half extents: a side of 2 under scale -3 gives |-6| * 0.5 = 3.
    return BoxShape{glm::abs(m_size * a_scale) * 0.5f};
}

void SphereCollider::SetRadius(float a_radius)
{
    m_radius = Finite(a_radius);
    ShapeChanged();
}

ColliderShape SphereCollider::ScaledShape(const Vec3& a_scale) const
{
    // A sphere cannot be stretched, so the widest axis decides: radius 0.5 under scale (1, 3, 2)
    // gives 1.5.
    const Vec3 scale = glm::abs(a_scale);
    return SphereShape{std::abs(m_radius) * std::max({scale.x, scale.y, scale.z})};
}

void CapsuleCollider::SetRadius(float a_radius)
{
    m_radius = Finite(a_radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float a_height)
{
    m_height = Finite(a_height);
    ShapeChanged();
}

ColliderShape CapsuleCollider::ScaledShape(const Vec3& a_scale) const
{
    const Vec3 scale = glm::abs(a_scale);
    return CapsuleShape{std::abs(m_radius) * std::max(scale.x, scale.z), std::abs(m_height) * scale.y};
}

// Rigid bodies.

Collider* Rigidbody::BodyCollider() const
{
    // The first match in component order wins. Character controllers are passed over because they
    // move by their own settings and never carry a body.
    for (Collider* collider : GetObject().GetComponents<Collider>())
        if (!dynamic_cast<CharacterController*>(collider))
            return collider;
    return nullptr;
}

// May be called for each collider on the object: those that are not the body's collider are turned
// away here. The velocity passed on is the last one set, not one the simulation reached.
void Rigidbody::AttachTo(Collider& a_collider)
{
    PhysicsScene* scene = a_collider.Scene();
    if (!scene || BodyCollider() != &a_collider)
        return;
    scene->World3D().AttachBody(a_collider.Id(), {m_mass, m_kinematic, m_useGravity, m_velocity});
}

void Rigidbody::OnEnable()
{
    // The HasBody check leaves a body that is already attached alone, so its simulated state is
    // not overwritten with the stored values.
    if (Collider* collider = BodyCollider())
        if (collider->Scene() && !collider->Scene()->World3D().HasBody(collider->Id()))
            AttachTo(*collider);
}

void Rigidbody::OnDestroy()
{
    if (Collider* collider = BodyCollider())
        if (PhysicsScene* scene = collider->Scene())
            scene->World3D().DetachBody(collider->Id());
}

namespace
{
// Runs a_apply only while the body's collider has a live scene, and does nothing otherwise. It
// does not check that a body is attached, so callers that depend on one ask HasBody themselves.
template <typename Apply>
void WithBody(const Rigidbody& a_body, Apply&& a_apply)
{
    if (Collider* collider = a_body.BodyCollider())
        if (PhysicsScene* scene = collider->Scene())
            a_apply(scene->World3D(), collider->Id());
}
} // namespace

void Rigidbody::SetKinematic(bool a_kinematic)
{
    m_kinematic = a_kinematic;
    WithBody(*this, [&](PhysicsWorld& a_world, ColliderId a_id) { a_world.SetKinematic(a_id, a_kinematic); });
}

void Rigidbody::SetUseGravity(bool a_useGravity)
{
    m_useGravity = a_useGravity;
    WithBody(*this, [&](PhysicsWorld& a_world, ColliderId a_id) { a_world.SetUseGravity(a_id, a_useGravity); });
}

void Rigidbody::SetMass(float a_mass)
{
    m_mass = a_mass;
    WithBody(*this, [&](PhysicsWorld& a_world, ColliderId a_id) { a_world.SetMass(a_id, a_mass); });
}

Vec3 Rigidbody::Velocity() const
{
    // The stored velocity is the answer only while no body is attached; once there is one, the
    // simulation's value replaces it.
    Vec3 velocity = m_velocity;
    WithBody(*this,
             [&](PhysicsWorld& a_world, ColliderId a_id)
             {
                 if (a_world.HasBody(a_id))
                     velocity = a_world.Velocity(a_id);
             });
    return velocity;
}

void Rigidbody::SetVelocity(const Vec3& a_velocity)
{
    m_velocity = a_velocity;
    WithBody(*this, [&](PhysicsWorld& a_world, ColliderId a_id) { a_world.SetVelocity(a_id, a_velocity); });
}

Vec3 Rigidbody::Position() const { return GetTransform().Position(); }

// With a body in the world this only files a request that the next step carries out, so the
// transform has not moved yet when the call returns.
void Rigidbody::MovePosition(const Vec3& a_position)
{
    bool moved = false;
    WithBody(*this,
             [&](PhysicsWorld& a_world, ColliderId a_id)
             {
                 if (a_world.HasBody(a_id))
                 {
                     a_world.MovePosition(a_id, a_position);
                     moved = true;
                 }
             });
    // Without a collider in the world there is nothing to simulate: the body goes there at once.
    if (!moved)
        GetTransform().SetPosition(a_position);
}
} // namespace Engine
