#include "content/motion/crowd_moves.h"

#include "content/body/skeleton.h"
#include "content/motion/emotes.h"
#include "content/motion/locomotion_set.h"

#include <algorithm>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

constexpr float k_frameRate = 30.0f;

// The whole body at one moment. Arm segments point along directions in the chest's frame (x to
// the right, y up, z forward); the other joints turn by Euler angles in degrees relative to their
// parents: x bows forward (a thigh swings forward with a negative x, a shin folds back with a
// positive one), y turns right, z leans left.
struct BodyPose
{
    float HipsLift = 0.0f; // metres above the standing height
    Vec3 Hips{0.0f};
    Vec3 Trunk{0.0f};
    Vec3 Head{0.0f};
    Vec3 LeftThigh{0.0f}, LeftShin{0.0f}, LeftFoot{0.0f};
    Vec3 RightThigh{0.0f}, RightShin{0.0f}, RightFoot{0.0f};
    Vec3 LeftUpperArm{-0.28f, -1.0f, 0.04f};
    Vec3 LeftForearm{-0.16f, -1.0f, 0.18f};
    Vec3 RightUpperArm{0.28f, -1.0f, 0.04f};
    Vec3 RightForearm{0.16f, -1.0f, 0.18f};
};

struct Key
{
    float Time; // seconds
    BodyPose Pose;
};

Vec3 Mirror(const Vec3& a_direction) { return {-a_direction.x, a_direction.y, a_direction.z}; }

void Arms(BodyPose& a_pose, const Vec3& a_rightUpper, const Vec3& a_rightFore)
{
    a_pose.RightUpperArm = a_rightUpper;
    a_pose.RightForearm = a_rightFore;
    a_pose.LeftUpperArm = Mirror(a_rightUpper);
    a_pose.LeftForearm = Mirror(a_rightFore);
}

void Legs(BodyPose& a_pose, float a_thigh, float a_shin, float a_foot)
{
    a_pose.LeftThigh = a_pose.RightThigh = {a_thigh, 0.0f, 0.0f};
    a_pose.LeftShin = a_pose.RightShin = {a_shin, 0.0f, 0.0f};
    a_pose.LeftFoot = a_pose.RightFoot = {a_foot, 0.0f, 0.0f};
}

// A crouch to push off, the knees tucked over the gap, and the legs reaching for the landing.
std::vector<Key> JumpKeys()
{
    BodyPose pushOff;
    Legs(pushOff, -35.0f, 60.0f, -25.0f);
    pushOff.HipsLift = -0.15f;
    pushOff.Trunk = {20.0f, 0.0f, 0.0f};
    Arms(pushOff, {0.3f, -0.8f, -0.5f}, {0.2f, -0.7f, -0.6f});
    BodyPose tuck;
    Legs(tuck, -75.0f, 95.0f, 10.0f);
    tuck.HipsLift = 0.25f;
    tuck.Trunk = {12.0f, 0.0f, 0.0f};
    tuck.Head = {-10.0f, 0.0f, 0.0f};
    Arms(tuck, {0.35f, 0.45f, 0.8f}, {0.25f, 0.6f, 0.75f});
    BodyPose reach;
    Legs(reach, -30.0f, 35.0f, -10.0f);
    reach.HipsLift = 0.05f;
    reach.Trunk = {8.0f, 0.0f, 0.0f};
    Arms(reach, {0.7f, 0.1f, 0.5f}, {0.6f, 0.3f, 0.6f});
    BodyPose land;
    Legs(land, -30.0f, 55.0f, -25.0f);
    land.HipsLift = -0.12f;
    land.Trunk = {18.0f, 0.0f, 0.0f};
    return {{0.0f, pushOff}, {0.2f, tuck}, {0.4f, reach}, {0.55f, land}, {0.75f, BodyPose{}}};
}

// Bent over with the hands on the knees, the back rising and falling with each breath.
std::vector<Key> BreatheKeys()
{
    auto bent = [](float a_breath)
    {
        BodyPose pose;
        Legs(pose, -18.0f, 28.0f, -10.0f);
        pose.HipsLift = -0.04f;
        pose.Hips = {14.0f, 0.0f, 0.0f};
        pose.Trunk = {26.0f - 4.0f * a_breath, 0.0f, 0.0f};
        pose.Head = {-28.0f, 0.0f, 0.0f};
        Arms(pose, {0.25f, -0.75f, 0.75f}, {0.05f, -0.9f, 0.35f});
        return pose;
    };
    return {{0.0f, BodyPose{}}, {0.25f, bent(0.0f)}, {0.55f, bent(1.0f)}, {0.8f, bent(0.0f)}, {1.0f, bent(0.5f)}};
}

