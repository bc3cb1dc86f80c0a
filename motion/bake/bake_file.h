#pragma once

// Baking a stored settings asset into a stored database: the settings, their entries and the
// model and clip files they name are read from the settings file's folder, and the database is
// written in the binary stored form, whole or not at all.

#include "engine/core/result.h"

#include <filesystem>

namespace KivEditor
{
struct BakeFileSummary
{
    std::size_t Poses = 0;
    std::size_t Clips = 0;
    std::size_t Events = 0;
    double Seconds = 0.0; // time the bake itself took
};

// On failure the error names the file at fault and the reason, and a_database is untouched.
Engine::Result<BakeFileSummary> BakeSettingsFile(const std::filesystem::path& a_settings,
                                                 const std::filesystem::path& a_database);
} // namespace KivEditor
