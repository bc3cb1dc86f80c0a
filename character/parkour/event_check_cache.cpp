/*
 * Runs a physics query at most once per key between clears and answers repeats from the map.
 * SphereCast and Raycast each wrap their query in a lambda for Cached, which does the lookup, the
 * query and the storing; CachedCast only reads what is kept.
 */
#include "character/parkour/event_check_cache.h"

namespace Vantrel
{
template <class Query>
bool TRQEventCheckCache::Cached(std::int32_t a_key, Engine::PhysicsHit& a_hit, Query&& a_query)
{
    if (auto found = cachedCasts.find(a_key); found != cachedCasts.end())
    {
        // A kept miss overwrites the caller's hit too, with a default one, so only the return
        // value tells whether the hit means anything.
        a_hit = found->second.hit;
        return found->second.collision;
    }
    CollisionCastInfo info;
    if (physics)
    {
        if (std::optional<Engine::PhysicsHit> hit = a_query(*physics))
        {
            info.collision = true;
            info.hit = *hit;
        }
    }
    // A miss for want of a scene is kept as well: setting physics later changes nothing for this
    // key until Clear.
    cachedCasts.emplace(a_key, info);
    a_hit = info.hit;
    return info.collision;
}

bool TRQEventCheckCache::SphereCast(std::int32_t castKey, const Engine::Vec3& origin, float radius,
                                    const Engine::Vec3& direction, Engine::PhysicsHit& hitInfo, float maxDistance,
                                    Engine::LayerMask layerMask, Engine::QueryTriggers triggers)
{
    return Cached(castKey, hitInfo,
                  [&](Engine::PhysicsScene& a_physics)
                  { return a_physics.SphereCast(origin, radius, direction, maxDistance, layerMask, triggers); });
}

bool TRQEventCheckCache::Raycast(std::int32_t castKey, const Engine::Vec3& origin, const Engine::Vec3& direction,
                                 Engine::PhysicsHit& hitInfo, float maxDistance, Engine::LayerMask layerMask,
                                 Engine::QueryTriggers triggers)
{
    // Spheres and rays share one key space, so a ray under a key already used by a sphere returns
    // the sphere's result.
    return Cached(castKey, hitInfo,
                  [&](Engine::PhysicsScene& a_physics)
                  { return a_physics.Raycast(origin, direction, maxDistance, layerMask, triggers); });
}

bool TRQEventCheckCache::CachedCast(std::int32_t castKey, const CollisionCastInfo*& result) const
{
    result = nullptr;
    auto found = cachedCasts.find(castKey);
    if (found == cachedCasts.end())
        return false;
    // Points into the map: later casts leave it valid, Clear does not. A kept miss gives a
    // non-null result and false.
    result = &found->second;
    return found->second.collision;
}
} // namespace Vantrel
