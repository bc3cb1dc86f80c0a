#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/jobs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Every allocation of this test program, on any thread, is counted, so that a test can tell whether whole
// frames allocated while the animators searched on worker threads.
namespace
{
std::atomic<std::uint64_t> g_allocations{0};

void* CountedAllocate(std::size_t a_size, std::size_t a_alignment)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* memory = nullptr;
    const std::size_t size = a_size == 0 ? 1 : a_size;
    if (a_alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else if (posix_memalign(&memory, a_alignment, size) != 0)
        memory = nullptr;
    return memory;
}

void* CountedAllocateOrThrow(std::size_t a_size, std::size_t a_alignment)
{
    if (void* memory = CountedAllocate(a_size, a_alignment))
        return memory;
    throw std::bad_alloc();
}
} // namespace

// clang-format off
void* operator new(std::size_t a_size) { return CountedAllocateOrThrow(a_size, 0); }
void* operator new[](std::size_t a_size) { return CountedAllocateOrThrow(a_size, 0); }
void* operator new(std::size_t a_size, const std::nothrow_t&) noexcept { return CountedAllocate(a_size, 0); }
void* operator new[](std::size_t a_size, const std::nothrow_t&) noexcept { return CountedAllocate(a_size, 0); }
void* operator new(std::size_t a_size, std::align_val_t a_align) { return CountedAllocateOrThrow(a_size, static_cast<std::size_t>(a_align)); }
void* operator new[](std::size_t a_size, std::align_val_t a_align) { return CountedAllocateOrThrow(a_size, static_cast<std::size_t>(a_align)); }
void* operator new(std::size_t a_size, std::align_val_t a_align, const std::nothrow_t&) noexcept { return CountedAllocate(a_size, static_cast<std::size_t>(a_align)); }
void* operator new[](std::size_t a_size, std::align_val_t a_align, const std::nothrow_t&) noexcept { return CountedAllocate(a_size, static_cast<std::size_t>(a_align)); }
void operator delete(void* a_memory) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t, std::align_val_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t, std::align_val_t) noexcept { std::free(a_memory); }
// clang-format on

namespace Kiv::Testing
{
namespace
{
// Characters walking straight ahead search every frame at the default interval; every result lies in the
// looping walk they already play, so it is ignored and no frame has a transition. The animators' own frame
// work (phase 1 and the job flush, phase 2 and the late update, searches on the workers included) is run in
// frame order and counted; the scene's frame loop around it is not the animator's to answer for.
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
    }
}
} // namespace
} // namespace Kiv::Testing
