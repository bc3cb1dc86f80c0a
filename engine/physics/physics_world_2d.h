#pragma once

// The 2D physics world, in the x-y plane: bodies (fixed, moved by their owner, or simulated) carrying
// boxes and circles, some of them triggers, and the contacts of every step, reported like the 3D
// world's. Any two colliders that overlap count, as long as one of their bodies is not fixed: a body
// that its owner turns (a wheel) meets a fixed one (its pointer). Main thread only.

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

#include <memory>
#include <variant>
#include <vector>

namespace Engine
{
using Body2DId = PhysicsId<struct Body2DTag>;
using Collider2DId = PhysicsId<struct Collider2DTag>;

enum class BodyType2D
{
    Static,
    Kinematic,
    Dynamic,
};

// Angles are degrees, positive turning x toward y.
struct Body2DDesc
{
    BodyType2D Type = BodyType2D::Static;
    Vec2 Position{0.0f};
    float Angle = 0.0f;
    float GravityScale = 1.0f;
};

struct BoxShape2D
{
    Vec2 HalfExtents{0.5f}; // metres
};

struct CircleShape2D
{
    float Radius = 0.5f; // metres
};

using ColliderShape2D = std::variant<BoxShape2D, CircleShape2D>;

struct Collider2DDesc
{
    ColliderShape2D Shape = BoxShape2D{};
    Vec2 Offset{0.0f};  // in the body's space, metres
    float Angle = 0.0f; // relative to the body, degrees
    bool Trigger = false;
    bool Enabled = true;
    void* Owner = nullptr;
};

using ContactEvent2D = ContactEventOf<Collider2DId>;

class PhysicsWorld2D
{
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // Metres per second squared; (0, -9.81) by default.
    Vec2 Gravity() const;
    void SetGravity(const Vec2& a_gravity);

    // Calls with an id that names nothing do nothing and read as defaults.
    Body2DId AddBody(const Body2DDesc& a_desc);
    // Removes the body with its colliders; their contacts end without an event.
    void RemoveBody(Body2DId a_id);
    bool Contains(Body2DId a_id) const;
    void SetPose(Body2DId a_id, const Vec2& a_position, float a_angle);
    Vec2 Position(Body2DId a_id) const;
    float Angle(Body2DId a_id) const;
    BodyType2D Type(Body2DId a_id) const;
    void SetType(Body2DId a_id, BodyType2D a_type);
    Vec2 Velocity(Body2DId a_id) const;
    void SetVelocity(Body2DId a_id, const Vec2& a_velocity);
    float GravityScale(Body2DId a_id) const;
    void SetGravityScale(Body2DId a_id, float a_scale);
    float AngularVelocity(Body2DId a_id) const; // degrees per second
    void SetAngularVelocity(Body2DId a_id, float a_degreesPerSecond);

    Collider2DId AddCollider(Body2DId a_body, const Collider2DDesc& a_desc);
    void RemoveCollider(Collider2DId a_id);
    bool Contains(Collider2DId a_id) const;
    Body2DId BodyOf(Collider2DId a_id) const;
    bool IsTrigger(Collider2DId a_id) const;
    // A disabled collider neither collides nor touches; its contacts end at the next step.
    bool IsEnabled(Collider2DId a_id) const;
    void SetEnabled(Collider2DId a_id, bool a_enabled);
    void* Owner(Collider2DId a_id) const;
    void SetOwner(Collider2DId a_id, void* a_owner);

    // Advances simulated bodies by a_deltaTime seconds and works out the contacts that hold then.
    void Step(float a_deltaTime);
    // Contacts of the latest step, ordered by their pair of ids, as in the 3D world.
    const std::vector<ContactEvent2D>& Contacts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
} // namespace Engine
