#pragma once

// The poses a character strikes on the selection screen: a breathing idle and four emotes, each a
// short table of key poses of the upper body (the legs stand), eased from key to key, beginning
// and ending in the idle's pose.

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"

#include <memory>
#include <string>
#include <vector>

namespace Content
{
inline constexpr const char* k_idleState = "Idle";

// The emotes' state names, in the order of their buttons.
const std::vector<std::string>& EmoteNames();

// Idle (looping, the default state) and every emote, each going back to Idle when it ends.
std::shared_ptr<const Engine::AnimatorController> EmoteController();

// One clip by state name; none for an unknown name.
std::shared_ptr<Engine::AnimationClip> MakeEmoteClip(const std::string& a_name);
} // namespace Content
