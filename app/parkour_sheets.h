#pragma once

// Contact sheets of the parkour moves as they play in Playground: for each lane head-on, standing
// and running, the jump key before the obstacle and the frames from there until the runner is
// back in locomotion on the ground, drawn from the side with the obstacle.

#include <filesystem>
#include <string>
#include <vector>

namespace App
{
// Writes one picture a lane and start into a_folder, named after the move and the obstacle's
// height ("VaultLow_Running_0.5m.png"), and returns their paths. Throws Error when a run or a
// picture fails.
std::vector<std::filesystem::path> SaveParkourSheets(const std::filesystem::path& a_folder);
} // namespace App
