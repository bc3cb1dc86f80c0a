#pragma once

// The gait synthesiser: from a root path to a clip of the whole body. Footfalls are planned along
// the path from its speed (cadence, share of the cycle on the ground, step width); a planted foot
// stays put and rolls from heel to toe while a swinging one arcs to its next plant; legs are
// solved by two-bone IK under hips that bob and sway; the trunk leans into acceleration and turns
// against the pelvis, arms swing against the legs with elbows bent by speed, and the head stays
// level.

#include "content/motion/root_path.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <memory>
#include <string>
#include <vector>

namespace Content
{
struct GaitStyle
{
    bool Crouch = false;
    bool LeadRight = false;   // which foot steps first
    float BreathRate = 0.25f; // breaths a second while standing
    // Standing, the hips shift this far over the right foot (negative: the left) and back, once
    // over the clip, metres; the head glances the same way.
    float WeightShift = 0.0f;
    // For a path at one steady speed: step at the whole number of cycles over the clip nearest to
    // the gait's own cadence, so that the clip ends in the pose it began with and can loop.
    bool Loop = false;
};

// Each time a foot lands the clip calls this function with the foot (IntParameter 1 right, 2 left)
// and how long it will stay down (FloatParameter, seconds).
inline constexpr const char* k_footstepFunction = "VZFootstepEvent";
inline constexpr int k_rightFoot = 1;
inline constexpr int k_leftFoot = 2;

std::shared_ptr<Engine::AnimationClip> SynthesiseGait(std::string a_name, const std::vector<PathFrame>& a_path,
                                                      const GaitStyle& a_style, float a_frameRate = 30.0f);
} // namespace Content
