#pragma once

// The physics casts of one parkour check, shared by every behaviour that the check asks. A cast is
// keyed by its kind: the first cast of a key in a check is made and kept, hit or miss, and any later
// cast of that key returns the kept result without looking at its own arguments. The ability clears
// the cache when a check begins.

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_scene.h"

#include <cstdint>
#include <map>

namespace Vantrel
{
class TRQEventCheckCache
{
public:
    enum class CollisionCastEnum : std::int32_t
    {
        KneeLevelFwd = 0,
        ChestLevelFwd = 1,
        HeadLevelFwd = 2,
        HighMantleFwd = 3,
        ReallyHighMantleFwd = 4,
        ObstacleRampCheck = 5,
        OneFootOverFwd = 6,
        OneFootOverFwdHigh = 7,
        LowVaultMantleTopOriginDown = 8,
        HighVaultMantleTopOriginDown = 9,
        HighVaultMantleTopDownDeepCheck = 10,
        CeilingCollisionCheck = 11,
        CollisionCastMax = 12, // the number of kinds, never a key
    };

    struct CollisionCastInfo
    {
        bool collision = false;
        Engine::PhysicsHit hit;
    };

    // Casts go to this scene; none makes every cast a miss.
    Engine::PhysicsScene* physics = nullptr;
    std::map<std::int32_t, CollisionCastInfo> cachedCasts;

    bool SphereCast(std::int32_t castKey, const Engine::Vec3& origin, float radius, const Engine::Vec3& direction,
                    Engine::PhysicsHit& hitInfo, float maxDistance, Engine::LayerMask layerMask,
                    Engine::QueryTriggers triggers);
    bool Raycast(std::int32_t castKey, const Engine::Vec3& origin, const Engine::Vec3& direction,
                 Engine::PhysicsHit& hitInfo, float maxDistance, Engine::LayerMask layerMask,
                 Engine::QueryTriggers triggers);
    bool SphereCast(CollisionCastEnum castKey, const Engine::Vec3& origin, float radius, const Engine::Vec3& direction,
                    Engine::PhysicsHit& hitInfo, float maxDistance, Engine::LayerMask layerMask,
                    Engine::QueryTriggers triggers)
    {
        return SphereCast(Key(castKey), origin, radius, direction, hitInfo, maxDistance, layerMask, triggers);
    }
    bool Raycast(CollisionCastEnum castKey, const Engine::Vec3& origin, const Engine::Vec3& direction,
                 Engine::PhysicsHit& hitInfo, float maxDistance, Engine::LayerMask layerMask,
                 Engine::QueryTriggers triggers)
    {
        return Raycast(Key(castKey), origin, direction, hitInfo, maxDistance, layerMask, triggers);
    }
    void Clear() { cachedCasts.clear(); }
    bool IsCastInCache(std::int32_t castKey) const { return cachedCasts.contains(castKey); }
    // False with no result for a key not cast yet; otherwise the kept entry and its hit flag.
    bool CachedCast(CollisionCastEnum castKey, const CollisionCastInfo*& result) const
    {
        return CachedCast(Key(castKey), result);
    }
    bool CachedCast(std::int32_t castKey, const CollisionCastInfo*& result) const;

    static std::int32_t Key(CollisionCastEnum a_key) { return static_cast<std::int32_t>(a_key); }

private:
    template <class Query>
    bool Cached(std::int32_t a_key, Engine::PhysicsHit& a_hit, Query&& a_query);
};

using CollisionCastEnum = TRQEventCheckCache::CollisionCastEnum;
} // namespace Vantrel
