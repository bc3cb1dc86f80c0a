#pragma once

// Space: left-handed, x right, y up, z forward; metres, seconds, degrees.
// Positive yaw turns z toward x. Euler angles apply z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace Engine
{
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// The smallest positive float: comparing against it asks whether two values differ at all.
inline constexpr float k_floatEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float k_floatMax = std::numeric_limits<float>::max();
inline constexpr float k_infinity = std::numeric_limits<float>::infinity();
inline constexpr float k_pi = 3.14159265358979323846f;
inline constexpr float k_degToRad = k_pi / 180.0f;
inline constexpr float k_radToDeg = 180.0f / k_pi;

inline constexpr Vec3 k_right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 k_up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 k_forward{0.0f, 0.0f, 1.0f};

// glm's default quaternion is all zeros; this is the rotation that does nothing.
inline Quat QuatIdentity() { return Quat{1.0f, 0.0f, 0.0f, 0.0f}; }
inline Mat4 Mat4Identity() { return Mat4{1.0f}; }

inline float Clamp(float a_value, float a_min, float a_max)
{
    return a_value < a_min ? a_min : (a_value > a_max ? a_max : a_value);
}
inline float Clamp01(float a_value) { return Clamp(a_value, 0.0f, 1.0f); }
inline float Lerp(float a_from, float a_to, float a_t) { return a_from + (a_to - a_from) * Clamp01(a_t); }
inline float LerpUnclamped(float a_from, float a_to, float a_t) { return a_from + (a_to - a_from) * a_t; }
// 0 where the range is empty, so that callers never divide by zero.
float InverseLerp(float a_from, float a_to, float a_value);
float MoveTowards(float a_current, float a_target, float a_maxDelta);
float SmoothStep(float a_from, float a_to, float a_t);
bool Approximately(float a_a, float a_b);

// a_value brought into [0, a_length); 0 for a length of 0 or less.
float Repeat(float a_value, float a_length);
float PingPong(float a_value, float a_length);
// An angle brought into [0, 360).
float WrapAngle(float a_degrees);
// The shortest difference from a_from to a_to, in (-180, 180].
float DeltaAngle(float a_from, float a_to);
float MoveTowardsAngle(float a_current, float a_target, float a_maxDelta);
float LerpAngle(float a_from, float a_to, float a_t);
// Critically damped approach; a_velocity carries state between calls. Times in seconds.
float SmoothDamp(float a_current, float a_target, float& a_velocity, float a_smoothTime, float a_deltaTime,
                 float a_maxSpeed = k_infinity);

Vec3 Lerp(const Vec3& a_from, const Vec3& a_to, float a_t);
Vec3 MoveTowards(const Vec3& a_current, const Vec3& a_target, float a_maxDistance);
// The unit vector, or zero for a vector too short to normalise.
Vec3 SafeNormalize(const Vec3& a_vector);
Vec3 ClampMagnitude(const Vec3& a_vector, float a_maxLength);
Vec3 ProjectOnPlane(const Vec3& a_vector, const Vec3& a_normal);
// Unsigned angle in degrees, [0, 180].
float Angle(const Vec3& a_from, const Vec3& a_to);
// Angle in degrees from a_from to a_to seen about a_axis, positive in the sense of increasing yaw
// about up: SignedAngle(forward, right, up) is 90.
float SignedAngle(const Vec3& a_from, const Vec3& a_to, const Vec3& a_axis);

// Rotations. Euler angles in degrees, applied z, then x, then y.
Quat Euler(const Vec3& a_degrees);
inline Quat Euler(float a_x, float a_y, float a_z) { return Euler(Vec3{a_x, a_y, a_z}); }
// Each angle in [0, 360).
Vec3 EulerAngles(const Quat& a_rotation);
Quat AngleAxis(float a_degrees, const Vec3& a_axis);
// A rotation about up by a yaw in degrees.
Quat YawRotation(float a_degrees);
// The yaw of a rotation's forward direction, in [0, 360).
float Yaw(const Quat& a_rotation);
// The yaw of a direction in the horizontal plane, in [0, 360); 0 for a vertical or zero vector.
float YawOf(const Vec3& a_direction);
// The rotation whose forward is a_forward and whose up is as near a_up as it can be; identity for
// a zero forward.
Quat LookRotation(const Vec3& a_forward, const Vec3& a_up = k_up);
Quat FromToRotation(const Vec3& a_from, const Vec3& a_to);
// Unsigned angle between two rotations in degrees, [0, 180].
float Angle(const Quat& a_a, const Quat& a_b);
Quat Slerp(const Quat& a_from, const Quat& a_to, float a_t);
Quat RotateTowards(const Quat& a_from, const Quat& a_to, float a_maxDegrees);
// Unit-length copy; identity for a zero quaternion.
Quat NormalizeSafe(const Quat& a_rotation);

// Translation, rotation and scale composed as one matrix.
Mat4 Compose(const Vec3& a_position, const Quat& a_rotation, const Vec3& a_scale = Vec3{1.0f});
} // namespace Engine
