#pragma once

// Poses: one transform per joint of a skeleton, local to the joint's parent or in model space.

#include "engine/core/math.h"

#include <span>

namespace Engine
{
class Skeleton;

struct JointTransform
{
    Vec3 Position{0.0f}; // metres
    Quat Rotation = QuatIdentity();
    Vec3 Scale{1.0f};
};

// a_child placed under a_parent. Scale composes per axis, which is exact for uniform scales.
JointTransform Combine(const JointTransform& a_parent, const JointTransform& a_child);
// The transform that undoes a_transform (exact for uniform scales).
JointTransform Inverse(const JointTransform& a_transform);
Vec3 TransformPoint(const JointTransform& a_transform, const Vec3& a_point);

// Local poses to model space, parents first. Both spans hold one transform per joint.
void LocalToModel(const Skeleton& a_skeleton, std::span<const JointTransform> a_local,
                  std::span<JointTransform> a_model);

// Mixing: a_out = the a_weights-weighted sum of a_poses (one weight per pose, weights above 0,
// poses of a_out's size) with rotations normalised, each rotation taken on the first pose's side
// of the quaternion sphere. a_out must not be one of the poses.
void BlendPoses(std::span<const std::span<const JointTransform>> a_poses, std::span<const float> a_weights,
                std::span<JointTransform> a_out);

// Layering. a_jointWeights holds one weight per joint (a mask), or is empty for all joints at 1.
// An override layer moves a_base toward a_layer by a_weight; an additive layer adds a_layer's
// difference from a_reference (the rest pose), scaled by a_weight.
void BlendOverride(std::span<JointTransform> a_base, std::span<const JointTransform> a_layer, float a_weight,
                   std::span<const float> a_jointWeights);
void BlendAdditive(std::span<JointTransform> a_base, std::span<const JointTransform> a_layer,
                   std::span<const JointTransform> a_reference, float a_weight, std::span<const float> a_jointWeights);
} // namespace Engine
