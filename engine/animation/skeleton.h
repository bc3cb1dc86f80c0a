#pragma once

// A hierarchy of named joints with a rest pose, and which joints play the humanoid bones.

#include "engine/animation/human_bone.h"
#include "engine/animation/pose.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Skeleton
{
public:
    // Joints come parents first: a_parent is an earlier joint, or -1 for a top joint. Returns the
    // new joint's index, or -1 (and no change) for a bad parent or a name already taken.
    int AddJoint(std::string a_name, int a_parent, const JointTransform& a_rest);

    int JointCount() const { return static_cast<int>(m_names.size()); }
    const std::string& JointName(int a_joint) const { return m_names[static_cast<size_t>(a_joint)]; }
    const std::vector<std::string>& JointNames() const { return m_names; } // by joint index
    int Parent(int a_joint) const { return m_parents[static_cast<size_t>(a_joint)]; }
    const std::vector<int>& Parents() const { return m_parents; }
    const std::vector<JointTransform>& RestPose() const { return m_rest; }
    void SetRest(int a_joint, const JointTransform& a_rest) { m_rest[static_cast<size_t>(a_joint)] = a_rest; }

    // -1 when absent.
    int FindJoint(std::string_view a_name) const;
    // The names from the top joint down, '/'-separated ("Hips/Spine/Chest").
    std::string JointPath(int a_joint) const;
    // A path as JointPath gives it; -1 when no joint has it.
    int FindJointByPath(std::string_view a_path) const;
    // Whether a_joint is a_ancestor or lies below it.
    bool IsInSubtree(int a_joint, int a_ancestor) const;

    // Humanoid mapping: the joint that plays a bone, -1 when the body lacks it.
    int HumanJoint(HumanBone a_bone) const { return m_human[static_cast<size_t>(a_bone)]; }
    // An id from stored data; -1 for an id that is no bone.
    int HumanJoint(int a_boneId) const { return IsHumanBone(a_boneId) ? m_human[static_cast<size_t>(a_boneId)] : -1; }
    void SetHumanJoint(HumanBone a_bone, int a_joint);
    // A skeleton counts as humanoid once its hips are mapped.
    bool IsHumanoid() const { return HumanJoint(HumanBone::Hips) >= 0; }
    // Maps bones by the joint names that capture and authoring tools commonly write ("LeftUpLeg",
    // "mixamorig:LeftArm", "Spine1", ...); returns how many bones were mapped. Bones that are
    // already mapped stay as they are.
    int MapHumanoidByName();

private:
    std::vector<std::string> m_names;
    std::vector<int> m_parents;
    std::vector<JointTransform> m_rest;
    std::array<int, k_humanBoneCount> m_human = MakeUnmapped();

    static std::array<int, k_humanBoneCount> MakeUnmapped()
    {
        std::array<int, k_humanBoneCount> human{};
        human.fill(-1);
        return human;
    }
};
} // namespace Engine
