// Making every locomotion clip from its recipe, as the build does before it bakes the motion
// database; the whole set has to come well inside the build's budget for generating and baking
// (20 s).

#include "content/body/characters.h"
#include "content/motion/locomotion_set.h"

#include <benchmark/benchmark.h>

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

void MakeEveryCharacterMesh(benchmark::State& a_state)
{
    for (auto _ : a_state)
        for (const Content::CharacterLook& look : Content::Characters())
            benchmark::DoNotOptimize(Content::MakeBodyMesh(look.Build));
}
BENCHMARK(MakeEveryCharacterMesh)->Unit(benchmark::kMicrosecond);
} // namespace
