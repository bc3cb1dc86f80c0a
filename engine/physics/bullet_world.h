#pragma once

// The inside of PhysicsWorld. Private to this library: only its own sources include it, so nothing
// outside ever sees the collision library.

#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Engine
{
inline btVector3 ToBt(const Vec3& a_v) { return btVector3(a_v.x, a_v.y, a_v.z); }
inline btQuaternion ToBt(const Quat& a_q) { return btQuaternion(a_q.x, a_q.y, a_q.z, a_q.w); }
inline Vec3 ToVec3(const btVector3& a_v)
{
    return Vec3{static_cast<float>(a_v.x()), static_cast<float>(a_v.y()), static_cast<float>(a_v.z())};
}
inline Quat ToQuat(const btQuaternion& a_q)
{
    return Quat{static_cast<float>(a_q.w()), static_cast<float>(a_q.x()), static_cast<float>(a_q.y()),
                static_cast<float>(a_q.z())};
}

struct BodyState
{
    float Mass = 1.0f;
    bool Kinematic = false;
    bool UseGravity = true;
    std::optional<btVector3> Target; // where MovePosition asked the body to be after the next step
};

struct ControllerState
{
    ControllerSettings Settings;
    CollisionFlags Flags = CollidedNone;
    Vec3 Velocity{0.0f};
    float FallSpeed = 0.0f;    // the simple move's own vertical speed, metres per second
    float GroundHeight = 0.0f; // foot height where it last stood on a surface, metres
    bool MovedSinceStep = false;
    std::set<ColliderId> Touched;         // solid colliders met since the latest step
    std::set<ColliderId> TouchedLastStep; // what counted as touching at the latest step
};

// A collider slot: what was asked for (checked on the way in) and the collision objects made from it.
struct ColliderEntry : ColliderDesc
{
    std::uint32_t Generation = 1;
    bool Alive = false;

    std::unique_ptr<btStridingMeshInterface> Mesh;
    std::unique_ptr<btCollisionShape> CollisionShape;
    std::unique_ptr<btRigidBody> Object;
    bool InWorld = false;

    std::optional<BodyState> Body;
    std::optional<ControllerState> Controller;
};

// What a sweep of a controller's capsule met first.
struct SweepHit
{
    double Fraction = 1.0;
    btVector3 Normal{0, 0, 0}; // facing the capsule
    btVector3 Point{0, 0, 0};
    ColliderId Collider;
};

struct PhysicsWorld::Impl
{
    Impl();
    ~Impl();

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;

    std::vector<ColliderEntry> m_entries;
    std::vector<std::uint32_t> m_freeSlots;
    Vec3 m_gravity{0.0f, -9.81f, 0.0f};

    std::map<std::pair<ColliderId, ColliderId>, bool> m_touching; // pair -> trigger, at the latest step
    std::vector<ContactEvent> m_contacts;

    ColliderEntry* Find(ColliderId a_id);
    const ColliderEntry* Find(ColliderId a_id) const;
    ColliderId IdOf(const btCollisionObject* a_object) const;
    const ColliderEntry* EntryOf(const btCollisionObject* a_object) const;

    ColliderId Add(ColliderEntry&& a_entry);
    void BuildShape(ColliderEntry& a_entry);
    void RebuildObject(ColliderEntry& a_entry);
    void Insert(ColliderEntry& a_entry);
    void Extract(ColliderEntry& a_entry);
    void SyncTransform(ColliderEntry& a_entry);
    btTransform ShapeTransform(const ColliderEntry& a_entry) const;

    // Queries.
    bool StartsInside(const ColliderEntry& a_entry, const btVector3& a_center, double a_radius) const;
    std::vector<RaycastHit> Cast(const Vec3& a_origin, double a_radius, const Vec3& a_direction, double a_maxDistance,
                                 LayerMask a_mask, QueryTriggers a_triggers, bool a_all) const;
    // How far (negative: how deep) solid colliders are from a controller's capsule, for those within
    // a_within metres.
    struct Proximity
    {
        ColliderId Collider;
        double Distance = 0.0;
        btVector3 Normal{0, 0, 0}; // pushes the capsule away
    };
    std::vector<Proximity> NearSolids(const ColliderEntry& a_controller, double a_within) const;
    std::optional<SweepHit> SweepCapsule(const ColliderEntry& a_controller, const btVector3& a_from,
                                         const btVector3& a_delta, const std::set<ColliderId>& a_ignore) const;
    // A ray that meets only what stops the controller: the hit's fraction and normal.
    std::optional<std::pair<double, btVector3>> SolidRay(const ColliderEntry& a_controller, const btVector3& a_from,
                                                         const btVector3& a_to,
                                                         const std::set<ColliderId>& a_ignore) const;
    bool IsSolidFor(const ColliderEntry& a_controller, const ColliderEntry& a_other) const;

    // Controllers.
    CollisionFlags MoveController(ColliderEntry& a_entry, const Vec3& a_motion, float a_deltaTime);

    // Steps.
    void StepBodies(double a_deltaTime);
    void UpdateContacts();
};
} // namespace Engine
