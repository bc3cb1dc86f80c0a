// The character controller's move: a capsule that slides along what it meets, climbs steps and
// follows the ground down, and never passes into anything.
//
// First it recovers from overlap: it is pushed out of whatever it is in or nearly in. What it is
// still inside after that, a sweep cannot see (a sweep that starts in overlap finds nothing); the
// capsule may move along it or out of it but not deeper.
//
// Then the move runs in three passes: up (the upward part of the motion, plus the step offset when
// the controller stands and walks), sideways (the horizontal part, sliding), and down (the downward
// part, minus what the step raised, plus a short reach to keep to the ground on a downward slope). A
// pass only ever travels along paths that the sweep found free, stopping a skin short of what it
// meets. When the result climbs higher than a step allows or leaves the controller without footing,
// the move is tried again more cautiously.

#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine
{
namespace
{
constexpr int k_slideIterations = 6;
constexpr int k_recoveryIterations = 10;
constexpr double k_minMove = 1e-6;    // metres; shorter remainders are dropped
constexpr double k_minApproach = 0.2; // cosine; grazing hits back off as if met at this angle
constexpr double k_heightTolerance = 1e-4;
constexpr double k_footingProbe = 0.02; // metres
const btVector3 k_btUp(0, 1, 0);

// How a sideways slide treats what it meets.
enum class SlideMode
{
    ClimbWalkable, // walkable ground is followed up; steeper surfaces block like walls
    Horizontal,    // every surface blocks like a wall
    Free,          // surfaces are followed as they are (sliding down a steep slope)
};

struct Attempt
{
    btVector3 Center{0, 0, 0};
    int Flags = CollidedNone;
    bool SolidFooting = false;    // stood on a surface rather than an edge
    bool SteppedOntoEdge = false; // the step put the bottom on an edge too steep to stand on
    std::set<ColliderId> Touched;
};

btVector3 Horizontal(const btVector3& a_v) { return btVector3(a_v.x(), 0, a_v.z()); }

struct ControllerMotion
{
    const PhysicsWorld::Impl& World;
    const ColliderEntry& Entry;
    const ControllerSettings& Settings;
    const std::set<ColliderId>& Ignore;         // colliders the capsule is inside: sweeps cannot see them
    const std::vector<btVector3>& InsidePlanes; // their push-out normals: the capsule may not go deeper
    double Skin;
    double WalkableCos;
    double Baseline; // foot height of the ground last stood on, metres

    // Whether moving along a_direction takes the capsule deeper into something it is inside.
    bool Deeper(const btVector3& a_direction) const
    {
        for (const btVector3& plane : InsidePlanes)
            if (a_direction.dot(plane) < -1e-9)
                return true;
        return false;
    }

    // The motion without the parts that go deeper into what the capsule is inside.
    btVector3 OutOfInside(btVector3 a_motion) const
    {
        for (int pass = 0; pass < 3 && Deeper(a_motion); ++pass)
            for (const btVector3& plane : InsidePlanes)
                if (const double into = a_motion.dot(plane); into < 0.0)
                    a_motion -= plane * into;
        return Deeper(a_motion) ? btVector3(0, 0, 0) : a_motion;
    }

    bool InsideGround() const
    {
        return std::any_of(InsidePlanes.begin(), InsidePlanes.end(),
                           [&](const btVector3& a_plane) { return Walkable(a_plane); });
    }

    bool Walkable(const btVector3& a_normal) const { return a_normal.y() >= WalkableCos - 1e-6; }

    // Whether a contact gives footing: a walkable normal on a real surface. The rounded bottom also
    // meets edges at walkable-looking angles; a short ray just beside the contact, on the capsule's
    // side of it, tells an edge (nothing there but what lies further down) from a slope or a floor.
    bool Footing(const SweepHit& a_hit, const btVector3& a_center) const
    {
        if (!Walkable(a_hit.Normal))
            return false;
        btVector3 inward = Horizontal(a_center - a_hit.Point);
        const double offset = std::min(inward.length(), k_footingProbe);
        if (offset > 1e-9)
            inward.normalize();
        const btVector3 origin = a_hit.Point + inward * offset + k_btUp * k_footingProbe;
        const double slope = std::sqrt(std::max(1.0 - WalkableCos * WalkableCos, 0.0)) / std::max(WalkableCos, 1e-3);
        const double reach = k_footingProbe + offset * slope + 0.005;
        const std::optional<std::pair<double, btVector3>> ground =
            World.SolidRay(Entry, origin, origin - k_btUp * (reach + k_footingProbe), Ignore);
        return ground && ground->first * (reach + k_footingProbe) <= reach && Walkable(ground->second);
    }

    // An edge that the rounded bottom rests on holds the controller while it climbs a step: up to
    // one step offset above the ground it last stood on, never higher, so edges cannot be climbed
    // one after another.
    bool EdgeFooting(const SweepHit& a_hit) const
    {
        return Walkable(a_hit.Normal) && a_hit.Point.y() <= Baseline + Settings.StepOffset + k_heightTolerance;
    }

    void Classify(const SweepHit& a_hit, const btVector3& a_center, bool a_footing, Attempt& a_attempt) const
    {
        a_attempt.Touched.insert(a_hit.Collider);
        const double capHeight = std::max(0.5 * Settings.Height - Settings.Radius, 0.0);
        if (a_footing)
            a_attempt.Flags |= CollidedBelow;
        else if (a_hit.Normal.y() < -1e-3 && a_hit.Point.y() > a_center.y() + capHeight)
            a_attempt.Flags |= CollidedAbove;
        else
            a_attempt.Flags |= CollidedSides;
    }

    // How far to go along a free path of length a_free before a surface met at a_approach (cosine of
    // the angle between the motion and the surface normal), so as to stay a skin away from it.
    double Travel(double a_free, double a_approach) const
    {
        return std::clamp(a_free - Skin / std::max(a_approach, k_minApproach), 0.0, a_free);
    }

    // Straight up or down, stopping a skin short of the first thing met. Returns the distance covered.
    double Straight(Attempt& a_attempt, const btVector3& a_delta, std::optional<SweepHit>* a_hitOut = nullptr) const
    {
        const double length = a_delta.length();
        if (length < k_minMove || Deeper(a_delta))
            return 0.0;
        const std::optional<SweepHit> hit = World.SweepCapsule(Entry, a_attempt.Center, a_delta, Ignore);
        if (a_hitOut)
            *a_hitOut = hit;
        if (!hit)
        {
            a_attempt.Center += a_delta;
            return length;
        }
        const btVector3 direction = a_delta / length;
        const double travel = Travel(hit->Fraction * length, -direction.dot(hit->Normal));
        a_attempt.Center += direction * travel;
        Classify(*hit, a_attempt.Center, false, a_attempt);
        return travel;
    }

    void Slide(Attempt& a_attempt, const btVector3& a_delta, SlideMode a_mode, bool a_stopOnGround) const
    {
        btVector3 remaining = a_delta;
        std::optional<btVector3> lastPlane;
        for (int i = 0; i < k_slideIterations; ++i)
        {
            remaining = OutOfInside(remaining);
            const double length = remaining.length();
            if (length < k_minMove)
                return;
            const std::optional<SweepHit> hit = World.SweepCapsule(Entry, a_attempt.Center, remaining, Ignore);
            if (!hit)
            {
                a_attempt.Center += remaining;
                return;
            }
            const btVector3 direction = remaining / length;
            const double travel = Travel(hit->Fraction * length, -direction.dot(hit->Normal));
            a_attempt.Center += direction * travel;
            const bool footing = Footing(*hit, a_attempt.Center);
            Classify(*hit, a_attempt.Center, footing, a_attempt);
            a_attempt.SolidFooting |= footing;
            if (a_stopOnGround && footing)
                return;

            btVector3 plane = hit->Normal;
            if (a_mode == SlideMode::Horizontal || (a_mode == SlideMode::ClimbWalkable && !footing))
            {
                plane = Horizontal(plane);
                if (plane.length2() < 1e-12)
                    return;
                plane.normalize();
            }
            btVector3 next = direction * (length - travel);
            next -= plane * next.dot(plane);
            // In a crease between two surfaces, go along the crease rather than back into the first.
            if (lastPlane && next.dot(*lastPlane) < 0.0)
            {
                btVector3 crease = lastPlane->cross(plane);
                if (crease.length2() < 1e-12)
                    return;
                crease.normalize();
                next = crease * next.dot(crease);
            }
            if (next.dot(a_delta) <= 0.0)
                return; // never turn back against the requested motion
            lastPlane = plane;
            remaining = next;
        }
    }

    Attempt Run(const btVector3& a_start, const btVector3& a_motion, bool a_wasGrounded, bool a_climb,
                bool a_step) const
    {
        Attempt attempt;
        attempt.Center = a_start;
        const double rise = std::max<double>(a_motion.y(), 0.0);
        const double fall = std::max<double>(-a_motion.y(), 0.0);
        const btVector3 sideways = Horizontal(a_motion);
        const bool walking = sideways.length() > k_minMove;
        const double stepOffset = a_step && a_wasGrounded && walking ? std::max(Settings.StepOffset, 0.0f) : 0.0;

        // Up: the motion's own rise first, so that only it can report a ceiling.
        const double risen = Straight(attempt, k_btUp * rise);
        double stepped = 0.0;
        if (risen >= rise - k_minMove && stepOffset > 0.0)
        {
            Attempt probe = attempt;
            stepped = Straight(probe, k_btUp * stepOffset);
            attempt.Center = probe.Center; // a ceiling met by the step is no contact of the controller's
        }

        if (walking)
            Slide(attempt, sideways, a_climb ? SlideMode::ClimbWalkable : SlideMode::Horizontal, false);

        // Down: undo the step, fall as asked, and reach a little further to keep to the ground.
        const double needed = stepped + fall;
        const double reach = a_wasGrounded && a_motion.y() <= 0.0f ? std::max(Settings.StepOffset, 0.0f) + Skin : 0.0;
        if (needed + reach < k_minMove)
            return attempt;
        if (Deeper(-k_btUp))
        {
            // Sunk into what is under it: that is its footing until recovery lifts it out.
            if (InsideGround())
            {
                attempt.Flags |= CollidedBelow;
                attempt.SolidFooting = true;
            }
            return attempt;
        }
        const std::optional<SweepHit> ground =
            World.SweepCapsule(Entry, attempt.Center, -k_btUp * (needed + reach), Ignore);
        const double groundDistance = ground ? ground->Fraction * (needed + reach) : needed + reach;
        const btVector3 landed = attempt.Center - k_btUp * groundDistance;
        const bool solid = ground && Footing(*ground, landed);
        if (ground && (solid || EdgeFooting(*ground)))
        {
            attempt.Center -= k_btUp * Travel(groundDistance, ground->Normal.y());
            Classify(*ground, attempt.Center, true, attempt);
            attempt.SolidFooting |= solid;
        }
        else if (ground && groundDistance < needed)
        {
            // Steep ground under us: land on it and slide down the rest of the way.
            attempt.SteppedOntoEdge = groundDistance < stepped;
            const double travel = Travel(groundDistance, ground->Normal.y());
            attempt.Center -= k_btUp * travel;
            Classify(*ground, attempt.Center, false, attempt);
            Slide(attempt, -k_btUp * (needed - travel), SlideMode::Free, true);
        }
        else
            attempt.Center -= k_btUp * needed;
        return attempt;
    }

    // A move may not end higher than its own rise plus one step, nor higher without footing. Nor may
    // a step come down on the top edge of what is too high to climb: the capsule would slide back
    // off it, away from where it was going, and walking into a knee-high box would shake it to and
    // fro.
    bool Acceptable(const Attempt& a_attempt, const btVector3& a_start, const btVector3& a_motion) const
    {
        if (a_attempt.SteppedOntoEdge)
            return false;
        const double gained = a_attempt.Center.y() - a_start.y() - std::max<double>(a_motion.y(), 0.0);
        if (gained <= k_heightTolerance)
            return true;
        return gained <= Settings.StepOffset + k_heightTolerance && (a_attempt.Flags & CollidedBelow) != 0;
    }
};
} // namespace

bool PhysicsWorld::Impl::IsSolidFor(const ColliderEntry& a_controller, const ColliderEntry& a_other) const
{
    if (&a_other == &a_controller || !a_other.InWorld || a_other.Trigger)
        return false;
    return !(a_other.Controller && !a_other.Controller->Settings.DetectCollisions);
}

namespace
{
// What stops a controller's sweeps and probes: solids, less those it started inside.
struct SolidFilter
{
    const PhysicsWorld::Impl& World;
    const ColliderEntry& Controller;
    const std::set<ColliderId>& Ignore;

    bool Accepts(const btBroadphaseProxy* a_proxy) const
    {
        const auto* object = static_cast<const btCollisionObject*>(a_proxy->m_clientObject);
        return World.IsSolidFor(Controller, *World.EntryOf(object)) && !Ignore.contains(World.IdOf(object));
    }
};

struct SolidSweep final : btCollisionWorld::ConvexResultCallback
{
    SolidFilter Filter;
    const PhysicsWorld::Impl& World;
    std::optional<SweepHit> Hit;

    explicit SolidSweep(const SolidFilter& a_filter) : Filter(a_filter), World(a_filter.World) {}

    bool needsCollision(btBroadphaseProxy* a_proxy) const override { return Filter.Accepts(a_proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& a_result, bool a_normalInWorldSpace) override
    {
        if (Hit && Hit->Fraction <= a_result.m_hitFraction)
            return m_closestHitFraction;
        const btCollisionObject* object = a_result.m_hitCollisionObject;
        SweepHit hit;
        hit.Fraction = a_result.m_hitFraction;
        hit.Normal = a_normalInWorldSpace ? a_result.m_hitNormalLocal
                                          : object->getWorldTransform().getBasis() * a_result.m_hitNormalLocal;
        hit.Point = a_result.m_hitPointLocal;
        hit.Collider = World.IdOf(object);
        Hit = hit;
        m_closestHitFraction = a_result.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct NearCallback final : btCollisionWorld::ContactResultCallback
{
    const PhysicsWorld::Impl& World;
    const ColliderEntry& Controller;
    std::vector<PhysicsWorld::Impl::Proximity> Found;

    NearCallback(const PhysicsWorld::Impl& a_world, const ColliderEntry& a_controller)
        : World(a_world),
          Controller(a_controller)
    {
    }

    bool needsCollision(btBroadphaseProxy* a_proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(a_proxy->m_clientObject);
        return World.IsSolidFor(Controller, *World.EntryOf(object));
    }

    btScalar addSingleResult(btManifoldPoint& a_point, const btCollisionObjectWrapper* a_first, int, int,
                             const btCollisionObjectWrapper* a_second, int, int) override
    {
        const bool controllerFirst = a_first->getCollisionObject() == Controller.Object.get();
        const btCollisionObject* other =
            controllerFirst ? a_second->getCollisionObject() : a_first->getCollisionObject();
        // The normal on the second object points toward the first.
        const btVector3 push = controllerFirst ? a_point.m_normalWorldOnB : -a_point.m_normalWorldOnB;
        Found.push_back({World.IdOf(other), a_point.getDistance(), push});
        return 0;
    }
};

struct SolidRayCallback final : btCollisionWorld::RayResultCallback
{
    SolidFilter Filter;
    btVector3 Normal{0, 0, 0};

    explicit SolidRayCallback(const SolidFilter& a_filter) : Filter(a_filter) {}

    bool needsCollision(btBroadphaseProxy* a_proxy) const override { return Filter.Accepts(a_proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& a_result, bool a_normalInWorldSpace) override
    {
        m_closestHitFraction = a_result.m_hitFraction;
        m_collisionObject = a_result.m_collisionObject;
        Normal = a_normalInWorldSpace ? a_result.m_hitNormalLocal
                                      : m_collisionObject->getWorldTransform().getBasis() * a_result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

void PlaceObject(btCollisionWorld& a_world, btCollisionObject& a_object, const btVector3& a_center)
{
    btTransform transform = a_object.getWorldTransform();
    transform.setOrigin(a_center);
    a_object.setWorldTransform(transform);
    a_world.updateSingleAabb(&a_object);
}
} // namespace

std::optional<SweepHit> PhysicsWorld::Impl::SweepCapsule(const ColliderEntry& a_controller, const btVector3& a_from,
                                                         const btVector3& a_delta,
                                                         const std::set<ColliderId>& a_ignore) const
{
    if (a_delta.length2() < k_minMove * k_minMove)
        return std::nullopt;
    SolidSweep callback(SolidFilter{*this, a_controller, a_ignore});
    const auto* shape = static_cast<const btConvexShape*>(a_controller.CollisionShape.get());
    m_world->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), a_from),
                             btTransform(btQuaternion::getIdentity(), a_from + a_delta), callback);
    if (callback.Hit)
    {
        if (callback.Hit->Normal.length2() > 0.0)
            callback.Hit->Normal.normalize();
        if (callback.Hit->Normal.dot(a_delta) > 0.0)
            callback.Hit->Normal = -callback.Hit->Normal;
    }
    return callback.Hit;
}

std::optional<std::pair<double, btVector3>> PhysicsWorld::Impl::SolidRay(const ColliderEntry& a_controller,
                                                                         const btVector3& a_from, const btVector3& a_to,
                                                                         const std::set<ColliderId>& a_ignore) const
{
    SolidRayCallback callback(SolidFilter{*this, a_controller, a_ignore});
    m_world->rayTest(a_from, a_to, callback);
    if (!callback.hasHit())
        return std::nullopt;
    btVector3 normal = callback.Normal;
    if (normal.length2() > 0.0)
        normal.normalize();
    if (normal.dot(a_to - a_from) > 0.0)
        normal = -normal;
    return std::pair{static_cast<double>(callback.m_closestHitFraction), normal};
}

std::vector<PhysicsWorld::Impl::Proximity> PhysicsWorld::Impl::NearSolids(const ColliderEntry& a_controller,
                                                                          double a_within) const
{
    // Candidates from the broadphase around the capsule, grown by the distance asked for; then each
    // pair on its own. (A test of the capsule against the whole world misses pairs that are apart.)
    struct Candidates final : btBroadphaseAabbCallback
    {
        std::vector<btCollisionObject*> Found;
        bool process(const btBroadphaseProxy* a_proxy) override
        {
            Found.push_back(static_cast<btCollisionObject*>(a_proxy->m_clientObject));
            return true;
        }
    };
    btVector3 min, max;
    a_controller.CollisionShape->getAabb(a_controller.Object->getWorldTransform(), min, max);
    const btVector3 grow(a_within + 0.01, a_within + 0.01, a_within + 0.01);
    Candidates candidates;
    m_world->getBroadphase()->aabbTest(min - grow, max + grow, candidates);
    NearCallback callback(*this, a_controller);
    callback.m_closestDistanceThreshold = a_within;
    for (btCollisionObject* other : candidates.Found)
        if (IsSolidFor(a_controller, *EntryOf(other)))
            m_world->contactPairTest(a_controller.Object.get(), other, callback);
    std::erase_if(callback.Found, [&](const Proximity& a_near) { return a_near.Distance >= a_within; });
    return callback.Found;
}

CollisionFlags PhysicsWorld::Impl::MoveController(ColliderEntry& a_entry, const Vec3& a_motion, float a_deltaTime)
{
    ControllerState& state = *a_entry.Controller;
    const ControllerSettings& settings = state.Settings;
    const double skin = std::max(settings.SkinWidth, 1e-4f);
    const btVector3 offset = ToBt(settings.Center);
    const Vec3 startFoot = a_entry.Position;
    btVector3 center = ToBt(startFoot) + offset;
    btCollisionObject& object = *a_entry.Object;

    // Recovery: push out of whatever the capsule is in or nearly in, toward most of a skin away. The
    // pushes from all sides add up and each goes half way, so that between two close surfaces the
    // capsule settles midway instead of being pushed out of one into the other.
    if (settings.EnableOverlapRecovery)
        for (int i = 0; i < k_recoveryIterations; ++i)
        {
            PlaceObject(*m_world, object, center);
            const double target = 0.75 * skin;
            std::map<ColliderId, Proximity> deepest;
            bool tooClose = false;
            for (const Proximity& near : NearSolids(a_entry, target))
            {
                tooClose |= near.Distance < 0.5 * skin;
                if (auto found = deepest.find(near.Collider);
                    found == deepest.end() || near.Distance < found->second.Distance)
                    deepest[near.Collider] = near;
            }
            if (!tooClose)
                break;
            btVector3 push(0, 0, 0);
            for (const auto& [collider, near] : deepest)
                push += near.Normal * (0.5 * (target - near.Distance));
            center += push;
        }
    // What the capsule is still inside, sweeps cannot see: it may move out of it or along it, but
    // not deeper.
    PlaceObject(*m_world, object, center);
    std::set<ColliderId> inside;
    std::map<ColliderId, Proximity> deepestInside;
    for (const Proximity& near : NearSolids(a_entry, 0.0))
        if (auto found = deepestInside.find(near.Collider);
            found == deepestInside.end() || near.Distance < found->second.Distance)
            deepestInside[near.Collider] = near;
    std::vector<btVector3> insidePlanes;
    for (const auto& [collider, near] : deepestInside)
    {
        inside.insert(collider);
        if (near.Normal.length2() > 0.0)
            insidePlanes.push_back(near.Normal.normalized());
    }

    const bool wasGrounded = (state.Flags & CollidedBelow) != 0;
    btVector3 motion = ToBt(a_motion);
    if (!std::isfinite(motion.length2()))
        motion.setZero();
    const double walkableCos = std::cos(std::clamp(settings.SlopeLimit, 0.0f, 90.0f) * k_degToRad);
    const double baseline = wasGrounded ? state.GroundHeight : startFoot.y;
    const ControllerMotion mover{*this, a_entry, settings, inside, insidePlanes, skin, walkableCos, baseline};
    Attempt attempt = mover.Run(center, motion, wasGrounded, true, true);
    if (!mover.Acceptable(attempt, center, motion))
        attempt = mover.Run(center, motion, wasGrounded, false, true);
    if (!mover.Acceptable(attempt, center, motion))
        attempt = mover.Run(center, motion, wasGrounded, false, false);

    a_entry.Position = ToVec3(attempt.Center - offset);
    // Only the current transform moves, so that the next step sees the capsule's velocity and pushes
    // dynamic bodies accordingly.
    PlaceObject(*m_world, object, ToBt(a_entry.Position) + offset);
    state.Flags = static_cast<CollisionFlags>(attempt.Flags);
    // Landing from the air on an edge makes that edge the ground to climb from.
    if ((attempt.Flags & CollidedBelow) && (attempt.SolidFooting || !wasGrounded))
        state.GroundHeight = a_entry.Position.y;
    state.Velocity = a_deltaTime > 0.0f ? (a_entry.Position - startFoot) / a_deltaTime : Vec3{0.0f};
    state.Touched.insert(attempt.Touched.begin(), attempt.Touched.end());
    state.MovedSinceStep = true;
    return state.Flags;
}

namespace
{
float Finite(float a_value, float a_fallback) { return std::isfinite(a_value) ? a_value : a_fallback; }

// Settings the motion can rely on: sizes and distances not negative, angles within a quarter turn.
ControllerSettings Sanitized(ControllerSettings a_settings)
{
    a_settings.Radius = std::max(Finite(a_settings.Radius, 0.0f), 0.0f);
    a_settings.Height = std::max(Finite(a_settings.Height, 0.0f), 0.0f);
    a_settings.StepOffset = std::max(Finite(a_settings.StepOffset, 0.0f), 0.0f);
    a_settings.SlopeLimit = std::clamp(Finite(a_settings.SlopeLimit, 0.0f), 0.0f, 90.0f);
    a_settings.SkinWidth = std::max(Finite(a_settings.SkinWidth, 0.0f), 0.0f);
    if (!std::isfinite(a_settings.Center.x) || !std::isfinite(a_settings.Center.y) ||
        !std::isfinite(a_settings.Center.z))
        a_settings.Center = Vec3{0.0f};
    return a_settings;
}
} // namespace

ColliderId PhysicsWorld::AddController(const ControllerDesc& a_desc)
{
    ColliderEntry entry;
    const Vec3& position = a_desc.Position;
    entry.Position =
        std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) ? position : Vec3{0.0f};
    entry.Layer = std::clamp(a_desc.Layer, 0, k_layerCount - 1);
    entry.Enabled = a_desc.Enabled;
    entry.Owner = a_desc.Owner;
    entry.Controller = ControllerState{};
    entry.Controller->Settings = Sanitized(a_desc.Settings);
    entry.Shape = CapsuleShape{entry.Controller->Settings.Radius, entry.Controller->Settings.Height};
    return m_impl->Add(std::move(entry));
}

bool PhysicsWorld::IsController(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Controller;
}

ControllerSettings PhysicsWorld::GetControllerSettings(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Controller ? entry->Controller->Settings : ControllerSettings{};
}

void PhysicsWorld::SetControllerSettings(ColliderId a_id, const ControllerSettings& a_settings)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Controller)
        return;
    const ControllerSettings old = entry->Controller->Settings;
    const ControllerSettings settings = Sanitized(a_settings);
    entry->Controller->Settings = settings;
    entry->Shape = CapsuleShape{settings.Radius, settings.Height};
    if (old.Radius != settings.Radius || old.Height != settings.Height)
    {
        m_impl->BuildShape(*entry);
        m_impl->RebuildObject(*entry);
    }
    else if (old.DetectCollisions != settings.DetectCollisions)
        m_impl->RebuildObject(*entry);
    else if (old.Center != settings.Center)
        m_impl->SyncTransform(*entry);
}

CollisionFlags PhysicsWorld::Move(ColliderId a_id, const Vec3& a_motion, float a_deltaTime)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Controller || !entry->Enabled)
        return CollidedNone;
    return m_impl->MoveController(*entry, a_motion, a_deltaTime);
}

bool PhysicsWorld::SimpleMove(ColliderId a_id, const Vec3& a_speed, float a_deltaTime)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Controller || !entry->Enabled)
        return false;
    ControllerState& state = *entry->Controller;
    const float dt = std::max(a_deltaTime, 0.0f);
    // Standing, the fall starts again from one step of gravity, which keeps the capsule pressed down.
    state.FallSpeed = ((state.Flags & CollidedBelow) ? 0.0f : state.FallSpeed) + m_impl->m_gravity.y * dt;
    m_impl->MoveController(*entry, Vec3{a_speed.x * dt, state.FallSpeed * dt, a_speed.z * dt}, dt);
    if (state.Flags & CollidedBelow)
        state.FallSpeed = 0.0f;
    return (state.Flags & CollidedBelow) != 0;
}

bool PhysicsWorld::IsGrounded(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Controller && (entry->Controller->Flags & CollidedBelow);
}

CollisionFlags PhysicsWorld::LastCollisionFlags(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Controller ? entry->Controller->Flags : CollidedNone;
}

Vec3 PhysicsWorld::ControllerVelocity(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Controller ? entry->Controller->Velocity : Vec3{0.0f};
}
} // namespace Engine
