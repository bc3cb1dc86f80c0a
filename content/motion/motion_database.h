#pragma once

// The game's motion database at run time: the baked file read from the motion folder beside the
// programs, with every clip it names made again in code (the synthesiser gives the same clips the
// bake read), and the calibration sets the build adds after the bake.

#include "engine/core/result.h"
#include "motion/database/anim_data.h"

#include <filesystem>
#include <memory>

namespace Content
{
inline constexpr const char* k_motionDatabaseFile = "locomotion.kivdb";

// The folder "motion" beside the running program.
std::filesystem::path MotionFolder();

// The database, read once a run and shared; its clips are bound by name. Refused with the file
// and the reason when it is missing, damaged or names a clip the game cannot make.
Engine::Result<std::shared_ptr<Kiv::KivAnimData>> MotionDatabase();
Engine::Result<std::shared_ptr<Kiv::KivAnimData>> LoadMotionDatabase(const std::filesystem::path& a_file);

// Replaces the database's calibration sets with "General", "Sprint" and "Strafe": joint weights
// from the spread of the poses each serves, balanced against the trajectory as measured in play.
void CalibrateMotionDatabase(Kiv::KivAnimData& a_data);
} // namespace Content
