/*
 * Turns a table of joints, each placed by its offset from its parent, into the skeleton that all
 * characters share. The table is walked once, top to bottom, on the first call of HumanSkeleton,
 * and later calls hand out the same object. BodyJoint values double as joint indices, so the
 * table, the enum and the built skeleton must stay in one order.
 */
#include "content/body/skeleton.h"

namespace Content
{
namespace
{
using Engine::HumanBone;
using Engine::Vec3;

struct JointEntry
{
    const char* Name;
    BodyJoint Parent; // Count for the top joint
    Vec3 Offset;      // from the parent, metres
    HumanBone Bone;
};

// Pelvis centre sits a little above the hip joints; the spine rises in four pieces to the skull's
// base, and the head's joint is at the top of the neck.
constexpr float k_pelvisHeight = k_hipJointHeight + 0.04f;

// A row's position becomes its joint index, so rows must follow BodyJoint, with parents ahead of
// their children. The leg offsets add up to the header's heights: hips at 0.98, less 0.04 is the
// hip joint at 0.94, less 0.44 and 0.42 is the ankle at 0.08.
const JointEntry k_joints[] = {
    {"Hips", BodyJoint::Count, {0.0f, k_pelvisHeight, 0.0f}, HumanBone::Hips},
    {"Spine", BodyJoint::Hips, {0.0f, 0.10f, -0.01f}, HumanBone::Spine},
    {"Chest", BodyJoint::Spine, {0.0f, 0.14f, -0.005f}, HumanBone::Chest},
    {"UpperChest", BodyJoint::Chest, {0.0f, 0.14f, 0.0f}, HumanBone::UpperChest},
    {"Neck", BodyJoint::UpperChest, {0.0f, 0.15f, 0.0f}, HumanBone::Neck},
    {"Head", BodyJoint::Neck, {0.0f, 0.09f, 0.01f}, HumanBone::Head},
    {"LeftShoulder", BodyJoint::UpperChest, {-0.03f, 0.10f, 0.0f}, HumanBone::LeftShoulder},
    {"LeftUpperArm", BodyJoint::LeftShoulder, {-0.15f, 0.0f, -0.01f}, HumanBone::LeftUpperArm},
    {"LeftLowerArm", BodyJoint::LeftUpperArm, {-k_upperArmLength, 0.0f, 0.0f}, HumanBone::LeftLowerArm},
    {"LeftHand", BodyJoint::LeftLowerArm, {-k_forearmLength, 0.0f, 0.0f}, HumanBone::LeftHand},
    {"RightShoulder", BodyJoint::UpperChest, {0.03f, 0.10f, 0.0f}, HumanBone::RightShoulder},
    {"RightUpperArm", BodyJoint::RightShoulder, {0.15f, 0.0f, -0.01f}, HumanBone::RightUpperArm},
    {"RightLowerArm", BodyJoint::RightUpperArm, {k_upperArmLength, 0.0f, 0.0f}, HumanBone::RightLowerArm},
    {"RightHand", BodyJoint::RightLowerArm, {k_forearmLength, 0.0f, 0.0f}, HumanBone::RightHand},
    {"LeftUpperLeg", BodyJoint::Hips, {-k_hipHalfWidth, -0.04f, 0.0f}, HumanBone::LeftUpperLeg},
    {"LeftLowerLeg", BodyJoint::LeftUpperLeg, {0.0f, -k_thighLength, 0.0f}, HumanBone::LeftLowerLeg},
    {"LeftFoot", BodyJoint::LeftLowerLeg, {0.0f, -k_shinLength, 0.0f}, HumanBone::LeftFoot},
    {"LeftToes", BodyJoint::LeftFoot, {0.0f, k_toeHeight - k_ankleHeight, k_toeForward}, HumanBone::LeftToes},
    {"RightUpperLeg", BodyJoint::Hips, {k_hipHalfWidth, -0.04f, 0.0f}, HumanBone::RightUpperLeg},
    {"RightLowerLeg", BodyJoint::RightUpperLeg, {0.0f, -k_thighLength, 0.0f}, HumanBone::RightLowerLeg},
    {"RightFoot", BodyJoint::RightLowerLeg, {0.0f, -k_shinLength, 0.0f}, HumanBone::RightFoot},
    {"RightToes", BodyJoint::RightFoot, {0.0f, k_toeHeight - k_ankleHeight, k_toeForward}, HumanBone::RightToes},
};
// Catches a missing or extra row, but not two rows that have changed places.
static_assert(std::size(k_joints) == k_bodyJointCount);

std::shared_ptr<const Engine::Skeleton> Build()
{
    auto skeleton = std::make_shared<Engine::Skeleton>();
    for (const JointEntry& entry : k_joints)
    {
        // The top joint has no parent to name, so its Count becomes the -1 that marks a parentless
        // joint.
        const int parent = entry.Parent == BodyJoint::Count ? -1 : Index(entry.Parent);
        const int joint = skeleton->AddJoint(entry.Name, parent, Engine::JointTransform{entry.Offset});
        skeleton->SetHumanJoint(entry.Bone, joint);
    }
    return skeleton;
}
} // namespace

std::shared_ptr<const Engine::Skeleton> HumanSkeleton()
{
    // A function-local static is initialised once, even if several threads make the first call
    // together.
    static const std::shared_ptr<const Engine::Skeleton> skeleton = Build();
    return skeleton;
}
} // namespace Content
