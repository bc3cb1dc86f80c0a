/*
 * Builds a joint hierarchy in parallel arrays, looks joints up by name or path, and guesses which
 * joints play the humanoid bones from their names. AddJoint admits a joint only after its parent
 * and only under a new name; the upward walks and the path lookup rely on both. MapHumanoidByName
 * reduces each name to plain lower-case letters and digits and compares it with the tables, so it
 * must run after the joints are added.
 */
#include "engine/animation/skeleton.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace Engine
{
namespace
{
struct BoneNames
{
    HumanBone Bone;
    std::initializer_list<std::string_view> Names; // lower case, letters and digits only
};

// Side-less names; "left" or "right" goes in front of each for the paired bones.
const BoneNames k_centreNames[] = {
    {HumanBone::Hips, {"hips", "pelvis", "hip"}},
    {HumanBone::Spine, {"spine", "spine01"}},
    {HumanBone::Chest, {"chest", "spine1", "spine02"}},
    {HumanBone::UpperChest, {"upperchest", "spine2", "spine03"}},
    {HumanBone::Neck, {"neck"}},
    {HumanBone::Head, {"head"}},
    {HumanBone::Jaw, {"jaw"}},
};

struct PairedNames
{
    HumanBone Left, Right;
    std::initializer_list<std::string_view> Names;
};

// Row order decides between bones that share a name. With joints LeftCollar and then LeftShoulder,
// the collar takes the shoulder bone, so LeftShoulder finds it filled and goes on to the upper
// arm.
const PairedNames k_pairedNames[] = {
    {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg, {"upleg", "upperleg", "thigh", "hip"}},
    {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg, {"leg", "lowerleg", "shin", "knee", "calf"}},
    {HumanBone::LeftFoot, HumanBone::RightFoot, {"foot", "ankle"}},
    {HumanBone::LeftToes, HumanBone::RightToes, {"toebase", "toes", "toe"}},
    {HumanBone::LeftShoulder, HumanBone::RightShoulder, {"shoulder", "clavicle", "collar"}},
    // Rigs that call the collar bone the shoulder call the upper arm so.
    {HumanBone::LeftUpperArm, HumanBone::RightUpperArm, {"arm", "upperarm", "shoulder"}},
    {HumanBone::LeftLowerArm, HumanBone::RightLowerArm, {"forearm", "lowerarm", "elbow"}},
    {HumanBone::LeftHand, HumanBone::RightHand, {"hand", "wrist"}},
    {HumanBone::LeftEye, HumanBone::RightEye, {"eye"}},
};

// "mixamorig:Left_Arm" -> "leftarm".
std::string Simplify(std::string_view a_name)
{
    const size_t colon = a_name.rfind(':');
    if (colon != std::string_view::npos)
        a_name.remove_prefix(colon + 1);
    std::string simple;
    // The casts matter because the character functions are undefined for negative values, which a
    // plain char can hold.
    for (const char c : a_name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            simple += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return simple;
}

bool Matches(const std::string& a_simple, std::string_view a_side, std::initializer_list<std::string_view> a_names)
{
    return std::any_of(a_names.begin(), a_names.end(),
                       [&](std::string_view a_name)
                       {
                           // The length test makes this an exact match of side plus name. Without
                           // it, "leftupleg" would pass for "left" and "leg" and become a lower
                           // leg.
                           return a_simple.size() == a_side.size() + a_name.size() && a_simple.starts_with(a_side) &&
                                  a_simple.ends_with(a_name);
                       });
}
} // namespace

int Skeleton::AddJoint(std::string a_name, int a_parent, const JointTransform& a_rest)
{
    // A parent index is therefore lower than its child's, which rules out cycles and lets poses be
    // computed in one forward pass.
    if (a_parent < -1 || a_parent >= JointCount() || FindJoint(a_name) >= 0)
        return -1;
    m_names.push_back(std::move(a_name));
    m_parents.push_back(a_parent);
    m_rest.push_back(a_rest);
    return JointCount() - 1;
}

int Skeleton::FindJoint(std::string_view a_name) const
{
    const auto at = std::find(m_names.begin(), m_names.end(), a_name);
    return at == m_names.end() ? -1 : static_cast<int>(at - m_names.begin());
}

std::string Skeleton::JointPath(int a_joint) const
{
    if (a_joint < 0 || a_joint >= JointCount())
        return {};
    std::string path = JointName(a_joint);
    for (int joint = Parent(a_joint); joint >= 0; joint = Parent(joint))
        path = JointName(joint) + "/" + path;
    return path;
}

int Skeleton::FindJointByPath(std::string_view a_path) const
{
    // Names are unique, so the last part of the path picks the only candidate. Comparing the full
    // path then rejects wrong parents: "Hips/Chest" does not find a joint at "Hips/Spine/Chest".
    const size_t slash = a_path.rfind('/');
    const int joint = FindJoint(slash == std::string_view::npos ? a_path : a_path.substr(slash + 1));
    return joint >= 0 && JointPath(joint) == a_path ? joint : -1;
}

bool Skeleton::IsInSubtree(int a_joint, int a_ancestor) const
{
    // The walk starts at the joint itself, and a negative a_joint gives false.
    for (int joint = a_joint; joint >= 0; joint = Parent(joint))
        if (joint == a_ancestor)
            return true;
    return false;
}

void Skeleton::SetHumanJoint(HumanBone a_bone, int a_joint)
{
    // Bad bones or joints are ignored without notice, and -1 clears a mapping. One joint may be
    // set for several bones here.
    if (IsHumanBone(static_cast<int>(a_bone)) && a_joint >= -1 && a_joint < JointCount())
        m_human[static_cast<size_t>(a_bone)] = a_joint;
}

int Skeleton::MapHumanoidByName()
{
    int mapped = 0;
    const auto map = [&](HumanBone a_bone, int a_joint)
    {
        // Refusing a filled bone leaves the joint free to try later rows, and protects mappings
        // made before the call.
        if (HumanJoint(a_bone) >= 0)
            return false;
        SetHumanJoint(a_bone, a_joint);
        ++mapped;
        return true;
    };
    // Each joint plays one bone at most: the first in the tables that is still free.
    for (int joint = 0; joint < JointCount(); ++joint)
    {
        // Joints are tried in index order, so when several fit one bone, the lowest index gets it.
        const std::string simple = Simplify(JointName(joint));
        bool taken = false;
        for (const BoneNames& bone : k_centreNames)
            if (!taken && Matches(simple, "", bone.Names))
                taken = map(bone.Bone, joint);
        for (const PairedNames& pair : k_pairedNames)
        {
            // The single letter covers names such as "L_Arm", which becomes "larm".
            if (!taken && (Matches(simple, "left", pair.Names) || Matches(simple, "l", pair.Names)))
                taken = map(pair.Left, joint);
            else if (!taken && (Matches(simple, "right", pair.Names) || Matches(simple, "r", pair.Names)))
                taken = map(pair.Right, joint);
        }
    }
    return mapped;
}
} // namespace Engine
