/*
 * Resolves a mask's paths to per-joint weights, and builds a mask from part of a skeleton.
 */
#include "engine/animation/bone_mask.h"

#include "engine/animation/skeleton.h"

namespace Engine
{
std::vector<float> BoneMask::JointWeights(const Skeleton& a_skeleton) const
{
    std::vector<float> weights(static_cast<size_t>(a_skeleton.JointCount()), 0.0f);
    // Paths the skeleton lacks are skipped. If a path is listed twice the later entry wins, so an
    // inactive one can switch off an earlier active one.
    for (const Entry& entry : Entries)
    {
        const int joint = a_skeleton.FindJointByPath(entry.Path);
        if (joint >= 0)
            weights[static_cast<size_t>(joint)] = entry.Active ? 1.0f : 0.0f;
    }
    return weights;
}

BoneMask BoneMask::Subtree(const Skeleton& a_skeleton, int a_joint)
{
    BoneMask mask;
    for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
        if (a_skeleton.IsInSubtree(joint, a_joint))
            mask.Entries.push_back({a_skeleton.JointPath(joint), true});
    return mask;
}
} // namespace Engine
