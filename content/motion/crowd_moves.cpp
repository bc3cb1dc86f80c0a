/*
 * Builds the clips of a crowd and of in-game emotes, and the two controllers that play them.
 * MakeCrowdClip is the meeting point: it maps a state name to a table of key poses, a locomotion
 * recipe or an emote, and both controllers fill their states through it. Each controller is built
 * on the first request and then shared as const, so every model that uses it reads the same states
 * and transitions.
 */
#include "content/motion/crowd_moves.h"

#include "content/motion/emotes.h"
#include "content/motion/key_poses.h"
#include "content/motion/locomotion_set.h"

namespace Content
{
namespace
{
using Engine::Vec3;

// Sets both legs alike, pitch only, and overwrites whatever turn they had. The other parts of the
// pose are left as they were.
void Legs(BodyPose& a_pose, float a_thigh, float a_shin, float a_foot)
{
    a_pose.LeftThigh = a_pose.RightThigh = {a_thigh, 0.0f, 0.0f};
    a_pose.LeftShin = a_pose.RightShin = {a_shin, 0.0f, 0.0f};
    a_pose.LeftFoot = a_pose.RightFoot = {a_foot, 0.0f, 0.0f};
}

// A crouch to push off, the knees tucked over the gap, and the legs reaching for the landing.
std::vector<KeyPose> JumpKeys()
{
    BodyPose pushOff;
    Legs(pushOff, -35.0f, 60.0f, -25.0f);
    pushOff.HipsLift = -0.15f;
    pushOff.Trunk = {20.0f, 0.0f, 0.0f};
    SetBothArms(pushOff, {0.3f, -0.8f, -0.5f}, {0.2f, -0.7f, -0.6f});
    BodyPose tuck;
    Legs(tuck, -75.0f, 95.0f, 10.0f);
    tuck.HipsLift = 0.25f;
    tuck.Trunk = {12.0f, 0.0f, 0.0f};
    tuck.Head = {-10.0f, 0.0f, 0.0f};
    SetBothArms(tuck, {0.35f, 0.45f, 0.8f}, {0.25f, 0.6f, 0.75f});
    BodyPose reach;
    Legs(reach, -30.0f, 35.0f, -10.0f);
    reach.HipsLift = 0.05f;
    reach.Trunk = {8.0f, 0.0f, 0.0f};
    SetBothArms(reach, {0.7f, 0.1f, 0.5f}, {0.6f, 0.3f, 0.6f});
    BodyPose land;
    Legs(land, -30.0f, 55.0f, -25.0f);
    land.HipsLift = -0.12f;
    land.Trunk = {18.0f, 0.0f, 0.0f};
    // The jump opens in the crouch, not standing, so the blend into the state has to carry the
    // body down. It ends in the default pose at 0.75.
    return {{0.0f, pushOff}, {0.2f, tuck}, {0.4f, reach}, {0.55f, land}, {0.75f, BodyPose{}}};
}

// Bent over with the hands on the knees, the back rising and falling with each breath.
std::vector<KeyPose> BreatheKeys()
{
    auto bent = [](float a_breath)
    {
        BodyPose pose;
        Legs(pose, -18.0f, 28.0f, -10.0f);
        pose.HipsLift = -0.04f;
        pose.Hips = {14.0f, 0.0f, 0.0f};
        // A breath raises the trunk by up to 4 degrees: 26 at a_breath 0, 24 at 0.5 and 22 at 1.
        pose.Trunk = {26.0f - 4.0f * a_breath, 0.0f, 0.0f};
        pose.Head = {-28.0f, 0.0f, 0.0f};
        SetBothArms(pose, {0.25f, -0.75f, 0.75f}, {0.05f, -0.9f, 0.35f});
        return pose;
    };
    // The last key is still bent over, so the clip does not straighten the body itself. That is
    // left to the blend into the state that follows.
    return {{0.0f, BodyPose{}}, {0.25f, bent(0.0f)}, {0.55f, bent(1.0f)}, {0.8f, bent(0.0f)}, {1.0f, bent(0.5f)}};
}

// Both arms pulled up over the head, a lean to each side, and back.
std::vector<KeyPose> StretchKeys()
{
    BodyPose up;
    SetBothArms(up, {0.2f, 1.0f, 0.05f}, {-0.05f, 1.0f, 0.05f});
    up.Head = {-10.0f, 0.0f, 0.0f};
    up.HipsLift = 0.02f;
    // The two leans are copied from up after its arms, head and lift are set, so a change to up
    // made below this point would not reach them.
    BodyPose left = up;
    left.Trunk = {0.0f, 0.0f, 16.0f};
    BodyPose right = up;
    right.Trunk = {0.0f, 0.0f, -16.0f};
    BodyPose wide;
    SetBothArms(wide, {1.0f, 0.2f, 0.1f}, {1.0f, 0.25f, 0.05f});
    wide.Trunk = {-6.0f, 0.0f, 0.0f};
    // The pose up returns between the leans, so the body passes through upright on its way from
    // one side to the other. The default pose at both ends lets the clip join a standing one.
    return {{0.0f, BodyPose{}}, {0.5f, up}, {1.0f, left}, {1.5f, up},
            {2.0f, right},      {2.5f, up}, {3.0f, wide}, {3.6f, BodyPose{}}};
}

// The arms keep their directions to the ground however far the trunk bows.
std::shared_ptr<Engine::AnimationClip> Bake(const std::string& a_name, const std::vector<KeyPose>& a_keys,
                                            bool a_looping)
{
    return BakeKeyPoses(a_name, a_keys, a_looping, ArmFrame::Upright);
}

// Makes the clip of the recipe whose name matches exactly, then renames it and sets it to loop.
// Gives null when no recipe has that name.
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

// Passes null through, so a missing emote reaches the caller as null and is not dereferenced here.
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
    // The state name and the recipe differ on purpose: "Run" is made from the "Walk" recipe and
    // then carries the state's name.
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

// The function-local static is initialised once, even when several threads make the first call
// together.
std::shared_ptr<const Engine::AnimatorController> CrowdController()
{
    static const std::shared_ptr<const Engine::AnimatorController> controller = []
    {
        using Engine::AnimatorParameterType;
        auto made = std::make_shared<Engine::AnimatorController>();
        // isIdle starts true and agrees with DefaultState. The names must match what callers set
        // and the conditions in the transitions below.
        made->Parameters = {{"isRunning", AnimatorParameterType::Bool, false},
                            {"isIdle", AnimatorParameterType::Bool, true},
                            {"isDancing", AnimatorParameterType::Bool, false},
                            {"isJumping", AnimatorParameterType::Trigger, false},
                            {"isBreathing", AnimatorParameterType::Trigger, false}};
        for (const char* name : {"Idle", "Run", "Dance", "Jump", "Breathe"})
            made->States.push_back({name, MakeCrowdClip(name)});
        // Jump and Breathe each have two ways out: to Run slightly earlier if isRunning is set,
        // and to Idle without a condition, so neither can hold the body for good. There is no
        // direct way back to Dance: a dancer who jumps goes through Idle, and isDancing leads on
        // from there.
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

// The order is the order of the panel's buttons, so moving a name changes which emote a button
// plays. The names must be states of GameplayEmoteController.
const std::vector<std::string>& GameplayEmoteNames()
{
    static const std::vector<std::string> names = {"Stretch", "Wave", "Cheer", "Dance", "Bow"};
    return names;
}

std::shared_ptr<const Engine::AnimatorController> GameplayEmoteController()
{
    static const std::shared_ptr<const Engine::AnimatorController> controller = []
    {
        // A copy, so that adding a state and a transition leaves the controller EmoteController
        // shares unchanged.
        auto made = std::make_shared<Engine::AnimatorController>(*EmoteController());
        made->States.push_back({"Stretch", MakeCrowdClip("Stretch")});
        // Returns to the idle state without a condition, close to the end of the clip. At 0.97 of
        // its 3.6 s that is about 3.5 s in, when the body is nearly back in the default pose.
        made->Transitions.push_back({"Stretch", k_idleState, {}, 0.2f, true, 0.97f});
        return made;
    }();
    return controller;
}
} // namespace Content
