#pragma once

// The authoring assets of the game's motion database, written into one folder: the model and every
// clip as BVH, a clip composite or idle set per clip with its tags, footstep tracks and event
// markers, the "Falling" blend space, and the settings that list them with the tag and event
// names. parkour-bake turns the settings into the database.

#include "engine/core/result.h"
#include "motion/database/tags.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Content
{
inline constexpr const char* k_motionSettingsFile = "locomotion.json";

// Required tags, favour tags and user tags by name, in the order the database numbers them.
const std::vector<std::string>& MotionTagNames();
const std::vector<std::string>& MotionFavourTagNames();
const std::vector<std::string>& MotionUserTagNames();
const std::vector<std::string>& MotionEventNames();

// Seconds between two baked poses, and the trajectory the search compares: past points negative.
inline constexpr float k_motionPoseInterval = 0.05f;
const std::vector<float>& MotionTrajectoryTimes();

// The bit of a favour tag of the database by name; none for a name it lacks.
Kiv::ETags MotionFavourTag(const std::string& a_name);

// The favour-tag id (1 to 32) a big jump holds.
inline constexpr int k_bigJumpFavourTag = 22;

struct MotionAssetsSummary
{
    int Composites = 0;
    int IdleSets = 0;
    int BlendSpaces = 0;
};

// Writes every file into a_folder (made when missing), replacing what is there.
Engine::Result<MotionAssetsSummary> WriteMotionAssets(const std::filesystem::path& a_folder);
} // namespace Content
