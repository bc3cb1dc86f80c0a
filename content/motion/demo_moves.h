#pragma once

// The animator demonstration's own moves, as short tables of key poses of the whole body: a slide
// along the ground and a running jump. Each begins and ends standing, as the locomotion does.

#include "engine/animation/animation_clip.h"

#include <memory>

namespace Content
{
// 1.5 s: drops low onto one leg with the other out ahead, slides 3.2 m and stands up again.
std::shared_ptr<Engine::AnimationClip> MakeSlideClip();
// 1.1 s: crouches, springs 0.45 m up with the legs tucked and lands 2.5 m ahead at 0.8 s.
std::shared_ptr<Engine::AnimationClip> MakeJumpClip();

inline constexpr float k_jumpLandingTime = 0.8f;  // seconds into the jump clip
inline constexpr float k_slideSettledTime = 1.1f; // seconds into the slide clip, when it stops moving
} // namespace Content
