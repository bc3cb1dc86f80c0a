/*
 * Bakes a table of timed body poses into a clip sampled at a fixed rate. For each frame the baker
 * finds the two keys around its time, turns both poses into parent-relative joint rotations and
 * blends them with an eased weight, so the motion comes to rest at every key. Positions stay those
 * of the rest skeleton, apart from the height of the hips.
 */
#include "content/motion/key_poses.h"

#include "content/body/skeleton.h"

#include <algorithm>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

constexpr float k_frameRate = 30.0f;

// Each joint's rotation relative to its parent. An arm's upper segment turns from its rest
// direction by the shortest arc, and the forearm's turn is taken relative to it.
void LocalRotations(const BodyPose& a_pose, ArmFrame a_armFrame, std::vector<Quat>& a_rotations)
{
    // The buffers are reused from frame to frame, and a joint the pose says nothing about must
    // come out unturned.
    std::fill(a_rotations.begin(), a_rotations.end(), Engine::QuatIdentity());
    auto set = [&](BodyJoint a_joint, const Vec3& a_euler)
    { a_rotations[static_cast<std::size_t>(Index(a_joint))] = Engine::Euler(a_euler); };
    set(BodyJoint::Hips, a_pose.Hips);
    set(BodyJoint::Spine, a_pose.Trunk);
    set(BodyJoint::Head, a_pose.Head);
    // The thighs carry the hips' bow back out, so that the legs keep their own angles to the ground.
    set(BodyJoint::LeftUpperLeg, a_pose.LeftThigh - a_pose.Hips);
    set(BodyJoint::RightUpperLeg, a_pose.RightThigh - a_pose.Hips);
    set(BodyJoint::LeftLowerLeg, a_pose.LeftShin);
    set(BodyJoint::RightLowerLeg, a_pose.RightShin);
    set(BodyJoint::LeftFoot, a_pose.LeftFoot);
    set(BodyJoint::RightFoot, a_pose.RightFoot);
    // Undoes the bow of hips and trunk together, so that an upright arm keeps its direction: with
    // the trunk bowed 30 degrees, the upper arm is first turned 30 degrees back.
    const Quat toChest = a_armFrame == ArmFrame::Upright
                             ? glm::inverse(Engine::Euler(a_pose.Hips) * Engine::Euler(a_pose.Trunk))
                             : Engine::QuatIdentity();
    auto arm =
        [&](BodyJoint a_upper, BodyJoint a_lower, const Vec3& a_rest, const Vec3& a_upperDir, const Vec3& a_foreDir)
    {
        // Directions may have any length but zero, since they are normalised here.
        const Quat upper = Engine::FromToRotation(a_rest, glm::normalize(a_upperDir));
        const Quat fore = Engine::FromToRotation(a_rest, glm::normalize(a_foreDir));
        a_rotations[static_cast<std::size_t>(Index(a_upper))] =
            a_armFrame == ArmFrame::Upright ? toChest * upper : upper;
        // The upright correction is absent on purpose: the forearm inherits it from the upper arm,
        // where (toChest * upper) * (inverse(upper) * fore) leaves toChest * fore.
        a_rotations[static_cast<std::size_t>(Index(a_lower))] = glm::inverse(upper) * fore;
    };
    arm(BodyJoint::LeftUpperArm, BodyJoint::LeftLowerArm, {-1.0f, 0.0f, 0.0f}, a_pose.LeftUpperArm, a_pose.LeftForearm);
    arm(BodyJoint::RightUpperArm, BodyJoint::RightLowerArm, {1.0f, 0.0f, 0.0f}, a_pose.RightUpperArm,
        a_pose.RightForearm);
}
} // namespace

Vec3 MirrorArm(const Vec3& a_direction) { return {-a_direction.x, a_direction.y, a_direction.z}; }

void SetBothArms(BodyPose& a_pose, const Vec3& a_rightUpper, const Vec3& a_rightFore)
{
    a_pose.RightUpperArm = a_rightUpper;
    a_pose.RightForearm = a_rightFore;
    a_pose.LeftUpperArm = MirrorArm(a_rightUpper);
    a_pose.LeftForearm = MirrorArm(a_rightFore);
}

// Needs at least two keys in rising order of time, the last one later than zero.
std::shared_ptr<Engine::AnimationClip> BakeKeyPoses(const std::string& a_name, const std::vector<KeyPose>& a_keys,
                                                    bool a_looping, ArmFrame a_armFrame)
{
    const auto& skeleton = *HumanSkeleton();
    const int joints = skeleton.JointCount();
    const float length = a_keys.back().Time;
    // One more than the number of intervals, so that both ends are sampled: 1.5 s gives 46 frames.
    const int frames = static_cast<int>(std::round(length * k_frameRate)) + 1;

    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    positions.reserve(static_cast<std::size_t>(frames * joints));
    rotations.reserve(positions.capacity());
    std::vector<Quat> from(static_cast<std::size_t>(joints)), to(from.size());
    for (int frame = 0; frame < frames; ++frame)
    {
        // Spread over the true length rather than stepped by 1/30 s, so the last frame falls
        // exactly on the last key even when the length is no whole number of frames.
        const float time = length * static_cast<float>(frame) / static_cast<float>(frames - 1);
        // With keys at 0, 0.5 and 1.2 s, a time of 0.8 s stops at the third key and lies 0.3 /
        // 0.7, or 43%, of the way from the second before easing.
        std::size_t next = 1;
        while (next + 1 < a_keys.size() && a_keys[next].Time < time)
            ++next;
        const KeyPose& a = a_keys[next - 1];
        const KeyPose& b = a_keys[next];
        // The floor keeps two keys at the same time from dividing by zero.
        const float t = Engine::SmoothStep(0.0f, 1.0f, (time - a.Time) / std::max(b.Time - a.Time, 1e-4f));
        LocalRotations(a.Pose, a_armFrame, from);
        LocalRotations(b.Pose, a_armFrame, to);
        const float lift = a.Pose.HipsLift + (b.Pose.HipsLift - a.Pose.HipsLift) * t;
        for (int joint = 0; joint < joints; ++joint)
        {
            Vec3 position = skeleton.RestPose()[static_cast<std::size_t>(joint)].Position;
            if (joint == Index(BodyJoint::Hips))
                position.y += lift;
            // Both tracks are laid out frame by frame, with the joints in skeleton order inside
            // each frame, matching the joint names handed to SetTracks.
            positions.push_back(position);
            rotations.push_back(
                Engine::Slerp(from[static_cast<std::size_t>(joint)], to[static_cast<std::size_t>(joint)], t));
        }
    }
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = length;
    clip->FrameRate = k_frameRate;
    clip->Looping = a_looping;
    clip->SetTracks(skeleton.JointNames(), frames, std::move(positions), std::move(rotations));
    return clip;
}
} // namespace Content
