#pragma once

// Jumps, landings and the fall as short tables of key poses: where the root stands, how low the
// hips ride and how far the trunk leans, where each ankle is and how its foot is pitched, and how
// the arms hang. Between keys every figure eases; the legs are solved by the same two-bone IK as
// the gait, and a move begins and ends in a standing or running pose that the locomotion has too.

#include "engine/animation/animation_clip.h"
#include "engine/core/math.h"
#include "motion/bake/tag_tracks.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Content
{
inline constexpr const char* k_jumpEvent = "Jump";
inline constexpr const char* k_landEvent = "Land";
inline constexpr const char* k_landHeavyEvent = "LandHeavy";
inline constexpr const char* k_landRollEvent = "LandRoll";
inline constexpr const char* k_fallingBlendSpace = "Falling";

// One key: every figure at Time, seconds.
struct MoveKey
{
    float Time = 0.0f;
    float Forward = 0.0f;           // metres the root has travelled along +z
    float Rise = 0.0f;              // metres the root has climbed (onto what a move mantles)
    float Drop = 0.0f;              // metres the hips ride below standing
    float Lean = 0.0f;              // degrees the trunk pitches forward; past 90 the body turns over
    Engine::Vec2 Left{0.0f, 0.0f};  // left ankle: metres forward of the root, height above standing
    Engine::Vec2 Right{0.0f, 0.0f}; // right ankle
    float LeftPitch = 0.0f;         // degrees of toe up; negative: heel up
    float RightPitch = 0.0f;
    float Tuck = 0.0f;       // 0: the ankles are placed on the ground's frame, 1: on the hips'
    float ArmForward = 0.0f; // degrees the arms swing forward of hanging
    float ArmSpread = 10.0f; // degrees out from the body
    float Elbow = 20.0f;     // degrees of bend
};

struct MoveClip
{
    std::shared_ptr<Engine::AnimationClip> Clip;
    KivEditor::EventMarker Marker;                              // the event the clip serves
    std::vector<std::pair<std::string, Engine::Vec2>> UserTags; // user tag by name over (start, end) seconds
    bool BigJump = false;
    std::optional<Engine::Vec2> FallPosition; // a clip of the "Falling" blend space, at this position
};

std::shared_ptr<Engine::AnimationClip> MakeMoveClip(const std::string& a_name, const std::vector<MoveKey>& a_keys,
                                                    bool a_looping = false, float a_frameRate = 30.0f);

// The jump and the big jump, the three landings and the clips of the fall.
std::vector<MoveClip> MoveClips();
} // namespace Content
