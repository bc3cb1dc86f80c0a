/*
 * Turns two axis values and a target position into a camera pose. Update picks the orbit, works
 * out the wanted place, shortens the way there if the query reports a hit, and looks back at the
 * aim point. The distance kept between updates is what makes the way back out gradual.
 */
#include "engine/render/orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
OrbitCamera::OrbitCamera(OrbitCameraSettings a_settings) : m_settings(a_settings) {}

void OrbitCamera::SetHorizontalValue(float a_turns)
{
    // Subtracting the floor wraps both ways: 1.25 gives 0.25 and -0.25 gives 0.75.
    m_horizontal = std::isfinite(a_turns) ? a_turns - std::floor(a_turns) : 0.0f;
    // A tiny negative input can round up to exactly 1, which the range leaves out.
    if (m_horizontal >= 1.0f)
        m_horizontal = 0.0f;
}

void OrbitCamera::SetVerticalValue(float a_value) { m_vertical = std::isfinite(a_value) ? Clamp01(a_value) : 0.5f; }

void OrbitCamera::AddInput(const Vec2& a_delta)
{
    SetHorizontalValue(m_horizontal + a_delta.x * m_settings.HorizontalSpeed);
    SetVerticalValue(m_vertical + a_delta.y * m_settings.VerticalSpeed);
}

Orbit OrbitCamera::CurrentOrbit() const
{
    const auto blend = [](const Orbit& a_a, const Orbit& a_b, float a_t) {
        return Orbit{LerpUnclamped(a_a.Height, a_b.Height, a_t), LerpUnclamped(a_a.Radius, a_b.Radius, a_t)};
    };
    // At 0.25 the default settings blend halfway from Bottom to Middle: height 1.2, radius 3.2.
    if (m_vertical < 0.5f)
        return blend(m_settings.Bottom, m_settings.Middle, m_vertical * 2.0f);
    return blend(m_settings.Middle, m_settings.Top, (m_vertical - 0.5f) * 2.0f);
}

void OrbitCamera::Update(const Vec3& a_target, float a_deltaTime)
{
    const Orbit orbit = CurrentOrbit();
    const Vec3 aim = a_target + m_settings.AimOffset;
    const Vec3 wanted = a_target + YawRotation(m_horizontal * 360.0f) * Vec3{0.0f, orbit.Height, -orbit.Radius};
    const Vec3 offset = wanted - aim;
    const float reach = glm::length(offset);
    const Vec3 direction = reach > 1e-5f ? offset / reach : -k_forward;

    float allowed = reach;
    // The query runs from the aim point outwards. The inner min keeps clamp's lower bound from
    // passing its upper one when reach is shorter than MinDistance.
    if (m_query)
        if (const std::optional<float> hit = m_query(aim, direction, reach, m_settings.CollisionRadius))
            allowed = std::clamp(*hit, std::min(m_settings.MinDistance, reach), reach);

    // In at once, so that no frame shows the inside of a wall; out again gently.
    float distance = allowed;
    // From 1 m with 4 m allowed, a speed of 4 over 0.1 s gives 1.4 m. The first update has no
    // earlier distance and takes allowed at once.
    if (m_distance && *m_distance < allowed && a_deltaTime > 0.0f)
        distance = std::min(allowed, *m_distance + m_settings.RecoverySpeed * a_deltaTime);
    m_distance = distance;

    m_position = aim + direction * distance;
    const Vec3 look = aim - m_position;
    m_rotation = glm::length(look) > 1e-5f ? LookRotation(look) : YawRotation(m_horizontal * 360.0f);
}
} // namespace Engine
