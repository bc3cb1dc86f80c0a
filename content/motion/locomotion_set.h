#pragma once

// Every locomotion clip the synthesiser makes for the motion database, by name.

#include "content/motion/gait.h"

#include <memory>
#include <string>
#include <vector>

namespace KivEditor
{
class KivAnimationClipComposite;
}

namespace Content
{
// Top speeds of the locomotion modes, m/s.
inline constexpr float k_walkModeSpeed = 2.5f;
inline constexpr float k_runModeSpeed = 5.0f;
inline constexpr float k_sprintModeSpeed = 10.0f;
inline constexpr float k_crouchModeSpeed = 3.0f;
inline constexpr float k_strafeModeSpeed = 4.5f;

enum class MotionKind
{
    Steady,
    Arc,
    Start,
    Stop,
    Cut,
    Pace,
    Strafe,
    Crouch,
    TurnOnSpot,
    Idle,
};

struct MotionRecipe
{
    std::string Name;
    MotionKind Kind = MotionKind::Steady;
    std::vector<StickKey> Sticks;
    PathSettings Path;
    GaitStyle Style;
    float Duration = 3.0f;    // seconds
    float SteadySpeed = 0.0f; // m/s the root keeps throughout, for clips that hold one speed
};

std::vector<MotionRecipe> LocomotionRecipes();
std::shared_ptr<Engine::AnimationClip> MakeClip(const MotionRecipe& a_recipe);

// A turn on the spot (a_angle degrees, negative to the left) starts the turn event of its angle
// and side, "Turn90_Left" to "Turn180_Right": the one contact is where the runner stands as the
// turn ends, facing the way it ends.
void AddTurnEvent(KivEditor::KivAnimationClipComposite& a_composite, const Engine::AnimationClip& a_clip,
                  float a_angle);
} // namespace Content
