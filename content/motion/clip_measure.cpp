/*
 * Measures clips at their stored frames: the pose, a joint's path, toe sliding and root speed.
 * FramePose feeds JointPath, whose paths feed the path form of ToeSlip, while RootSpeed reads only
 * the extracted root.
 */
#include "content/motion/clip_measure.h"

#include "engine/animation/pose.h"

#include <algorithm>

namespace Content
{
using Engine::Vec3;

void FramePose(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton, int a_frame,
               std::vector<Engine::JointTransform>& a_model)
{
    // Starting from rest gives joints without a track a valid transform.
    std::vector<Engine::JointTransform> local = a_skeleton.RestPose();
    for (int track = 0; track < a_clip.TrackCount(); ++track)
    {
        const int joint = a_skeleton.FindJoint(a_clip.TrackJoints()[static_cast<size_t>(track)]);
        if (joint < 0)
            continue;
        local[static_cast<size_t>(joint)].Position = a_clip.TrackPosition(a_frame, track);
        local[static_cast<size_t>(joint)].Rotation = a_clip.TrackRotation(a_frame, track);
    }
    a_model.resize(local.size());
    Engine::LocalToModel(a_skeleton, local, a_model);
}

std::vector<Vec3> JointPath(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton, int a_joint)
{
    std::vector<Vec3> path;
    std::vector<Engine::JointTransform> model;
    for (int frame = 0; frame < a_clip.FrameCount(); ++frame)
    {
        FramePose(a_clip, a_skeleton, frame, model);
        path.push_back(model[static_cast<size_t>(a_joint)].Position);
    }
    return path;
}

// The median horizontal speed of the frames near the ground, or 0 when there is nothing to
// measure.
float ToeSlip(const std::vector<Vec3>& a_path, float a_frameInterval)
{
    if (a_path.size() < 2 || a_frameInterval <= 0.0f)
        return 0.0f;
    constexpr float k_contactBand = 0.02f; // metres above the lowest height that count as contact
    std::vector<float> heights;
    for (const Vec3& point : a_path)
        heights.push_back(point.y);
    std::sort(heights.begin(), heights.end());
    // Skips the lowest twentieth, so a few stray dips do not set the ground level: 100 frames use
    // index 5, fewer than 20 use the minimum.
    const float lowest = heights[heights.size() / 20];
    std::vector<float> speeds;
    for (size_t frame = 1; frame < a_path.size(); ++frame)
        if (a_path[frame].y <= lowest + k_contactBand)
        {
            const Vec3 step = a_path[frame] - a_path[frame - 1];
            speeds.push_back(std::hypot(step.x, step.z) / a_frameInterval);
        }
    if (speeds.empty())
        return 0.0f;
    // The median keeps a few fast landing steps from deciding the result; four speeds give the
    // third smallest.
    std::nth_element(speeds.begin(), speeds.begin() + static_cast<std::ptrdiff_t>(speeds.size() / 2), speeds.end());
    return speeds[speeds.size() / 2];
}

// Returns the worse foot. Both toe bones must be mapped, since JointPath indexes by joint
// unchecked.
float ToeSlip(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton)
{
    float slip = 0.0f;
    for (const Engine::HumanBone bone : {Engine::HumanBone::LeftToes, Engine::HumanBone::RightToes})
        slip =
            std::max(slip, ToeSlip(JointPath(a_clip, a_skeleton, a_skeleton.HumanJoint(bone)), a_clip.FrameInterval()));
    return slip;
}

float RootSpeed(const Engine::AnimationClip& a_clip, float a_from, float a_to)
{
    // A negative end means the clip's end.
    if (a_to < 0.0f)
        a_to = a_clip.Length;
    if (a_to <= a_from)
        return 0.0f;
    const Vec3 from = a_clip.ExtractedRoot(a_from).Position;
    const Vec3 to = a_clip.ExtractedRoot(a_to).Position;
    // Straight distance between the two ends, so a path that returns to its start gives 0.
    return std::hypot(to.x - from.x, to.z - from.z) / (a_to - a_from);
}
} // namespace Content
