// Loading baked data: a million floats from the binary form, from memory and from a file.

#include <benchmark/benchmark.h>

#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"
#include "engine/core/math.h"

#include <filesystem>
#include <unistd.h>

namespace
{
// An asset with one large array, so that loading it is mostly a matter of moving raw floats.
class MillionFloats : public Engine::AssetOf<MillionFloats>
{
public:
    static constexpr std::string_view k_assetType = "BenchMillionFloats";
    std::vector<float> Values;
    // Hands the archive each member by name and reference; a new member has to be listed here to
    // take part.
    template <class A>
    void Fields(A& a)
    {
        a("Values", Values);
    }
};

// Records shaped like sampled poses: a few numbers and two short arrays of vectors each.
struct PoseLike
{
    std::int32_t Id = 0;
    float Time = 0.0f;
    Engine::Vec3 Velocity{0.0f};
    std::vector<Engine::Vec3> Joints;
    std::vector<Engine::Vec4> Trajectory;
    template <class A>
    void Fields(A& a)
    {
        a("Id", Id);
        a("Time", Time);
        a("Velocity", Velocity);
        a("Joints", Joints);
        a("Trajectory", Trajectory);
    }
};

// The opposite case to MillionFloats: many small records, each with vectors of its own.
class PoseTable : public Engine::AssetOf<PoseTable>
{
public:
    static constexpr std::string_view k_assetType = "BenchPoseTable";
    std::vector<PoseLike> Poses;
    template <class A>
    void Fields(A& a)
    {
        a("Poses", Poses);
    }
};

std::vector<std::byte> MillionFloatBytes()
{
    auto asset = Engine::Asset::Create<MillionFloats>("floats");
    asset->Values.resize(1'000'000);
    // Fills in a rising series, from 0 to about 999.999, rather than one repeated value.
    for (std::size_t i = 0; i < asset->Values.size(); ++i)
        asset->Values[i] = static_cast<float>(i) * 0.001f;
    return Engine::EncodeBinary(*asset).Value();
}

void LoadMillionFloatsFromMemory(benchmark::State& a_state)
{
    // Encoded once, outside the timed loop, so only decoding is measured.
    const std::vector<std::byte> bytes = MillionFloatBytes();
    for (auto _ : a_state)
    {
        auto loaded = Engine::DecodeAsset<MillionFloats>(bytes, "floats.bin");
        // Uses the decoded data, so that the compiler cannot discard the load as having no effect.
        benchmark::DoNotOptimize(loaded.Value()->Values.data());
    }
    // Total encoded bytes read over all iterations, from which the library reports a throughput.
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * bytes.size()));
}
BENCHMARK(LoadMillionFloatsFromMemory)->Unit(benchmark::kMillisecond);

void LoadMillionFloatsFromFile(benchmark::State& a_state)
{
    // The process id in the name keeps two runs at the same time from sharing, and deleting, one
    // folder.
    const auto root = std::filesystem::temp_directory_path() / ("parkour-bench-" + std::to_string(::getpid()));
    {
        Engine::AssetLibrary library(root);
        auto asset = Engine::Asset::Create<MillionFloats>("floats");
        asset->Values.assign(1'000'000, 0.5f);
        // After SkipWithError the timed loop below does not run its body, so a failed save never
        // reaches the load, while the folder is still removed at the end.
        if (!library.Save(asset, "floats.bin"))
            a_state.SkipWithError("could not write the file");
    }
    for (auto _ : a_state)
    {
        Engine::AssetLibrary library(root); // a fresh library, so that nothing is cached
        auto loaded = library.Load<MillionFloats>("floats.bin");
        benchmark::DoNotOptimize(loaded.Value()->Values.data());
    }
    // Runs after the timed loop, since every iteration reads the file again.
    std::filesystem::remove_all(root);
}
BENCHMARK(LoadMillionFloatsFromFile)->Unit(benchmark::kMillisecond);

void LoadTwentyThousandPoses(benchmark::State& a_state)
{
    auto table = Engine::Asset::Create<PoseTable>("poses");
    table->Poses.resize(20'000);
    for (PoseLike& pose : table->Poses)
    {
        // Two filled vectors a pose make 40,000 small arrays in the table, so decoding has to
        // build each of them rather than one large block.
        pose.Joints.assign(6, Engine::Vec3{1.0f});
        pose.Trajectory.assign(6, Engine::Vec4{2.0f});
    }
    const std::vector<std::byte> bytes = Engine::EncodeBinary(*table).Value();
    for (auto _ : a_state)
    {
        auto loaded = Engine::DecodeAsset<PoseTable>(bytes, "poses.bin");
        benchmark::DoNotOptimize(loaded.Value()->Poses.data());
    }
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * bytes.size()));
}
BENCHMARK(LoadTwentyThousandPoses)->Unit(benchmark::kMillisecond);
} // namespace
