/*
 * Loads the baked database and binds each clip it names to a clip synthesised again in this
 * process. The file and the code that makes the clips must therefore agree on names.
 * MotionDatabase keeps one loaded copy for the whole run, while CalibrateMotionDatabase is a
 * separate step that rebuilds the calibration sets of a database it is given.
 */
#include "content/motion/motion_database.h"

#include "content/motion/locomotion_set.h"
#include "content/motion/motion_assets.h"
#include "content/motion/moves.h"
#include "engine/core/asset_library.h"
#include "motion/database/calibration.h"

#include <fmt/format.h>

#include <map>
#include <unistd.h>

namespace Content
{
namespace
{
// Makes every clip anew on each call. Names are the keys, so a move with the name of a recipe
// would take its place.
std::map<std::string, std::shared_ptr<const Engine::AnimationClip>> AllClips()
{
    std::map<std::string, std::shared_ptr<const Engine::AnimationClip>> clips;
    for (const MotionRecipe& recipe : LocomotionRecipes())
        clips[recipe.Name] = MakeClip(recipe);
    for (const MoveClip& move : MoveClips())
        clips[move.Clip->Name] = move.Clip;
    return clips;
}

struct CalibrationChoice
{
    const char* Name;
    const char* RequiredTag; // the poses whose spread sets the joint weights; none: untagged
    float PoseTrajectoryRatio;
    float TrajFAngleMultiplier;
};

// Measured in Flat: a heavier trajectory keeps a sprint on its line through a cut, and strafing
// weighs the facing more, as it may not follow the way of travel.
constexpr CalibrationChoice k_calibrations[] = {
    {"General", nullptr, 0.6f, 0.04f},
    {"Sprint", nullptr, 0.7f, 0.04f},
    {"Strafe", "Strafe", 0.6f, 0.08f},
};
} // namespace

// When the link to the program cannot be read, the working directory stands in for the program's
// folder.
std::filesystem::path MotionFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path(error) : self.parent_path()) / "motion";
}

Engine::Result<std::shared_ptr<Kiv::KivAnimData>> LoadMotionDatabase(const std::filesystem::path& a_file)
{
    Engine::AssetLibrary library(a_file.parent_path());
    Engine::Result<std::shared_ptr<Kiv::KivAnimData>> loaded =
        library.Load<Kiv::KivAnimData>(a_file.filename().string());
    if (!loaded)
        return Engine::LoadError{a_file.string(), loaded.Error().Reason};
    // One unknown name refuses the whole database, so a result that succeeds has no clip reference
    // left unbound.
    const auto clips = AllClips();
    for (Kiv::ClipReference& reference : loaded.Value()->Clips)
    {
        const auto found = clips.find(reference.Name);
        if (found == clips.end())
            return Engine::LoadError{
                a_file.string(), fmt::format("it names the clip '{}', which the game does not make", reference.Name)};
        reference.Clip = found->second;
    }
    return loaded.Value();
}

Engine::Result<std::shared_ptr<Kiv::KivAnimData>> MotionDatabase()
{
    // The first call does the work, and a failure is kept as well: later calls return the same
    // error without trying again. Callers share one object, so a change made through it is seen by
    // the others.
    static const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database =
        LoadMotionDatabase(MotionFolder() / k_motionDatabaseFile);
    return database;
}

void CalibrateMotionDatabase(Kiv::KivAnimData& a_data)
{
    // Cleared first, so calling this twice still leaves three sets.
    a_data.CalibrationSets.clear();
    for (const CalibrationChoice& choice : k_calibrations)
    {
        auto calibration = std::make_shared<Kiv::CalibrationData>();
        calibration->Initialize(choice.Name, &a_data);
        calibration->GenerateStandardStandardDeviationWeights(
            &a_data, choice.RequiredTag ? a_data.TagFromName(choice.RequiredTag) : Kiv::ETags::None);
        calibration->PoseTrajectoryRatio = choice.PoseTrajectoryRatio;
        calibration->TrajFAngleMultiplier = choice.TrajFAngleMultiplier;
        a_data.CalibrationSets.push_back(calibration);
    }
}
} // namespace Content
