/*
 * Rebuilds a captured clip as a clip for the shared body, one frame at a time. Each captured frame
 * is posed in model space, the hips are oriented from the legs and trunk, and the other bones are
 * aimed along lines between captured joints or follow a neighbour. These model-space rotations are
 * then made local to each parent and stored as tracks. The capture supplies directions, hip
 * position and root path, while bone lengths remain the body's own.
 */
#include "content/motion/capture_view.h"

#include "content/body/skeleton.h"
#include "content/motion/clip_measure.h"

#include <array>

namespace Content
{
namespace
{
using Engine::HumanBone;
using Engine::Quat;
using Engine::Vec3;

// A bone of ours and the two humanoid joints whose line it follows.
struct Segment
{
    BodyJoint Joint;
    HumanBone From;
    HumanBone To;
    BodyJoint OurTo; // the joint at our bone's far end, for its rest direction
};

// The three trunk joints all follow the capture's single line from hips to neck, so a bend along
// the captured spine is not reproduced.
constexpr std::array<Segment, 13> k_segments = {{
    {BodyJoint::LeftUpperLeg, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, BodyJoint::LeftLowerLeg},
    {BodyJoint::LeftLowerLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, BodyJoint::LeftFoot},
    {BodyJoint::LeftFoot, HumanBone::LeftFoot, HumanBone::LeftToes, BodyJoint::LeftToes},
    {BodyJoint::RightUpperLeg, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, BodyJoint::RightLowerLeg},
    {BodyJoint::RightLowerLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, BodyJoint::RightFoot},
    {BodyJoint::RightFoot, HumanBone::RightFoot, HumanBone::RightToes, BodyJoint::RightToes},
    {BodyJoint::LeftUpperArm, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, BodyJoint::LeftLowerArm},
    {BodyJoint::LeftLowerArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, BodyJoint::LeftHand},
    {BodyJoint::RightUpperArm, HumanBone::RightUpperArm, HumanBone::RightLowerArm, BodyJoint::RightLowerArm},
    {BodyJoint::RightLowerArm, HumanBone::RightLowerArm, HumanBone::RightHand, BodyJoint::RightHand},
    {BodyJoint::Spine, HumanBone::Hips, HumanBone::Neck, BodyJoint::Neck},
    {BodyJoint::Chest, HumanBone::Hips, HumanBone::Neck, BodyJoint::Neck},
    {BodyJoint::UpperChest, HumanBone::Hips, HumanBone::Neck, BodyJoint::Neck},
}};

Vec3 Normal(const Vec3& a_v) { return Engine::SafeNormalize(a_v); }

// The hips' rotation from the line between the upper legs and the line up the trunk.
Quat Frame(const Vec3& a_right, const Vec3& a_up)
{
    const Vec3 up = Normal(a_up);
    // With right along +x and up along +y the cross product is +z, the way the body faces at rest.
    // Up is kept exactly, so a leg line that is not square to the trunk affects only the heading.
    const Vec3 forward = Normal(glm::cross(a_right, up));
    return Engine::LookRotation(forward, up);
}
} // namespace

std::shared_ptr<Engine::AnimationClip> ShowOnBody(const Engine::AnimationClip& a_capture,
                                                  const Engine::Skeleton& a_captureSkeleton)
{
    const Engine::Skeleton& body = *HumanSkeleton();
    const auto joint = [&](HumanBone a_bone) { return a_captureSkeleton.HumanJoint(a_bone); };
    // These bones are indexed below without a further check, so a missing one has to end the call
    // here. Other bones may be absent.
    for (const HumanBone bone :
         {HumanBone::Hips, HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg, HumanBone::LeftFoot, HumanBone::Neck})
        if (joint(bone) < 0)
            return nullptr;

    std::vector<Engine::JointTransform> rest(a_captureSkeleton.RestPose().size());
    Engine::LocalToModel(a_captureSkeleton, a_captureSkeleton.RestPose(), rest);
    const float captureLeg = glm::length(rest[size_t(joint(HumanBone::LeftUpperLeg))].Position -
                                         rest[size_t(joint(HumanBone::LeftFoot))].Position);
    // One ratio scales hips and root alike: a captured leg of 1.0 gives 0.86 / 1.0 = 0.86. The
    // floor of 0.01 keeps a leg of no length from dividing by zero.
    const float scale = (k_thighLength + k_shinLength) / std::max(captureLeg, 0.01f);

    std::vector<Engine::JointTransform> ourRest(body.RestPose().size());
    Engine::LocalToModel(body, body.RestPose(), ourRest);
    const auto restDirection = [&](BodyJoint a_from, BodyJoint a_to)
    { return Normal(ourRest[size_t(Index(a_to))].Position - ourRest[size_t(Index(a_from))].Position); };

    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_capture.Name;
    clip->Length = a_capture.Length;
    clip->FrameRate = a_capture.FrameRate;
    std::vector<std::string> names;
    for (int j = 0; j < body.JointCount(); ++j)
        names.push_back(body.JointName(j));
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Engine::RootFrame> root;
    std::vector<Engine::JointTransform> model;
    for (int frame = 0; frame < a_capture.FrameCount(); ++frame)
    {
        FramePose(a_capture, a_captureSkeleton, frame, model);
        const auto at = [&](HumanBone a_bone) { return model[size_t(joint(a_bone))].Position * scale; };
        std::array<Quat, k_bodyJointCount> world;
        world.fill(Engine::QuatIdentity());
        const Quat hips = Frame(at(HumanBone::RightUpperLeg) - at(HumanBone::LeftUpperLeg),
                                at(HumanBone::Neck) - at(HumanBone::Hips));
        world[size_t(Index(BodyJoint::Hips))] = hips;
        // Joints with no line of their own move with the hips. For hands and toes this is only a
        // first value, replaced after the segments are done.
        for (const BodyJoint j : {BodyJoint::Neck, BodyJoint::Head, BodyJoint::LeftShoulder, BodyJoint::RightShoulder,
                                  BodyJoint::LeftHand, BodyJoint::RightHand, BodyJoint::LeftToes, BodyJoint::RightToes})
            world[size_t(Index(j))] = hips;
        for (const Segment& segment : k_segments)
        {
            // The skipped bone keeps the identity, which is its rest orientation in model space,
            // and does not turn with the hips.
            if (joint(segment.From) < 0 || joint(segment.To) < 0)
                continue;
            const Vec3 direction = Normal(at(segment.To) - at(segment.From));
            // Rest rotations are all identity, so the turn from rest direction to captured
            // direction is already the joint's model-space rotation. An upper arm at rest along -x
            // and captured hanging along -y gets a quarter turn.
            world[size_t(Index(segment.Joint))] =
                Engine::FromToRotation(restDirection(segment.Joint, segment.OurTo), direction);
        }
        // One index back is the lower arm, for instance 9 - 1 = 8 on the left, and for the toes it
        // is the foot. This relies on the order of BodyJoint and has to follow the segment loop,
        // which sets those rotations.
        for (const BodyJoint end : {BodyJoint::LeftHand, BodyJoint::RightHand})
            world[size_t(Index(end))] = world[size_t(Index(end)) - 1];
        for (const BodyJoint end : {BodyJoint::LeftToes, BodyJoint::RightToes})
            world[size_t(Index(end))] = world[size_t(Index(end)) - 1];
        // Appends joint by joint within each frame, in the same order as the track names, so that
        // every value lands in its own track.
        for (int j = 0; j < body.JointCount(); ++j)
        {
            const int parent = body.Parent(j);
            // Removing the parent's rotation makes it local; both are final by now, as the loops
            // above have filled the whole array.
            rotations.push_back(parent < 0
                                    ? world[size_t(j)]
                                    : Engine::NormalizeSafe(glm::inverse(world[size_t(parent)]) * world[size_t(j)]));
            positions.push_back(parent < 0 ? at(HumanBone::Hips) : body.RestPose()[size_t(j)].Position);
        }
        Engine::RootFrame frameRoot =
            a_capture.HasRootTrack() ? a_capture.RootTrack()[size_t(frame)] : Engine::RootFrame{};
        // Only the distance is scaled; the root's rotation is kept as captured.
        frameRoot.Position *= scale;
        root.push_back(frameRoot);
    }
    clip->SetTracks(std::move(names), a_capture.FrameCount(), std::move(positions), std::move(rotations));
    clip->SetRootTrack(std::move(root));
    return clip;
}
} // namespace Content
