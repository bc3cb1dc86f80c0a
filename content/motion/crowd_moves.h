#pragma once

// The moves of the passers-by and of the in-game emote models, made from short tables of key poses
// of the whole body (legs included), eased from key to key.
//
// The crowd's controller plays "Idle", "Run" (a walk at the crowd's pace), "Dance", "Jump" (a tuck
// for crossing a gap) and "Breathe" (bent over, hands on the knees), driven by the booleans
// "isRunning", "isIdle" and "isDancing" and the triggers "isJumping" and "isBreathing".

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"

#include <memory>
#include <string>
#include <vector>

namespace Content
{
std::shared_ptr<const Engine::AnimatorController> CrowdController();

// The emote models' controller: the selection screen's emotes and idle, and a stretch.
std::shared_ptr<const Engine::AnimatorController> GameplayEmoteController();
// Its five emote states, in the order of the emote panel's buttons.
const std::vector<std::string>& GameplayEmoteNames();

// A clip of the crowd's or the emote models' by state name; none for an unknown one.
std::shared_ptr<Engine::AnimationClip> MakeCrowdClip(const std::string& a_name);
} // namespace Content