// Both arms pulled up over the head, a lean to each side, and back.
std::vector<Key> StretchKeys()
{
    BodyPose up;
    Arms(up, {0.2f, 1.0f, 0.05f}, {-0.05f, 1.0f, 0.05f});
    up.Head = {-10.0f, 0.0f, 0.0f};
    up.HipsLift = 0.02f;
    BodyPose left = up;
    left.Trunk = {0.0f, 0.0f, 16.0f};
    BodyPose right = up;
    right.Trunk = {0.0f, 0.0f, -16.0f};
    BodyPose wide;
    Arms(wide, {1.0f, 0.2f, 0.1f}, {1.0f, 0.25f, 0.05f});
    wide.Trunk = {-6.0f, 0.0f, 0.0f};
    return {{0.0f, BodyPose{}}, {0.5f, up}, {1.0f, left}, {1.5f, up},
            {2.0f, right},      {2.5f, up}, {3.0f, wide}, {3.6f, BodyPose{}}};
}

void SetRotations(const BodyPose& a_pose, std::vector<Quat>& a_rotations)
{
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
    const Quat chest = Engine::Euler(a_pose.Hips) * Engine::Euler(a_pose.Trunk);
    auto arm =
        [&](BodyJoint a_upper, BodyJoint a_lower, const Vec3& a_rest, const Vec3& a_upperDir, const Vec3& a_foreDir)
    {
        // Directions are given in the upright chest's frame; the bow of the trunk carries them.
        const Quat upper = Engine::FromToRotation(a_rest, glm::normalize(a_upperDir));
        const Quat fore = Engine::FromToRotation(a_rest, glm::normalize(a_foreDir));
        a_rotations[static_cast<std::size_t>(Index(a_upper))] = glm::inverse(chest) * upper;
        a_rotations[static_cast<std::size_t>(Index(a_lower))] = glm::inverse(upper) * fore;
    };
    arm(BodyJoint::LeftUpperArm, BodyJoint::LeftLowerArm, {-1.0f, 0.0f, 0.0f}, a_pose.LeftUpperArm, a_pose.LeftForearm);
    arm(BodyJoint::RightUpperArm, BodyJoint::RightLowerArm, {1.0f, 0.0f, 0.0f}, a_pose.RightUpperArm,
        a_pose.RightForearm);
}

std::shared_ptr<Engine::AnimationClip> Bake(const std::string& a_name, const std::vector<Key>& a_keys, bool a_loop)
{
    const auto& skeleton = *HumanSkeleton();
    const int joints = skeleton.JointCount();
    const float length = a_keys.back().Time;
    const int frames = static_cast<int>(std::round(length * k_frameRate)) + 1;
    std::vector<std::string> names;
    for (int joint = 0; joint < joints; ++joint)
        names.push_back(skeleton.JointName(joint));
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    positions.reserve(static_cast<std::size_t>(frames * joints));
    rotations.reserve(positions.capacity());
    std::vector<Quat> from(static_cast<std::size_t>(joints)), to(from.size());
    for (int frame = 0; frame < frames; ++frame)
    {
        const float time = length * static_cast<float>(frame) / static_cast<float>(frames - 1);
        std::size_t next = 1;
        while (next + 1 < a_keys.size() && a_keys[next].Time < time)
            ++next;
        const Key& a = a_keys[next - 1];
        const Key& b = a_keys[next];
        const float t = Engine::SmoothStep(0.0f, 1.0f, (time - a.Time) / std::max(b.Time - a.Time, 1e-4f));
        SetRotations(a.Pose, from);
        SetRotations(b.Pose, to);
        const float lift = a.Pose.HipsLift + (b.Pose.HipsLift - a.Pose.HipsLift) * t;
        for (int joint = 0; joint < joints; ++joint)
        {
            Vec3 position = skeleton.RestPose()[static_cast<std::size_t>(joint)].Position;
            if (joint == Index(BodyJoint::Hips))
                position.y += lift;
            positions.push_back(position);
            rotations.push_back(
                Engine::Slerp(from[static_cast<std::size_t>(joint)], to[static_cast<std::size_t>(joint)], t));
        }
    }
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = length;
    clip->FrameRate = k_frameRate;
    clip->Looping = a_loop;
    clip->SetTracks(std::move(names), frames, std::move(positions), std::move(rotations));
    return clip;
}

