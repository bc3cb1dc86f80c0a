/*
 * Builds the idle and emote clips from hand-set key times and poses, and joins them into one
 * animator controller. Each key function returns a fresh table, and the recipe table pairs it with
 * a state name and a looping flag. Bake turns a recipe into a clip, both for single lookups by
 * name and for the controller. The emote tables start and end on the pose that opens the idle, so
 * the two meet without a jump.
 */
#include "content/motion/emotes.h"

#include "content/motion/key_poses.h"

namespace Content
{
namespace
{
using Engine::Vec3;
// The legs stand throughout; only the upper body moves.
BodyPose Idle(float a_breath = 0.0f)
{
    BodyPose pose;
    // The head tilts against the trunk: a breath of 1 gives 1.5 on the trunk and -1 on the head.
    // Zero leaves both at rest, the base for other poses.
    pose.Trunk = {1.5f * a_breath, 0.0f, 0.0f};
    pose.Head = {-1.0f * a_breath, 0.0f, 0.0f};
    return pose;
}

BodyPose BothArms(const Vec3& a_rightUpper, const Vec3& a_rightFore)
{
    BodyPose pose;
    SetBothArms(pose, a_rightUpper, a_rightFore);
    return pose;
}

// First and last keys are equal, so the loop closes without a jump.
std::vector<KeyPose> IdleKeys() { return {{0.0f, Idle(-1.0f)}, {1.5f, Idle(1.0f)}, {3.0f, Idle(-1.0f)}}; }

std::vector<KeyPose> WaveKeys()
{
    auto wave = [](float a_side)
    {
        BodyPose pose = Idle();
        pose.RightUpperArm = {0.85f, 0.75f, 0.15f};
        pose.RightForearm = {a_side, 1.0f, 0.15f};
        pose.Head = {-4.0f, 8.0f, -6.0f};
        pose.Trunk = {0.0f, 6.0f, -3.0f};
        return pose;
    };
    return {{0.0f, Idle(-1.0f)},   {0.4f, wave(0.1f)},  {0.65f, wave(-0.45f)}, {0.9f, wave(0.35f)},
            {1.15f, wave(-0.45f)}, {1.4f, wave(0.35f)}, {1.65f, wave(0.0f)},   {2.1f, Idle(-1.0f)}};
}

std::vector<KeyPose> CheerKeys()
{
    BodyPose up = BothArms({0.55f, 1.0f, 0.05f}, {0.35f, 1.0f, 0.12f});
    up.Head = {-12.0f, 0.0f, 0.0f};
    up.Trunk = {-4.0f, 0.0f, 0.0f};
    BodyPose pumped = BothArms({0.95f, 0.1f, 0.25f}, {0.2f, 1.0f, 0.2f});
    pumped.Head = {-6.0f, 0.0f, 0.0f};
    return {{0.0f, Idle(-1.0f)}, {0.35f, up}, {0.6f, pumped},     {0.85f, up},
            {1.1f, pumped},      {1.35f, up}, {1.9f, Idle(-1.0f)}};
}

std::vector<KeyPose> DanceKeys()
{
    auto step = [](float a_side)
    {
        BodyPose pose;
        const Vec3 high{0.55f, -0.25f, 0.6f}, highFore{0.05f, 0.8f, 0.6f};
        const Vec3 low{0.45f, -0.85f, 0.35f}, lowFore{0.0f, 0.1f, 1.0f};
        // A positive side raises the right arm and lowers the left; a negative one swaps them.
        // Trunk and head turn in opposite directions.
        pose.RightUpperArm = a_side > 0.0f ? high : low;
        pose.RightForearm = a_side > 0.0f ? highFore : lowFore;
        pose.LeftUpperArm = MirrorArm(a_side > 0.0f ? low : high);
        pose.LeftForearm = MirrorArm(a_side > 0.0f ? lowFore : highFore);
        pose.Trunk = {4.0f, 12.0f * a_side, -7.0f * a_side};
        pose.Head = {6.0f, -8.0f * a_side, 5.0f * a_side};
        return pose;
    };
    std::vector<KeyPose> keys{{0.0f, Idle(-1.0f)}};
    // Six beats 0.4 s apart, at 0.3, 0.7 and so on to 2.3 s, alternating sides from the positive
    // one.
    for (int beat = 0; beat < 6; ++beat)
        keys.push_back({0.3f + 0.4f * static_cast<float>(beat), step(beat % 2 == 0 ? 1.0f : -1.0f)});
    keys.push_back({2.8f, Idle(-1.0f)});
    return keys;
}

std::vector<KeyPose> BowKeys()
{
    BodyPose bow;
    bow.RightUpperArm = {0.3f, -1.0f, 0.45f};
    bow.RightForearm = {-0.85f, 0.05f, 0.55f};
    bow.LeftUpperArm = {-0.25f, -1.0f, -0.35f};
    bow.LeftForearm = {0.75f, 0.0f, -0.6f};
    bow.Trunk = {38.0f, 0.0f, 0.0f};
    bow.Head = {12.0f, 0.0f, 0.0f};
    // Only the right arm is set here, so it moves into place before the trunk bends and leaves it
    // last.
    BodyPose ready = Idle();
    ready.RightUpperArm = bow.RightUpperArm;
    ready.RightForearm = bow.RightForearm;
    // The same bow at 0.9 and 1.4 s holds the pose for half a second.
    return {{0.0f, Idle(-1.0f)}, {0.35f, ready}, {0.9f, bow}, {1.4f, bow}, {1.95f, ready}, {2.3f, Idle(-1.0f)}};
}

struct EmoteRecipe
{
    const char* Name;
    std::vector<KeyPose> (*Keys)();
    bool Looping;
};

const EmoteRecipe k_recipes[] = {
    {k_idleState, IdleKeys, true}, {"Wave", WaveKeys, false}, {"Cheer", CheerKeys, false},
    {"Dance", DanceKeys, false},   {"Bow", BowKeys, false},
};

std::shared_ptr<Engine::AnimationClip> Bake(const EmoteRecipe& a_recipe)
{
    // The arms go with the trunk, so that a bow carries them down with it.
    return BakeKeyPoses(a_recipe.Name, a_recipe.Keys(), a_recipe.Looping, ArmFrame::Trunk);
}
} // namespace

const std::vector<std::string>& EmoteNames()
{
    // Kept apart from the recipe table, without the idle: a new emote needs an entry in both,
    // spelt alike, as lookup compares the whole name.
    static const std::vector<std::string> names = {"Wave", "Cheer", "Dance", "Bow"};
    return names;
}

std::shared_ptr<Engine::AnimationClip> MakeEmoteClip(const std::string& a_name)
{
    // Bakes a new clip on each call, separate from the controller's own.
    for (const EmoteRecipe& recipe : k_recipes)
        if (a_name == recipe.Name)
            return Bake(recipe);
    return nullptr;
}

std::shared_ptr<const Engine::AnimatorController> EmoteController()
{
    // Built on the first call, then shared by every caller.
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
