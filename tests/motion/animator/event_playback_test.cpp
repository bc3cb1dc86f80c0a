/*
 * Plays events on a stepped runtime and checks what the animator reports along the way: phases,
 * contacts, priority, clock, warping and the state it lands in. A typical test shapes the database
 * and the definition, adds a hopper, attaches listeners, begins the event, steps frames and then
 * compares the log and the getters. The database and the definition belong to the fixture, so what
 * one row of a table changes in them lasts into the next row unless the loop builds them anew. The
 * last test makes its own stage for each row and acts on an animator while worker threads hold its
 * search.
 */
#include "tests/motion/animator/event_fixture.h"

#include <cmath>
#include <set>

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

TEST_F(HopStage, ThreeContactsAreReachedInOrderAndWarpingStopsAtTheCountToWarp)
{
    Database->Events = {Hop(1, 3)};
    Hopper hopper = AddHopper();
    KivAnimator& animator = *hopper.Animator;
    animator.GetTransform().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
    for (float z : {0.2f, 0.3f, 0.4f})
        Definition->AddEventContact(Vec3{0.1f, 0, z}, 10.0f);
    Definition->MotionWarpType = Definition->RotationWarpType = EEventWarpType::Linear;
    // Three contacts are given and one may be warped to, so the warp has to be off by the time the
    // second becomes the target.
    Definition->ContactCountToWarp = 1;
    Reports reports;
    reports.Listen(animator);
    // Starts as Linear, so the check for None below also fails if the callback never runs with
    // index 1.
    EEventWarpType warpAtContact1 = EEventWarpType::Linear;
    animator.OnEventContactReached().Add(
        [&](int a_index)
        {
            if (a_index == 1)
                warpAtContact1 = animator.WarpType();
        });
    animator.BeginEvent(Definition.get());
    // The record's 0.6 s are 0.4 s up to the last contact, 0.1 s of recovery and 0.1 s between the
    // two.
    EXPECT_FLOAT_EQ(animator.CurrentEventDuration(), 0.6f);
    EXPECT_FLOAT_EQ(animator.TimeToLastContact(), 0.4f);
    EXPECT_FLOAT_EQ(animator.CurrentEventRecovery(), 0.1f);
    PlayOut(animator);
    // Three contacts log as 1, 2, 0 and a lone contact logs as 0 in the tests below, so the number
    // is the contact to come next and falls back to 0 after the last one.
    EXPECT_EQ(reports.Log, "A120FR");
    EXPECT_EQ(warpAtContact1, EEventWarpType::None);
    EXPECT_EQ(reports.Completed, 1);
    EXPECT_TRUE(animator.IsEventComplete());
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
    // A finished event leaves priority -1 and no duration behind, so nothing of it can hold off
    // the next start.
    EXPECT_EQ(animator.CurrentEventPriority(), -1);
    EXPECT_FLOAT_EQ(animator.CurrentEventDuration(), 0.0f);
    // The first contact was warped to and snapped onto.
    EXPECT_NEAR(animator.NextEventContact_Desired_World().RotationY, 10.0f, 1e-4f);
}

