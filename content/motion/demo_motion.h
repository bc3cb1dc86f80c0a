#pragma once

// The motion of the animator demonstration, as the authoring modules its character's constructor
// bakes when the scene starts: a share of the synthesised locomotion (walking, running and
// sprinting with their starts, stops and cuts, strafing, and standing idle), the slide and the
// jump of demo_moves.h, the dance of the emotes and the turns on the spot ("Turn90_Left", ...,
// "Turn180_Right") as events, and two blend spaces of the upper body. Tags: "Crouch" and "Strafe"; favour tags "Walk",
// "Run" and "Sprint".

#include "motion/bake/pre_process_data.h"
#include "motion/database/anim_data.h"

#include <memory>
#include <vector>

namespace Content
{
inline constexpr const char* k_demoSlideEvent = "Slide";
inline constexpr const char* k_demoJumpEvent = "Jump";
inline constexpr const char* k_demoDanceEvent = "Dance";
// The demo's blend spaces, in id order: 1 is the one the L key loops.
inline constexpr const char* k_demoWaveBlendSpace = "Wave";
inline constexpr const char* k_demoGrooveBlendSpace = "Groove";

struct DemoMotionModules
{
    KivEditor::ModelRef Model; // the runners' skeleton, which the bake samples
    std::shared_ptr<KivEditor::MotionMatchConfigModule> Config;
    std::shared_ptr<KivEditor::TagNamingModule> Tags;
    std::shared_ptr<KivEditor::EventNamingModule> Events;
    std::vector<std::shared_ptr<KivEditor::AnimationModule>> Animation; // locomotion, then moves
};

// Made once and shared.
const DemoMotionModules& DemoMotion();

// Event ids of the demo's database, by the order of the event names.
int DemoEventId(const char* a_eventName);

// Gives a database baked from the demo's modules its calibration sets "General" (the first),
// "Sprint" and "Strafe", in place of the one a bake makes.
void CalibrateDemoMotion(Kiv::KivAnimData& a_data);
} // namespace Content
