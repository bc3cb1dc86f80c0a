#pragma once

// The 3D physics world: colliders (boxes, spheres, capsules, fixed meshes) with a layer, a trigger
// flag, an enabled flag and an owner pointer; casts against them; capsule character controllers that
// slide, climb steps and keep to slopes; rigid bodies; and the contacts of every physics step.
//
// Everything is addressed by ColliderId. A rigid body and a character controller are colliders
// with something more, so casts find them and contacts name them like any other collider.
// Main thread only.

#include "engine/physics/physics_types.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine
{
struct ColliderDesc
{
    ColliderShape Shape = BoxShape{};
    Vec3 Center{0.0f}; // offset of the shape in the collider's own space, metres
    Vec3 Position{0.0f};
    Quat Rotation = QuatIdentity();
    int Layer = k_defaultLayer;
    bool Trigger = false;
    bool Enabled = true;
    void* Owner = nullptr;
};

struct BodyDesc
{
    float Mass = 1.0f; // kilograms
    bool Kinematic = false;
    bool UseGravity = true;
    Vec3 Velocity{0.0f}; // metres per second
};

// The capsule of a character controller stays upright whatever its owner's rotation.
struct ControllerSettings
{
    float Radius = 0.5f;               // metres
    float Height = 2.0f;               // metres, end caps included
    Vec3 Center{0.0f};                 // capsule centre relative to the controller's position, metres
    float StepOffset = 0.3f;           // metres; the highest ledge a grounded controller walks onto
    float SlopeLimit = 45.0f;          // degrees; steeper ground is a wall and gives no footing
    float SkinWidth = 0.01f;           // metres kept between the capsule and what it touches
    bool EnableOverlapRecovery = true; // push the capsule out of colliders it finds itself inside
    bool DetectCollisions = true;      // other controllers and bodies collide with this one
};

struct ControllerDesc
{
    Vec3 Position{0.0f};
    ControllerSettings Settings;
    int Layer = k_defaultLayer;
    bool Enabled = true;
    void* Owner = nullptr;
};

class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Metres per second squared; (0, -9.81, 0) by default.
    Vec3 Gravity() const;
    void SetGravity(const Vec3& a_gravity);

    // Colliders. Calls with an id that no longer names a collider do nothing and read as defaults.
    ColliderId AddCollider(const ColliderDesc& a_desc);
    void RemoveCollider(ColliderId a_id);
    bool Contains(ColliderId a_id) const;
    // Places a collider at once, without collision; a controller's position is its foot point.
    void SetPose(ColliderId a_id, const Vec3& a_position, const Quat& a_rotation);
    Vec3 Position(ColliderId a_id) const;
    Quat Rotation(ColliderId a_id) const;
    void SetShape(ColliderId a_id, const ColliderShape& a_shape, const Vec3& a_center);
    int Layer(ColliderId a_id) const;
    void SetLayer(ColliderId a_id, int a_layer);
    bool IsTrigger(ColliderId a_id) const;
    void SetTrigger(ColliderId a_id, bool a_trigger);
    // A disabled collider is out of every cast and contact; its contacts end at the next step.
    bool IsEnabled(ColliderId a_id) const;
    void SetEnabled(ColliderId a_id, bool a_enabled);
    void* Owner(ColliderId a_id) const;
    void SetOwner(ColliderId a_id, void* a_owner);
    Bounds WorldBounds(ColliderId a_id) const;

    // Casts. A direction need not be unit length; a zero one finds nothing. A cast ignores every
    // collider that it starts inside (for a sphere cast: that the sphere overlaps where it starts).
    std::optional<RaycastHit> Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                      LayerMask a_mask = k_defaultRaycastLayers,
                                      QueryTriggers a_triggers = QueryTriggers::Collide) const;
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                       LayerMask a_mask = k_defaultRaycastLayers,
                                       QueryTriggers a_triggers = QueryTriggers::Collide) const;
    std::optional<RaycastHit> SphereCast(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                         float a_maxDistance, LayerMask a_mask = k_defaultRaycastLayers,
                                         QueryTriggers a_triggers = QueryTriggers::Collide) const;
    std::vector<RaycastHit> SphereCastAll(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                          float a_maxDistance, LayerMask a_mask = k_defaultRaycastLayers,
                                          QueryTriggers a_triggers = QueryTriggers::Collide) const;
    // A ray against one collider alone, whatever its layer or trigger flag; nothing when disabled.
    std::optional<RaycastHit> RaycastCollider(ColliderId a_id, const Vec3& a_origin, const Vec3& a_direction,
                                              float a_maxDistance) const;

    // Rigid bodies: a collider becomes a body that the simulation moves (or, kinematic, that only its
    // owner moves, pushing dynamic bodies out of its way).
    void AttachBody(ColliderId a_id, const BodyDesc& a_desc);
    void DetachBody(ColliderId a_id);
    bool HasBody(ColliderId a_id) const;
    bool IsKinematic(ColliderId a_id) const;
    void SetKinematic(ColliderId a_id, bool a_kinematic);
    bool UsesGravity(ColliderId a_id) const;
    void SetUseGravity(ColliderId a_id, bool a_useGravity);
    float Mass(ColliderId a_id) const;
    void SetMass(ColliderId a_id, float a_mass);
    // For a kinematic body, the velocity of its latest step.
    Vec3 Velocity(ColliderId a_id) const;
    void SetVelocity(ColliderId a_id, const Vec3& a_velocity);
    // The body is at a_position after the next step: a kinematic one travels there within the step,
    // with the velocity that takes, and pushes dynamic bodies aside; a dynamic one is placed there as
    // the step begins and the step then resolves whatever it overlaps.
    void MovePosition(ColliderId a_id, const Vec3& a_position);

    // Character controllers.
    ColliderId AddController(const ControllerDesc& a_desc);
    bool IsController(ColliderId a_id) const;
    ControllerSettings GetControllerSettings(ColliderId a_id) const;
    void SetControllerSettings(ColliderId a_id, const ControllerSettings& a_settings);
    // Moves by a_motion (metres, world space), sliding along what it meets, climbing steps up to the
    // step offset and following the ground down slopes. a_deltaTime (seconds) gives the velocity.
    // A disabled controller does not move.
    CollisionFlags Move(ColliderId a_id, const Vec3& a_motion, float a_deltaTime);
    // Moves at a_speed (metres per second; the vertical part is ignored) with the controller's own
    // gravity, for a_deltaTime seconds. Returns whether it is grounded afterwards.
    bool SimpleMove(ColliderId a_id, const Vec3& a_speed, float a_deltaTime);
    // Set by the latest move: whether it stood on walkable ground, what it touched, and its velocity.
    bool IsGrounded(ColliderId a_id) const;
    CollisionFlags LastCollisionFlags(ColliderId a_id) const;
    Vec3 ControllerVelocity(ColliderId a_id) const;

    // Advances bodies by a_deltaTime seconds and works out the contacts that hold afterwards.
    void Step(float a_deltaTime);
    // Contacts of the latest step, ordered by their pair of ids: every touching pair once, entering,
    // staying or (for a pair that touched at the step before) leaving. A pair with a removed collider
    // ends without an event.
    const std::vector<ContactEvent>& Contacts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
} // namespace Engine
