#include "engine/animation/clip_sampler.h"

#include "engine/animation/skeleton.h"

namespace Engine
{
ClipBinding::ClipBinding(const AnimationClip& a_clip, const Skeleton& a_skeleton)
{
    TrackJoints.reserve(a_clip.TrackJoints().size());
    for (const std::string& name : a_clip.TrackJoints())
    {
        const int joint = a_skeleton.FindJoint(name);
        if (joint >= 0 && a_skeleton.Parent(joint) < 0)
            TopTracks.push_back(static_cast<int>(TrackJoints.size()));
        TrackJoints.push_back(joint);
    }
}

void SampleClip(const AnimationClip& a_clip, const ClipBinding& a_binding, double a_time,
                std::span<JointTransform> a_pose)
{
    const int frameCount = a_clip.FrameCount();
    const int trackCount = a_clip.TrackCount();
    if (frameCount < 2 || static_cast<int>(a_binding.TrackJoints.size()) != trackCount)
        return;
    const float time = a_clip.WrapTime(a_time);
    const float frame = time / a_clip.FrameInterval();
    const int index = std::min(static_cast<int>(frame), frameCount - 2);
    const float t = frame - static_cast<float>(index);
    const Vec3* positions0 = a_clip.FramePositions(index);
    const Vec3* positions1 = a_clip.FramePositions(index + 1);
    const Quat* rotations0 = a_clip.FrameRotations(index);
    const Quat* rotations1 = a_clip.FrameRotations(index + 1);
    const int* joints = a_binding.TrackJoints.data();
    for (int track = 0; track < trackCount; ++track)
    {
        const int joint = joints[track];
        if (joint < 0)
            continue;
        JointTransform& out = a_pose[static_cast<size_t>(joint)];
        out.Position = positions0[track] + (positions1[track] - positions0[track]) * t;
        const Quat& a = rotations0[track];
        const Quat& b = rotations1[track];
        const float side = glm::dot(a, b) < 0.0f ? -t : t;
        out.Rotation = glm::normalize(a * (1.0f - t) + b * side);
    }
    if (!a_clip.HasRootTrack())
        return;
    const RootFrame root = a_clip.ExtractedRoot(time);
    const Quat back = glm::conjugate(root.Rotation);
    for (const int track : a_binding.TopTracks)
    {
        JointTransform& out = a_pose[static_cast<size_t>(joints[track])];
        out.Position = back * (out.Position - root.Position);
        out.Rotation = back * out.Rotation;
    }
}
} // namespace Engine
