#include "tests/motion/animator/animator_fixture.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
std::vector<TrajectoryPoint> Facing(float a_degrees)
{
    return {{Engine::Vec3{0.0f}, a_degrees}, {Engine::Vec3{0.0f}, a_degrees}};
}

TEST_F(AnimatorStage, StandingStillEntersIdleAndMovementLeavesIt)
{
    AddIdleSet(*Database, 1, 2);
    Character character = AddCharacter();
    KivAnimator& animator = *character.Animator;
    int triggered = 0;
    int ended = 0;
    animator.OnIdleTriggered().Add([&] { ++triggered; });
    animator.OnIdleEnd().Add([&] { ++ended; });
    character.Goal->Goal = Facing(30.0f); // beyond half the 45 degree threshold: still turning
    TheRuntime.RunFrame();                // detection reads the goal of the frame before
    character.Goal->Moving = false;
    TheRuntime.RunFrames(3);
    EXPECT_FALSE(animator.IsIdle());

    character.Goal->Goal = Facing(0.0f);
    TheRuntime.RunFrames(2);
    ASSERT_TRUE(animator.IsIdle());
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(animator.ChosenPose().PoseId, 12); // equal costs: the first primary pose
    EXPECT_EQ(animator.IdleState(), EIdleState::Primary);

    // Once idle, the whole threshold applies.
    character.Goal->Goal = Facing(30.0f);
    TheRuntime.RunFrames(3);
    EXPECT_TRUE(animator.IsIdle());

    character.Goal->Moving = true;
    TheRuntime.RunFrame();
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
    EXPECT_EQ(ended, 1);
    // Leaving idle lets the next matching phase search at once.
    EXPECT_GT(animator.TimeSinceMotionChosen(), animator.UpdateInterval());
}

// The primary loop lasts 1.2 s: with MaxLoops 2 the fidget starts once three whole loops have
// played, and hands back to the primary when less than a tenth of the blend time is left of it.
TEST_F(AnimatorStage, AnIdleFidgetsAfterItsLoopsAndReturnsToThePrimary)
{
    AddIdleSet(*Database, 1, 2);
    Character character = AddCharacter();
    character.Goal->Moving = false;
    character.Goal->Goal = Facing(0.0f);
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    ASSERT_TRUE(animator.IsIdle());
    TheRuntime.RunFrames(3 * 72 - 2);
    EXPECT_EQ(animator.IdleState(), EIdleState::Primary);
    TheRuntime.RunFrames(3);
    EXPECT_EQ(animator.IdleState(), EIdleState::Secondary);
    EXPECT_EQ(animator.ChosenPose().PoseId, 14);
    TheRuntime.RunFrames(72);
    EXPECT_EQ(animator.IdleState(), EIdleState::Primary);
    EXPECT_TRUE(animator.IsIdle());
}

// A database swap while idle: the loops are counted on the clip the swap started, here a 1.2 s
// walk, not on the clip that held the old idle's id (100 s long in the new database).
TEST_F(AnimatorStage, AnIdleTimesItsLoopsByTheClipASwapStarted)
{
    AddIdleSet(*Database, 1, 2);
    auto second = MakeWalkAndTurn();
    AddIdleSet(*second, 1, 2);
    second->Clips[2].Length = 100.0f;
    second->StartPoseId = 3;
    Character character = AddCharacter([&](KivAnimator& a_animator) { a_animator.m_animData = {Database, second}; });
    character.Goal->Moving = false;
    character.Goal->Goal = Facing(0.0f);
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    ASSERT_TRUE(animator.IsIdle());
    animator.SwapAnimData(1);
    TheRuntime.RunFrames(3 * 72 + 30);
    EXPECT_TRUE(animator.IsIdle());
    EXPECT_EQ(animator.IdleState(), EIdleState::Secondary);
}

TEST_F(AnimatorStage, IdleIsRefusedWithoutIdleSetsOrWhenSwitchedOffAndCopesWithReversedLoops)
{
    const struct
    {
        const char* Name;
        bool Sets;
        bool Enabled;
        bool ExpectIdle;
    } rows[] = {
        {"no idle sets", false, true, false}, {"switched off", true, false, false}, {"loops 3 to 1", true, true, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Database = MakeWalkAndTurn();
        if (row.Sets)
            AddIdleSet(*Database, 3, 1);
        Character character = AddCharacter([&](KivAnimator& a_animator) { a_animator.SetEnableIdle(row.Enabled); });
        character.Goal->Moving = false;
        character.Goal->Goal = Facing(0.0f);
        TheRuntime.RunFrames(600); // ten seconds: fidgets come and go
        EXPECT_EQ(character.Animator->IsIdle(), row.ExpectIdle);
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Kiv::Testing
