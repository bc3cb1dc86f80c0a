/*
 * Keeps a body's settings on the component and passes them to the 3D world whenever its collider
 * is in a scene. The body is addressed by its collider's id, which is looked up afresh on each
 * call. Setters store the value first and then forward it through WithBody, so what is set before
 * the collider enters the world is handed over by AttachTo.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"

namespace Engine
{
Collider* Rigidbody::BodyCollider() const
{
    for (Collider* collider : GetObject().GetComponents<Collider>())
        if (!dynamic_cast<CharacterController*>(collider))
            return collider;
    return nullptr;
}

// Other colliders of the object may call this too; only the one BodyCollider picks gets the body.
void Rigidbody::AttachTo(Collider& a_collider)
{
    PhysicsScene* scene = a_collider.Scene();
    if (!scene || BodyCollider() != &a_collider)
        return;
    scene->World3D().AttachBody(a_collider.Id(), {m_mass, m_kinematic, m_useGravity, m_velocity});
}

// Covers a collider that was in the world before this component was enabled. The HasBody test
// leaves an existing body alone, so its current velocity is not overwritten by the stored one.
void Rigidbody::OnEnable()
{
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
// Does nothing without a collider or a scene. It does not check that a body exists, so callers
// that depend on one ask HasBody themselves.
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

// The stored velocity is only what was last set; once a body exists, the world's value replaces
// it.
Vec3 Rigidbody::Velocity() const
{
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
