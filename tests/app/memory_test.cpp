#include "tests/app/soak.h"

#include "app/host.h"
#include "engine/scene/runtime.h"
#include "game/game_manager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Testing
{
namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_sanitized = true; // freed memory is held in quarantine, and the allocator is not the C library's
#else
constexpr bool k_sanitized = false;
#endif

constexpr double k_mib = 1024.0 * 1024.0;

std::int64_t HeapInUse() { return static_cast<std::int64_t>(mallinfo2().uordblks); }

// A hundred scene changes through the game manager, as the menus make them (each through the
// loading scene): what the process holds after the first round of scenes is what it holds after
// the hundredth change, give or take what an allocator keeps.
TEST(Memory, AHundredSceneChangesHoldNoMoreThanTheFirstRound)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / fmt::format("parkour_memory_{}", getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        GameRun run(folder, 1, 0);
        Engine::Runtime& runtime = run.Runtime();
        Engine::World& world = runtime.GetWorld();
        ASSERT_TRUE(runtime.StartIn("Splash"));
        const auto reach = [&](const std::string& a_scene)
        {
            for (int frame = 0; frame < 60 * 30 && world.ActiveScene().Name != a_scene; ++frame)
                runtime.RunFrame();
            runtime.RunFrames(30); // its components started and drew their first frames
            return world.ActiveScene().Name == a_scene;
        };
        ASSERT_TRUE(reach("MainMenu"));

        // Round the scenes a player moves between; each load is two changes, there and from Loading.
        const std::array<std::string, 6> scenes = {"ModeSelection", "CharacterSelection", "GamePlay",
                                                   "FortuneWheel",  "SecoundMode",        "MainMenu"};
        constexpr int k_round = 2 * static_cast<int>(scenes.size());
        std::int64_t residentAfterRound = 0;
        std::int64_t heapAfterRound = 0;
        int changes = 0;
        for (std::size_t next = 0; changes < 100; next = (next + 1) % scenes.size())
        {
            ASSERT_TRUE(GameManager::Instance.Get());
            // A play scene opens paused on its objective panel; leaving it, as its home button does,
            // runs time again.
            world.Time().SetTimeScale(1.0f);
            GameManager::Instance->PreviousScene = world.ActiveScene().BuildIndex;
            GameManager::Instance->LoadScene(scenes[next]);
            ASSERT_TRUE(reach(scenes[next])) << "change " << changes << " to " << scenes[next];
            changes += 2;
            if (changes == k_round)
            {
                residentAfterRound = ResidentBytes();
                heapAfterRound = HeapInUse();
            }
            if (changes % 20 == 0 || changes == k_round)
                std::printf("after %3d scene changes: resident %.1f MiB, heap in use %.1f MiB\n", changes,
                            double(ResidentBytes()) / k_mib, double(HeapInUse()) / k_mib);
        }
        const double residentGrowth = double(ResidentBytes() - residentAfterRound) / k_mib;
        const double heapGrowth = double(HeapInUse() - heapAfterRound) / k_mib;
        std::printf("growth from change %d to %d: resident %.2f MiB, heap %.2f MiB\n", k_round, changes, residentGrowth,
                    heapGrowth);
        if (!k_sanitized)
        {
            EXPECT_LT(heapGrowth, 4.0) << "MiB of heap kept across " << changes - k_round << " changes";
            EXPECT_LT(residentGrowth, 16.0)
                << "MiB of resident memory gained across " << changes - k_round << " changes";
        }
    }
    std::filesystem::remove_all(folder);
}
} // namespace
} // namespace Testing
