// Moves run through real frames: the state, the user tags' gravity and collision, and what comes
// back however a move ends.

#include "parkour_fixture.h"

#include "character/character_controller_wrapper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel::Testing
{
namespace
{
using State = VZCharacter::CharacterState;

// Tests here start moves with DoParkourCheck(true) or directly from an event, then step frames
// until the character is back in Locomotion.
struct ParkourExecution : ParkourFixture
{
    // The time scale is global and some tests slow it down. Resetting it here also covers a test
    // that leaves early on a failed ASSERT, so the next one starts at normal speed.
    ~ParkourExecution() override { Engine::Time::SetTimeScale(1.0f); }

    // Masks the animator's favour tags with Tag3, the bit these tests read as the sprint tag.
    bool SprintTag(const Runner& a_runner) const
    {
        return (a_runner.Animator->FavourTags() & Kiv::ETags::Tag3) != Kiv::ETags::None;
    }
};

TEST_F(ParkourExecution, AVaultRunsWithGravityAndCollisionOffInItsMiddleAndEndsInLocomotion)
{
    Runner runner = AddRunner();
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    // A move is announced twice over, through the ability's own events and through the character's
    // named events, so each pair is counted separately.
    int started = 0, completed = 0, namedStart = 0, namedComplete = 0;
    // Listeners go on before the check: the start is raised inside DoParkourCheck, before any
    // frame has run.
    runner.Parkour->onStart.Add([&] { ++started; });
    runner.Parkour->onComplete.Add([&] { ++completed; });
    runner.Character->RegisterNamedEventHandler("PARKOUR_START", [&] { ++namedStart; });
    runner.Character->RegisterNamedEventHandler("PARKOUR_COMPLETE", [&] { ++namedComplete; });

    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    EXPECT_EQ(runner.State(), State::Parkour);
    EXPECT_TRUE(runner.Animator->IsEventPlaying());
    ASSERT_EQ(runner.Animator->CurrentEvent().EventId, k_vaultLowId);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(namedStart, 1);

    // Gravity and collision are off only for part of the event and back by its end, so each frame
    // is sampled and the result kept with |=.
    bool sawGravityOff = false, sawCollisionOff = false;
    // At most 180 frames (3.0 * 60).
    EXPECT_TRUE(RunUntil(3.0f,
                         [&]
                         {
                             sawGravityOff |= !runner.Gravity();
                             sawCollisionOff |= !runner.Collision();
                             return runner.State() == State::Locomotion;
                         }));
    EXPECT_TRUE(sawGravityOff);
    EXPECT_TRUE(sawCollisionOff);
    EXPECT_TRUE(runner.Gravity());
    EXPECT_TRUE(runner.Collision());
    EXPECT_FALSE(runner.Parkour->IsExecuting());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(namedComplete, 1);
    // The root went forward on the event's motion.
    EXPECT_GT(runner.Position().z, 1.0f);
}

// However the watching routine is cut short, the character gets its state, gravity, collision and
// time scale back.
struct ParkourCutShort : ParkourExecution, ::testing::WithParamInterface<int>
{
    // The cut may destroy the ability, so a_runner.Parkour must not be used afterwards. State,
    // Gravity and Collision read the character and its wrapper, which remain in all three cases.
    void Cut(const Runner& a_runner)
    {
        switch (GetParam())
        {
        case 0: a_runner.Root->SetActive(false); break;
        case 1: a_runner.Animator->SetEnabled(false); break;
        // Only the component is destroyed; the character stays so that it can be examined.
        default: TheWorld.Destroy(*a_runner.Parkour); break;
        }
    }
};

TEST_P(ParkourCutShort, GivesEverythingBack)
{
    // Slow motion gives the move a third thing to restore besides gravity and collision.
    Runner runner = AddRunner([](VZAbilityParkour& a_parkour) { a_parkour.debugEventsInSlowMotion = true; });
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    // Waits until both are off, so that the cut falls where there is something to give back.
    // Cutting earlier would pass without proving anything.
    ASSERT_TRUE(RunUntil(1.0f, [&] { return !runner.Gravity() && !runner.Collision(); }));
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.2f);
    Cut(runner);
    // Frames past the cut: nothing of the move may still run.
    TheRuntime.RunFrames(5);
    EXPECT_EQ(runner.State(), State::Locomotion);
    EXPECT_TRUE(runner.Gravity());
    EXPECT_TRUE(runner.Collision());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// The character hidden, the animator switched off, the ability destroyed.
INSTANTIATE_TEST_SUITE_P(Ways, ParkourCutShort, ::testing::Values(0, 1, 2));

// The time scale outlives the character, so it has to be restored even when nothing else is left
// to restore. After the destruction the runner's pointers are dead, and only the world and the
// clock are asked.
TEST_F(ParkourExecution, ACharacterDestroyedInAMoveLeavesTimeRunning)
{
    Runner runner = AddRunner([](VZAbilityParkour& a_parkour) { a_parkour.debugEventsInSlowMotion = true; });
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    ASSERT_TRUE(RunUntil(1.0f, [&] { return !runner.Gravity(); }));
    TheWorld.Destroy(*runner.Root);
    TheRuntime.RunFrames(5);
    EXPECT_EQ(TheWorld.Find("Player"), nullptr);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// If the second move saved what it found, it would later restore gravity off and a time scale of
// 0.2. It has to keep the values saved by the first.
TEST_F(ParkourExecution, ASecondMoveTakesOverTheFirstsSavedGravityAndTimeScale)
{
    Runner runner = AddRunner([](VZAbilityParkour& a_parkour) { a_parkour.debugEventsInSlowMotion = true; });
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    int completed = 0;
    runner.Parkour->onComplete.Add([&] { ++completed; });
    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    ASSERT_TRUE(RunUntil(1.0f, [&] { return !runner.Gravity(); }));

    // Gravity is off and time runs slow when the second move begins.
    const auto& capability = runner.Parkour->activeEvents[3].capability;
    // Entry 3 is the normal mantle, because the active list follows the order of the settings. The
    // event is started directly, without a check, so the low box ahead plays no part in the
    // choice.
    runner.Parkour->ExecuteSpecificParkourEvent(capability.standingEvent);
    ASSERT_EQ(runner.Animator->CurrentEvent().EventId, k_mantleId);
    // 720 frames rather than the usual 180, as the second move is played in slow motion too.
    EXPECT_TRUE(RunUntil(12.0f, [&] { return runner.State() == State::Locomotion; }));
    // Two moves began but one completion is raised: the interrupted move does not report itself
    // complete.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(runner.Gravity());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// The parameter says whether the character is still sprinting when the move ends.
struct ParkourSprint : ParkourExecution, ::testing::WithParamInterface<bool>
{
};

TEST_P(ParkourSprint, TheSprintTagComesBackOnlyToASprintingCharacter)
{
    const bool stillSprinting = GetParam();
    Runner runner = AddRunner();
    runner.Character->SetSprinting(true);
    ASSERT_TRUE(runner.Character->Sprinting());
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    // The move takes the sprint tag away although the character is still sprinting.
    TheRuntime.RunFrame();
    EXPECT_FALSE(SprintTag(runner));
    if (!stillSprinting)
        runner.Character->SetSprinting(false);
    // With the tag removed by hand, one seen after the move must have been put back since, not
    // left over.
    runner.Animator->RemoveFavourTag(std::string("Sprint"));
    ASSERT_TRUE(RunUntil(3.0f, [&] { return runner.State() == State::Locomotion; }));
    EXPECT_EQ(SprintTag(runner), stillSprinting);
}

INSTANTIATE_TEST_SUITE_P(Both, ParkourSprint, ::testing::Bool());

TEST_F(ParkourExecution, AMoveWithNothingToPlayChangesNothing)
{
    auto settings = ParkourSettings();
    // Without events the vault admits no depth, so the low mantle passes; it has none either.
    for (std::size_t i : {0u, 1u})
        settings->capabilities[i].standingEvent = settings->capabilities[i].runningEvent = nullptr;
    Engine::LogCapture log;
    Runner runner = AddRunner([](VZAbilityParkour&) {}, settings);
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    int started = 0;
    runner.Parkour->onStart.Add([&] { ++started; });

    // True only means that a behaviour's test passed. Here there is no event behind it, so state,
    // animator and listeners stay untouched.
    EXPECT_TRUE(runner.Parkour->DoParkourCheck(true));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Parkour: no event to run for parkour_mantlelow"), 1);
    EXPECT_EQ(runner.State(), State::Locomotion);
    EXPECT_FALSE(runner.Animator->IsEventPlaying());
    EXPECT_EQ(started, 0);

    // The older execution with nothing ahead: its knee cast misses.
    runner.Parkour->newDetectionMethod = false;
    // Set by hand because no detection fills it in here: ExecuteParkourAction is called directly,
    // after the box is gone.
    runner.Parkour->parkourCurrentVaultType = "vault";
    TheWorld.Destroy(*TheWorld.Find("Box"));
    TheRuntime.RunFrame();
    runner.Parkour->ExecuteParkourAction();
    EXPECT_EQ(runner.State(), State::Locomotion);
    EXPECT_FALSE(runner.Animator->IsEventPlaying());
    EXPECT_EQ(started, 0);
}

// The database has no such event: the move passes through Parkour back to Locomotion in the one call.
TEST_F(ParkourExecution, AnEventTheAnimatorCannotBeginEndsTheMoveAtOnce)
{
    Runner runner = AddRunner();
    int started = 0, completed = 0;
    runner.Parkour->onStart.Add([&] { ++started; });
    runner.Parkour->onComplete.Add([&] { ++completed; });
    // The fixture's parkour events have the ids 4 to 7, so 99 finds nothing to play.
    runner.Parkour->ExecuteSpecificParkourEvent(
        ParkourDefinition("Unknown", 99, VZAnimationEventType::parkour_mantle, 1.0f));
    EXPECT_EQ(runner.State(), State::Locomotion);
    // Start and completion are still raised once each, so a listener that pairs them stays
    // balanced. No frame runs in between.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(runner.Parkour->IsExecuting());
    EXPECT_FALSE(runner.Parkour->executionCoroutine);
}

TEST_F(ParkourExecution, TheOlderDetectionPicksTheKindFromTheObstacle)
{
    Runner runner = AddRunner([](VZAbilityParkour& a_parkour) { a_parkour.newDetectionMethod = false; });
    Obstacle("Box", 1.5f, 0.8f, 2.0f);
    ASSERT_TRUE(runner.Parkour->DoParkourCheck(true));
    // The kind names only the family; the depth of 2 m then decides which event is played.
    EXPECT_EQ(runner.Parkour->parkourCurrentVaultType, "vault");
    EXPECT_EQ(runner.State(), State::Parkour);
    // Too deep for the vault's 1 m: the low mantle.
    EXPECT_EQ(runner.Animator->CurrentEvent().EventId, k_mantleLowId);
    EXPECT_TRUE(RunUntil(3.0f, [&] { return runner.State() == State::Locomotion; }));
}

TEST_F(ParkourExecution, ADestroyedAbilityLeavesNoListenerOrAction)
{
    Runner runner = AddRunner();
    // Counted after the ability has started, so its own listener is included and exactly one must
    // disappear.
    const std::size_t before = runner.Character->onInputSchemeChanged.Count();
    TheWorld.Destroy(*runner.Parkour);
    TheRuntime.RunFrame();
    EXPECT_EQ(runner.Character->onInputSchemeChanged.Count(), before - 1);
    EXPECT_EQ(runner.Character->GetContextualAction("Parkour", false), nullptr);
    // Raised once more after the destruction: a listener left behind would be called on an ability
    // that no longer exists.
    runner.Character->onInputSchemeChanged.Raise(false);
}
} // namespace
} // namespace Vantrel::Testing
