#pragma once

// A contact sheet: a dozen evenly spaced frames of a clip side by side on one picture, seen from
// the runner's right, drawn with the real skinned mesh. Each frame stands in a slot of its own with
// the ground under it, so that bent-back knees and floating feet show at a glance.

#include "content/body/characters.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <string>

namespace Content
{
struct ContactSheetSettings
{
    int Frames = 12;
    int SlotWidth = 200; // pixels
    int Height = 320;    // pixels
    // Keep each frame where the clip puts it (true) or stand it in its slot with its horizontal
    // root motion taken out (false).
    bool KeepTravel = false;
    // Turn each frame about its root so that the runner faces right whichever way it is heading,
    // so that turns are seen from the side too. Ignored when KeepTravel is set.
    bool FaceSide = true;
};

// Draws off screen and writes a PNG. Returns an empty string, or one line that says why not.
std::string SaveContactSheet(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                             const Engine::MeshPtr& a_mesh, const std::string& a_path,
                             const ContactSheetSettings& a_settings = {});
} // namespace Content
