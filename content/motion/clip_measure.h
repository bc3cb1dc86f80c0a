#pragma once

// Reading a clip back as a body in the world, frame by frame, and the figures measured on it.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <vector>

namespace Content
{
// Model-space joints of stored frame a_frame: tracks where the clip has them, the rest pose
// elsewhere. Top joints' tracks are in the clip's space, so the result is too.
void FramePose(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton, int a_frame,
               std::vector<Engine::JointTransform>& a_model);

// Where a_joint is in every stored frame, metres in the clip's space.
std::vector<Engine::Vec3> JointPath(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                                    int a_joint);

// The median horizontal speed, m/s, of a joint over the frames in which it is within 2 cm of its
// lowest height (the 5th percentile of its heights over the clip). 0 for fewer than two frames.
float ToeSlip(const std::vector<Engine::Vec3>& a_path, float a_frameInterval);

// The larger of the two toes' slip.
float ToeSlip(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton);

// Horizontal speed of the root track between two times, m/s (the whole clip by default).
float RootSpeed(const Engine::AnimationClip& a_clip, float a_from = 0.0f, float a_to = -1.0f);
} // namespace Content
