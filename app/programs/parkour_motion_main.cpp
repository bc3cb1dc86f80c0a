// Makes the game's motion: parkour-motion assets FOLDER writes the authoring assets the bake reads;
// parkour-motion calibrate BAKED -o DATABASE adds the calibration sets to a baked database;
// parkour-motion sheets FOLDER [--clip NAME...] [--capture FILE...] draws a contact sheet of every
// clip (or those named), or of motion files shown on the body, to compare with.

#include "app/programs/command_line.h"
#include "content/body/characters.h"
#include "content/body/skeleton.h"
#include "content/motion/capture_view.h"
#include "content/motion/contact_sheet.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/motion_assets.h"
#include "content/motion/motion_database.h"
#include "content/motion/moves.h"
#include "engine/animation/animation_import.h"
#include "engine/core/asset_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace
{
// Prints the reason under the program's name and returns the failing status, so that a caller can
// fail in one return statement.
int Fail(const std::string& a_line)
{
    std::fprintf(stderr, "parkour-motion: %s\n", a_line.c_str());
    return 1;
}

// On failure the line names the file that could not be written rather than the folder; on success
// it prints how many assets of each kind were made.
int WriteAssets(const std::filesystem::path& a_folder)
{
    const Engine::Result<Content::MotionAssetsSummary> written = Content::WriteMotionAssets(a_folder);
    if (!written)
        return Fail(fmt::format("{}: {}", written.Error().File, written.Error().Reason));
    std::printf("%s\n", fmt::format("{}: {} composites, {} idle sets, {} blend spaces", a_folder.string(),
                                    written->Composites, written->IdleSets, written->BlendSpaces)
                            .c_str());
    return 0;
}

// Loads the baked database, adds the calibration in memory and saves the result under the second
// path; the baked file itself is only read, unless both paths are the same.
int Calibrate(const std::filesystem::path& a_baked, const std::filesystem::path& a_database)
{
    // A library is rooted at a folder and addresses assets by name within it, so a path such as
    // out/base.bin is split into out and base.bin. The output gets a library of its own because it
    // may lie in another folder.
    Engine::AssetLibrary library(a_baked.parent_path());
    Engine::Result<std::shared_ptr<Kiv::KivAnimData>> baked =
        library.Load<Kiv::KivAnimData>(a_baked.filename().string());
    if (!baked)
        return Fail(fmt::format("{}: {}", a_baked.string(), baked.Error().Reason));
    // Changes the loaded object in place, so it must come before the save, which writes that same
    // object.
    Content::CalibrateMotionDatabase(*baked.Value());
    Engine::AssetLibrary out(a_database.parent_path());
    if (Engine::Result<void> saved = out.Save(baked.Value(), a_database.filename().string()); !saved)
        return Fail(fmt::format("{}: {}", a_database.string(), saved.Error().Reason));
    return 0;
}

// Gathers all clips first and draws them afterwards, so a motion file that cannot be read or shown
// ends the run before any picture is written. A failure while drawing leaves the earlier pictures
// in the folder.
int Sheets(const std::filesystem::path& a_folder, const std::vector<std::string>& a_only,
           const std::vector<std::string>& a_captures)
{
    std::filesystem::create_directories(a_folder);
    const Engine::MeshPtr mesh = Content::MakeCharacterMesh(Content::Characters().front());
    std::vector<std::shared_ptr<Engine::AnimationClip>> clips;
    // Motion files replace the game's own clips rather than joining them: with even one given,
    // neither the locomotion recipes nor the moves are drawn.
    if (a_captures.empty())
    {
        for (const Content::MotionRecipe& recipe : Content::LocomotionRecipes())
            clips.push_back(Content::MakeClip(recipe));
        for (const Content::MoveClip& move : Content::MoveClips())
            clips.push_back(move.Clip);
    }
    for (const std::string& file : a_captures)
    {
        const Engine::AnimationImport capture = Engine::ImportAnimation(file);
        if (!capture.Ok())
            return Fail(capture.Error);
        // The else belongs to the inner if: a clip that yields nothing on the body fails the whole
        // run instead of being skipped.
        for (const auto& clip : capture.Clips)
            if (auto shown = Content::ShowOnBody(*clip, *capture.Skeleton))
                clips.push_back(shown);
            else
                return Fail(fmt::format("{}: no hips, legs or neck to show", file));
    }
    for (const auto& clip : clips)
    {
        // An empty list means every clip. The names are matched exactly, and they filter clips
        // from motion files too.
        if (!a_only.empty() && std::find(a_only.begin(), a_only.end(), clip->Name) == a_only.end())
            continue;
        Content::ContactSheetSettings settings;
        settings.FaceSide = true;
        // The picture takes the clip's name, so clips drawn in one run need different names to
        // keep their own files. An empty string back means success.
        const std::string error = Content::SaveContactSheet(*clip, *Content::HumanSkeleton(), mesh,
                                                            (a_folder / (clip->Name + ".png")).string(), settings);
        if (!error.empty())
            return Fail(error);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"Makes the game's motion: authoring assets, calibration, contact sheets.", "parkour-motion"};
    // Exactly one subcommand must be given; the dispatch at the end relies on it.
    cli.require_subcommand(1);
    // Shared by the assets and sheets subcommands, which cannot both run; likewise database
    // belongs to calibrate alone.
    std::string folder;
    std::string baked;
    std::string database;
    CLI::App* assets = cli.add_subcommand("assets", "Write the authoring assets of the motion database");
    assets->add_option("folder", folder, "The folder to write into")->required();
    CLI::App* calibrate = cli.add_subcommand("calibrate", "Add the calibration sets to a baked database");
    calibrate->add_option("baked", baked, "The database parkour-bake wrote")->required();
    calibrate->add_option("-o,--output", database, "The database to write")->required();
    CLI::App* sheets = cli.add_subcommand("sheets", "Draw a contact sheet of every clip");
    sheets->add_option("folder", folder, "The folder to write the pictures into")->required();
    std::vector<std::string> only;
    sheets->add_option("--clip", only, "Only these clips, by name");
    std::vector<std::string> captures;
    sheets->add_option("--capture", captures, "Draw these motion files on the body instead");
    if (const std::optional<int> status = App::ParseCommandLine(cli, argc, argv))
        return *status;
    // A subcommand converts to true when it was the one parsed.
    if (*assets)
        return WriteAssets(folder);
    if (*calibrate)
        return Calibrate(baked, database);
    // Neither of the other two was parsed, so this must be sheets.
    return Sheets(folder, only, captures);
}
