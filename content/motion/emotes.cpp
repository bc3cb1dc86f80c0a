#include "content/motion/emotes.h"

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

// The upper body at one moment. Arm segments point along directions in the chest's frame (x to
// the character's right, y up, z forward); the trunk and head turn by Euler angles in degrees.
struct UpperBody
{
    Vec3 LeftUpperArm{-0.28f, -1.0f, 0.04f};
    Vec3 LeftForearm{-0.16f, -1.0f, 0.18f};
    Vec3 RightUpperArm{0.28f, -1.0f, 0.04f};
    Vec3 RightForearm{0.16f, -1.0f, 0.18f};
    Vec3 Trunk{0.0f}; // at the spine: x bows forward, y turns right, z leans left
    Vec3 Head{0.0f};
};

struct Key
{
    float Time; // seconds
    UpperBody Pose;
};

UpperBody Idle(float a_breath = 0.0f)
{
    UpperBody pose;
    pose.Trunk = {1.5f * a_breath, 0.0f, 0.0f};
    pose.Head = {-1.0f * a_breath, 0.0f, 0.0f};
    return pose;
}

// The right arm's mirror on the left.
Vec3 Mirror(const Vec3& a_direction) { return {-a_direction.x, a_direction.y, a_direction.z}; }

UpperBody BothArms(const Vec3& a_rightUpper, const Vec3& a_rightFore)
{
    UpperBody pose;
    pose.RightUpperArm = a_rightUpper;
    pose.RightForearm = a_rightFore;
    pose.LeftUpperArm = Mirror(a_rightUpper);
    pose.LeftForearm = Mirror(a_rightFore);
    return pose;
}

std::vector<Key> IdleKeys() { return {{0.0f, Idle(-1.0f)}, {1.5f, Idle(1.0f)}, {3.0f, Idle(-1.0f)}}; }

std::vector<Key> WaveKeys()
{
    auto wave = [](float a_side)
    {
        UpperBody pose = Idle();
        pose.RightUpperArm = {0.85f, 0.75f, 0.15f};
        pose.RightForearm = {a_side, 1.0f, 0.15f};
        pose.Head = {-4.0f, 8.0f, -6.0f};
        pose.Trunk = {0.0f, 6.0f, -3.0f};
        return pose;
    };
    return {{0.0f, Idle(-1.0f)},   {0.4f, wave(0.1f)},  {0.65f, wave(-0.45f)}, {0.9f, wave(0.35f)},
            {1.15f, wave(-0.45f)}, {1.4f, wave(0.35f)}, {1.65f, wave(0.0f)},   {2.1f, Idle(-1.0f)}};
}

std::vector<Key> CheerKeys()
{
    UpperBody up = BothArms({0.55f, 1.0f, 0.05f}, {0.35f, 1.0f, 0.12f});
    up.Head = {-12.0f, 0.0f, 0.0f};
    up.Trunk = {-4.0f, 0.0f, 0.0f};
    UpperBody pumped = BothArms({0.95f, 0.1f, 0.25f}, {0.2f, 1.0f, 0.2f});
    pumped.Head = {-6.0f, 0.0f, 0.0f};
    return {{0.0f, Idle(-1.0f)}, {0.35f, up}, {0.6f, pumped},     {0.85f, up},
            {1.1f, pumped},      {1.35f, up}, {1.9f, Idle(-1.0f)}};
}

std::vector<Key> DanceKeys()
{
    auto step = [](float a_side)
    {
        UpperBody pose;
        const Vec3 high{0.55f, -0.25f, 0.6f}, highFore{0.05f, 0.8f, 0.6f};
        const Vec3 low{0.45f, -0.85f, 0.35f}, lowFore{0.0f, 0.1f, 1.0f};
        pose.RightUpperArm = a_side > 0.0f ? high : low;
        pose.RightForearm = a_side > 0.0f ? highFore : lowFore;
        pose.LeftUpperArm = Mirror(a_side > 0.0f ? low : high);
        pose.LeftForearm = Mirror(a_side > 0.0f ? lowFore : highFore);
        pose.Trunk = {4.0f, 12.0f * a_side, -7.0f * a_side};
        pose.Head = {6.0f, -8.0f * a_side, 5.0f * a_side};
        return pose;
    };
    std::vector<Key> keys{{0.0f, Idle(-1.0f)}};
    for (int beat = 0; beat < 6; ++beat)
        keys.push_back({0.3f + 0.4f * static_cast<float>(beat), step(beat % 2 == 0 ? 1.0f : -1.0f)});
    keys.push_back({2.8f, Idle(-1.0f)});
    return keys;
}

