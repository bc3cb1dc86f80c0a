/*
 * Answers ray and sphere casts against the colliders of a physics world. Cast checks its input and
 * runs a library query whose callback asks CastFilter which colliders count and hands the hits to
 * a HitCollector. Rays meet capsules through an exact formula instead, and sphere hits are refined
 * before the collector sorts them by distance. RaycastCollider uses the same parts on one collider
 * without a world query. The callbacks hold references to the filter and the collector, so both
 * must outlive the query.
 */
#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine
{
namespace
{
// A cast whose start lies deeper than this inside a collider ignores it; one that starts touching
// the surface still finds it, at distance 0.
constexpr double k_insideTolerance = 1e-5;

// Nearest point on a segment along Y centred on the origin. With a half length of 0 it is the
// origin, so a capsule then measures like a sphere.
btVector3 ClosestOnSegmentY(const btVector3& a_point, double a_halfLength)
{
    return btVector3(0, std::clamp<double>(a_point.y(), -a_halfLength, a_halfLength), 0);
}

// Signed distance from a point in shape space to a primitive; nothing for a mesh.
std::optional<double> SignedDistance(const ColliderEntry& a_entry, const btVector3& a_local)
{
    if (a_entry.Controller)
    {
        const ControllerSettings& settings = a_entry.Controller->Settings;
        // Height includes both round ends: 1.8 with radius 0.3 leaves a half length of 0.6. The
        // clamp treats anything shorter than its diameter as a sphere.
        const double half = std::max(0.5 * settings.Height - settings.Radius, 0.0);
        return (a_local - ClosestOnSegmentY(a_local, half)).length() - settings.Radius;
    }
    if (const auto* box = std::get_if<BoxShape>(&a_entry.Shape))
    {
        const btVector3 half = ToBt(glm::abs(box->HalfExtents));
        // Each part of q is the distance past that pair of faces, negative between them. With half
        // extents of 1, the point (4, 5, 0) gives (3, 4, -1).
        const btVector3 q(std::abs(a_local.x()) - half.x(), std::abs(a_local.y()) - half.y(),
                          std::abs(a_local.z()) - half.z());
        const btVector3 outside(std::max(q.x(), 0.0), std::max(q.y(), 0.0), std::max(q.z(), 0.0));
        // Outside, the second term is 0 and (3, 4, 0) has length 5. Inside, the first term is 0
        // and the largest q is minus the depth below the nearest face: (0.5, 0, 0) gives -0.5.
        return outside.length() + std::min(std::max({q.x(), q.y(), q.z()}), 0.0);
    }
    if (const auto* sphere = std::get_if<SphereShape>(&a_entry.Shape))
        return a_local.length() - sphere->Radius;
    if (const auto* capsule = std::get_if<CapsuleShape>(&a_entry.Shape))
    {
        const double half = std::max(0.5 * capsule->Height - capsule->Radius, 0.0);
        return (a_local - ClosestOnSegmentY(a_local, half)).length() - capsule->Radius;
    }
    return std::nullopt;
}

// The half length of a capsule's inner segment and its radius, for colliders that are capsules.
std::optional<std::pair<double, double>> CapsuleOf(const ColliderEntry& a_entry)
{
    if (a_entry.Controller)
        return std::pair{std::max(0.5 * a_entry.Controller->Settings.Height - a_entry.Controller->Settings.Radius, 0.0),
                         static_cast<double>(a_entry.Controller->Settings.Radius)};
    // A capsule no taller than its diameter has no inner segment. It gets no value, so a ray tests
    // it through the library.
    if (const auto* capsule = std::get_if<CapsuleShape>(&a_entry.Shape))
        if (capsule->Height > 2.0f * capsule->Radius)
            return std::pair{0.5 * capsule->Height - capsule->Radius, static_cast<double>(capsule->Radius)};
    return std::nullopt;
}

// Where a ray from outside first meets a capsule upright in its own space: the library's general ray
// test is centimetres off on rounded shapes this large.
std::optional<std::pair<double, btVector3>> RayCapsule(const btVector3& a_origin, const btVector3& a_direction,
                                                       double a_halfLength, double a_radius)
{
    std::optional<std::pair<double, btVector3>> best;
    const auto consider = [&](double a_t, const btVector3& a_normal)
    {
        if (a_t >= 0.0 && (!best || a_t < best->first))
            best = std::pair{a_t, a_normal};
    };
    // a_direction must have length 1, since the cap equations below leave out its squared length.
    // The side is solved as an endless cylinder, so only x and z count.
    const double a = a_direction.x() * a_direction.x() + a_direction.z() * a_direction.z();
    // A ray along the axis would divide by zero here; only the caps can stop it.
    if (a > 1e-12)
    {
        const double b = a_origin.x() * a_direction.x() + a_origin.z() * a_direction.z();
        const double c = a_origin.x() * a_origin.x() + a_origin.z() * a_origin.z() - a_radius * a_radius;
        const double discriminant = b * b - a * c;
        if (discriminant >= 0.0)
        {
            // The smaller root is the entry. From (-3, 0, 0) along +X with radius 0.5: a = 1, b =
            // -3, c = 8.75, the discriminant is 0.25 and t = 3 - 0.5 = 2.5.
            const double t = (-b - std::sqrt(discriminant)) / a;
            const btVector3 point = a_origin + a_direction * t;
            if (std::abs(point.y()) <= a_halfLength)
                consider(t, btVector3(point.x(), 0, point.z()) / a_radius);
        }
    }
    for (const double side : {-1.0, 1.0})
    {
        const btVector3 cap(0, side * a_halfLength, 0);
        const btVector3 m = a_origin - cap;
        const double b = m.dot(a_direction);
        const double discriminant = b * b - (m.length2() - a_radius * a_radius);
        if (discriminant < 0.0)
            continue;
        const double t = -b - std::sqrt(discriminant);
        const btVector3 point = a_origin + a_direction * t;
        // Only the outer half of each end sphere is surface. Straight down from y = 5 with half
        // length 0.6 and radius 0.3, the upper sphere is met at y = 0.9 and counts; the lower one
        // is met at y = -0.3, inside the capsule, and is dropped.
        if (point.y() * side >= a_halfLength)
            consider(t, (point - cap) / a_radius);
    }
    return best;
}

// Records the deepest overlap of a contact test as a negative distance. It starts at 0, so no
// contact, or points that are merely near, leave it at 0.
struct DeepestContact final : btCollisionWorld::ContactResultCallback
{
    double Deepest = 0.0;
    btScalar addSingleResult(btManifoldPoint& a_point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        Deepest = std::min<double>(Deepest, a_point.getDistance());
        return 0;
    }
};

btVector3 WorldNormal(const btCollisionObject& a_object, const btVector3& a_normal, bool a_inWorldSpace)
{
    return a_inWorldSpace ? a_normal : a_object.getWorldTransform().getBasis() * a_normal;
}

// Who a cast may meet: layer, trigger flag, and not a collider it starts inside.
struct CastFilter
{
    const PhysicsWorld::Impl& World;
    LayerMask Mask;
    QueryTriggers Triggers;
    btVector3 Origin;
    double Radius;

    bool Accepts(const btCollisionObject* a_object) const
    {
        const ColliderEntry& entry = *World.EntryOf(a_object);
        if ((Mask & LayerBit(entry.Layer)) == 0)
            return false;
        if (entry.Trigger && Triggers == QueryTriggers::Ignore)
            return false;
        // Comes last because it costs the most: for a mesh it can run a whole contact test.
        return !World.StartsInside(entry, Origin, Radius);
    }
};

// Keeps the nearest hit of every collider: a mesh reports one hit per triangle.
struct HitCollector
{
    // False keeps a single hit in total, the nearest; true keeps one for each collider.
    bool All = false;
    // Keyed by the object's user index, with which Cast finds the entry in m_entries again. The
    // double is the fraction of the cast and the sort key.
    std::map<std::uint32_t, std::pair<double, RaycastHit>> Hits;

    void Add(const PhysicsWorld::Impl& a_world, const btCollisionObject* a_object, double a_fraction,
             btVector3 a_normal, const btVector3& a_point, const btVector3& a_direction, double a_length)
    {
        const auto index = static_cast<std::uint32_t>(a_object->getUserIndex());
        if (!All)
        {
            if (!Hits.empty() && Hits.begin()->second.first <= a_fraction)
                return;
            Hits.clear();
        }
        auto found = Hits.find(index);
        if (found != Hits.end() && found->second.first <= a_fraction)
            return;
        if (a_normal.length2() > 0.0)
            a_normal.normalize();
        // A triangle can be met from behind, so the normal is turned to face against the cast.
        // Only the sign matters, so a_direction may have any length.
        if (a_normal.dot(a_direction) > 0.0)
            a_normal = -a_normal;
        RaycastHit hit;
        hit.Collider = a_world.IdOf(a_object);
        hit.Owner = a_world.EntryOf(a_object)->Owner;
        hit.Point = ToVec3(a_point);
        hit.Normal = ToVec3(a_normal);
        hit.Distance = static_cast<float>(a_fraction * a_length);
        Hits[index] = {a_fraction, hit};
    }

    std::vector<RaycastHit> Sorted() const
    {
        std::vector<std::pair<double, RaycastHit>> ordered;
        for (const auto& [index, hit] : Hits)
            ordered.push_back(hit);
        // The map is walked by index and the stable sort keeps that order for equal fractions, so
        // the order of ties doesn't depend on the order of the library's reports.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a_a, const auto& a_b) { return a_a.first < a_b.first; });
        std::vector<RaycastHit> result;
        for (const auto& [fraction, hit] : ordered)
            result.push_back(hit);
        return result;
    }
};

// Length must be the distance between From and To, because fractions are turned into distances,
// and back, with it.
struct RayCallback final : btCollisionWorld::RayResultCallback
{
    const CastFilter& Filter;
    HitCollector& Collector;
    btVector3 From, To;
    double Length;

    RayCallback(const CastFilter& a_filter, HitCollector& a_collector, const btVector3& a_from, const btVector3& a_to,
                double a_length)
        : Filter(a_filter),
          Collector(a_collector),
          From(a_from),
          To(a_to),
          Length(a_length)
    {
    }

    bool needsCollision(btBroadphaseProxy* a_proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(a_proxy->m_clientObject);
        if (!Filter.Accepts(object))
            return false;
        // CastCapsule has already recorded a capsule's hit, so returning false keeps the library
        // from testing it again.
        return !CastCapsule(object);
    }

    // Capsules are met here rather than by the library; returns whether the object was one.
    bool CastCapsule(const btCollisionObject* a_object) const
    {
        const std::optional<std::pair<double, double>> capsule = CapsuleOf(*Filter.World.EntryOf(a_object));
        if (!capsule)
            return false;
        const btTransform& transform = a_object->getWorldTransform();
        // With unit length, the t from RayCapsule is a distance, and dividing it by Length gives a
        // fraction like the library's. The transposed basis is the inverse rotation, which keeps
        // that length.
        const btVector3 direction = (To - From) / Length;
        const std::optional<std::pair<double, btVector3>> hit = RayCapsule(
            transform.invXform(From), transform.getBasis().transpose() * direction, capsule->first, capsule->second);
        // m_closestHitFraction stays as it is, so the library may still report a farther hit; in
        // nearest mode the collector drops it.
        if (hit && hit->first <= Length)
            Collector.Add(Filter.World, a_object, hit->first / Length, transform.getBasis() * hit->second,
                          From + direction * hit->first, direction, Length);
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& a_result, bool a_normalInWorldSpace) override
    {
        const btCollisionObject* object = a_result.m_collisionObject;
        const double fraction = a_result.m_hitFraction;
        Collector.Add(Filter.World, object, fraction,
                      WorldNormal(*object, a_result.m_hitNormalLocal, a_normalInWorldSpace), From.lerp(To, fraction),
                      To - From, Length);
        m_collisionObject = object;
        // Lowering the fraction lets the library skip what lies farther away. When all hits are
        // wanted it must stay, or colliders behind the first could be lost.
        if (!Collector.All)
            m_closestHitFraction = fraction;
        return m_closestHitFraction;
    }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback
{
    const CastFilter& Filter;
    HitCollector& Collector;
    btVector3 Direction;
    double Length;

    SweepCallback(const CastFilter& a_filter, HitCollector& a_collector, const btVector3& a_direction, double a_length)
        : Filter(a_filter),
          Collector(a_collector),
          Direction(a_direction),
          Length(a_length)
    {
    }

    bool needsCollision(btBroadphaseProxy* a_proxy) const override
    {
        return Filter.Accepts(static_cast<const btCollisionObject*>(a_proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& a_result, bool a_normalInWorldSpace) override
    {
        const btCollisionObject* object = a_result.m_hitCollisionObject;
        const double fraction = a_result.m_hitFraction;
        // Despite its name, m_hitPointLocal is in world space, so only the normal may need
        // turning.
        Collector.Add(Filter.World, object, fraction,
                      WorldNormal(*object, a_result.m_hitNormalLocal, a_normalInWorldSpace), a_result.m_hitPointLocal,
                      Direction, Length);
        if (!Collector.All)
            m_closestHitFraction = fraction;
        return m_closestHitFraction;
    }
};

// The nearest point of a collider to a probe, with the normal pointing from the collider to the probe.
struct ClosestContact final : btCollisionWorld::ContactResultCallback
{
    const btCollisionObject* Probe = nullptr;
    std::optional<double> Distance;
    btVector3 Normal{0, 0, 0};
    btVector3 Point{0, 0, 0};

    btScalar addSingleResult(btManifoldPoint& a_point, const btCollisionObjectWrapper* a_first, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // A contact test can report several points. The smallest distance wins, which is the
        // deepest point when they overlap.
        if (Distance && *Distance <= a_point.getDistance())
            return 0;
        const bool probeFirst = a_first->getCollisionObject() == Probe;
        Distance = a_point.getDistance();
        // m_normalWorldOnB points from B to A. With the probe as A that is the wanted direction;
        // with the probe as B it is flipped, and the collider's point is the one on A.
        Normal = probeFirst ? a_point.m_normalWorldOnB : -a_point.m_normalWorldOnB;
        Point = probeFirst ? a_point.getPositionWorldOnB() : a_point.getPositionWorldOnA();
        return 0;
    }
};

// The library's sweep stops within a few millimetres of the contact. A few Newton steps on the
// distance between the sphere and the collider bring it to the surface.
void RefineSphereHit(btCollisionWorld& a_world, const btCollisionObject& a_object, double a_radius,
                     const btVector3& a_from, const btVector3& a_direction, double a_length, double& a_fraction,
                     RaycastHit& a_hit)
{
    btSphereShape sphere(a_radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    // The sweep's own answer anchors the clamp below, so the steps can't move the hit more than
    // 0.02 from it.
    const double first = a_fraction * a_length;
    double t = first;
    for (int i = 0; i < 4; ++i)
    {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), a_from + a_direction * t));
        ClosestContact contact;
        contact.Probe = &probe;
        // Points up to 0.05 apart are reported, so a sphere that stopped short of the surface
        // still gets a distance.
        contact.m_closestDistanceThreshold = 0.05;
        a_world.contactPairTest(&probe, const_cast<btCollisionObject*>(&a_object), contact);
        if (!contact.Distance || contact.Normal.length2() <= 0.0)
            break;
        const btVector3 normal = contact.Normal.normalized();
        const double approach = -a_direction.dot(normal);
        // approach is the share of the motion that goes straight into the surface. Near 0 the
        // sphere only grazes it and the division below would make huge steps, so the values found
        // so far stay.
        if (approach < 0.05)
            break;
        a_hit.Point = ToVec3(contact.Point);
        a_hit.Normal = ToVec3(normal);
        if (std::abs(*contact.Distance) < 1e-7)
            break;
        // Moving by d closes the gap by d * approach: a gap of 0.004 at an approach of 0.8 needs
        // 0.005. An overlap is negative and moves the sphere back.
        t = std::clamp(t + *contact.Distance / approach, std::max(first - 0.02, 0.0), std::min(first + 0.02, a_length));
    }
    a_fraction = t / a_length;
    a_hit.Distance = static_cast<float>(t);
}

// The direction needs no unit length but must be long enough to normalize. A NaN distance fails
// the comparison; an infinite one passes and is capped by the callers.
bool CastInputsValid(const Vec3& a_origin, const Vec3& a_direction, double a_maxDistance)
{
    const double length = glm::length(a_direction);
    return std::isfinite(length) && length > 1e-12 && a_maxDistance > 0.0 && std::isfinite(a_origin.x) &&
           std::isfinite(a_origin.y) && std::isfinite(a_origin.z);
}
} // namespace

// Where SignedDistance has an answer, the centre's distance is compared with the radius: a sphere
// of 0.5 with its centre 0.4 from the surface is inside, as 0.4 < 0.49999. A ray has radius 0, so
// its start must lie below the surface itself.
bool PhysicsWorld::Impl::StartsInside(const ColliderEntry& a_entry, const btVector3& a_center, double a_radius) const
{
    const btVector3 local = ShapeTransform(a_entry).invXform(a_center);
    if (const std::optional<double> distance = SignedDistance(a_entry, local))
        return *distance < a_radius - k_insideTolerance;
    if (a_radius <= 0.0)
        return false; // a ray is never inside an open mesh
    btSphereShape sphere(a_radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), a_center));
    // A mesh has no signed distance, so a probe sphere is tested at the start, and a contact
    // deeper than the tolerance counts as inside.
    DeepestContact contact;
    m_world->contactPairTest(&probe, a_entry.Object.get(), contact);
    return contact.Deepest < -k_insideTolerance;
}

