#pragma once

// 2D collider and body components, in the x-y plane of their transforms; angles turn about z.
// A collider belongs to the Rigidbody2D on its object or its nearest parent, and keeps the place on
// that body that it had when it entered the world; without one it is a fixed body of its own, which
// still follows its transform. The contacts of the 2D world reach the
// objects as OnTriggerEnter2D and OnCollisionEnter2D and their stay and exit forms.

#include "engine/physics/physics_scene.h"
#include "engine/scene/component.h"

namespace Engine
{
class Collider2D;

class Rigidbody2D : public Component
{
public:
    BodyType2D BodyType() const { return m_type; }
    void SetBodyType(BodyType2D a_type);
    Vec2 Velocity() const;
    void SetVelocity(const Vec2& a_velocity);
    float AngularVelocity() const; // degrees per second
    void SetAngularVelocity(float a_degreesPerSecond);
    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float a_scale);

    Body2DId Id() const { return m_id; }
    // Follows the transform (fixed and kinematic bodies) or writes the simulated pose back to it.
    void SyncPose();
    void WriteBack();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RebuildColliders();

    Body2DId m_id;
    PhysicsScene* m_scene = nullptr;
    LifetimeWatch m_sceneWatch;
    BodyType2D m_type = BodyType2D::Dynamic;
    float m_gravityScale = 1.0f;
    Vec2 m_velocity{0.0f};
    Vec2 m_syncedPosition{0.0f};
    float m_syncedAngle = 0.0f;
};

class Collider2D : public Component
{
public:
    ~Collider2D() override;

    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool a_trigger);
    Vec2 Offset() const { return m_offset; } // in the object's space, metres
    void SetOffset(const Vec2& a_offset);
    Rigidbody2D* AttachedRigidbody() const;

    Collider2DId Id() const { return m_id; }
    void SyncPose();
    // Leaves the world and enters it again with the current shape and body.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual ColliderShape2D ScaledShape(const Vec2& a_scale) const = 0;

private:
    void Release();
    PhysicsScene* Scene() const;

    Collider2DId m_id;
    Body2DId m_ownBody; // when no rigid body carries it
    PhysicsScene* m_scene = nullptr;
    LifetimeWatch m_sceneWatch;
    bool m_trigger = false;
    Vec2 m_offset{0.0f};
    Vec2 m_syncedPosition{0.0f};
    float m_syncedAngle = 0.0f;
};

class BoxCollider2D : public Collider2D
{
public:
    Vec2 Size() const { return m_size; }
    void SetSize(const Vec2& a_size);

protected:
    ColliderShape2D ScaledShape(const Vec2& a_scale) const override;

private:
    Vec2 m_size{1.0f};
};

class CircleCollider2D : public Collider2D
{
public:
    float Radius() const { return m_radius; }
    void SetRadius(float a_radius);

protected:
    ColliderShape2D ScaledShape(const Vec2& a_scale) const override;

private:
    float m_radius = 0.5f;
};

class Collision2D
{
public:
    explicit Collision2D(Collider2D& a_other) : m_other(a_other) {}

    Collider2D& GetCollider() const { return m_other; }
    Object& GetObject() const { return m_other.GetObject(); }
    Rigidbody2D* GetRigidbody() const { return m_other.AttachedRigidbody(); }

private:
    Collider2D& m_other;
};

// The 2D pose of a transform: its x and y, and its turn about z in degrees.
Vec2 PlanarPosition(const Transform& a_transform);
float PlanarAngle(const Transform& a_transform);
} // namespace Engine
