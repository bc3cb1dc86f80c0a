#pragma once

// Clips made from short tables of key poses of the whole body, eased from key to key: the moves of
// the passers-by and the emotes of the selection screen and the emote panel.

#include "engine/animation/animation_clip.h"
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <vector>

namespace Content
{
// The body at one moment. Arm segments point along directions in the chest's frame (x to the
// character's right, y up, z forward); the other joints turn by Euler angles in degrees relative
// to their parents: x bows forward (a thigh swings forward with a negative x, a shin folds back
// with a positive one), y turns right, z leans left.
struct BodyPose
{
    float HipsLift = 0.0f; // metres above the standing height
    Engine::Vec3 Hips{0.0f};
    Engine::Vec3 Trunk{0.0f}; // at the spine
    Engine::Vec3 Head{0.0f};
    Engine::Vec3 LeftThigh{0.0f}, LeftShin{0.0f}, LeftFoot{0.0f};
    Engine::Vec3 RightThigh{0.0f}, RightShin{0.0f}, RightFoot{0.0f};
    Engine::Vec3 LeftUpperArm{-0.28f, -1.0f, 0.04f};
    Engine::Vec3 LeftForearm{-0.16f, -1.0f, 0.18f};
    Engine::Vec3 RightUpperArm{0.28f, -1.0f, 0.04f};
    Engine::Vec3 RightForearm{0.16f, -1.0f, 0.18f};
};

struct KeyPose
{
    float Time; // seconds
    BodyPose Pose;
};

// Which chest the arm directions are read in.
enum class ArmFrame
{
    Trunk,   // the chest as the trunk bows and turns it: the arms go with the trunk
    Upright, // the chest standing straight: the arms keep their directions however the trunk bows
};

// The right arm's direction mirrored onto the left side.
Engine::Vec3 MirrorArm(const Engine::Vec3& a_direction);
// Sets the right arm and its mirror on the left.
void SetBothArms(BodyPose& a_pose, const Engine::Vec3& a_rightUpper, const Engine::Vec3& a_rightFore);

// A clip on the human skeleton at 30 frames a second, as long as the last key's time; the hips
// rise by the lift, every joint keeps its rest position.
std::shared_ptr<Engine::AnimationClip> BakeKeyPoses(const std::string& a_name, const std::vector<KeyPose>& a_keys,
                                                    bool a_looping, ArmFrame a_armFrame);
} // namespace Content
