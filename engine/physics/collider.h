#pragma once

// Collider components: a shape on a scene object, placed by its transform (scale included), on the
// object's layer, in the scene's physics. A collider is in the world while it is enabled on an
// active object.

#include "engine/physics/physics_scene.h"
#include "engine/scene/component.h"

#include <optional>

namespace Engine
{
class Rigidbody;

class Collider : public Component
{
public:
    ~Collider() override;

    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool a_trigger);
    // Shape centre in the object's space, metres.
    Vec3 Center() const { return m_center; }
    void SetCenter(const Vec3& a_center);

    // World-space box around the collider; empty at the object's position while it is out of the
    // world.
    Bounds GetBounds() const;
    // A ray against this collider alone, whatever its layer or trigger flag.
    std::optional<PhysicsHit> Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance) const;
    Rigidbody* AttachedRigidbody() const;

    ColliderId Id() const { return m_id; }
    PhysicsScene* Scene() const;
    // Brings the world's collider up to date with the transform and the object's layer.
    virtual void SyncPose();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual ColliderShape ScaledShape(const Vec3& a_scale) const = 0;
    virtual ColliderId Create(PhysicsWorld& a_world);
    // Makes the world's collider take the current shape and centre.
    virtual void ShapeChanged();
    void Release();

    ColliderId m_id;
    LifetimeWatch m_sceneWatch;
    PhysicsScene* m_scene = nullptr;
    bool m_trigger = false;
    Vec3 m_center{0.0f};
    Vec3 m_syncedPosition{0.0f};
    Quat m_syncedRotation = QuatIdentity();
    Vec3 m_syncedScale{1.0f};
};

class BoxCollider : public Collider
{
public:
    Vec3 Size() const { return m_size; } // metres, before scaling
    void SetSize(const Vec3& a_size);

protected:
    ColliderShape ScaledShape(const Vec3& a_scale) const override;

private:
    Vec3 m_size{1.0f};
};

class SphereCollider : public Collider
{
public:
    float Radius() const { return m_radius; }
    void SetRadius(float a_radius);

protected:
    ColliderShape ScaledShape(const Vec3& a_scale) const override;

private:
    float m_radius = 0.5f;
};

// Upright along the object's y axis.
class CapsuleCollider : public Collider
{
public:
    float Radius() const { return m_radius; }
    void SetRadius(float a_radius);
    float Height() const { return m_height; } // end caps included
    void SetHeight(float a_height);

protected:
    ColliderShape ScaledShape(const Vec3& a_scale) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
};

// A solid contact, as seen from one of the two objects: the other collider.
class Collision
{
public:
    explicit Collision(Collider& a_other) : m_other(a_other) {}

    Collider& GetCollider() const { return m_other; }
    Object& GetObject() const { return m_other.GetObject(); }
    Transform& GetTransform() const { return m_other.GetTransform(); }
    Rigidbody* GetRigidbody() const { return m_other.AttachedRigidbody(); }

private:
    Collider& m_other;
};
} // namespace Engine
