#pragma once

// Sampling a clip into a skeleton's local pose. A sample at any time costs the same: the tracks
// are stored at a fixed rate, so finding a time is one division.

#include "engine/animation/animation_clip.h"
#include "engine/animation/pose.h"

#include <span>
#include <vector>

namespace Engine
{
class Skeleton;

// Which joint of a skeleton each track of a clip animates. Made once per clip and skeleton;
// tracks of joints the skeleton lacks are skipped.
struct ClipBinding
{
    ClipBinding() = default;
    ClipBinding(const AnimationClip& a_clip, const Skeleton& a_skeleton);

    std::vector<int> TrackJoints; // joint of each track, -1 for none
    std::vector<int> TopTracks;   // tracks of top joints, which carry the root's movement
    bool AnimatesEveryJoint = false;
};

// Writes the joints that a_clip animates at a_time (seconds, wrapped or clamped) into a_pose and
// leaves the others as they are. The root's movement that the clip extracts is taken out of the
// top joints, so the pose stands at the character's origin.
void SampleClip(const AnimationClip& a_clip, const ClipBinding& a_binding, double a_time,
                std::span<JointTransform> a_pose);
} // namespace Engine
