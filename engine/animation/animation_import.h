#pragma once

// Reading a skeleton and its clips from model and motion files (BVH, glTF and what else the
// reader takes). Files are converted on the way in: to metres and to our axes (left-handed,
// x right, y up, z forward), so nothing above this thinks about where a clip came from.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
struct AnimationImportSettings
{
    // Metres per file unit; 0 takes the format's own: centimetres for BVH, metres for glTF.
    float UnitScale = 0.0f;
    // Frames a second of the stored tracks; 0 keeps a file's own rate, or 30 where it has none.
    float FrameRate = 0.0f;
    bool Looping = false;
    // What leaves the pose as root motion. Files without a root joint above the hips get their
    // root from the hips: on the ground beneath them, facing where the legs face.
    RootMotionFlags RootMotion;
};

struct AnimationImport
{
    // Empty on success; otherwise the file's name and the reason, and nothing else is set.
    std::string Error;
    std::shared_ptr<Engine::Skeleton> Skeleton;
    std::vector<std::shared_ptr<AnimationClip>> Clips;

    bool Ok() const { return Error.empty(); }
};

AnimationImport ImportAnimation(const std::string& a_path, const AnimationImportSettings& a_settings = {});
} // namespace Engine
