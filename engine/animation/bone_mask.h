#pragma once

// Which joints a layer affects, by transform path below the animated object ("Hips/Spine").
// Masks are assets made without a skeleton; a layer resolves one against its graph's skeleton.

#include <string>
#include <vector>

namespace Engine
{
class Skeleton;

struct BoneMask
{
    struct Entry
    {
        std::string Path;
        bool Active = true;
    };
    std::vector<Entry> Entries;

    bool Empty() const { return Entries.empty(); }
    // One weight per joint of a_skeleton: 1 for joints whose path is active in the mask, else 0.
    std::vector<float> JointWeights(const Skeleton& a_skeleton) const;
    // Every joint from a_joint down, by path.
    static BoneMask Subtree(const Skeleton& a_skeleton, int a_joint);
};
} // namespace Engine
