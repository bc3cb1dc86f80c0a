/*
 * Samples a clip into joint transforms, four tracks at a time. ClipBinding matches tracks to
 * joints by name, SampleClip blends the two frames around the requested time, and Store writes the
 * results to the bound joints. A frame's channels are rows of stride floats: position x, y, z,
 * then rotation x, y, z, w. If the clip has a root track, the root's transform is finally removed
 * from the parentless joints.
 */
#include "engine/animation/clip_sampler.h"

#include "engine/animation/lanes.h"
#include "engine/animation/skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{
namespace
{
using namespace Lanes4;

// Turns four tracks' channel rows into four joints' transforms and writes those that are bound.
void Store(Lanes a_px, Lanes a_py, Lanes a_pz, Lanes a_qx, Lanes a_qy, Lanes a_qz, Lanes a_qw, const int* a_joints,
           int a_count, std::span<JointTransform> a_pose)
{
    Lanes positions[4];
    Lanes rotations[4];
    // The zero row only fills the fourth lane; the copy below takes just the three position
    // floats.
    Transpose(a_px, a_py, a_pz, Lanes{}, positions);
    Transpose(a_qx, a_qy, a_qz, a_qw, rotations);
    static_assert(sizeof(Quat) == sizeof(Lanes), "quaternions are stored x, y, z, w");
    for (int lane = 0; lane < a_count; ++lane)
    {
        const int joint = a_joints[lane];
        if (joint < 0)
            continue;
        JointTransform& pose = a_pose[static_cast<size_t>(joint)];
        std::memcpy(&pose.Position, &positions[lane], sizeof(Vec3));
        std::memcpy(&pose.Rotation, &rotations[lane], sizeof(Quat));
    }
}
} // namespace

ClipBinding::ClipBinding(const AnimationClip& a_clip, const Skeleton& a_skeleton)
{
    TrackJoints.reserve(a_clip.TrackJoints().size());
    for (const std::string& name : a_clip.TrackJoints())
    {
        // A track without a joint is kept as -1, so that TrackJoints stays indexed by track and
        // Store can skip it.
        const int joint = a_skeleton.FindJoint(name);
        if (joint >= 0 && a_skeleton.Parent(joint) < 0)
            TopTracks.push_back(static_cast<int>(TrackJoints.size()));
        TrackJoints.push_back(joint);
    }
    std::vector<bool> animated(static_cast<size_t>(a_skeleton.JointCount()), false);
    for (const int joint : TrackJoints)
        if (joint >= 0)
            animated[static_cast<size_t>(joint)] = true;
    // True when sampling leaves no joint of the pose untouched.
    AnimatesEveryJoint = std::find(animated.begin(), animated.end(), false) == animated.end();
}

void SampleClip(const AnimationClip& a_clip, const ClipBinding& a_binding, double a_time,
                std::span<JointTransform> a_pose)
{
    const int frameCount = a_clip.FrameCount();
    const int trackCount = a_clip.TrackCount();
    // Blending needs two frames, and the binding must have one entry per track of this clip.
    // Otherwise the pose is left as it was.
    if (frameCount < 2 || static_cast<int>(a_binding.TrackJoints.size()) != trackCount)
        return;
    const AnimationClip::FramePlace place = a_clip.Locate(a_clip.WrapTime(a_time));
    const int index = place.Index;
    const float t = place.Blend;
    const int stride = a_clip.TrackStride();
    const float* from = a_clip.FrameChannels(index);
    const float* to = a_clip.FrameChannels(index + 1);
    const int* joints = a_binding.TrackJoints.data();
    const Lanes weight = Lanes{} + t;
    const Lanes keep = Lanes{} + (1.0f - t);
    const Lanes one = Lanes{} + 1.0f;
    // Six tracks with a stride of 8 take two blocks; the second stores min(4, 6 - 4) = 2 tracks
    // and ignores the padding lanes.
    for (int block = 0; block < stride; block += 4)
    {
        const auto lerp = [&](int a_channel)
        {
            const Lanes a = Load(from + a_channel * stride + block);
            return a + (Load(to + a_channel * stride + block) - a) * weight;
        };
        const Lanes px = lerp(0);
        const Lanes py = lerp(1);
        const Lanes pz = lerp(2);
        // Rotations: nlerp on the short way round.
        const Lanes ax = Load(from + 3 * stride + block);
        const Lanes ay = Load(from + 4 * stride + block);
        const Lanes az = Load(from + 5 * stride + block);
        const Lanes aw = Load(from + 6 * stride + block);
        const Lanes bx = Load(to + 3 * stride + block);
        const Lanes by = Load(to + 4 * stride + block);
        const Lanes bz = Load(to + 5 * stride + block);
        const Lanes bw = Load(to + 6 * stride + block);
        // q and -q are the same rotation, so a negative dot product means the second must be
        // negated. Halfway between w = 1 and w = -1 the flip gives 0.5 + 0.5 = 1; without it the
        // sum would be 0 and could not be normalised.
        const LaneMask flip = ax * bx + ay * by + az * bz + aw * bw < Lanes{};
        const Lanes toward = flip ? -weight : weight;
        Lanes qx = ax * keep + bx * toward;
        Lanes qy = ay * keep + by * toward;
        Lanes qz = az * keep + bz * toward;
        Lanes qw = aw * keep + bw * toward;
        const Lanes inverseLength = one / Sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
        qx *= inverseLength;
        qy *= inverseLength;
        qz *= inverseLength;
        qw *= inverseLength;
        Store(px, py, pz, qx, qy, qz, qw, joints + block, std::min(4, trackCount - block), a_pose);
    }
    if (!a_clip.HasRootTrack())
        return;
    // Uses the same frame place as the joints, so that both are taken at the same instant.
    const RootFrame root = a_clip.ExtractedRoot(place);
    const Quat back = glm::conjugate(root.Rotation);
    // Only parentless joints need this, since the others are relative to their parents. TopTracks
    // holds bound tracks only, so the joint index is never -1.
    for (const int track : a_binding.TopTracks)
    {
        JointTransform& out = a_pose[static_cast<size_t>(joints[track])];
        // Expresses the joint relative to the root: with an unrotated root at (2, 0, 0), a joint
        // at (2, 1, 0) becomes (0, 1, 0). The conjugate is the inverse only for a unit rotation.
        out.Position = back * (out.Position - root.Position);
        out.Rotation = back * out.Rotation;
    }
}
} // namespace Engine
