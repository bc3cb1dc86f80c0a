/*
 * Makes a slide and a jump from short tables of body keys instead of recorded motion. Bake steps
 * through the table at a fixed frame rate, blends the two keys around each moment, and has
 * WorldRotations turn the result into a rotation per joint, with the legs solved by IK so that the
 * feet go where the keys say. The rotations are then made relative to their parents and stored
 * with a root track that follows the pelvis along the ground.
 */
#include "content/motion/demo_moves.h"

#include "content/body/skeleton.h"
#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

constexpr float k_frameRate = 30.0f;
constexpr float k_standingPelvis = 0.98f; // metres: the hips' height with straight legs

// The body at one moment, in the clip's space: x right, y up, z forward.
struct Key
{
    // The tables below, Standing and Blend all fill these fields by position, so a new or moved
    // field has to be matched in each of them.
    float Time;     // seconds
    float Forward;  // metres the character has come along +z
    float Pelvis;   // metres above the ground
    float Lean;     // degrees the pelvis pitches forward (back when negative)
    float Bow;      // degrees the trunk bends forward over the pelvis
    // The point lies on the ground, so y is the ankle's height above it and raising the pelvis
    // does not lift the feet.
    Vec3 LeftAnkle; // from the point under the pelvis, metres
    Vec3 RightAnkle;
    Vec3 LeftArm; // direction of the upper arm, in the trunk's frame
    Vec3 RightArm;
};

// For the right arm. The left one takes it through Mirror, which flips x. Directions need not be
// unit length, as WorldRotations normalises them.
constexpr Vec3 k_armsDown{0.25f, -1.0f, 0.05f};

Vec3 Mirror(const Vec3& a_direction) { return {-a_direction.x, a_direction.y, a_direction.z}; }

Key Standing(float a_time, float a_forward)
{
    return {a_time,
            a_forward,
            k_standingPelvis,
            0.0f,
            0.0f,
            {-0.1f, k_ankleHeight, 0.0f},
            {0.1f, k_ankleHeight, 0.0f},
            Mirror(k_armsDown),
            k_armsDown};
}

// A positive angle tips an upright body towards +z, which is forward. A leg hanging down swings
// the other way, so it needs a negative angle to go forward.
Quat Rx(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{1.0f, 0.0f, 0.0f}); }

// Mixes each field linearly and does not clamp a_t. The easing is already in the a_t that Bake
// passes.
Key Blend(const Key& a_from, const Key& a_to, float a_t)
{
    const auto mix = [a_t](auto a, auto b) { return a + (b - a) * a_t; };
    return {mix(a_from.Time, a_to.Time),
            mix(a_from.Forward, a_to.Forward),
            mix(a_from.Pelvis, a_to.Pelvis),
            mix(a_from.Lean, a_to.Lean),
            mix(a_from.Bow, a_to.Bow),
            mix(a_from.LeftAnkle, a_to.LeftAnkle),
            mix(a_from.RightAnkle, a_to.RightAnkle),
            mix(a_from.LeftArm, a_to.LeftArm),
            mix(a_from.RightArm, a_to.RightArm)};
}

