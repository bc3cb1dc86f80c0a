#pragma once

// A mask that thins the search: a utilisation count per pose of its target database.

#include "engine/core/asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimData;

class PoseMask : public Engine::AssetOf<PoseMask>
{
public:
    static constexpr std::string_view k_assetType = "PoseMask";

    // The database it masks; a run-time field. The database holds its mask, so a stored reference
    // back would make the two own each other.
    std::weak_ptr<KivAnimData> TargetAnimData;
    std::vector<std::int32_t> PoseUtilisation; // one count per pose, indexed by pose id
    std::int32_t UsedPoseCount = 0;            // poses given a positive count

    void Initialize(const std::shared_ptr<KivAnimData>& a_targetAnim);
    // Counts by pose id; ids outside the target's poses are ignored. UsedPoseCount is not reset.
    void SetMask(const std::map<std::int32_t, std::int32_t>& a_poseUtilisation);

    template <class A>
    void Fields(A& a)
    {
        a.RunTime("TargetAnimData", TargetAnimData);
        a("PoseUtilisation", PoseUtilisation);
        a("UsedPoseCount", UsedPoseCount);
    }
};
} // namespace Kiv