std::vector<RaycastHit> PhysicsWorld::Impl::Cast(const Vec3& a_origin, double a_radius, const Vec3& a_direction,
                                                 double a_maxDistance, LayerMask a_mask, QueryTriggers a_triggers,
                                                 bool a_all) const
{
    if (!CastInputsValid(a_origin, a_direction, a_maxDistance) || !std::isfinite(a_radius) || a_radius < 0.0)
        return {};
    // An infinite distance would give an infinite end point and useless fractions.
    const double distance = std::min(a_maxDistance, 1e7);
    const btVector3 direction = ToBt(a_direction).normalized();
    const btVector3 from = ToBt(a_origin);
    const btVector3 to = from + direction * distance;
    const CastFilter filter{*this, a_mask, a_triggers, from, a_radius};
    HitCollector collector{a_all, {}};
    if (a_radius <= 0.0)
    {
        RayCallback callback(filter, collector, from, to, distance);
        m_world->rayTest(from, to, callback);
    }
    else
    {
        btSphereShape sphere(a_radius);
        SweepCallback callback(filter, collector, direction, distance);
        m_world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), callback);
        // Refining can change which of several colliders is nearer, so it must come before the
        // sort.
        for (auto& [index, hit] : collector.Hits)
            RefineSphereHit(*m_world, *m_entries[index].Object, a_radius, from, direction, distance, hit.first,
                            hit.second);
    }
    return collector.Sorted();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                                LayerMask a_mask, QueryTriggers a_triggers) const
{
    std::vector<RaycastHit> hits = m_impl->Cast(a_origin, 0.0, a_direction, a_maxDistance, a_mask, a_triggers, false);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& a_origin, const Vec3& a_direction, float a_maxDistance,
                                                 LayerMask a_mask, QueryTriggers a_triggers) const
{
    return m_impl->Cast(a_origin, 0.0, a_direction, a_maxDistance, a_mask, a_triggers, true);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                                   float a_maxDistance, LayerMask a_mask,
                                                   QueryTriggers a_triggers) const
{
    std::vector<RaycastHit> hits =
        m_impl->Cast(a_origin, a_radius, a_direction, a_maxDistance, a_mask, a_triggers, false);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& a_origin, float a_radius, const Vec3& a_direction,
                                                    float a_maxDistance, LayerMask a_mask,
                                                    QueryTriggers a_triggers) const
{
    return m_impl->Cast(a_origin, a_radius, a_direction, a_maxDistance, a_mask, a_triggers, true);
}