std::vector<Key> BowKeys()
{
    UpperBody bow;
    bow.RightUpperArm = {0.3f, -1.0f, 0.45f};
    bow.RightForearm = {-0.85f, 0.05f, 0.55f};
    bow.LeftUpperArm = {-0.25f, -1.0f, -0.35f};
    bow.LeftForearm = {0.75f, 0.0f, -0.6f};
    bow.Trunk = {38.0f, 0.0f, 0.0f};
    bow.Head = {12.0f, 0.0f, 0.0f};
    UpperBody ready = Idle();
    ready.RightUpperArm = bow.RightUpperArm;
    ready.RightForearm = bow.RightForearm;
    return {{0.0f, Idle(-1.0f)}, {0.35f, ready}, {0.9f, bow}, {1.4f, bow}, {1.95f, ready}, {2.3f, Idle(-1.0f)}};
}

struct EmoteRecipe
{
    const char* Name;
    std::vector<Key> (*Keys)();
    bool Looping;
};

const EmoteRecipe k_recipes[] = {
    {k_idleState, IdleKeys, true}, {"Wave", WaveKeys, false}, {"Cheer", CheerKeys, false},
    {"Dance", DanceKeys, false},   {"Bow", BowKeys, false},
};

// Each joint's rotation relative to its parent for a pose. The arm's segments point along their
// directions in the chest's frame; the upper arm turns from its rest direction by the shortest
// arc, and the forearm's turn is taken relative to it.
void LocalRotations(const UpperBody& a_pose, std::vector<Quat>& a_rotations)
{
    std::fill(a_rotations.begin(), a_rotations.end(), Engine::QuatIdentity());
    a_rotations[Index(BodyJoint::Spine)] = Engine::Euler(a_pose.Trunk);
    a_rotations[Index(BodyJoint::Head)] = Engine::Euler(a_pose.Head);
    auto arm =
        [&](BodyJoint a_upper, BodyJoint a_lower, const Vec3& a_rest, const Vec3& a_upperDir, const Vec3& a_foreDir)
    {
        const Quat upper = Engine::FromToRotation(a_rest, glm::normalize(a_upperDir));
        const Quat fore = Engine::FromToRotation(a_rest, glm::normalize(a_foreDir));
        a_rotations[Index(a_upper)] = upper;
        a_rotations[Index(a_lower)] = glm::inverse(upper) * fore;
    };
    arm(BodyJoint::LeftUpperArm, BodyJoint::LeftLowerArm, {-1.0f, 0.0f, 0.0f}, a_pose.LeftUpperArm, a_pose.LeftForearm);
    arm(BodyJoint::RightUpperArm, BodyJoint::RightLowerArm, {1.0f, 0.0f, 0.0f}, a_pose.RightUpperArm,
        a_pose.RightForearm);
}

std::shared_ptr<Engine::AnimationClip> Bake(const EmoteRecipe& a_recipe)
{
    const std::vector<Key> keys = a_recipe.Keys();
    const auto& skeleton = *HumanSkeleton();
    const int joints = skeleton.JointCount();
    const float length = keys.back().Time;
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
        while (next + 1 < keys.size() && keys[next].Time < time)
            ++next;
        const Key& a = keys[next - 1];
        const Key& b = keys[next];
        const float t = Engine::SmoothStep(0.0f, 1.0f, (time - a.Time) / std::max(b.Time - a.Time, 1e-4f));
        LocalRotations(a.Pose, from);
        LocalRotations(b.Pose, to);
        for (int joint = 0; joint < joints; ++joint)
        {
            positions.push_back(skeleton.RestPose()[static_cast<std::size_t>(joint)].Position);
            rotations.push_back(
                Engine::Slerp(from[static_cast<std::size_t>(joint)], to[static_cast<std::size_t>(joint)], t));
        }
    }
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_recipe.Name;
    clip->Length = length;
    clip->FrameRate = k_frameRate;
    clip->Looping = a_recipe.Looping;
    clip->SetTracks(std::move(names), frames, std::move(positions), std::move(rotations));
    return clip;
}
} // namespace

const std::vector<std::string>& EmoteNames()
{
    static const std::vector<std::string> names = {"Wave", "Cheer", "Dance", "Bow"};
    return names;
}

std::shared_ptr<Engine::AnimationClip> MakeEmoteClip(const std::string& a_name)
{
    for (const EmoteRecipe& recipe : k_recipes)
        if (a_name == recipe.Name)
            return Bake(recipe);
    return nullptr;
}

std::shared_ptr<const Engine::AnimatorController> EmoteController()
{
    static const std::shared_ptr<const Engine::AnimatorController> controller = []
    {
        auto made = std::make_shared<Engine::AnimatorController>();
        made->DefaultState = k_idleState;
        for (const EmoteRecipe& recipe : k_recipes)
        {
            made->States.push_back({recipe.Name, Bake(recipe)});
            if (!recipe.Looping)
                made->Transitions.push_back({recipe.Name, k_idleState, {}, 0.2f, true, 0.97f});
        }
        return made;
    }();
    return controller;
}
} // namespace Content
