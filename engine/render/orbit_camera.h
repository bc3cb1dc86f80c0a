#pragma once

// The free-look orbit camera: it circles a target on one of three stacked orbits, steered by two
// axis values, and pulls in ahead of anything between it and the target so that it never looks
// through a wall.
//
// The horizontal value is in turns: 0 puts the camera behind a target that faces world forward
// (+z), 0.25 behind one that faces world right; it wraps into [0, 1). The vertical value runs from
// 0 (the low orbit) through 0.5 (the middle one) to 1 (the high one).

#include "engine/core/math.h"

#include <functional>
#include <optional>

namespace Engine
{
struct Orbit
{
    float Height = 0.0f; // metres above the target
    float Radius = 0.0f; // metres from the target's vertical axis
};

struct OrbitCameraSettings
{
    Orbit Top{4.0f, 2.2f};
    Orbit Middle{2.0f, 4.0f};
    Orbit Bottom{0.4f, 2.4f};
    Vec3 AimOffset{0.0f, 1.5f, 0.0f}; // the point looked at, above the target's feet
    float HorizontalSpeed = 0.5f;     // turns per unit of horizontal input
    float VerticalSpeed = 1.0f;       // vertical value per unit of vertical input
    float CollisionRadius = 0.25f;    // metres kept clear around the lens
    float MinDistance = 0.4f;         // metres from the aim point, however close the wall
    float RecoverySpeed = 4.0f;       // metres a second back out once the way is clear
};

class OrbitCamera
{
public:
    // The distance along a_direction (unit) from a_from to the first thing a sphere of a_radius
    // would touch within a_distance metres, or none when the way is clear.
    using ObstructionQuery = std::function<std::optional<float>(const Vec3& a_from, const Vec3& a_direction,
                                                                float a_distance, float a_radius)>;

    explicit OrbitCamera(OrbitCameraSettings a_settings = {});

    OrbitCameraSettings& Settings() { return m_settings; }

    float HorizontalValue() const { return m_horizontal; }
    void SetHorizontalValue(float a_turns);
    float VerticalValue() const { return m_vertical; }
    void SetVerticalValue(float a_value);
    // Pointer or stick movement, scaled by the settings' speeds.
    void AddInput(const Vec2& a_delta);

    void SetObstructionQuery(ObstructionQuery a_query) { m_query = std::move(a_query); }

    // Places the camera around a target standing at a_target. a_deltaTime paces the way back out
    // after an obstruction; 0 places it at once.
    void Update(const Vec3& a_target, float a_deltaTime);

    Vec3 Position() const { return m_position; }
    Quat Rotation() const { return m_rotation; }
    // The orbit for the current vertical value.
    Orbit CurrentOrbit() const;

private:
    OrbitCameraSettings m_settings;
    ObstructionQuery m_query;
    float m_horizontal = 0.0f;
    float m_vertical = 0.5f;
    std::optional<float> m_distance; // metres from the aim point, as placed last
    Vec3 m_position{0.0f};
    Quat m_rotation = QuatIdentity();
};
} // namespace Engine
