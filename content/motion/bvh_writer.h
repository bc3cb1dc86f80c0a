#pragma once

// Clips as BVH files, the form the bake reads: centimetres, right-handed with y up (x mirrored),
// one frame per stored frame. A joint named k_bvhRootJoint stands above the skeleton's top joint and
// carries the clip's root path, so that a reader takes the root from it exactly as the clip has it.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <filesystem>
#include <string>

namespace Content
{
inline constexpr const char* k_bvhRootJoint = "Root";

// Returns an empty string, or one line that says why the file could not be written.
std::string WriteBvh(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                     const std::filesystem::path& a_file);

// The skeleton alone, standing at rest for two frames: the model a bake plays its clips on.
std::string WriteBvhModel(const Engine::Skeleton& a_skeleton, const std::filesystem::path& a_file);
} // namespace Content