// Every joint's rotation in the clip's space for one pose: the legs reach their ankles by IK,
// knees bending forward; the arms point their way; everything else follows its parent.
void WorldRotations(const Key& a_key, const Vec3& a_pelvis, std::vector<Quat>& a_world)
{
    // a_world must already have one entry per joint. Joints not named below keep the identity,
    // which is level in the clip's space.
    std::fill(a_world.begin(), a_world.end(), Engine::QuatIdentity());
    const Quat pelvis = Rx(a_key.Lean);
    // The bow is added to the lean: a pelvis at -20 degrees with a bow of 12 leaves the trunk
    // leaning back by 8.
    const Quat trunk = pelvis * Rx(a_key.Bow);
    a_world[Index(BodyJoint::Hips)] = pelvis;
    for (BodyJoint joint : {BodyJoint::Spine, BodyJoint::Chest, BodyJoint::UpperChest, BodyJoint::Neck,
                            BodyJoint::LeftShoulder, BodyJoint::RightShoulder})
        a_world[Index(joint)] = trunk;
    // The head stays level whatever the trunk does.
    a_world[Index(BodyJoint::Head)] = Engine::QuatIdentity();

    const Vec3 ground{0.0f, 0.0f, a_key.Forward};
    for (int side = 0; side < 2; ++side)
    {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const BodyJoint thigh = side == 0 ? BodyJoint::LeftUpperLeg : BodyJoint::RightUpperLeg;
        const BodyJoint shin = side == 0 ? BodyJoint::LeftLowerLeg : BodyJoint::RightLowerLeg;
        Engine::TwoBoneChain chain;
        // The hip sits to one side of the pelvis and a little below it, and turns with it, so
        // leaning moves the hips too.
        chain.Root = a_pelvis + pelvis * Vec3{sign * k_hipHalfWidth, -0.04f, 0.0f};
        // The chain starts with the thigh 15 degrees forward and the shin 15 degrees back. The
        // knee is already in front of the line from hip to ankle, which gives the solver a
        // definite way to bend. A straight leg would leave that open.
        chain.RootRotation = Rx(-15.0f);
        chain.Middle = chain.Root + chain.RootRotation * Vec3{0.0f, -k_thighLength, 0.0f};
        chain.MiddleRotation = Rx(15.0f);
        chain.End = chain.Middle + chain.MiddleRotation * Vec3{0.0f, -k_shinLength, 0.0f};
        const Vec3 ankle = ground + (side == 0 ? a_key.LeftAnkle : a_key.RightAnkle);
        const auto solved = Engine::SolveTwoBoneIK(chain, ankle, 1.0f, Engine::k_forward);
        a_world[Index(thigh)] = solved.RootRotation;
        a_world[Index(shin)] = solved.MiddleRotation;
    }

    // The forearm bends up and forward from the upper arm, as a runner's does.
    const auto arm = [&](BodyJoint a_upper, BodyJoint a_lower, const Vec3& a_rest, const Vec3& a_direction)
    {
        const Vec3 along = glm::normalize(trunk * a_direction);
        // Adding a push up and forward, in the trunk's frame, bends the elbow. A hanging arm of
        // about (0.24, -0.97, 0.05) gives a forearm along (0.24, -0.62, 0.50) before it is
        // normalised.
        const Vec3 fore = glm::normalize(along + trunk * Vec3{0.0f, 0.35f, 0.45f});
        a_world[Index(a_upper)] = Engine::FromToRotation(a_rest, along);
        a_world[Index(a_lower)] = Engine::FromToRotation(a_rest, fore);
    };
    // The rest directions point straight out to each side, as the arms do in the rest pose. They
    // must match the skeleton, or the arms would be turned by the difference.
    arm(BodyJoint::LeftUpperArm, BodyJoint::LeftLowerArm, {-1.0f, 0.0f, 0.0f}, a_key.LeftArm);
    arm(BodyJoint::RightUpperArm, BodyJoint::RightLowerArm, {1.0f, 0.0f, 0.0f}, a_key.RightArm);
    a_world[Index(BodyJoint::LeftHand)] = a_world[Index(BodyJoint::LeftLowerArm)];
    a_world[Index(BodyJoint::RightHand)] = a_world[Index(BodyJoint::RightLowerArm)];
    // Feet and toes stay level in the clip's space however the shin is tilted, so the soles are
    // flat whenever the ankles are at standing height.
    for (BodyJoint joint : {BodyJoint::LeftFoot, BodyJoint::LeftToes})
        a_world[Index(joint)] = Engine::QuatIdentity();
    for (BodyJoint joint : {BodyJoint::RightFoot, BodyJoint::RightToes})
        a_world[Index(joint)] = Engine::QuatIdentity();
}

// Samples the keys, eased from one to the next, into a clip whose root runs along the ground
// under the pelvis.
std::shared_ptr<Engine::AnimationClip> Bake(const std::string& a_name, const std::vector<Key>& a_keys)
{
    // Needs at least two keys with times that do not decrease, starting at 0, and a last time long
    // enough for more than one frame, since frames - 1 is a divisor below.
    const Engine::Skeleton& skeleton = *HumanSkeleton();
    const int joints = skeleton.JointCount();
    const float length = a_keys.back().Time;
    // One more than the number of intervals, so both ends are stored: 1.5 s at 30 per second gives
    // 46 frames.
    const int frames = static_cast<int>(std::round(length * k_frameRate)) + 1;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Engine::RootFrame> root;
    std::vector<Quat> world(static_cast<std::size_t>(joints));
    for (int frame = 0; frame < frames; ++frame)
    {
        // Spread over the length, not counted in steps of 1/30 s, so the last frame falls on the
        // last key even if the length is not a whole number of frames.
        const float time = length * static_cast<float>(frame) / static_cast<float>(frames - 1);
        // Starts at 1 so that next - 1 is valid, and stops at the last key. A time exactly on a
        // key stays in the stretch that ends there.
        std::size_t next = 1;
        while (next + 1 < a_keys.size() && a_keys[next].Time < time)
            ++next;
        const Key& from = a_keys[next - 1];
        const Key& to = a_keys[next];
        // Progress is eased, so the motion slows at each key. In the jump at 0.3 s, between the
        // keys at 0.2 and 0.45, progress 0.4 becomes 0.352 and Forward is 0.4 + 0.95 * 0.352 =
        // 0.73 m. The lower limit avoids dividing by zero when two keys share a time.
        const float t = Engine::SmoothStep(0.0f, 1.0f, (time - from.Time) / std::max(to.Time - from.Time, 1e-4f));
        const Key key = Blend(from, to, t);
        const Vec3 pelvis{0.0f, key.Pelvis, key.Forward};
        WorldRotations(key, pelvis, world);
        for (int joint = 0; joint < joints; ++joint)
        {
            const int parent = skeleton.Parent(joint);
            const Quat own = world[static_cast<std::size_t>(joint)];
            // The clip stores rotations relative to the parent, so the parent's is taken out. The
            // world array is complete before this loop, so the order of joints does not matter.
            rotations.push_back(
                parent < 0 ? own : Engine::NormalizeSafe(glm::inverse(world[static_cast<std::size_t>(parent)]) * own));
            // The top joint carries the pelvis through the clip's space. The others keep their
            // rest offsets, so bones do not stretch.
            positions.push_back(parent < 0 ? pelvis : skeleton.RestPose()[static_cast<std::size_t>(joint)].Position);
        }
        // The root moves on the ground along z only. The pelvis height stays in the top joint's
        // track.
        root.push_back(Engine::RootFrame{Vec3{0.0f, 0.0f, key.Forward}});
    }
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = length;
    clip->FrameRate = k_frameRate;
    clip->SetTracks(skeleton.JointNames(), frames, std::move(positions), std::move(rotations));
    clip->SetRootTrack(std::move(root));
    return clip;
}
} // namespace