// With exit on motion, movement input ends the event as soon as its recovery begins.
TEST_F(HopStage, MovementEndsTheRecoveryOfAnEventThatExitsWithMotion)
{
    Database->Events = {Hop()};
    for (const bool exitWithMotion : {true, false})
    {
        SCOPED_TRACE(exitWithMotion);
        Hopper hopper = AddHopper();
        Definition->ExitWithMotion = exitWithMotion;
        Reports reports;
        reports.Listen(*hopper.Animator);
        // The initial 0 would pass the upper bound below by itself; the count of completions is
        // what proves that the listener stored a real time.
        float clockAtEnd = 0.0f;
        hopper.Animator->OnEventComplete().Add([&] { clockAtEnd = hopper.Animator->TimeSinceEventTriggered(); });
        hopper.Animator->BeginEvent(Definition.get());
        PlayOut(*hopper.Animator);
        EXPECT_EQ(reports.Log, "A0FR");
        EXPECT_EQ(reports.Completed, 1);
        // Recovery begins at 0.3 s of the event and lasts 0.1 s.
        if (exitWithMotion)
        {
            // The bound is about 0.342 s. It grants two frames for noticing the recovery and stays
            // well short of the 0.4 s at which the recovery would run out by itself.
            EXPECT_LT(clockAtEnd, 0.3f + 2.5f / 60.0f);
        }
        else
        {
            EXPECT_GE(clockAtEnd, 0.4f);
        }
        // The frame after the destroy runs before the next row adds its hopper, so the rows do not
        // share a stage with a character that is on its way out.
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// An event that pauses the trajectory generator lets it go again however the event ends.
TEST_F(HopStage, EveryWayOutOfAnEventResumesTheGeneratorItPaused)
{
    Database->Events = {Hop()};
    // The row that is forced to idle needs an idle set to land in. The other rows show that having
    // one does not by itself draw an event into idle.
    AddIdleSet(*Database, 1, 2);
    struct Row
    {
        const char* Name;
        EPostEventTrajectoryMode Mode;
        std::function<void(KivAnimator&)> End; // none: the event plays out
        EKivStates After;
        // Counted by the generator over the whole row, start and end of the event together.
        int Resets;
    };
    const Row rows[] = {
        {"completed", EPostEventTrajectoryMode::Pause, {}, EKivStates::Matching, 0},
        {"forced out", EPostEventTrajectoryMode::Pause, [](KivAnimator& a_a) { a_a.ForceExitEvent(); },
         EKivStates::Matching, 0},
        {"forced to idle", EPostEventTrajectoryMode::Pause, [](KivAnimator& a_a) { a_a.ForceExitEventToIdle(); },
         EKivStates::Idle, 1},
        {"completed with a reset", EPostEventTrajectoryMode::Reset, {}, EKivStates::Matching, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        Definition->PostEventTrajectoryMode = row.Mode;
        animator.BeginEvent(Definition.get());
        TheRuntime.RunFrames(2);
        // The Reset row must see the generator running during the event, since that mode acts at
        // the end and pauses nothing.
        EXPECT_EQ(hopper.Goal->Paused, row.Mode == EPostEventTrajectoryMode::Pause);
        if (row.End)
            row.End(animator);
        else
            PlayOut(animator);
        EXPECT_FALSE(hopper.Goal->Paused);
        EXPECT_EQ(animator.CurrentState(), row.After);
        // Going to idle resets the generator once even though the mode is Pause. A plain forced
        // exit and a completed event in that mode resume it without a reset.
        EXPECT_EQ(hopper.Goal->Resets, row.Resets);
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

// Standing still at the end leads into idle when there is an idle set, else back to matching.
TEST_F(HopStage, AnEventEndsIntoIdleOnlyWhenThereIsOneToPlay)
{
    const struct
    {
        const char* Name;
        bool IdleSets;
        bool Moving;
        EKivStates After;
    } rows[] = {{"standing, idle sets", true, false, EKivStates::Idle},
                {"standing, no idle sets", false, false, EKivStates::Matching},
                {"moving", true, true, EKivStates::Matching}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // A fresh database for each row, because the idle set added for the first row would
        // otherwise still be there in the row that must have none.
        Database = MakeWalkAndTurn();
        Database->Events = {Hop()};
        if (row.IdleSets)
            AddIdleSet(*Database, 1, 2);
        Hopper hopper = AddHopper();
        int idleEnds = 0;
        hopper.Animator->OnIdleEnd().Add([&] { ++idleEnds; });
        hopper.Animator->BeginEvent(Definition.get());
        // Set after the start, since the end of the event is what has to read it. The goal below
        // is the same motionless one in all three rows, so the moving row ends in matching on
        // account of this flag and not of the path.
        hopper.Goal->Moving = row.Moving;
        hopper.Goal->Goal = {{Vec3{0.0f}, 0.0f}, {Vec3{0.0f}, 0.0f}};
        PlayOut(*hopper.Animator);
        EXPECT_EQ(hopper.Animator->CurrentState(), row.After);
        // The rows that ended in matching have no idle to leave, so the rest is for the idle row.
        if (row.After != EKivStates::Idle)
            continue;
        // And an event begun from idle leaves it with its listener.
        hopper.Animator->BeginEvent(Definition.get());
        EXPECT_TRUE(hopper.Animator->IsEventPlaying());
        // The first event began from matching and must not have counted, so exactly one report
        // belongs to the second start.
        EXPECT_EQ(idleEnds, 1);
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// A looped event restarts after its recovery until told to end; a sequence repeats its actions
// from the last contact.
TEST_F(HopStage, LoopsAndSequencesRepeatUntilEnded)
{
    Database->Events = {Hop()};
    const struct
    {
        EKivEventType Type;
        const char* Reported;
    } rows[] = {{EKivEventType::Loop, "A0FRA0FR"}, {EKivEventType::Sequence, "A0FA0FR"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.Type));
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        Definition->EventType = row.Type;
        Definition->Priority = 4;
        Reports reports;
        reports.Listen(animator);
        int actions = 0;
        // The end is requested from inside the animator's own callback, which it has to tolerate.
        // The cycle under way still plays out: the log holds the second action, its contact and
        // one last recovery. A sequence logs no R between its cycles because it goes back to the
        // action without recovering.
        animator.OnEventStateChanged().Add(
            [&](EEventState a_state)
            {
                // Told to stop as the second cycle's action begins.
                if (a_state == EEventState::Action && ++actions == 2)
                    row.Type == EKivEventType::Loop ? animator.EndLoopEvent() : animator.EndEventLoopSequence();
            });
        animator.BeginEvent(Definition.get());
        EXPECT_EQ(animator.EventType(), row.Type);
        // The recovery runs one priority lower; a looped event gets it back as it restarts.
        std::set<int> inRecovery;
        std::set<int> otherwise;
        // One hop takes 0.4 s, so two cycles need about 48 frames at 60 per second. The limit of
        // 120 stops an event that never ends, and the check after the loop then fails.
        for (int frame = 0; frame < 120 && animator.IsEventPlaying(); ++frame)
        {
            // The event may end within this frame, and its priority then drops to -1, so the loop
            // asks again whether it is playing before it records a value.
            TheRuntime.RunFrame();
            if (animator.IsEventPlaying())
                (animator.CurrentEventState() == EEventState::Recovery ? inRecovery : otherwise)
                    .insert(animator.CurrentEventPriority());
        }
        EXPECT_FALSE(animator.IsEventPlaying());
        EXPECT_EQ(reports.Log, row.Reported);
        EXPECT_EQ(reports.Completed, 1);
        // Whole sets are compared, so a single frame with another priority fails, and so does a
        // phase that was never seen. For the looped event the second set also covers the restarted
        // cycle, which proves that 3 went back to 4.
        EXPECT_EQ(inRecovery, std::set<int>{3});
        EXPECT_EQ(otherwise, std::set<int>{4});
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(HopStage, TheDesiredContactCanMoveWhileTheEventPlays)
{
    EventData hop = Hop();
    hop.RootContactOffset[0] = {Vec3{0, 0, -0.5f}, 90.0f}; // the root half a metre behind, turned a quarter
    Database->Events = {hop};
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimator&)> Change;
        EventContact Desired; // root
    };
    // The contact starts at (1, 0, 1) facing +z: the root belongs at (1, 0, 0.5) facing 90.
    const Row rows[] = {
        {"contact",
         [](KivAnimator& a_a) {
             // The offset turns with the contact: at 90 degrees, half a metre behind means half a
             // metre toward -x, so the root belongs at (2 - 0.5, 0, 2) and faces 90 + 90 = 180.
             a_a.ModifyDesiredEventContact({Vec3{2, 0, 2}, 90.0f});
         },
         {Vec3{1.5f, 0, 2}, 180.0f}},
        {"position",
         [](KivAnimator& a_a) {
             // The contact keeps its yaw of 0, so the offset still points along -z and the root's
             // z is 2 - 0.5 = 1.5.
             a_a.ModifyDesiredEventContactPosition(Vec3{2, 0, 2});
         },
         {Vec3{2, 0, 1.5f}, 90.0f}},
        {"rotation",
         [](KivAnimator& a_a) { a_a.ModifyDesiredEventContactRotation(90.0f); },
         {Vec3{1, 0, 0.5f}, 180.0f}},
        {"after the event",
         [](KivAnimator& a_a)
         {
             // The event is left first, so the change that follows has to be ignored and the
             // desired root stays as the start computed it.
             a_a.ForceExitEvent();
             a_a.ModifyDesiredEventContact({Vec3{2, 0, 2}, 90.0f});
         },
         {Vec3{1, 0, 0.5f}, 90.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Hopper hopper = AddHopper();
        // Replaces the list rather than adding to it, because the rows share one definition.
        Definition->SetEventContacts({{Vec3{1, 0, 1}, 0.0f}});
        hopper.Animator->BeginEvent(Definition.get());
        row.Change(*hopper.Animator);
        const EventContact& desired = hopper.Animator->NextEventContact_Desired_World();
        // In the rotation row the root keeps its place at (1, 0, 0.5) and only its yaw changes.
        // Swinging the offset round with the contact would have put it at (0.5, 0, 1).
        EXPECT_NEAR(glm::distance(desired.Position, row.Desired.Position), 0.0f, 1e-5f);
        EXPECT_NEAR(Engine::DeltaAngle(desired.RotationY, row.Desired.RotationY), 0.0f, 1e-4f);
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// Records and settings that leave nothing to do, or nothing to divide by, end or refuse the
// event cleanly.
TEST_F(HopStage, DegenerateEventsEndCleanly)
{
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimData&, KivEventDefinition&)> Setup;
        // Runs once the hopper exists, whereas Setup runs before it is added and can only touch
        // the data.
        std::function<void(HopStage&, Hopper&)> BeforeStart;
        bool Starts;
        const char* Reported;
        const char* Warning;
    };
    const auto none = [](HopStage&, Hopper&) {};
    const Row rows[] = {
        {"no actions", [](KivAnimData& a_data, KivEventDefinition&) { a_data.Events[0].Actions.clear(); }, none, true,
         "", nullptr},
        {"all times zero",
         [](KivAnimData& a_data, KivEventDefinition&)
         { a_data.Events[0] = EventData(0, 0.0f, {0.0f}, 0.0f, 0.0f, 6, {EventContact{}}, {EventContact{}}, {}, {}); },
         none, true, "A0FR", nullptr},
        {"a start pose past the poses",
         [](KivAnimData& a_data, KivEventDefinition&) { a_data.Events[0].StartPoseId = 99; }, none, false, "",
         "Could not find an event"},
        {"no root offsets",
         [](KivAnimData& a_data, KivEventDefinition& a_d)
         {
             // A contact and a linear warp are set as well, so that the start and the frames have
             // a reason to ask for the offset that is gone.
             a_data.Events[0].RootContactOffset.clear();
             a_d.AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
             a_d.MotionWarpType = EEventWarpType::Linear;
         },
         none, true, "A0FR", nullptr},
        {"fewer contacts than warped",
         [](KivAnimData& a_data, KivEventDefinition& a_d)
         {
             // The record has two contacts and the definition gives one but asks for two to be
             // warped. The second must pass without steering, and the log still shows both.
             a_data.Events[0] = Hop(1, 2);
             a_d.AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
             a_d.MotionWarpType = a_d.RotationWarpType = EEventWarpType::Linear;
             a_d.ContactCountToWarp = 2;
         },
         none, true, "A10FR", nullptr},
        {"no slots", [](KivAnimData&, KivEventDefinition&) {}, none, true, "A0FR", nullptr},
        {"no trajectory generator", [](KivAnimData&, KivEventDefinition&) {},
         [](HopStage& a_stage, Hopper& a_hopper)
         {
             // The generator is gone a full frame before the event begins, so the start itself has
             // to cope without one.
             a_stage.TheWorld.Destroy(*a_hopper.Goal);
             a_stage.TheRuntime.RunFrame();
         },
         true, "A0FR", "no trajectory generator"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Database = MakeWalkAndTurn();
        Database->EventNames = {"Hop"};
        Database->Events = {Hop()};
        Definition = Engine::Asset::Create<KivEventDefinition>("Hop");
        Definition->SetEventContacts({});
        row.Setup(*Database, *Definition);
        // The slot count is picked by the row's name, so renaming that row without changing this
        // line would quietly turn it into an ordinary event.
        Hopper hopper = AddHopper([&](KivAnimator& a_animator)
                                  { a_animator.m_maxMixCount = std::string(row.Name) == "no slots" ? 0 : 8; });
        row.BeforeStart(*this, hopper);
        KivAnimator& animator = *hopper.Animator;
        Reports reports;
        reports.Listen(animator);
        // Capturing starts after the hopper is set up, so the warnings counted come from the start
        // and the frames of the event.
        Engine::LogCapture log;
        animator.BeginEvent(Definition.get());
        EXPECT_EQ(animator.IsEventPlaying(), row.Starts);
        bool finite = true;
        for (int frame = 0; frame < 60 && animator.IsEventPlaying(); ++frame)
        {
            TheRuntime.RunFrame();
            // Gathered over all frames and checked once after the loop, so one bad value gives one
            // failure and not one for each later frame.
            finite = finite && std::isfinite(animator.TimeSinceEventTriggered()) &&
                     std::isfinite(glm::length(animator.GetTransform().Position())) &&
                     std::isfinite(glm::length(animator.PosWarpThisFrame()));
            // Past its last contact nothing steers toward a contact that was never given.
            if (animator.CurrentEventContactIndex() > 0 || animator.CurrentEventState() > EEventState::Action)
            {
                // The condition above compares phases by their order in the enum, so it depends on
                // the phases that follow the action having greater values.
                EXPECT_EQ(animator.PosWarpThisFrame(), Vec3{0.0f});
            }
        }
        EXPECT_TRUE(finite);
        EXPECT_FALSE(animator.IsEventPlaying());
        EXPECT_EQ(reports.Log, row.Reported);
        if (row.Warning)
        {
            EXPECT_GE(log.Count(Engine::LogLevel::Warning, row.Warning), 1);
        }
        EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
    // A definition of none, and one before the animator has a database, start nothing.
    Engine::Object& object = TheWorld.CreateObject("Early");
    object.AddComponent<Engine::Animator>(Body);
    auto& early = object.AddComponent<KivAnimator>();
    // No frame runs between this and the calls below, so the animator has been handed the asset
    // but has not taken it up yet.
    early.m_animData = {Database};
    Engine::LogCapture log;
    early.BeginEvent(Definition.get());
    // The cast selects the overload for definitions, since BeginEvent can also be called with a
    // name or an id.
    early.BeginEvent(static_cast<const KivEventDefinition*>(nullptr));
    EXPECT_FALSE(early.IsEventPlaying());
    // One warning for two calls: the null definition is turned down without this message.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no database"), 1);
}

TEST_F(HopStage, WarpRulesSpreadTheErrorOverTheTimeLeft)
{
    EventData hop = Hop();
    for (int f = 0; f < 3; ++f)
    {
        EventFrameData frame;
        frame.Time = float(f) / 60.0f;
        frame.RemainingWarpTime = 0.2f - frame.Time;
        // The middle frame differs from its neighbours, so a lookup that returns the wrong entry
        // is noticed by more than its times.
        frame.WarpPosThisFrame = f != 1;
        hop.WarpingLookupTable.push_back(frame);
    }
    Database->Events = {hop};
    Hopper hopper = AddHopper();
    KivAnimator& animator = *hopper.Animator;
    animator.GetTransform().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
    Definition->AddEventContact(Vec3{0, 0, 2.2f}, 30.0f); // 2 m and 30 degrees from where the hop lands
    Definition->MotionWarpType = Definition->RotationWarpType = EEventWarpType::Linear;
    animator.BeginEvent(Definition.get());
    EventFrameData lookup;
    animator.FetchEventLookupData(lookup);
    EXPECT_EQ(lookup, hop.WarpingLookupTable[0]);

    const float dt = animator.CurrentDeltaTime();
    // With a step of zero the products below would be zero too, and the checks would pass without
    // testing a rate.
    ASSERT_GT(dt, 0.0f);
    // 2 m over the 0.5 s left is a rate of 4 m/s, and one step covers 4 * dt of it.
    EXPECT_NEAR(animator.ComputeLinearEventWarping(0.5f).z, 4.0f * dt, 1e-5f);
    EXPECT_NEAR(animator.LinearWarpRate().z, 4.0f, 1e-4f);
    // With no time left the whole remainder is due at once instead of a division by zero. It is 2
    // - 4 * dt because the call above already used up one step, so these calls must keep their
    // order.
    EXPECT_NEAR(animator.ComputeLinearEventWarping(0.0f).z, 2.0f - 4.0f * dt, 1e-4f);
    // The same rule for yaw: 30 degrees over 0.5 s is 60 degrees per second.
    EXPECT_NEAR(Engine::DeltaAngle(0.0f, Engine::EulerAngles(animator.ComputeLinearEventRotationWarping(0.5f)).y),
                60.0f * dt, 1e-3f);
    EXPECT_NEAR(animator.LinearWarpRotRate(), 60.0f, 1e-3f);
    // Called for its effect and not its result: it uses up the remaining turn, which the check of
    // the dynamic rule below relies on.
    animator.ComputeLinearEventRotationWarping(0.0f);
    // Facing the desired yaw already, the dynamic rule leaves the turning to the clip.
    EXPECT_NEAR(Engine::Angle(animator.ComputeSimpleDynamicEventRotationWarping(0.5f), Engine::QuatIdentity()), 0.0f,
                1e-3f);

    // Ten frames are about 0.17 s, well past the table's last entry at 2/60 s.
    TheRuntime.RunFrames(10);
    animator.FetchEventLookupData(lookup);
    EXPECT_EQ(lookup, hop.WarpingLookupTable.back()); // past the table's end, its last frame
}

// The event clock runs at the playback speed of the record the pose belongs to, whichever kind
// of record that is.
TEST_F(HopStage, TheEventClockRunsAtThePosesOwnRecordSpeed)
{
    const struct
    {
        const char* Name;
        EKivAnimtype Type;
        bool Composite;
        float Rate;
    } rows[] = {{"clip record at twice its speed", EKivAnimtype::Clip, false, 2.0f},
                {"composite record at twice its speed", EKivAnimtype::Composite, true, 2.0f},
                {"no record of the pose's kind", EKivAnimtype::Composite, false, 1.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Database = MakeWalkAndTurn();
        Database->Events = {Hop()};
        // In both composite rows the clip stays at speed 1, so a doubled clock can only come from
        // the composite, and a fallback to the clip would show.
        Database->ClipsData[1].PlaybackSpeed = row.Type == EKivAnimtype::Clip ? 2.0f : 1.0f;
        for (int i = 6; i < 12; ++i)
        {
            // Poses 6 to 11 are the ones the event plays, and all of them are moved to the chosen
            // kind of record. In the last row they name composite 0 while the list is empty, and
            // the clock falls back to speed 1.
            Database->Poses[std::size_t(i)].AnimType = row.Type;
            Database->Poses[std::size_t(i)].AnimId = row.Type == EKivAnimtype::Clip ? 1 : 0;
        }
        if (row.Composite)
            Database->Composites = {CompositeData(6, 11, 1, 1, 1.2f, 0.0f, 2.0f)};
        // A jump, so that the event's pose is the current one from the first frame.
        Hopper hopper = AddHopper([](KivAnimator& a_a) { a_a.m_transitionMethod = ETransitionMethod::None; });
        hopper.Animator->BeginEvent(Definition.get());
        ASSERT_TRUE(hopper.Animator->IsEventPlaying());
        TheRuntime.RunFrames(12);
        // Twelve frames are 0.2 s of real time, so the clock reads 0.4 s at twice the speed and
        // 0.2 s at normal speed.
        EXPECT_NEAR(hopper.Animator->TimeSinceEventTriggered(), row.Rate * 12.0f / 60.0f, 1e-4f);
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// Does one thing to an animator in the late pass: after the frame's search was scheduled on the
// workers and before the search manager completes it.
class MidSearch : public Engine::Component
{
public:
    std::function<void()> Act;
    void LateUpdate() override
    {
        if (!Act)
            return;
        // Taken out and cleared before the call, so the action runs once and may itself set a new
        // one. The explicit clear is needed because a moved-from std::function is not guaranteed
        // to be empty.
        const std::function<void()> act = std::move(Act);
        Act = {};
        act();
    }
};

// A search left pending by a pause, an event or idle is dropped: with searching switched off
// afterwards, nothing it found is applied later. Destroying a paused animator in mid-search is
// clean too.
TEST(AnimatorEventsThreaded, APendingSearchIsDroppedByPausesEventsAndIdle)
{
    // Declared ahead of the loop so that it outlives every stage whose searches run on it.
    Engine::JobSystem jobs(3);
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimator&, Engine::World&)> Act;
        std::function<void(KivAnimator&, FixedGoal&)> Then;
        // True for the row that does nothing. That row shows the pending search really would have
        // picked the turn, without which the false rows would prove little.
        bool TurnChosen; // the pending search's choice
    };
    const auto none = [](KivAnimator&, FixedGoal&) {};
    const Row rows[] = {
        {"nothing", [](KivAnimator&, Engine::World&) {}, none, true},
        {"pause", [](KivAnimator& a_a, Engine::World&) { a_a.Pause(); },
         [](KivAnimator& a_a, FixedGoal&) { a_a.UnPause(); }, false},
        {"event", [](KivAnimator& a_a, Engine::World&) { a_a.BeginEvent(0, 0, false); },
         [](KivAnimator& a_a, FixedGoal&) { a_a.ForceExitEvent(); }, false},
        {"idle", [](KivAnimator& a_a, Engine::World&) { a_a.ForceBeginIdle(); },
         [](KivAnimator&, FixedGoal& a_goal) { a_goal.Moving = true; }, false},
        {"destroyed while paused",
         [](KivAnimator& a_a, Engine::World& a_world)
         {
             a_a.Pause();
             a_world.Destroy(a_a.GetObject());
         },
         none, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // A gtest fixture cannot be created by hand until TestBody is defined, hence the empty
        // override. Each row gets a complete stage this way, but gtest does not call SetUp or
        // TearDown on it.
        struct Stage : AnimatorStage
        {
            void TestBody() override {}
        } stage;
        AddIdleSet(*stage.Database, 1, 2);
        // The event plays from pose 0, outside the range 6 to 11 that stands for the turn, so the
        // event's own pose cannot be mistaken for the search result.
        stage.Database->Events = {Hop(1, 1, 0)};
        std::vector<AnimatorStage::Character> characters;
        for (int i = 0; i < 4; ++i)
            characters.push_back(
                stage.AddCharacter([](KivAnimator& a_animator) { a_animator.m_priorityUpdate = false; }));
        auto& meddler = stage.TheWorld.CreateObject("Meddler").AddComponent<MidSearch>();
        for (AnimatorStage::Character& character : characters)
            character.Goal->Goal = Path(true);
        // Taken after the vector has stopped growing, since a later push_back could move the
        // elements and leave the reference dangling.
        AnimatorStage::Character& target = characters.front();
        Engine::Ref<KivAnimator> animator = target.Animator;
        meddler.Act = [&]
        {
            row.Act(*animator, stage.TheWorld);
            // From here on this animator starts no search of its own, so a turn pose found later
            // can only have come from the search that was already pending. The test of the
            // reference covers the row that destroys the animator.
            if (animator)
                animator->m_doNotSearch = true;
        };
        stage.TheRuntime.RunFrame();
        if (animator)
            row.Then(*animator, *target.Goal);
        stage.TheRuntime.RunFrames(5);
        if (animator)
        {
            const int chosen = animator->ChosenPoseId();
            EXPECT_EQ(chosen >= 6 && chosen < 12, row.TurnChosen);
            EXPECT_EQ(animator->CurrentState(), EKivStates::Matching);
        }
        // The others searched on undisturbed.
        EXPECT_GE(characters.back().Animator->ChosenPoseId(), 6);
        EXPECT_LT(characters.back().Animator->ChosenPoseId(), 12);
    }
}
} // namespace
} // namespace Kiv::Testing
