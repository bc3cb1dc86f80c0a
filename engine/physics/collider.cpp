#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cmath>

namespace Engine
{
namespace
{
float Finite(float a_value) { return std::isfinite(a_value) ? a_value : 0.0f; }
} // namespace

Collider::~Collider() { Release(); }

PhysicsScene* Collider::Scene() const
{
    if (m_scene && m_sceneWatch.Alive())
        return m_scene;
    return nullptr;
}

ColliderId Collider::Create(PhysicsWorld& a_world)
{
    const Transform& transform = GetTransform();
    const Vec3 scale = transform.LossyScale();
    return a_world.AddCollider({ScaledShape(scale), m_center * scale, transform.Position(), transform.Rotation(),
                                GetObject().Layer(), m_trigger, true, static_cast<Collider*>(this)});
}

void Collider::OnEnable()
{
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
    m_syncedPosition = GetTransform().Position();
    m_syncedRotation = GetTransform().Rotation();
    m_syncedScale = GetTransform().LossyScale();
    m_scene->Register(*this);
    if (Rigidbody* body = GetObject().GetComponent<Rigidbody>())
        body->AttachTo(*this);
}

void Collider::OnDisable()
{
    if (PhysicsScene* scene = Scene())
        scene->World3D().SetEnabled(m_id, false);
}

void Collider::OnDestroy() { Release(); }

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
    return BoxShape{glm::abs(m_size * a_scale) * 0.5f};
}

void SphereCollider::SetRadius(float a_radius)
{
    m_radius = Finite(a_radius);
    ShapeChanged();
}

ColliderShape SphereCollider::ScaledShape(const Vec3& a_scale) const
{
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
} // namespace Engine
