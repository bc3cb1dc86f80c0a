/*
 * Turns a bone into its name by using the enum's number as an index into a table, after a range
 * check.
 */
#include "engine/animation/human_bone.h"

#include <array>

namespace Engine
{
namespace
{
// The order must follow the numbers of HumanBone, since position is the only link between a name
// and its bone: entry 7 is Spine and entry 54 is UpperChest. Too many names fail to compile, but
// too few would leave empty names at the end.
constexpr std::array<std::string_view, k_humanBoneCount> k_names = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
};
} // namespace

std::string_view HumanBoneName(HumanBone a_bone)
{
    // A cast can put a number into the enum that names no bone, so the range is tested before the
    // table is read.
    const int id = static_cast<int>(a_bone);
    return IsHumanBone(id) ? k_names[static_cast<size_t>(id)] : std::string_view{};
}
} // namespace Engine
