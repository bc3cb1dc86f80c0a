#pragma once

// A contact sheet: a dozen evenly spaced frames of a clip side by side on one picture, seen from
// the runner's right, drawn with the real skinned mesh. Each frame stands in a slot of its own with
// the ground under it, so that bent-back knees and floating feet show at a glance.

#include "content/body/characters.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <string>
#include <vector>

namespace Content
{
struct ContactSheetSettings
{
    int Frames = 12;
    int SlotWidth = 200;     // pixels
    int Height = 320;        // pixels
    float ViewHeight = 2.3f; // metres shown top to bottom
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

// A frame of a move as it played in the world: one matrix per joint, from model space at rest to
// the world as posed, and the root (the capsule's foot) the slot follows.
struct WorldFrame
{
    std::vector<Engine::Mat4> Skin;
    Engine::Vec3 Root{0.0f};
};

// A box of the scene drawn in every slot, metres and degrees about the vertical.
struct SheetBox
{
    Engine::Vec3 Centre{0.0f};
    Engine::Vec3 Size{1.0f};
    float Yaw = 0.0f;
};

// Draws a_settings.Frames evenly spaced frames of a_frames side by side, each seen from the right
// of the world's +z and centred on its root, with the boxes and the ground where they stand, so
// that hands on a ledge and legs through it show. Returns an empty string, or one line that says
// why not.
std::string SaveWorldSheet(const std::vector<WorldFrame>& a_frames, const std::vector<SheetBox>& a_boxes,
                           const Engine::MeshPtr& a_mesh, const std::string& a_path,
                           const ContactSheetSettings& a_settings = {});
} // namespace Content
