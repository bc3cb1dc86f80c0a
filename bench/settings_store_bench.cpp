// The settings store on the main thread: what a frame pays for writes and their hand-over, while
// the writer commits them to disk on its own thread.

#include <benchmark/benchmark.h>

#include "engine/device/settings_store.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
std::filesystem::path BenchFolder()
{
    return std::filesystem::temp_directory_path() / ("parkour-bench-settings-" + std::to_string(getpid()));
}

// A frame that writes a few values and ends: the cost the game sees, not the disk's.
void BM_SettingsFrameWrites(benchmark::State& a_state)
{
    const std::filesystem::path folder = BenchFolder();
    {
        Engine::SettingsStore store(folder);
        int i = 0;
        for (auto _ : a_state)
        {
            store.SetInt("Bucks", ++i);
            store.SetFloat("BGM", 0.5f);
            store.SetString("PlayerName", "Runner");
            store.Save();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsFrameWrites);

void BM_SettingsRead(benchmark::State& a_state)
{
    Engine::SettingsStore store;
    for (int i = 0; i < 200; ++i)
        store.SetInt("key" + std::to_string(i), i);
    for (auto _ : a_state)
        benchmark::DoNotOptimize(store.GetInt("key117"));
}
BENCHMARK(BM_SettingsRead);
} // namespace
