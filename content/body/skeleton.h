#pragma once

// The one skeleton every character shares: a 1.8 m humanoid of 22 joints, standing at the origin
// facing +z with its arms out to the sides. Every rest rotation is the identity, so a joint's rest
// offset is also its direction from its parent in model space: legs point down −y, arms along ±x,
// feet along +z.

#include "engine/animation/skeleton.h"

#include <memory>

namespace Content
{
// Heights above the ground at rest, metres.
inline constexpr float k_bodyHeight = 1.80f;     // top of the head
inline constexpr float k_hipJointHeight = 0.94f; // the thigh's top
inline constexpr float k_ankleHeight = 0.08f;
inline constexpr float k_thighLength = 0.44f;
inline constexpr float k_shinLength = 0.42f;
inline constexpr float k_hipHalfWidth = 0.09f;  // pelvis centre to each hip joint
inline constexpr float k_toeForward = 0.13f;    // ankle to the ball of the foot, along the foot
inline constexpr float k_toeHeight = 0.025f;    // ball of the foot above the sole
inline constexpr float k_heelBack = 0.055f;     // ankle to the back of the heel
inline constexpr float k_toeTipForward = 0.07f; // ball of the foot to the tip of the toes
inline constexpr float k_upperArmLength = 0.29f;
inline constexpr float k_forearmLength = 0.26f;

// The joints by index, in the order they are added.
enum class BodyJoint : int
{
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

inline constexpr int k_bodyJointCount = static_cast<int>(BodyJoint::Count);
inline constexpr int Index(BodyJoint a_joint) { return static_cast<int>(a_joint); }

// The skeleton, with every joint mapped to its humanoid bone. Built once and shared.
std::shared_ptr<const Engine::Skeleton> HumanSkeleton();
} // namespace Content
