#pragma once

// Contact sheets of the parkour moves as they play in Playground: for each lane head-on, standing
// and running, the jump key before the obstacle and the frames from there until the runner is
// back in locomotion on the ground, drawn from the side with the obstacle.

#include "content/motion/contact_sheet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Engine
{
class Object;
}

namespace App
{
// How deep the runner's knees, ankles and toes reach into a_box, metres to its nearest face; zero
// when all are outside. a_runner holds the animated body among its children.
float LegDepthInBox(const Engine::Object& a_runner, const Content::SheetBox& a_box);

// A move as it played, with what the sheet shows in figures (metres).
struct ParkourSheet
{
    std::filesystem::path Path;
    float Height = 0.0f; // of the obstacle
    // The deepest a knee, ankle or toe went into the obstacle, the closest a hand came to its top,
    // and the closest a hand came to a thigh (the bones' centre lines).
    float LegDepth = 0.0f;
    float HandToTop = 0.0f;
    float HandToThigh = 0.0f;
};

// Writes one picture a lane and start into a_folder, named after the move and the obstacle's
// height ("VaultLow_Running_0.5m.png"). Throws Error when a run or a picture fails.
std::vector<ParkourSheet> SaveParkourSheets(const std::filesystem::path& a_folder);
} // namespace App
