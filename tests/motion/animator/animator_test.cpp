/*
 * These tests run KivAnimator inside a live runtime, together with the search manager and a small
 * packed database of a walk (poses 0 to 5) and a turn (poses 6 to 11). Characters are added and
 * configured first, and the frames that follow carry out setup, search, blending and the manager's
 * late pass, so a test's order of calls and frames is part of what it checks. The goal path steers
 * the outcome: one running right makes pose 9 the expected pick, while a straight one keeps the
 * walk. Database reference counts and the manager's animator count show whether teardown gives
 * back what setup took.
 */
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/animator/event_fixture.h"

#include "engine/core/log.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/trajectory_cost_job.h"

#include <cmath>
#include <functional>

namespace Kiv::Testing
{
namespace
{
// Two animators on one database hold a reference each, and the packed data must outlive the first
// destruction and go only with the second. Each Destroy is followed by a frame before the counts
// are read, so that the teardown has run by then.
TEST_F(AnimatorStage, AnAnimatorBuildsItsGraphAndSharesThePackedData)
{
    int setups = 0;
    Character first =
        AddCharacter([&](KivAnimator& a_animator) { a_animator.OnSetupComplete().Add([&] { ++setups; }); });
    // Layer index 4 needs inputs 0 to 4, hence the five layer mixer inputs expected below, against
    // three for the character left at its default.
    Character second = AddCharacter([](KivAnimator& a_animator) { a_animator.m_animControllerLayer = 4; });
    TheRuntime.RunFrame();

    EXPECT_EQ(setups, 1);
    EXPECT_EQ(first.Goal->Requirements, 1);
    ASSERT_NE(first.Animator->KivPlayableGraph(), nullptr);
    EXPECT_EQ(first.Animator->KivPlayableGraph()->Name(), "Runner_MotionMatching");
    EXPECT_EQ(first.Animator->LayerMixerPlayable().InputCount(), 3);
    EXPECT_EQ(second.Animator->LayerMixerPlayable().InputCount(), 5);
    EXPECT_EQ(first.Animator->MixerPlayable().InputCount(), 8);
    EXPECT_EQ(first.Animator->CurrentState(), EKivStates::Matching);
    EXPECT_EQ(first.Animator->HostAnimator()->GraphSource().Graph(), first.Animator->KivPlayableGraph());
    EXPECT_EQ(Manager->AnimatorCount(), 2);
    EXPECT_EQ(Database->NativeDataRefCount(), 2);
    ASSERT_NE(first.Animator->CurrentNativeAnimData(), nullptr);
    EXPECT_EQ(first.Animator->CurrentNativeAnimData()->PoseCount(), 12);

    TheWorld.Destroy(first.Animator->GetObject());
    TheRuntime.RunFrame();
    EXPECT_EQ(Database->NativeDataRefCount(), 1);
    EXPECT_TRUE(Database->IsNativeDataInitialized());
    EXPECT_EQ(Manager->AnimatorCount(), 1);

    TheWorld.Destroy(second.Animator->GetObject());
    TheRuntime.RunFrame();
    EXPECT_EQ(Database->NativeDataRefCount(), 0);
    EXPECT_EQ(Manager->AnimatorCount(), 0);
}

// The animator has to remember which databases it acquired. If teardown walked the current
// m_animData instead, Database would stay at one reference and the release would go to a database
// that was never taken.
TEST_F(AnimatorStage, DestructionReleasesWhatWasAcquiredEvenAfterTheListChanged)
{
    Character character = AddCharacter();
    TheRuntime.RunFrame();
    auto other = MakeWalkAndTurn();
    character.Animator->m_animData = {other};
    TheWorld.Destroy(character.Animator->GetObject());
    TheRuntime.RunFrame();
    EXPECT_EQ(Database->NativeDataRefCount(), 0);
    EXPECT_EQ(other->NativeDataRefCount(), 0);
    EXPECT_FALSE(other->IsNativeDataInitialized());
}

// One animator has data but no host Engine::Animator beside it, the other has a host but an empty
// data list. Either gap must disable the component without leaving a reference on Database.
TEST_F(AnimatorStage, MissingCollaboratorsSwitchTheAnimatorOff)
{
    Engine::LogCapture log;
    Engine::Object& bare = TheWorld.CreateObject("Bare");
    KivAnimator& noHost = bare.AddComponent<KivAnimator>();
    noHost.m_animData = {Database};
    Character noData = AddCharacter([](KivAnimator& a_animator) { a_animator.m_animData.clear(); });
    // Two frames with two errors in total: each animator reports its problem once and, being
    // disabled, does not repeat it on the second frame.
    TheRuntime.RunFrames(2);
    EXPECT_FALSE(noHost.Enabled());
    EXPECT_FALSE(noData.Animator->Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "KivAnimator"), 2);
    EXPECT_EQ(Database->NativeDataRefCount(), 0);
}

TEST_F(AnimatorStage, SettersClampAndAStartPoseBeyondTheDatabaseStartsOnPoseZero)
{
    Character character = AddCharacter();
    KivAnimator& animator = *character.Animator;
    // Each row pairs a setter with the getter that shows its effect. A rate is stored as its
    // inverse, limited to 0 to 3 s: 0.25 a second would be 4 s and becomes 3, 10 gives 0.1, and -2
    // would be -0.5 and becomes 0. Blend time is held between 0.0001 and 5.
    const struct
    {
        void (KivAnimator::*Set)(float);
        float (KivAnimator::*Get)() const;
        float Value, Expected;
    } rows[] = {
        {&KivAnimator::SetUpdateRate, &KivAnimator::UpdateInterval, 0.0f, 3.0f},
        {&KivAnimator::SetUpdateRate, &KivAnimator::UpdateInterval, 0.25f, 3.0f},
        {&KivAnimator::SetUpdateRate, &KivAnimator::UpdateInterval, 10.0f, 0.1f},
        {&KivAnimator::SetUpdateRate, &KivAnimator::UpdateInterval, -2.0f, 0.0f},
        {&KivAnimator::SetUpdateInterval, &KivAnimator::UpdateInterval, -1.0f, 0.0f},
        {&KivAnimator::SetBlendTime, &KivAnimator::BlendTime, 0.0f, 0.0001f},
        {&KivAnimator::SetBlendTime, &KivAnimator::BlendTime, 9.0f, 5.0f},
        {&KivAnimator::SetMaxUpdateDelay, &KivAnimator::MaxUpdateDelay, -2.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        (animator.*row.Set)(row.Value);
        EXPECT_FLOAT_EQ((animator.*row.Get)(), row.Expected);
    }
    // The database has 12 poses, so 40 is out of range and must fall back to pose 0. Searching is
    // switched off because a search could replace the starting pose before it is checked.
    Database->StartPoseId = 40;
    animator.m_doNotSearch = true;
    TheRuntime.RunFrame();
    EXPECT_EQ(animator.ChosenPose().PoseId, 0);
}

// The goal runs to the right, which only the turn's poses do; pose 9 follows it exactly, and every
// walking pose is worse by 1.2 * (5 * (0.7071 + 1.4142) + 0.04 * (90 + 90)) = 21.4.
TEST_F(AnimatorStage, ASearchingAnimatorPicksThePoseThatFollowsTheGoal)
{
    // A priority animator and one that goes through the manager's budget must reach the same pose
    // within the same single frame.
    for (bool priority : {true, false})
    {
        SCOPED_TRACE(priority ? "priority" : "budgeted");
        Character character = AddCharacter([&](KivAnimator& a_animator) { a_animator.m_priorityUpdate = priority; });
        std::vector<int> changes;
        // Subscribed before the first frame, so the list would also show any change reported
        // during setup. Just the move to pose 9 is expected.
        character.Animator->OnPoseChange().Add([&](PoseChangeData a_change) { changes.push_back(a_change.PoseId); });
        character.Goal->Goal = Path(true);
        TheRuntime.RunFrame();

        EXPECT_EQ(character.Animator->ChosenPose().PoseId, 9);
        EXPECT_EQ(changes, std::vector<int>{9});
        const KivPlayableState& slot =
            character.Animator->AnimationState()[std::size_t(character.Animator->PrimaryBlendChannel())];
        EXPECT_EQ(slot.StartPoseId, 9);
        EXPECT_EQ(slot.TargetPlayable.Clip()->Name, "Turn");
        // Costs are indexed by pose id, so entry 0 is a walking pose. The 7.2 is the facing part,
        // 0.04 * 180, and the total comes to about 21.37.
        EXPECT_NEAR(character.Animator->TrajCosts()[0], 1.2f * (5.0f * (std::sqrt(0.5f) + std::sqrt(2.0f)) + 7.2f),
                    1e-3f);
        EXPECT_FLOAT_EQ(character.Animator->TrajCosts()[9], 0.0f);

        // Further searches find the turn again: the same motion, so nothing changes.
        TheRuntime.RunFrames(5);
        EXPECT_EQ(changes, std::vector<int>{9});
        // The character is removed before the next pass, so the second variant does not share the
        // manager with the first one's animator.
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// A new pose enters a free slot while the old one keeps playing in slot 0. Primary names the slot
// being blended in, and dominant the one that leads, so the two differ at the start of a fade and
// agree later.
TEST_F(AnimatorStage, TheCrossFadeHandsDominanceToTheNewSlotOnASineCurve)
{
    Character character = AddCharacter();
    character.Goal->Goal = Path(true);
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    const int primary = animator.PrimaryBlendChannel();
    ASSERT_NE(primary, 0);
    EXPECT_EQ(animator.DominantBlendChannel(), 0);

    // 0.3 s of blend: after 10 frames of 1/60 s the new slot stands at sin(0.5 * pi / 2).
    TheRuntime.RunFrames(9);
    // Bound by reference, so the checks after the next twenty frames read the updated slots. By
    // then 0.5 s have passed, more than the 0.3 s blend: the weight stops at 1 and slot 0 is
    // released.
    const auto& slots = animator.AnimationState();
    EXPECT_NEAR(slots[std::size_t(primary)].Weight, std::sin(10.0f / 60.0f / 0.3f * 1.5707964f), 1e-4f);
    EXPECT_EQ(animator.DominantBlendChannel(), primary);
    EXPECT_EQ(animator.DominantPoseId(), 9);
    TheRuntime.RunFrames(20);
    EXPECT_FLOAT_EQ(slots[std::size_t(primary)].Weight, 1.0f);
    EXPECT_EQ(slots[0].BlendStatus, EBlendStatus::None);
    EXPECT_FLOAT_EQ(animator.MixerPlayable().InputWeight(primary), 1.0f);
}

TEST_F(AnimatorStage, TheManagerGrantsOneSearchAFrameAndTheAnimatorsTakeTurns)
{
    // With one search a frame for three animators, each has to wait two frames between its turns.
    // The six frames last just 0.1 s, so no wait comes near the delay limit set next.
    Manager->m_maxSearchesPerFrame = 1;
    Manager->m_maxAllowableDelay = 10.0f;
    std::vector<KivAnimator*> animators;
    for (int i = 0; i < 3; ++i)
        animators.push_back(
            AddCharacter([](KivAnimator& a_animator) { a_animator.m_priorityUpdate = false; }).Animator);

    // Notes, before the manager's late pass, how many searches it granted and to whom.
    struct Probe : Engine::Component
    {
        KivSearchManager* Manager = nullptr;
        std::vector<KivAnimator*> Animators;
        std::vector<int> Granted;
        std::vector<int> Searcher;
        void LateUpdate() override
        {
            Granted.push_back(Manager->SearchesThisFrame());
            // An animator whose timer reads exactly zero has searched in this frame. The value
            // stays -1 if none did; with one grant a frame, at most one index can match.
            int searcher = -1;
            for (std::size_t i = 0; i < Animators.size(); ++i)
                if (Animators[i]->TimeSinceMotionUpdate() == 0.0f)
                    searcher = static_cast<int>(i);
            Searcher.push_back(searcher);
        }
    };
    Probe& probe = TheWorld.CreateObject("Probe").AddComponent<Probe>();
    probe.Manager = Manager;
    probe.Animators = animators;
    TheRuntime.RunFrames(6);
    EXPECT_EQ(probe.Granted, (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(probe.Searcher, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

// Between the graph's evaluation, which scheduled the minima job, and the late pass that would
// apply it.
TEST_F(AnimatorStage, DisablingPausingSwappingIdlingOrAnEventDropsAPendingSearchAndItsMinimaJob)
{
    // The definition is shared by all rows and must outlive them, since the event row hands out
    // its raw pointer. Its name matches the entry put in each row's database.
    const auto hop = Engine::Asset::Create<KivEventDefinition>("Hop");
    hop->EventName = "Hop";
    struct Interrupt : Engine::Component
    {
        KivAnimator* Animator = nullptr;
        std::function<void(KivAnimator&)> Do;
        void LateUpdate() override
        {
            if (Do)
                Do(*Animator);
            // Cleared after one use, so the interruption happens in a single frame and the
            // callback cannot run again on an animator that is being destroyed.
            Do = nullptr;
        }
    };
    const struct
    {
        const char* Name;
        std::function<void(KivAnimator&)> Do;
    } rows[] = {
        {"disable", [](KivAnimator& a_animator) { a_animator.SetEnabled(false); }},
        {"pause", [](KivAnimator& a_animator) { a_animator.Pause(); }},
        {"idle", [](KivAnimator& a_animator) { EXPECT_TRUE(a_animator.BeginIdle()); }},
        // The other database is a copy: a stale result would still name the turn there.
        {"swap", [](KivAnimator& a_animator) { a_animator.SwapAnimData(1); }},
        {"event",
         [&](KivAnimator& a_animator)
         {
             a_animator.BeginEvent(hop.get());
             EXPECT_TRUE(a_animator.IsEventPlaying());
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // Each row gets a new database holding what its interruption may need: an idle set for
        // BeginIdle and the "Hop" event for BeginEvent. The copy without them is the target of the
        // swap.
        Database = MakeWalkAndTurn();
        AddIdleSet(*Database, 1, 2);
        Database->EventNames = {"Hop"};
        Database->Events = {Hop(1, 1, 0)};
        auto copy = MakeWalkAndTurn();
        Character character = AddCharacter(
            [&](KivAnimator& a_animator)
            {
                // A budgeted search leaves its result pending until the late pass, which gives the
                // interruption something to drop.
                a_animator.m_priorityUpdate = false;
                a_animator.m_animData = {Database, copy};
            });
        character.Goal->Goal = Path(true);
        auto& interrupt = TheWorld.CreateObject("Interrupt").AddComponent<Interrupt>();
        interrupt.Animator = character.Animator;
        interrupt.Do = row.Do;
        TheRuntime.RunFrame();
        // The goal runs right, so an applied search would have chosen pose 9, as the search test
        // above shows. Any other pose means the pending result was discarded.
        EXPECT_NE(character.Animator->ChosenPose().PoseId, 9);
        TheWorld.Destroy(character.Animator->GetObject());
        TheWorld.Destroy(interrupt.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(AnimatorStage, ADestroyedAnimatorLeavesTheManagersLists)
{
    Character character = AddCharacter();
    TheRuntime.RunFrame();
    EXPECT_EQ(Manager->AnimatorCount(), 1);
    // Destroys just the component and leaves its object alive, unlike the first test. The manager
    // then runs two more frames, which would expose an entry it still held.
    TheWorld.Destroy(*character.Animator);
    TheRuntime.RunFrames(2);
    EXPECT_EQ(Manager->AnimatorCount(), 0);
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
TEST_F(AnimatorStage, DegenerateSettingsAndDataRunWithFiniteResults)
{
    // Each setup removes something the animator may divide by, index or look up: slots, intervals,
    // clip lengths, calibration. A division by zero would show up as infinity or NaN in the pose,
    // the root position or a slot weight.
    const struct
    {
        const char* Name;
        std::function<void(KivAnimator&, KivAnimData&)> Setup;
    } rows[] = {
        {"no slots", [](KivAnimator& a_animator, KivAnimData&) { a_animator.m_maxMixCount = 0; }},
        {"zero pose interval", [](KivAnimator&, KivAnimData& a_data) { a_data.PoseInterval = 0.0f; }},
        {"zero clip lengths",
         [](KivAnimator&, KivAnimData& a_data)
         {
             for (ClipReference& clip : a_data.Clips)
                 clip.Length = 0.0f;
         }},
        {"shortest blend", [](KivAnimator& a_animator, KivAnimData&) { a_animator.SetBlendTime(0.0f); }},
        {"no calibration", [](KivAnimator&, KivAnimData& a_data) { a_data.CalibrationSets.clear(); }},
        {"jump",
         [](KivAnimator& a_animator, KivAnimData&) { a_animator.m_transitionMethod = ETransitionMethod::None; }},
        {"all-clips mixer", [](KivAnimator& a_animator, KivAnimData&)
         { a_animator.m_transitionMethod = ETransitionMethod::Inertialization; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // Rebuilt for each row because the setups alter the database itself, and one row's damage
        // must not carry over into the next.
        Database = MakeWalkAndTurn();
        Character character = AddCharacter([&](KivAnimator& a_animator) { row.Setup(a_animator, *Database); });
        character.Goal->Goal = Path(true);
        // Forty frames are about 0.67 s, long enough for the move to the turn and a default 0.3 s
        // blend to run to the end.
        TheRuntime.RunFrames(40);
        const PoseData pose = character.Animator->CurrentInterpolatedPose();
        EXPECT_TRUE(std::isfinite(pose.LocalVelocity.x) && std::isfinite(pose.JointsData[0].Position.y));
        EXPECT_TRUE(std::isfinite(pose.Trajectory[1].FacingAngle));
        const Engine::Vec3 position = character.Animator->GetTransform().Position();
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z));
        for (const KivPlayableState& slot : character.Animator->AnimationState())
            EXPECT_TRUE(std::isfinite(slot.Weight));
        TheWorld.Destroy(character.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
TEST_F(AnimatorStage, ManualTransitionsWalkTheOffsetAndPlayTheChosenPose)
{
    Engine::LogCapture log;
    // With searching off, the manual calls below are the only source of pose changes, so the
    // recorded list can be compared exactly.
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    std::vector<PoseChangeData> changes;
    animator.OnPoseChange().Add([&](PoseChangeData a_change) { changes.push_back(a_change); });

    // 2.5 pose intervals: two poses on, half an interval of offset left.
    animator.TransitionToPose(7, 1.0f, 0.25f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].PoseId, 9);
    EXPECT_NEAR(changes[0].TimeOffset, 0.05f, 1e-5f);
    EXPECT_EQ(animator.ChosenPose().PoseId, 9);

    // Past the end of the turn the walk stops at its last pose.
    animator.TransitionToPose(10, 1.0f, 0.35f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Pose time offset is greater than animation length."), 1);
    EXPECT_EQ(changes.back().PoseId, 11);

    TheRuntime.RunFrame();
    // Asking for the pose already chosen, with no offset, is answered with a log message and
    // raises no change event, so the count stays at two.
    animator.TransitionToPose(animator.ChosenPoseId(), 1.0f, 0.0f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "KivAnimator: Manual pose change - No need for correction"), 1);
    EXPECT_EQ(changes.size(), 2u);
}

// Without a blend there is no second slot to fade in: the chosen pose replaces the content of slot
// 0 and has full weight in the same frame, where the cross-fade would have picked another slot.
TEST_F(AnimatorStage, AJumpPlaysThePoseAtFullWeightInTheFirstSlot)
{
    Character character =
        AddCharacter([](KivAnimator& a_animator) { a_animator.m_transitionMethod = ETransitionMethod::None; });
    character.Goal->Goal = Path(true);
    TheRuntime.RunFrame();
    const KivPlayableState& first = character.Animator->AnimationState()[0];
    EXPECT_EQ(first.StartPoseId, 9);
    EXPECT_EQ(first.AnimId, 1);
    EXPECT_EQ(first.BlendStatus, EBlendStatus::Dominant);
    EXPECT_EQ(first.TargetPlayable.Clip()->Name, "Turn");
    EXPECT_FLOAT_EQ(character.Animator->MixerPlayable().InputWeight(0), 1.0f);
    EXPECT_EQ(character.Animator->DominantPoseId(), 9);
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
// The stick held to the right: the predicted trajectory bends that way until the turn's poses
// follow it better than the walk's, and the animator moves to the turn.
TEST_F(AnimatorStage, AStickToTheRightTurnsTheRunner)
{
    // Assembled by hand rather than through AddCharacter, so that the trajectory comes from a real
    // generator on the same object instead of a fixed goal.
    Engine::Object& object = TheWorld.CreateObject("Runner");
    object.AddComponent<Engine::Animator>(Body);
    auto& generator = object.AddComponent<KivTrajectoryGenerator>();
    // Makes the generator take its direction from InputVector, which the test sets directly.
    generator.m_customInput = true;
    generator.InputVector = {1.0f, 0.0f, 0.0f};
    KivAnimator& animator = object.AddComponent<KivAnimator>();
    animator.m_animData = {Database};
    TheRuntime.RunFrame();
    EXPECT_EQ(animator.CurrentTrajectoryGenerator(), &generator);
    // After one frame the prediction has hardly bent, so a walking pose (below 6) still fits best.
    // A second later the pick must lie among the turn's poses, 6 and up.
    EXPECT_LT(animator.ChosenPose().PoseId, 6);
    TheRuntime.RunFrames(60);
    EXPECT_GE(animator.ChosenPose().PoseId, 6);
    EXPECT_GT(animator.DesiredGoal().back().Position.x, 0.5f);
}

// The default interval (12 ms) is shorter than a 60 Hz frame, so the delay since the last choice is positive
// in every frame: each animator searches once a frame, 60 times a second, whether its results are taken or,
// as here in the looping walk, ignored.
TEST_F(AnimatorStage, AtTheDefaultIntervalEachAnimatorSearchesOnceAFrame)
{
    std::vector<Character> characters;
    for (int i = 0; i < 3; ++i)
    {
        characters.push_back(AddCharacter());
        // The straight goal is the one the walk already follows, so searches keep finding the
        // current motion and their results are ignored.
        characters.back().Goal->Goal = Path(false);
    }
    TheRuntime.RunFrames(10);
    // These two values are the premise of the test: 0.012 s is less than the 0.0167 s frame. If
    // either default changed, the expected count of 60 would no longer follow, so the test stops
    // here.
    ASSERT_FLOAT_EQ(TheWorld.Time().DeltaTime(), 1.0f / 60.0f);
    ASSERT_FLOAT_EQ(characters.front().Animator->m_updateInterval, 0.012f);
    std::vector<int> searches(characters.size(), 0);
    for (int frame = 0; frame < 60; ++frame)
    {
        TheRuntime.RunFrame();
        for (std::size_t i = 0; i < characters.size(); ++i)
            // Zero only when the frame's phase 2 took up a granted search.
            searches[i] += characters[i].Animator->TimeSinceMotionUpdate() == 0.0f ? 1 : 0;
    }
    // Exactly 60 for each of the three: a lower number would mean that the manager's default
    // budget held some searches back or that an ignored result delayed the next one.
    EXPECT_EQ(searches, std::vector<int>(characters.size(), 60));
    for (const Character& character : characters)
        EXPECT_EQ(character.Animator->ChosenPose().AnimId, 0);
}
} // namespace
} // namespace Kiv::Testing
