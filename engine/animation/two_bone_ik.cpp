#include "engine/animation/two_bone_ik.h"

#include <cmath>

namespace Engine
{
namespace
{
// The angle at a corner of a triangle of sides a_near0, a_near1 and, opposite, a_far (law of
// cosines), in radians.
float CornerAngle(float a_near0, float a_near1, float a_far)
{
    const float cosine = (a_near0 * a_near0 + a_near1 * a_near1 - a_far * a_far) / (2.0f * a_near0 * a_near1);
    return std::acos(Clamp(cosine, -1.0f, 1.0f));
}

float AngleBetween(const Vec3& a_a, const Vec3& a_b)
{
    return std::acos(Clamp(glm::dot(SafeNormalize(a_a), SafeNormalize(a_b)), -1.0f, 1.0f));
}
} // namespace

TwoBoneSolution SolveTwoBoneIK(const TwoBoneChain& a_chain, const Vec3& a_target, float a_weight,
                               const Vec3& a_bendHint)
{
    TwoBoneSolution solution{a_chain.RootRotation, a_chain.MiddleRotation, a_chain.End};
    const float weight = Clamp01(a_weight);
    const Vec3 upper = a_chain.Middle - a_chain.Root;
    const Vec3 lower = a_chain.End - a_chain.Middle;
    const float upperLength = glm::length(upper);
    const float lowerLength = glm::length(lower);
    const Vec3 target = a_chain.End + (a_target - a_chain.End) * weight;
    const Vec3 toTarget = target - a_chain.Root;
    constexpr float k_tiny = 1e-5f;
    if (weight <= 0.0f || upperLength < k_tiny || lowerLength < k_tiny || glm::length(toTarget) < k_tiny ||
        !std::isfinite(glm::dot(toTarget, toTarget)))
        return solution;

    const Vec3 toEnd = a_chain.End - a_chain.Root;
    // Short of full stretch and past full fold, so that the angles stay defined.
    const float reach =
        Clamp(glm::length(toTarget), std::abs(upperLength - lowerLength) + k_tiny, upperLength + lowerLength - k_tiny);

    Vec3 axis = glm::cross(toEnd, upper);
    if (glm::length(axis) < k_tiny)
        axis = glm::cross(toEnd, a_bendHint);
    if (glm::length(axis) < k_tiny)
        axis = glm::cross(toEnd, std::abs(toEnd.y) < 0.9f * glm::length(toEnd) ? k_up : k_forward);
    axis = glm::normalize(axis);

    // Open or close the two corners to the triangle of the new reach...
    const float rootNow = AngleBetween(toEnd, upper);
    const float middleNow = AngleBetween(-upper, lower);
    const float rootWanted = CornerAngle(upperLength, reach, lowerLength);
    const float middleWanted = CornerAngle(upperLength, lowerLength, reach);
    const Quat openRoot = glm::angleAxis(rootWanted - rootNow, axis);
    const Quat openMiddle = glm::angleAxis(middleWanted - middleNow, axis);
    const Vec3 newUpper = openRoot * upper;
    const Vec3 newLower = openRoot * (openMiddle * lower);
    // ...then swing the whole limb about the root onto the target.
    const Quat swing = FromToRotation(newUpper + newLower, toTarget);

    solution.RootRotation = glm::normalize(swing * openRoot * a_chain.RootRotation);
    solution.MiddleRotation = glm::normalize(swing * openRoot * openMiddle * a_chain.MiddleRotation);
    solution.End = a_chain.Root + swing * (newUpper + newLower);
    return solution;
}
} // namespace Engine
