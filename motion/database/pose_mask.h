#pragma once

// A mask that thins the search: a utilisation count per pose of its target database.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimData;

class PoseMask
{
public:
    std::string Name;
    std::weak_ptr<KivAnimData> TargetAnimData; // the database it masks; the database holds the mask
    std::vector<std::int32_t> PoseUtilisation; // one count per pose, indexed by pose id
    std::int32_t UsedPoseCount = 0;            // poses given a positive count

    void Initialize(const std::shared_ptr<KivAnimData>& a_targetAnim);
    // Counts by pose id; ids outside the target's poses are ignored. UsedPoseCount is not reset.
    void SetMask(const std::map<std::int32_t, std::int32_t>& a_poseUtilisation);

    template <class A>
    void Fields(A& a)
    {
        a("PoseUtilisation", PoseUtilisation);
        a("UsedPoseCount", UsedPoseCount);
    }
};
} // namespace Kiv
