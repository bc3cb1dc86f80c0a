#pragma once

// Value types shared by the 3D physics world and its scene components.

#include "engine/core/math.h"

#include <compare>
#include <cstdint>
#include <variant>
#include <vector>

namespace Engine
{
// One bit per layer, layers 0 to 31.
using LayerMask = std::uint32_t;
inline constexpr int k_layerCount = 32;
inline constexpr int k_defaultLayer = 0;
// Colliders on this layer are left out of casts made against the default layers.
inline constexpr int k_ignoreRaycastLayer = 2;
inline constexpr LayerMask k_allLayers = ~LayerMask{0};
inline constexpr LayerMask k_defaultRaycastLayers = k_allLayers & ~(LayerMask{1} << k_ignoreRaycastLayer);

inline constexpr LayerMask LayerBit(int a_layer) { return LayerMask{1} << a_layer; }

// Whether a cast or an overlap test sees trigger colliders.
enum class QueryTriggers
{
    Collide,
    Ignore,
};

// Something in a physics world, generation-counted: an id whose thing was removed never finds a later
// one that reuses its slot.
template <typename Tag>
struct PhysicsId
{
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0: nothing

    bool Valid() const { return Generation != 0; }
    explicit operator bool() const { return Valid(); }
    auto operator<=>(const PhysicsId&) const = default;
};

using ColliderId = PhysicsId<struct ColliderTag>;

struct BoxShape
{
    Vec3 HalfExtents{0.5f}; // metres
};

struct SphereShape
{
    float Radius = 0.5f; // metres
};

// Upright along the collider's local y axis. Height is the whole length, end caps included; a height
// below twice the radius makes a sphere.
struct CapsuleShape
{
    float Radius = 0.5f; // metres
    float Height = 2.0f; // metres
};

// A fixed triangle mesh, for level geometry that never moves as a body. Three indices a triangle.
struct MeshShape
{
    std::vector<Vec3> Vertices; // metres, collider space
    std::vector<std::uint32_t> Indices;
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

// Axis-aligned box in world space.
struct Bounds
{
    Vec3 Min{0.0f};
    Vec3 Max{0.0f};

    Vec3 Center() const { return (Min + Max) * 0.5f; }
    Vec3 Size() const { return Max - Min; }
    Vec3 Extents() const { return (Max - Min) * 0.5f; }
};

struct RaycastHit
{
    ColliderId Collider;
    void* Owner = nullptr; // the collider's owner pointer
    Vec3 Point{0.0f};      // where the cast met the collider's surface
    Vec3 Normal{0.0f};     // surface normal there, unit length, facing the cast
    float Distance = 0.0f; // metres travelled along the cast's direction
};

// Which sides of a character controller touched something during its latest move.
enum CollisionFlags : std::uint8_t
{
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

enum class ContactPhase
{
    Enter,
    Stay,
    Exit,
};

// Two colliders that touch (a collision) or overlap where one is a trigger. A is the collider with the
// lower id.
template <typename Id>
struct ContactEventOf
{
    ContactPhase Phase = ContactPhase::Enter;
    bool Trigger = false;
    Id A;
    Id B;
    void* OwnerA = nullptr;
    void* OwnerB = nullptr;
};

using ContactEvent = ContactEventOf<ColliderId>;
} // namespace Engine