std::optional<RaycastHit> PhysicsWorld::RaycastCollider(ColliderId a_id, const Vec3& a_origin, const Vec3& a_direction,
                                                        float a_maxDistance) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Enabled || !CastInputsValid(a_origin, a_direction, a_maxDistance))
        return std::nullopt;
    const double distance = std::min<double>(a_maxDistance, 1e7);
    const btVector3 from = ToBt(a_origin);
    const btVector3 to = from + ToBt(a_direction).normalized() * distance;
    // Layer and trigger flag are no obstacle for a collider asked for by id, but a start inside it
    // still gives no hit.
    const CastFilter filter{*m_impl, k_allLayers, QueryTriggers::Collide, from, 0.0};
    // rayTestSingle goes straight to the shape, without the broad phase that would ask
    // needsCollision, so the filter is asked here.
    if (!filter.Accepts(entry->Object.get()))
        return std::nullopt;
    HitCollector collector{false, {}};
    RayCallback callback(filter, collector, from, to, distance);
    // A capsule puts its hit into the collector during this call; other shapes go to the library
    // with the same callback.
    if (!callback.CastCapsule(entry->Object.get()))
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), entry->Object.get(),
                                        entry->CollisionShape.get(), m_impl->ShapeTransform(*entry), callback);
    std::vector<RaycastHit> hits = collector.Sorted();
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}
} // namespace Engine
