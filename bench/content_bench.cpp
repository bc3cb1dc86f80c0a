// Making every locomotion clip from its recipe, as the build does before it bakes the motion
// database; the whole set has to come well inside the build's budget for generating and baking
// (20 s).

#include "content/body/characters.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/motion_assets.h"
#include "content/motion/motion_database.h"
#include "engine/core/asset_library.h"
#include "motion/bake/bake_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
void MakeEveryLocomotionClip(benchmark::State& a_state)
{
    const auto recipes = Content::LocomotionRecipes();
    for (auto _ : a_state)
        for (const Content::MotionRecipe& recipe : recipes)
            benchmark::DoNotOptimize(Content::MakeClip(recipe));
    a_state.counters["clips"] = static_cast<double>(recipes.size());
}
BENCHMARK(MakeEveryLocomotionClip)->Unit(benchmark::kMillisecond);

// The whole of the build's motion step: the authoring assets written, baked and calibrated.
void GenerateAndBakeTheMotionDatabase(benchmark::State& a_state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "parkour_bench_motion";
    for (auto _ : a_state)
    {
        std::filesystem::remove_all(folder);
        if (!Content::WriteMotionAssets(folder / "assets"))
            a_state.SkipWithError("the assets could not be written");
        if (!KivEditor::BakeSettingsFile(folder / "assets" / Content::k_motionSettingsFile, folder / "baked.kivdb"))
            a_state.SkipWithError("the bake failed");
        Engine::AssetLibrary library(folder);
        auto baked = library.Load<Kiv::KivAnimData>("baked.kivdb");
        if (!baked)
            a_state.SkipWithError("the baked database could not be read");
        else
        {
            Content::CalibrateMotionDatabase(*baked.Value());
            benchmark::DoNotOptimize(library.Save(baked.Value(), Content::k_motionDatabaseFile));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(GenerateAndBakeTheMotionDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void MakeEveryCharacterMesh(benchmark::State& a_state)
{
    for (auto _ : a_state)
        for (const Content::CharacterLook& look : Content::Characters())
            benchmark::DoNotOptimize(Content::MakeBodyMesh(look.Build));
}
BENCHMARK(MakeEveryCharacterMesh)->Unit(benchmark::kMicrosecond);
} // namespace
