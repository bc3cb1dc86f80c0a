/*
 * Checks what happens at the moment an event is asked for: whether it may interrupt, which record
 * and windup pose it picks, how the start snaps the root and sets the speed, and what a refused
 * start leaves alone. The tests are tables whose rows set up a definition or call an older form of
 * BeginEvent and then read the animator straight after the call, before any frame has run. That
 * timing matters, because playing frames would move the root and the clock that are being
 * compared. Each row destroys its hopper and runs a frame before the next begins.
 */
#include "tests/motion/animator/event_fixture.h"

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

TEST_F(HopStage, APriorityAboveThePlayingOnesOrBelowZeroInterrupts)
{
    Database->Events = {Hop(), Hop(1, 1, 0)};
    // The id, the name's place in the list and the definition's Id all have to agree on 1 for the
    // second definition to find this record. It starts at pose 0 and the first at pose 6, so the
    // chosen pose tells which one is playing.
    Database->Events[1].EventId = 1;
    Database->EventNames = {"Hop", "Skip"};
    auto second = Engine::Asset::Create<KivEventDefinition>("Skip");
    second->Id = 1;
    const struct
    {
        int First;
        int Second;
        bool Interrupts;
    } rows[] = {{5, 5, false}, {5, 6, true}, {5, -1, true}, {-1, -1, true}};
    // Equal priorities do not interrupt, as 5 then 5 shows. Below zero the comparison is skipped,
    // so -1 gets through against 5 and also against another -1.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.First << " then " << row.Second);
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        int stateReports = 0;
        animator.OnEventStateChanged().Add([&](EEventState) { ++stateReports; });
        Definition->Priority = row.First;
        second->Priority = row.Second;
        animator.BeginEvent(Definition.get());
        ASSERT_TRUE(animator.IsEventPlaying());
        EXPECT_EQ(animator.ChosenPoseId(), 6);
        animator.BeginEvent(second.get());
        EXPECT_EQ(animator.CurrentEvent().EventId, row.Interrupts ? 1 : 0);
        EXPECT_EQ(animator.ChosenPoseId(), row.Interrupts ? 0 : 6);
        EXPECT_EQ(animator.CurrentEventPriority(), row.Interrupts ? row.Second : row.First);
        EXPECT_EQ(stateReports, 0); // a start reports no phase
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

// Costs decide among windup poses and records: timing alone here (windup i is 0.1 s later than
// i - 1, the desired delay 0.25 s), scaled by favour, or position alone over one or more contacts.
TEST_F(HopStage, WindupPosesAreChosenByTheirCosts)
{
    const ETags run = ETags::Tag1;
    const ETags sprint = ETags::Tag2;
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimData&, KivEventDefinition&, KivAnimator&)> Setup;
        int StartPose; // of the record
        int Windup;
    };
    const auto timing = [](KivEventDefinition& a_definition)
    {
        // Pose and trajectory costs are switched off so that the timing cost alone decides and the
        // numbers can be worked out by hand.
        a_definition.MatchPose = a_definition.MatchTrajectory = false;
        a_definition.MatchTiming = true;
        a_definition.TimingWeight = 1.0f;
        a_definition.SetDesiredDelay(0.25f); // costs 0.05, 0.15 and 0.25 for windups 0, 1 and 2
    };
    const auto favourWindup1 = [=](KivAnimData& a_data, KivAnimator& a_animator)
    {
        // Pose 7 is windup 1 of the record that starts at pose 6. It shares two tags with the
        // animator, which is what makes the stacking and inclusive rules differ.
        a_data.Poses[7].FavourTags = run | sprint;
        a_animator.SetFavourTagsDirect(run | sprint);
        a_animator.SetFavourMultiplierUnclamped(0.5f);
    };
    // Record 0 (pose 6) puts contact 0 0.05 m short and contact 1 right; record 1 (pose 0) puts
    // contact 0 right and contact 1 0.3 m out.
    const auto twoRecords = [](KivAnimData& a_data, KivEventDefinition& a_definition, int a_count)
    {
        a_data.Events = {Hop(1, 2), Hop(1, 2, 0)};
        a_data.Events[0].WindupPoseContactOffsets[0].Position.z = 0.15f;
        a_data.Events[1].SubEventContactOffsets[0].Position.z = 0.0f;
        a_definition.MatchPose = a_definition.MatchTrajectory = false;
        a_definition.MatchPosition = true;
        a_definition.PositionWeight = 1.0f;
        // With one contact, record 0 is 0.05 m off and record 1 is exact, so record 1 wins. With
        // two, the sums are 0.05 m against 0.3 m and record 0 wins. The third contact given below
        // lies beyond what the records hold and has no say.
        a_definition.ContactCountToMatch = a_count;
        a_definition.AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
        a_definition.AddEventContact(Vec3{0, 0, 0.3f}, 0.0f);
        a_definition.AddEventContact(Vec3{0, 0, 0.4f}, 0.0f);
    };
    const Row rows[] = {
        {"timing", [&](KivAnimData&, KivEventDefinition& a_d, KivAnimator&) { timing(a_d); }, 6, 0},
        {"stacking favour quarters the cost",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator& a_a)
         {
             // Stacking applies the 0.5 once for each of the two shared tags: 0.15 * 0.25 =
             // 0.0375, which beats the 0.05 of windup 0.
             timing(a_d);
             favourWindup1(a_data, a_a);
             a_d.FavourTagMethod = EFavourTagMethod::Stacking;
         },
         6, 1},
        {"inclusive favour halves it",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator& a_a)
         {
             // Here the 0.5 applies once however many tags are shared: 0.15 * 0.5 = 0.075, still
             // more than 0.05, so windup 0 stays the choice.
             timing(a_d);
             favourWindup1(a_data, a_a);
             a_d.FavourTagMethod = EFavourTagMethod::Inclusive;
         },
         6, 0},
        {"exact time match keeps one windup",
         [&](KivAnimData&, KivEventDefinition& a_d, KivAnimator&)
         {
             timing(a_d);
             a_d.ExactTimeMatch = true;
             a_d.SetDesiredDelay(0.0f); // the last windup pose, 0.2 s before the contact
         },
         6, 2},
        {"one contact to match",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator&) { twoRecords(a_data, a_d, 1); }, 0, 0},
        {"two contacts to match",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator&) { twoRecords(a_data, a_d, 2); }, 6, 0},
        {"required tags, with the bit that keeps a pose out of the search",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator& a_a)
         {
             // Windup 0 is cheapest but lacks the required tag. Windup 1 has it at a cost of 0.15
             // against 0.25 for windup 2, and wins although it also carries DoNotUse, so that bit
             // does not bar a windup pose.
             timing(a_d);
             a_d.MatchRequireTags = true;
             a_data.Poses[6].Tags = ETags::DoNotUse;
             a_data.Poses[7].Tags = run | ETags::DoNotUse;
             a_data.Poses[8].Tags = run;
             a_a.SetRequiredTags(run);
         },
         6, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Database = MakeWalkAndTurn();
        Database->EventNames = {"Hop"};
        Database->Events = {Hop(3, 1)};
        Definition = Engine::Asset::Create<KivEventDefinition>("Hop");
        Definition->SetEventContacts({});
        Hopper hopper = AddHopper();
        // Runs after the hopper is added because some rows set tags on the animator itself. The
        // start therefore has to read the database as it is now and not as it was when the hopper
        // was created.
        row.Setup(*Database, *Definition, *hopper.Animator);
        hopper.Animator->BeginEvent(Definition.get());
        ASSERT_TRUE(hopper.Animator->IsEventPlaying());
        EXPECT_EQ(hopper.Animator->CurrentEvent().StartPoseId, row.StartPose);
        EXPECT_EQ(hopper.Animator->ChosenPoseId(), row.StartPose + row.Windup);
        // Windup poses are 0.1 s apart, so starting at a later one means starting that much
        // further into the record.
        EXPECT_FLOAT_EQ(hopper.Animator->EventStartTimeOffset(), 0.1f * float(row.Windup));
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// The hopper stands at the origin facing +z, so the hop's contact 0 falls 0.2 m ahead of it.
TEST_F(HopStage, TheStartSnapsAndSetsTheEventSpeedTowardTheFirstContact)
{
    Database->Events = {Hop()};
    struct Row
    {
        const char* Name;
        std::function<void(KivEventDefinition&)> Setup;
        Vec3 Moved;
        float Turned; // degrees
        float SpeedMod;
        bool Desired;
    };
    const Row rows[] = {
        {"snap position",
         [](KivEventDefinition& a_d)
         {
             // The clip would put the contact at (0, 0, 0.2) and it is wanted at (0.3, 0, 0.2), so
             // the root moves by the difference of 0.3 m along x.
             a_d.MotionWarpType = EEventWarpType::Snap;
             a_d.AddEventContact(Vec3{0.3f, 0, 0.2f}, 0.0f);
         },
         {0.3f, 0, 0},
         0.0f,
         1.0f,
         true},
        {"snap rotation, then position from the turned root",
         [](KivEventDefinition& a_d)
         {
             // Turned by 90 degrees first, the hopper has its contact at (0.2, 0, 0), just where
             // it is wanted, and need not move. Measuring the position before the turn would have
             // moved it to (0.2, 0, -0.2).
             a_d.MotionWarpType = a_d.RotationWarpType = EEventWarpType::Snap;
             a_d.AddEventContact(Vec3{0.2f, 0, 0}, 90.0f);
         },
         {0, 0, 0},
         90.0f,
         1.0f,
         true},
        {"linear warps wait for the frames",
         [](KivEventDefinition& a_d)
         {
             a_d.MotionWarpType = a_d.RotationWarpType = EEventWarpType::Linear;
             a_d.AddEventContact(Vec3{0.3f, 0, 0.2f}, 30.0f);
         },
         {0, 0, 0},
         0.0f,
         1.0f,
         true},
        {"time scaling: 0.2 m where 0.4 m is wanted, clamped to 0.8",
         [](KivEventDefinition& a_d)
         {
             // The ratio 0.2 / 0.4 gives a speed of 0.5, which the lower limit raises to 0.8.
             a_d.WarpTimeScaling = true;
             a_d.MinWarpTimeScale = 0.8f;
             a_d.MaxWarpTimeScale = 1.2f;
             a_d.AddEventContact(Vec3{0, 0, 0.4f}, 0.0f);
         },
         {0, 0, 0},
         0.0f,
         0.8f,
         true},
        {"time scaling without a contact",
         [](KivEventDefinition& a_d)
         {
             // With no contact there is no distance to form a ratio from, so the speed stays at 1
             // and is not pulled toward a limit.
             a_d.WarpTimeScaling = true;
             a_d.MinWarpTimeScale = 0.8f;
         },
         {0, 0, 0},
         0.0f,
         1.0f,
         false},
        {"timing warp: the contact 0.2 s away reached in 0.4 s",
         [](KivEventDefinition& a_d)
         {
             // The contact comes 0.2 s into the clip and is wanted after 0.4 s, so the event runs
             // at 0.2 / 0.4 = 0.5. The row below leaves the delay unset and must keep speed 1.
             a_d.TimingWarpType = EEventWarpType::Linear;
             a_d.SetDesiredDelay(0.4f);
         },
         {0, 0, 0},
         0.0f,
         0.5f,
         false},
        {"timing warp without a delay",
         [](KivEventDefinition& a_d) { a_d.TimingWarpType = EEventWarpType::Linear; },
         {0, 0, 0},
         0.0f,
         1.0f,
         false},
        {"snap without a contact",
         [](KivEventDefinition& a_d) { a_d.MotionWarpType = EEventWarpType::Snap; },
         {0, 0, 0},
         0.0f,
         1.0f,
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // A new definition for each row, so a warp type or limit set by one row cannot leak into
        // the next.
        Definition = Engine::Asset::Create<KivEventDefinition>("Hop");
        Definition->SetEventContacts({});
        row.Setup(*Definition);
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        Engine::Transform& root = animator.GetTransform();
        root.SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
        animator.BeginEvent(Definition.get());
        ASSERT_TRUE(animator.IsEventPlaying());
        EXPECT_NEAR(glm::distance(root.Position(), row.Moved), 0.0f, 1e-5f);
        EXPECT_NEAR(Engine::DeltaAngle(root.EulerAngles().y, row.Turned), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(animator.EventSpeedMod(), row.SpeedMod);
        if (row.Desired)
        {
            EXPECT_NEAR(glm::distance(animator.NextEventContact_Desired_World().Position,
                                      Definition->EventContacts()[0].Position),
                        0.0f, 1e-5f);
        }
        // Without a contact there is nothing to warp toward, however stale the last desired root.
        TheRuntime.RunFrames(3);
        if (!row.Desired)
        {
            EXPECT_EQ(animator.PosWarpThisFrame(), Vec3{0.0f});
        }
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(HopStage, AStartThatFindsNothingLeavesThePlayingEventAlone)
{
    Database->Events = {Hop(5, 1)};
    Hopper hopper = AddHopper();
    KivAnimator& animator = *hopper.Animator;
    // At -1 the playing event cannot hold off the second by priority: any other priority is either
    // above -1 or below zero. What stops the second start is therefore the failed search alone.
    Definition->Priority = -1;
    Definition->AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
    Definition->MotionWarpType = EEventWarpType::Linear;
    animator.BeginEvent(Definition.get());
    TheRuntime.RunFrames(2);
    const float clock = animator.TimeSinceEventTriggered();
    // The clock has to have moved, or a restart that set it back to zero would go unnoticed below.
    ASSERT_GT(clock, 0.0f);

    // Exact timing that puts the contact 0.5 s after the first windup pose wants windup 5, of 0
    // to 4.
    auto late = Engine::Asset::Create<KivEventDefinition>("Hop");
    late->SetEventContacts({});
    late->ExactTimeMatch = true;
    late->SetDesiredDelay(-0.3f);
    // Warp type, event type and contact list all differ from the playing event's. If the start
    // stored any of them before it knew that a record was found, one of the checks below would
    // show it.
    late->MotionWarpType = EEventWarpType::Snap;
    late->EventType = EKivEventType::Loop;
    Engine::LogCapture log;
    animator.BeginEvent(late.get());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Could not find an event to match event definition: Hop"), 1);
    EXPECT_TRUE(animator.IsEventPlaying());
    EXPECT_EQ(animator.WarpType(), EEventWarpType::Linear);
    EXPECT_EQ(animator.EventType(), EKivEventType::Standard);
    EXPECT_EQ(animator.CurEventContacts().size(), 1u);
    EXPECT_FLOAT_EQ(animator.TimeSinceEventTriggered(), clock);
}

TEST_F(HopStage, OlderFormsStartByIdOrName)
{
    Database->Events = {Hop()};
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimator&)> Begin;
        bool Starts;
        Vec3 Moved;
        float PlaybackSpeed;
        EKivEventType Type;
    };
    // 0.3 m to the side of where the hop's contact falls, so a snap shows as a move of 0.3 m along
    // x. The rows hold this by reference, and it must outlive them.
    const EventContact aside{Vec3{0.3f, 0, 0.2f}, 0.0f};
    const Row rows[] = {
        {"by name", [](KivAnimator& a_a) { a_a.BeginEvent("Hop"); }, true, {}, 1.0f, EKivEventType::Standard},
        {"unknown name", [](KivAnimator& a_a) { a_a.BeginEvent("Leap"); }, false, {}, 1.0f, EKivEventType::Standard},
        {"looped", [](KivAnimator& a_a) { a_a.BeginLoopedEvent("Hop"); }, true, {}, 1.0f, EKivEventType::Loop},
        {"sequence", [](KivAnimator& a_a) { a_a.BeginLoopedSequence(0); }, true, {}, 1.0f, EKivEventType::Sequence},
        {"snapped to a contact",
         [&](KivAnimator& a_a) { a_a.BeginEvent(0, aside, 1.0f, -1, EEventWarpType::Snap, EEventWarpType::Snap); },
         true,
         {0.3f, 0, 0},
         1.0f,
         EKivEventType::Standard},
        {"snapped to the first of the contacts",
         [&](KivAnimator& a_a) {
             // The vector type is spelled out to reach the overload that takes a list. The same
             // overload refuses an empty list, whereas a definition without contacts does start an
             // event.
             a_a.BeginEvent(0, std::vector<EventContact>{aside, aside}, 1.0f, -1, EEventWarpType::Snap);
         },
         true,
         {0.3f, 0, 0},
         1.0f,
         EKivEventType::Standard},
        {"no contacts",
         [](KivAnimator& a_a) { a_a.BeginEvent(0, std::vector<EventContact>{}, 1.0f); },
         false,
         {},
         1.0f,
         EKivEventType::Standard},
        {"timed to a delay",
         [](KivAnimator& a_a) { a_a.BeginEvent(0, 0.4f, 1.0f, 0, EEventWarpType::Linear); },
         true,
         {},
         0.5f,
         EKivEventType::Standard},
        {"timed to no delay",
         [](KivAnimator& a_a) { a_a.BeginEvent(0, 0.0f, 1.0f, 0, EEventWarpType::Linear); },
         true,
         {},
         1.0f,
         EKivEventType::Standard},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        animator.GetTransform().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
        Engine::LogCapture log;
        row.Begin(animator);
        EXPECT_EQ(animator.IsEventPlaying(), row.Starts);
        EXPECT_NEAR(glm::distance(animator.GetTransform().Position(), row.Moved), 0.0f, 1e-5f);
        // The form with a delay shows its timing warp here: 0.2 s to the contact stretched to 0.4
        // s gives 0.5. A delay of zero leaves the speed at 1 and is not divided by.
        EXPECT_FLOAT_EQ(animator.PlaybackSpeed(), row.PlaybackSpeed);
        EXPECT_EQ(animator.EventType(), row.Type);
        if (!row.Starts)
        {
            // The priority is still 0 and not the -1 that a finished event leaves, so a refused
            // start has not passed through the code that ends an event.
            EXPECT_EQ(animator.CurrentEventPriority(), 0);
        }
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Kiv::Testing
