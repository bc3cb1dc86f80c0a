/*
 * Scalar, angle, vector and rotation helpers that keep no state; SmoothDamp's velocity lives with
 * the caller. Angles go in and out in degrees and become radians only for trigonometry and glm.
 * The angle functions rest on Repeat, the rotation functions largely on SafeNormalize and
 * NormalizeSafe. Degenerate input such as a zero-length axis mostly takes an early return with a
 * neutral result instead of dividing by zero.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace Engine
{
namespace
{
// Vectors no longer than this count as having no direction.
constexpr float k_normalizeEpsilon = 1e-5f;
}

float InverseLerp(float a_from, float a_to, float a_value)
{
    if (a_from == a_to)
        return 0.0f;
    // Also works for a falling range: from 20 to 10, the value 15 gives -5 / -10 = 0.5.
    return Clamp01((a_value - a_from) / (a_to - a_from));
}

float MoveTowards(float a_current, float a_target, float a_maxDelta)
{
    // Returning the target itself ends the motion exactly there. A negative a_maxDelta fails this
    // test and moves away from the target.
    if (std::abs(a_target - a_current) <= a_maxDelta)
        return a_target;
    return a_current + (a_target > a_current ? a_maxDelta : -a_maxDelta);
}

float SmoothStep(float a_from, float a_to, float a_t)
{
    const float t = Clamp01(a_t);
    const float s = t * t * (3.0f - 2.0f * t);
    return a_from + (a_to - a_from) * s;
}

bool Approximately(float a_a, float a_b)
{
    // The tolerance grows with the larger value, 0.001 at 1000, and has a floor so that values
    // near zero can still match.
    const float scale = std::max({1e-6f * std::max(std::abs(a_a), std::abs(a_b)), k_floatEpsilon * 8.0f});
    return std::abs(a_b - a_a) < scale;
}

float Repeat(float a_value, float a_length)
{
    // Written as a negation so that a NaN length is caught too.
    if (!(a_length > 0.0f) || !std::isfinite(a_value))
        return 0.0f;
    // floor rather than truncation brings negatives into range: -30 with length 360 gives -30 +
    // 360 = 330.
    const float r = a_value - std::floor(a_value / a_length) * a_length;
    // Rounding can yield a_length itself, for instance from a tiny negative value; the clamp keeps
    // the result strictly below it.
    return Clamp(r, 0.0f, std::nextafter(a_length, 0.0f));
}

float PingPong(float a_value, float a_length)
{
    // One period goes up and back down: value 5 with length 3 gives t = 5 and 3 - |5 - 3| = 1.
    const float t = Repeat(a_value, a_length * 2.0f);
    return a_length - std::abs(t - a_length);
}

float WrapAngle(float a_degrees)
{
    const float r = Repeat(a_degrees, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}

float DeltaAngle(float a_from, float a_to)
{
    // The result lies in (-180, 180], the shorter way round: 350 to 10 gives 20, 10 to 350 gives
    // 340 - 360 = -20.
    float delta = Repeat(a_to - a_from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float a_current, float a_target, float a_maxDelta)
{
    const float delta = DeltaAngle(a_current, a_target);
    if (-a_maxDelta < delta && delta < a_maxDelta)
        return a_target;
    // Measured from a_current and not wrapped: 350 towards 10 by at most 15 gives 365.
    return MoveTowards(a_current, a_current + delta, a_maxDelta);
}

float LerpAngle(float a_from, float a_to, float a_t) { return a_from + DeltaAngle(a_from, a_to) * Clamp01(a_t); }

// Critically damped spring step. The caller keeps a_velocity between calls, as each step reads and
// rewrites it.
float SmoothDamp(float a_current, float a_target, float& a_velocity, float a_smoothTime, float a_deltaTime,
                 float a_maxSpeed)
{
    // The minimum keeps omega finite when the smoothing time is zero or negative.
    const float smoothTime = std::max(0.0001f, a_smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * a_deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = a_maxSpeed * smoothTime;
    // Limiting the distance to cover limits the speed; the spring then aims at a nearer target,
    // while the overshoot test below uses a_target.
    const float change = Clamp(a_current - a_target, -maxChange, maxChange);
    const float target = a_current - change;
    const float temp = (a_velocity + omega * change) * a_deltaTime;
    a_velocity = (a_velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((a_target - a_current > 0.0f) == (result > a_target))
    {
        result = a_target;
        a_velocity = a_deltaTime > 0.0f ? (result - a_target) / a_deltaTime : 0.0f;
    }
    return result;
}

Vec3 Lerp(const Vec3& a_from, const Vec3& a_to, float a_t) { return a_from + (a_to - a_from) * Clamp01(a_t); }

Vec3 MoveTowards(const Vec3& a_current, const Vec3& a_target, float a_maxDistance)
{
    const Vec3 delta = a_target - a_current;
    const float distance = glm::length(delta);
    // The zero test matters when a_maxDistance is negative, where the division below would
    // otherwise be by zero.
    if (distance <= a_maxDistance || distance == 0.0f)
        return a_target;
    return a_current + delta / distance * a_maxDistance;
}

Vec3 SafeNormalize(const Vec3& a_vector)
{
    const float length = glm::length(a_vector);
    // Callers here compare the result with the zero vector to detect a missing direction.
    return length > k_normalizeEpsilon ? a_vector / length : Vec3{0.0f};
}

Vec3 ClampMagnitude(const Vec3& a_vector, float a_maxLength)
{
    const float length = glm::length(a_vector);
    return length > a_maxLength && length > 0.0f ? a_vector * (a_maxLength / length) : a_vector;
}

Vec3 ProjectOnPlane(const Vec3& a_vector, const Vec3& a_normal)
{
    const float lengthSquared = glm::dot(a_normal, a_normal);
    if (lengthSquared < k_normalizeEpsilon * k_normalizeEpsilon)
        return a_vector;
    // Dividing by the squared length lets a_normal have any length: (3, 4, 0) on normal (0, 2, 0)
    // subtracts 2 normals and leaves (3, 0, 0).
    return a_vector - a_normal * (glm::dot(a_vector, a_normal) / lengthSquared);
}

float Angle(const Vec3& a_from, const Vec3& a_to)
{
    const float denominator = std::sqrt(glm::dot(a_from, a_from) * glm::dot(a_to, a_to));
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    const float cosine = Clamp(glm::dot(a_from, a_to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * k_radToDeg;
}

float SignedAngle(const Vec3& a_from, const Vec3& a_to, const Vec3& a_axis)
{
    const float unsignedAngle = Angle(a_from, a_to);
    const Vec3 c = glm::cross(a_from, a_to);
    // When the cross product is zero or perpendicular to a_axis the sign is positive, so opposite
    // vectors give +180.
    const float sign = glm::dot(a_axis, c) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Quat AngleAxis(float a_degrees, const Vec3& a_axis)
{
    const Vec3 axis = SafeNormalize(a_axis);
    if (axis == Vec3{0.0f})
        return QuatIdentity();
    return glm::angleAxis(a_degrees * k_degToRad, axis);
}

Quat YawRotation(float a_degrees) { return glm::angleAxis(a_degrees * k_degToRad, k_up); }

Quat Euler(const Vec3& a_degrees)
{
    const Quat x = glm::angleAxis(a_degrees.x * k_degToRad, k_right);
    const Quat y = glm::angleAxis(a_degrees.y * k_degToRad, k_up);
    const Quat z = glm::angleAxis(a_degrees.z * k_degToRad, k_forward);
    // The rightmost factor acts first: z, then x, then y. EulerAngles relies on this order.
    return y * x * z;
}

Vec3 EulerAngles(const Quat& a_rotation)
{
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const Mat3 m = glm::mat3_cast(NormalizeSafe(a_rotation));
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Within about 0.26 degrees of x = ±90, y and z turn about the same axis and cannot be told
    // apart, so z stays 0 and y takes the whole turn.
    if (std::abs(sinX) < 0.99999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3{WrapAngle(x * k_radToDeg), WrapAngle(y * k_radToDeg), WrapAngle(z * k_radToDeg)};
}

float Yaw(const Quat& a_rotation) { return YawOf(a_rotation * k_forward); }

float YawOf(const Vec3& a_direction)
{
    // A vertical direction has no heading.
    if (std::abs(a_direction.x) < 1e-9f && std::abs(a_direction.z) < 1e-9f)
        return 0.0f;
    return WrapAngle(std::atan2(a_direction.x, a_direction.z) * k_radToDeg);
}

Quat LookRotation(const Vec3& a_forward, const Vec3& a_up)
{
    const Vec3 forward = SafeNormalize(a_forward);
    if (forward == Vec3{0.0f})
        return QuatIdentity();
    Vec3 right = glm::cross(a_up, forward);
    // Also true for a zero a_up.
    if (glm::dot(right, right) < 1e-12f)
    {
        // Looking straight along up: any right perpendicular to forward will do.
        right = glm::cross(std::abs(forward.x) < 0.9f ? k_right : k_forward, forward);
        right = glm::cross(forward, right);
    }
    right = glm::normalize(right);
    // Rebuilt from the other two axes, so a_up need not be perpendicular to a_forward.
    const Vec3 up = glm::cross(forward, right);
    return NormalizeSafe(glm::quat_cast(Mat3{right, up, forward}));
}

Quat FromToRotation(const Vec3& a_from, const Vec3& a_to)
{
    const Vec3 from = SafeNormalize(a_from);
    const Vec3 to = SafeNormalize(a_to);
    if (from == Vec3{0.0f} || to == Vec3{0.0f})
        return QuatIdentity();
    const float cosine = glm::dot(from, to);
    // For opposite vectors the cross product vanishes and gives no axis, so a half turn about any
    // perpendicular one is used.
    if (cosine < -0.999999f)
    {
        Vec3 axis = glm::cross(k_right, from);
        if (glm::dot(axis, axis) < 1e-6f)
            axis = glm::cross(k_up, from);
        return glm::angleAxis(k_pi, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // (1 + cos, cross) points along the half-angle quaternion, so normalizing is enough: at 90
    // degrees w is 1 / sqrt(2), the cosine of 45.
    return NormalizeSafe(Quat{1.0f + cosine, axis.x, axis.y, axis.z});
}

float Angle(const Quat& a_a, const Quat& a_b)
{
    // A quaternion and its negative are the same rotation, hence the absolute value.
    const float d = std::min(std::abs(glm::dot(NormalizeSafe(a_a), NormalizeSafe(a_b))), 1.0f);
    // Differences below roughly 0.16 degrees read as 0, which makes RotateTowards return a_to
    // exactly.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * k_radToDeg;
}

Quat Slerp(const Quat& a_from, const Quat& a_to, float a_t)
{
    return NormalizeSafe(glm::slerp(a_from, a_to, Clamp01(a_t)));
}

Quat RotateTowards(const Quat& a_from, const Quat& a_to, float a_maxDegrees)
{
    const float angle = Angle(a_from, a_to);
    if (angle == 0.0f)
        return a_to;
    // A step of 30 over an angle of 90 gives t = 1/3; a negative step is clamped to 0 by Slerp.
    return Slerp(a_from, a_to, std::min(1.0f, a_maxDegrees / angle));
}

Quat NormalizeSafe(const Quat& a_rotation)
{
    const float length = std::sqrt(glm::dot(a_rotation, a_rotation));
    // The negated comparison catches NaN, isfinite an overflowed length.
    if (!(length > 1e-12f) || !std::isfinite(length))
        return QuatIdentity();
    return a_rotation / length;
}

Mat4 Compose(const Vec3& a_position, const Quat& a_rotation, const Vec3& a_scale)
{
    // a_rotation must have unit length, since the cast does not normalize. Scaling the columns
    // scales a point before it is rotated; the translation comes last.
    Mat4 m = glm::mat4_cast(a_rotation);
    m[0] *= a_scale.x;
    m[1] *= a_scale.y;
    m[2] *= a_scale.z;
    m[3] = Vec4{a_position, 1.0f};
    return m;
}
} // namespace Engine
