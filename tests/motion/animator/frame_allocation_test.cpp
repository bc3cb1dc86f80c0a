#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/jobs.h"
#include "tests/support/counted_new.h"

#include <atomic>
#include <cstdint>

// Every allocation of this test program, on any thread, is counted, so that a test can tell whether the
// animators' frame work allocated while they searched on worker threads.
namespace
{
std::atomic<std::uint64_t> g_allocations{0};
} // namespace

void CountAllocation() noexcept { g_allocations.fetch_add(1, std::memory_order_relaxed); }

namespace Kiv::Testing
{
namespace
{
// Characters walking straight ahead search every frame at the default interval; every result lies in the
// looping walk they already play, so it is ignored and no frame has a transition. The animators' own frame
// work (phase 1 and the job flush, phase 2 and the late update, searches on the workers included) is run in
// frame order and counted, then whole frames of the scene.
TEST(AnimatorFramesThreaded, FramesWithoutATransitionAllocateNothing)
{
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        Engine::JobSystem jobs(workers);
        struct Stage : AnimatorStage
        {
            void TestBody() override {}
        } stage;
        std::vector<AnimatorStage::Character> characters;
        for (int i = 0; i < 4; ++i)
        {
            characters.push_back(stage.AddCharacter());
            characters.back().Goal->Goal = Path(false);
        }
        stage.TheRuntime.RunFrames(30);
        std::vector<float> chosenAge;
        for (const auto& character : characters)
        {
            ASSERT_EQ(character.Animator->CurrentState(), EKivStates::Matching);
            chosenAge.push_back(character.Animator->TimeSinceMotionChosen());
        }

        std::uint64_t allocations = 0;
        for (int frame = 0; frame < 20; ++frame)
        {
            const std::uint64_t before = g_allocations.load();
            stage.Manager->Update();
            for (const auto& character : characters)
                character.Animator->KivUpdate_Phase2();
            stage.Manager->LateUpdate();
            allocations += g_allocations.load() - before;
            for (const auto& character : characters)
                // The frame searched.
                EXPECT_EQ(character.Animator->TimeSinceMotionUpdate(), 0.0f);
        }

        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            // No result was taken: the time since the last choice only grew.
            EXPECT_GT(characters[i].Animator->TimeSinceMotionChosen(), chosenAge[i] + 0.3f);
            EXPECT_EQ(characters[i].Animator->ChosenPose().AnimId, 0);
        }
        EXPECT_EQ(allocations, 0u);

        // The same frames run whole, as the program runs them: the scene's passes, hooks and graph
        // evaluation around the animators allocate nothing either.
        const std::uint64_t before = g_allocations.load();
        stage.TheRuntime.RunFrames(20);
        EXPECT_EQ(g_allocations.load() - before, 0u);
        for (const auto& character : characters)
            EXPECT_EQ(character.Animator->ChosenPose().AnimId, 0);
    }
}
} // namespace
} // namespace Kiv::Testing