// Starts in mid-stride, already leaning, and ends standing 3.2 m further on at 1.5 s. The two keys
// timed by k_slideSettledTime must fall between 0.3 and 1.5 s, so the constant has to stay above
// 0.5 and below 1.5.
std::shared_ptr<Engine::AnimationClip> MakeSlideClip()
{
    const Vec3 armsBack{0.35f, -0.6f, -0.6f};
    const Vec3 armsOut{0.55f, -0.65f, 0.5f}; // low and forward, for balance
    return Bake(
        "Slide",
        {
            {0.0f, 0.0f, 0.95f, 12.0f, 4.0f, {-0.1f, 0.1f, 0.25f}, {0.1f, 0.2f, -0.3f}, Mirror(armsBack), armsBack},
            {0.3f, 1.3f, 0.55f, -20.0f, 12.0f, {-0.08f, 0.1f, 0.8f}, {0.14f, 0.08f, -0.15f}, Mirror(armsOut), armsOut},
            {k_slideSettledTime - 0.2f,
             2.9f,
             0.5f,
             -22.0f,
             14.0f,
             {-0.08f, 0.1f, 0.82f},
             {0.14f, 0.08f, -0.12f},
             Mirror(armsOut),
             armsOut},
            {k_slideSettledTime,
             3.1f,
             0.62f,
             10.0f,
             10.0f,
             {-0.1f, k_ankleHeight, 0.35f},
             {0.12f, k_ankleHeight, -0.05f},
             Mirror(k_armsDown),
             k_armsDown},
            Standing(1.5f, 3.2f),
        });
}

// Starts crouched and ends standing 2.5 m ahead at 1.1 s. At the top the pelvis is at 1.43 m and
// the left ankle at 0.85 m, only 0.58 m below it, which folds the knee. k_jumpLandingTime has to
// stay between 0.45 and 1.1 to keep the keys in order.
std::shared_ptr<Engine::AnimationClip> MakeJumpClip()
{
    const Vec3 armsBack{0.3f, -0.7f, -0.6f};
    const Vec3 armsUp{0.35f, 0.6f, 0.7f};
    const Vec3 armsAhead{0.4f, -0.3f, 0.85f};
    return Bake(
        "Jump",
        {
            {0.0f,
             0.0f,
             0.84f,
             18.0f,
             10.0f,
             {-0.1f, k_ankleHeight, 0.05f},
             {0.1f, k_ankleHeight, -0.05f},
             Mirror(armsBack),
             armsBack},
            {0.2f, 0.4f, 1.02f, 6.0f, 0.0f, {-0.1f, 0.2f, -0.25f}, {0.1f, 0.1f, -0.35f}, Mirror(armsUp), armsUp},
            {0.45f, 1.35f, 1.43f, 0.0f, 6.0f, {-0.1f, 0.85f, 0.2f}, {0.1f, 0.75f, -0.1f}, Mirror(armsAhead), armsAhead},
            {k_jumpLandingTime,
             2.3f,
             0.8f,
             20.0f,
             12.0f,
             {-0.1f, k_ankleHeight, 0.12f},
             {0.1f, k_ankleHeight, -0.08f},
             Mirror(armsAhead),
             armsAhead},
            Standing(1.1f, 2.5f),
        });
}
} // namespace Content
