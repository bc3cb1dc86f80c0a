/*
 * Sizes a table of counts to a target database's poses and fills it by pose id; Initialize must
 * run first, because SetMask does nothing without a live target.
 */
#include "motion/database/pose_mask.h"

#include "motion/database/anim_data.h"

namespace Kiv
{
void PoseMask::Initialize(const std::shared_ptr<KivAnimData>& a_targetAnim)
{
    if (!a_targetAnim)
    {
        return;
    }
    TargetAnimData = a_targetAnim;
    PoseUtilisation.assign(a_targetAnim->Poses.size(), 0);
}

void PoseMask::SetMask(const std::map<std::int32_t, std::int32_t>& a_poseUtilisation)
{
    if (TargetAnimData.expired())
    {
        return;
    }
    for (const auto& [poseId, count] : a_poseUtilisation)
    {
        // The bound is the table size taken in Initialize, not the database's present pose count.
        if (poseId < 0 || poseId >= static_cast<std::int32_t>(PoseUtilisation.size()))
        {
            continue;
        }
        PoseUtilisation[static_cast<std::size_t>(poseId)] = count;
        if (count >= 1)
        {
            ++UsedPoseCount;
        }
    }
}
} // namespace Kiv