std::shared_ptr<Engine::AnimationClip> Locomotion(const std::string& a_recipe, const std::string& a_name)
{
    for (const MotionRecipe& recipe : LocomotionRecipes())
        if (recipe.Name == a_recipe)
        {
            std::shared_ptr<Engine::AnimationClip> clip = MakeClip(recipe);
            clip->Name = a_name;
            clip->Looping = true;
            return clip;
        }
    return nullptr;
}

std::shared_ptr<Engine::AnimationClip> Looped(std::shared_ptr<Engine::AnimationClip> a_clip)
{
    if (a_clip)
        a_clip->Looping = true;
    return a_clip;
}
} // namespace

std::shared_ptr<Engine::AnimationClip> MakeCrowdClip(const std::string& a_name)
{
    if (a_name == "Idle")
        return Locomotion("Idle", a_name);
    if (a_name == "Run")
        return Locomotion("Walk", a_name);
    if (a_name == "Dance")
        return Looped(MakeEmoteClip("Dance"));
    if (a_name == "Jump")
        return Bake(a_name, JumpKeys(), false);
    if (a_name == "Breathe")
        return Bake(a_name, BreatheKeys(), false);
    if (a_name == "Stretch")
        return Bake(a_name, StretchKeys(), false);
    return nullptr;
}

std::shared_ptr<const Engine::AnimatorController> CrowdController()
{
    static const std::shared_ptr<const Engine::AnimatorController> controller = []
    {
        using Engine::AnimatorParameterType;
        auto made = std::make_shared<Engine::AnimatorController>();
        made->Parameters = {{"isRunning", AnimatorParameterType::Bool, false},
                            {"isIdle", AnimatorParameterType::Bool, true},
                            {"isDancing", AnimatorParameterType::Bool, false},
                            {"isJumping", AnimatorParameterType::Trigger, false},
                            {"isBreathing", AnimatorParameterType::Trigger, false}};
        for (const char* name : {"Idle", "Run", "Dance", "Jump", "Breathe"})
            made->States.push_back({name, MakeCrowdClip(name)});
        made->DefaultState = "Idle";
        // The triggers cut in from anywhere; the booleans choose between the three loops, and the
        // two one-shots hand over to them once played.
        made->Transitions = {
            {"", "Jump", {{"isJumping"}}, 0.1f},
            {"", "Breathe", {{"isBreathing"}}, 0.2f},
            {"Idle", "Run", {{"isRunning"}}, 0.25f},
            {"Dance", "Run", {{"isRunning"}}, 0.3f},
            {"Run", "Idle", {{"isIdle"}}, 0.3f},
            {"Dance", "Idle", {{"isIdle"}}, 0.3f},
            {"Idle", "Dance", {{"isDancing"}}, 0.3f},
            {"Run", "Dance", {{"isDancing"}}, 0.3f},
            {"Jump", "Run", {{"isRunning"}}, 0.15f, true, 0.9f},
            {"Jump", "Idle", {}, 0.2f, true, 0.95f},
            {"Breathe", "Run", {{"isRunning"}}, 0.25f, true, 0.9f},
            {"Breathe", "Idle", {}, 0.3f, true, 0.98f},
        };
        return made;
    }();
    return controller;
}

const std::vector<std::string>& GameplayEmoteNames()
{
    static const std::vector<std::string> names = {"Stretch", "Wave", "Cheer", "Dance", "Bow"};
    return names;
}

std::shared_ptr<const Engine::AnimatorController> GameplayEmoteController()
{
    static const std::shared_ptr<const Engine::AnimatorController> controller = []
    {
        auto made = std::make_shared<Engine::AnimatorController>(*EmoteController());
        made->States.push_back({"Stretch", MakeCrowdClip("Stretch")});
        made->Transitions.push_back({"Stretch", k_idleState, {}, 0.2f, true, 0.97f});
        return made;
    }();
    return controller;
}
} // namespace Content
