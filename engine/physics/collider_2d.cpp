/*
 * Mirrors 2D bodies and colliders into the planar physics world. A Collider2D hangs on the body of
 * a Rigidbody2D on its object or a parent, or else on a static body it makes for itself, so
 * enabling or disabling a Rigidbody2D makes the colliders below it choose again. Changes to a
 * collider are applied by Rebuild, which removes it and adds it anew. Poses flow one way per body
 * type: SyncPose carries the transform to bodies that are not dynamic, and WriteBack carries the
 * simulated pose of dynamic ones to the transform.
 */
#include "engine/physics/collider_2d.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cmath>

namespace Engine
{
Vec2 PlanarPosition(const Transform& a_transform)
{
    const Vec3 position = a_transform.Position();
    return Vec2{position.x, position.y};
}

// Degrees from -180 to 180, read from where the object's right axis points in the xy plane: a
// quarter turn about z takes it to (0, 1), and atan2(1, 0) gives 90.
float PlanarAngle(const Transform& a_transform)
{
    const Vec3 right = a_transform.Rotation() * k_right;
    return std::atan2(right.y, right.x) * k_radToDeg;
}

namespace
{
// Both references are the caller's cache. The lookup is repeated when the cached scene has died or
// none was found before, so a component enabled too early can succeed on a later try.
PhysicsScene* SceneOf(const Component& a_component, PhysicsScene*& a_scene, LifetimeWatch& a_watch)
{
    if (!a_scene || !a_watch.Alive())
    {
        a_scene = PhysicsScene::For(a_component.GetWorld());
        a_watch = a_scene ? a_scene->Watch() : LifetimeWatch{};
    }
    return a_scene;
}

// Places a body where its transform is, when the transform moved since it was last seen.
void FollowTransform(PhysicsWorld2D& a_world, Body2DId a_body, const Transform& a_transform, Vec2& a_syncedPosition,
                     float& a_syncedAngle)
{
    const Vec2 position = PlanarPosition(a_transform);
    const float angle = PlanarAngle(a_transform);
    // Exact comparison is enough: an unmoved transform yields the same numbers again, and a pose
    // that really changed is sent even if the change is tiny.
    if (position == a_syncedPosition && angle == a_syncedAngle)
        return;
    a_syncedPosition = position;
    a_syncedAngle = angle;
    a_world.SetPose(a_body, position, angle);
}
} // namespace

// Rigid bodies.

void Rigidbody2D::OnEnable()
{
    PhysicsScene* scene = SceneOf(*this, m_scene, m_sceneWatch);
    if (!scene)
    {
        Log::Warning("{}: there is no physics for this world; the body stays out of it", Name());
        return;
    }
    m_syncedPosition = PlanarPosition(GetTransform());
    m_syncedAngle = PlanarAngle(GetTransform());
    m_id = scene->World2D().AddBody({m_type, m_syncedPosition, m_syncedAngle, m_gravityScale});
    // The description above has no velocity, so one set while the body was out of the world is
    // applied here.
    scene->World2D().SetVelocity(m_id, m_velocity);
    // Must follow the assignment of m_id, because AttachedRigidbody ignores a body without an id
    // and the colliders would stay on their own static bodies.
    RebuildColliders();
}

void Rigidbody2D::OnDisable()
{
    if (m_scene && m_sceneWatch.Alive())
        m_scene->World2D().RemoveBody(m_id);
    // Cleared before the rebuild so that the colliders no longer find this body and fall back to
    // static bodies of their own.
    m_id = {};
    RebuildColliders();
}

void Rigidbody2D::OnDestroy() { OnDisable(); }

void Rigidbody2D::RebuildColliders()
{
    // Colliders on child objects are included, since they may be carried by this body too; one
    // that belongs to another Rigidbody2D is rebuilt as well and simply finds its own body again.
    for (Collider2D* collider : GetObject().GetComponentsInChildren<Collider2D>(true))
        if (collider->IsActiveAndEnabled())
            collider->Rebuild();
}

void Rigidbody2D::SyncPose()
{
    // Dynamic bodies are left out because the simulation places them; pushing the transform in
    // would work against WriteBack.
    if (m_id && m_sceneWatch.Alive() && m_type != BodyType2D::Dynamic)
        FollowTransform(m_scene->World2D(), m_id, GetTransform(), m_syncedPosition, m_syncedAngle);
}

void Rigidbody2D::WriteBack()
{
    if (!m_id || !m_sceneWatch.Alive() || m_type != BodyType2D::Dynamic)
        return;
    const PhysicsWorld2D& world = m_scene->World2D();
    const Vec2 position = world.Position(m_id);
    const float angle = world.Angle(m_id);
    if (position == m_syncedPosition && angle == m_syncedAngle)
        return;
    m_syncedPosition = position;
    m_syncedAngle = angle;
    Transform& transform = GetTransform();
    const Vec3 current = transform.Position();
    // Only the difference is applied, about the world's z axis, so any tilt out of the plane
    // survives: a body at 30 degrees with its object at 10 turns the object by 20. The depth z is
    // kept for the same reason.
    const float turn = angle - PlanarAngle(transform);
    transform.SetPositionAndRotation({position.x, position.y, current.z},
                                     AngleAxis(turn, Vec3{0.0f, 0.0f, 1.0f}) * transform.Rotation());
}

void Rigidbody2D::SetBodyType(BodyType2D a_type)
{
    m_type = a_type;
    if (m_id && m_sceneWatch.Alive())
        m_scene->World2D().SetType(m_id, a_type);
}

Vec2 Rigidbody2D::Velocity() const
{
    // Falls back to the last velocity set, not the last one simulated, while there is no body.
    return m_id && m_sceneWatch.Alive() ? m_scene->World2D().Velocity(m_id) : m_velocity;
}

void Rigidbody2D::SetVelocity(const Vec2& a_velocity)
{
    m_velocity = a_velocity;
    if (m_id && m_sceneWatch.Alive())
        m_scene->World2D().SetVelocity(m_id, a_velocity);
}

float Rigidbody2D::AngularVelocity() const
{
    return m_id && m_sceneWatch.Alive() ? m_scene->World2D().AngularVelocity(m_id) : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float a_degreesPerSecond)
{
    if (m_id && m_sceneWatch.Alive())
        m_scene->World2D().SetAngularVelocity(m_id, a_degreesPerSecond);
}

void Rigidbody2D::SetGravityScale(float a_scale)
{
    m_gravityScale = a_scale;
    if (m_id && m_sceneWatch.Alive())
        m_scene->World2D().SetGravityScale(m_id, a_scale);
}

// Colliders.

Collider2D::~Collider2D() { Release(); }

PhysicsScene* Collider2D::Scene() const { return m_scene && m_sceneWatch.Alive() ? m_scene : nullptr; }

Rigidbody2D* Collider2D::AttachedRigidbody() const
{
    // Only the one body this lookup returns is considered. While it has no id the answer is null
    // and no ancestor further up is tried.
    Rigidbody2D* body = GetObject().GetComponentInParent<Rigidbody2D>(true);
    return body && body->Id() ? body : nullptr;
}

void Collider2D::OnEnable() { Rebuild(); }
void Collider2D::OnDisable() { Release(); }
void Collider2D::OnDestroy() { Release(); }

void Collider2D::Release()
{
    // Clears the ids but keeps m_scene, so a following Rebuild can use the cached scene as long as
    // it is alive.
    if (PhysicsScene* scene = Scene())
    {
        PhysicsWorld2D& world = scene->World2D();
        world.RemoveCollider(m_id);
        world.RemoveBody(m_ownBody);
        scene->Unregister(*this);
    }
    m_id = {};
    m_ownBody = {};
}

void Collider2D::Rebuild()
{
    // Comes first, so that calling Rebuild on a collider already in the world replaces it instead
    // of adding a second one.
    Release();
    if (!IsActiveAndEnabled())
        return;
    PhysicsScene* scene = SceneOf(*this, m_scene, m_sceneWatch);
    if (!scene)
    {
        Log::Warning("{}: there is no physics for this world; the collider stays out of it", Name());
        return;
    }
    PhysicsWorld2D& world = scene->World2D();
    const Transform& transform = GetTransform();
    const Vec3 scale3 = transform.LossyScale();
    const Vec2 scale{scale3.x, scale3.y};
    Collider2DDesc desc{ScaledShape(scale), m_offset * scale, 0.0f, m_trigger, true, static_cast<Collider2D*>(this)};
    Body2DId body;
    if (Rigidbody2D* rigidbody = AttachedRigidbody())
    {
        // Placed on the body where it sits now, relative to the body's object.
        const Transform& bodyTransform = rigidbody->GetTransform();
        // The local position is in the body object's scaled units, and multiplying by the body's
        // scale below makes metres of it: a local x of 1.5 under scale 2 lies 3 metres from the
        // body.
        const Vec3 local = bodyTransform.InverseTransformPoint(transform.Position());
        const float bodyAngle = PlanarAngle(bodyTransform);
        // The angle is relative to the body, and the offset has to turn with it: a collider at 120
        // degrees on a body at 30 gets 90, which takes the offset (1, 0) to (0, 1).
        desc.Angle = PlanarAngle(transform) - bodyAngle;
        const float radians = desc.Angle * k_degToRad;
        const Vec2 turnedOffset{desc.Offset.x * std::cos(radians) - desc.Offset.y * std::sin(radians),
                                desc.Offset.x * std::sin(radians) + desc.Offset.y * std::cos(radians)};
        const Vec3 bodyScale = bodyTransform.LossyScale();
        desc.Offset = Vec2{local.x * bodyScale.x, local.y * bodyScale.y} + turnedOffset;
        body = rigidbody->Id();
    }
    else
    {
        m_syncedPosition = PlanarPosition(transform);
        m_syncedAngle = PlanarAngle(transform);
        // The static body sits exactly at the collider's pose, so the description keeps angle 0
        // and the plain scaled offset. The synced pose is what SyncPose later compares with to
        // move this body.
        m_ownBody = world.AddBody({BodyType2D::Static, m_syncedPosition, m_syncedAngle});
        body = m_ownBody;
    }
    m_id = world.AddCollider(body, desc);
    scene->Register(*this);
}

void Collider2D::SyncPose()
{
    PhysicsScene* scene = Scene();
    if (!scene)
        return;
    if (Rigidbody2D* rigidbody = AttachedRigidbody())
    {
        // Holding its own body while a Rigidbody2D is available means the collider hangs on the
        // wrong one, and an id the world no longer knows means it went with its body.
        if (m_ownBody || !scene->World2D().Contains(m_id))
            Rebuild(); // a body appeared, or the one that carried it went
        // Colliders sharing a body each get here, but after the first call the pose matches the
        // synced one and the rest return early.
        rigidbody->SyncPose();
        return;
    }
    // No Rigidbody2D and no static body either: the body that carried the collider is gone, so
    // Rebuild makes a static one at the current pose.
    if (!m_ownBody)
    {
        Rebuild();
        return;
    }
    FollowTransform(scene->World2D(), m_ownBody, GetTransform(), m_syncedPosition, m_syncedAngle);
}

void Collider2D::SetTrigger(bool a_trigger)
{
    m_trigger = a_trigger;
    // Out of the world the flag is only stored, and the Rebuild in OnEnable reads it. In the world
    // the collider is added anew, so m_id is assigned again.
    if (Scene())
        Rebuild();
}

void Collider2D::SetOffset(const Vec2& a_offset)
{
    m_offset = a_offset;
    if (Scene())
        Rebuild();
}

void BoxCollider2D::SetSize(const Vec2& a_size)
{
    m_size = a_size;
    // An id means the collider is in the world now; without one the new size waits for OnEnable.
    if (Id())
        Rebuild();
}

ColliderShape2D BoxCollider2D::ScaledShape(const Vec2& a_scale) const
{
    // Half extents again: a size of (2, 1) under scale (-3, 4) gives (3, 2).
    return BoxShape2D{glm::abs(m_size * a_scale) * 0.5f};
}

void CircleCollider2D::SetRadius(float a_radius)
{
    m_radius = a_radius;
    if (Id())
        Rebuild();
}

ColliderShape2D CircleCollider2D::ScaledShape(const Vec2& a_scale) const
{
    // The wider axis decides, because a circle cannot become an ellipse: radius 0.5 under scale
    // (2, -3) gives 1.5.
    return CircleShape2D{std::abs(m_radius) * std::max(std::abs(a_scale.x), std::abs(a_scale.y))};
}
} // namespace Engine
