/*
 * Starts events on an animator in a running world, steps it frame by frame and checks where the
 * root goes, which phases and contacts are reported and what state is left behind. One fixture
 * bakes a vault from a marker and measures how closely displaced contacts are met. The other
 * builds short hops by hand, whose round 0.1 s phases let costs, speeds and clocks be worked out
 * on paper. Many tests walk a table of rows, giving each row a new character, starting its event
 * and then checking at once or playing it out. The last test acts on a character while its search
 * is still pending on worker threads.
 */
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

// A generator that says whether it is paused.
class PausingGoal : public FixedGoal
{
public:
    bool Paused = false;
    // Counted and not just flagged, so that a test can tell one reset from none or from two. The
    // argument of ResetMotion plays no part.
    int Resets = 0;
    void Pause() override { Paused = true; }
    void UnPause() override { Paused = false; }
    void ResetMotion(float) override { ++Resets; }
};

// A looping 1.2 s walk and a 2 s vault, both straight ahead at 1 m/s, baked every 0.1 s. The
// vault's marker puts its contacts on the root itself, at 1.0 s and 1.5 s of the clip, after a
// 0.2 s windup; a follow-through of 0.2 s and a recovery of 0.3 s end it.
std::shared_ptr<KivAnimData> BakeWalkAndVault()
{
    using namespace KivEditor::Testing;
    std::shared_ptr<KivEditor::KivPreProcessData> settings = Settings();
    settings->m_eventNames = {"Vault"};
    Add(*settings, Composite(LineClip("Walk", 1.2f, 1.0f, true), true));
    auto vault = Composite(LineClip("Vault", 2.0f, 1.0f));
    // The windup starts at 1.0 - 0.3 - 0.2 = 0.5 s of the clip, the second action carries the root
    // from 1.0 s to 1.5 s, and 0.2 s + 0.3 s more end the event at 2.0 s, exactly the clip's
    // length. At 1 m/s the root has covered 1.0 m and 1.5 m at the contacts, which is why their z
    // values equal their times.
    KivEditor::EventMarker marker(0, 1.0f, {EventContact{{0, 0, 1.0f}, 0.0f}, EventContact{{0, 0, 1.5f}, 0.0f}},
                                  {0.3f, 0.5f}, 0.2f, 0.2f, 0.3f);
    marker.EventName = "Vault";
    vault->Events.push_back(marker);
    Add(*settings, vault);
    return settings->PreProcessAnimationDataRuntime();
}

// Holds one runner for the whole test, so a test that plays several events on it has to put the
// root back and remove its listeners between them. Animator and Goal point at components that
// belong to the runner's object.
struct VaultStage : ::testing::Test
{
    // Declared ahead of TheWorld, which is a reference into it: members are initialised in order
    // of declaration.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    std::shared_ptr<KivAnimData> Database = BakeWalkAndVault();
    std::shared_ptr<KivEventDefinition> Vault = Engine::Asset::Create<KivEventDefinition>("Vault");
    KivAnimator* Animator = nullptr;
    PausingGoal* Goal = nullptr;

    VaultStage()
    {
        Engine::InstallAnimation(TheRuntime);
        TheWorld.CreateObject("Search").AddComponent<KivSearchManager>();
        Engine::Object& object = TheWorld.CreateObject("Runner");
        object.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
        Goal = &object.AddComponent<PausingGoal>();
        Animator = &object.AddComponent<KivAnimator>();
        Animator->m_animData = {Database};
        // Zero is the place of "Vault" in the event names given to the bake, and the definition's
        // id has to agree with it.
        Vault->Id = 0;
        Vault->EventName = "Vault";
        Vault->Priority = 1;
    }

    Engine::Transform& Root() { return Animator->GetTransform(); }
    // Walks ahead for a few frames, so that the event starts from motion.
    void WalkAhead(int a_frames = 10)
    {
        TheRuntime.RunFrame();
        // One point behind the root and two ahead on a straight line, all with yaw 0, so the
        // runner keeps facing +z. The goal is set after a first frame has run.
        Goal->Goal = {{{0, 0, -0.2f}, 0.0f}, {{0, 0, 0.2f}, 0.0f}, {{0, 0, 0.4f}, 0.0f}};
        TheRuntime.RunFrames(a_frames);
    }
};

float Yaw(const Engine::Transform& a_transform) { return Engine::WrapAngle(a_transform.EulerAngles().y); }

// Contacts moved off the clip's path, sideways and turned, are reached within 2 cm and 2 degrees
// at their contact times, whichever warp rule brings the root there.
TEST_F(VaultStage, DisplacedContactsAreReachedAtTheirContactTimes)
{
    ASSERT_TRUE(Database);
    ASSERT_EQ(Database->Events.size(), 1u);
    for (const EEventWarpType warp : {EEventWarpType::Linear, EEventWarpType::Dynamic})
    {
        SCOPED_TRACE(static_cast<int>(warp));
        // The vault of the previous pass carried the root away and turned it, so each warp rule
        // starts again from the origin.
        Root().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
        WalkAhead();
        ASSERT_EQ(Animator->CurrentState(), EKivStates::Matching);
        const Vec3 start = Root().Position();
        // The contacts below are laid out along world axes from the start position, which fits the
        // clip only while the root still faces +z.
        ASSERT_NEAR(Yaw(Root()), 0.0f, 0.5f);
        // Unwarped, the clip would carry the root at most 0.5 m ahead by contact 0 (0.5 s at 1
        // m/s). This contact asks for 0.9 m ahead, 0.3 m to the side and a turn of 20 degrees, so
        // the warp has to add at least 0.4 m forward.
        const EventContact first{start + Vec3{0.3f, 0.0f, 0.9f}, 20.0f};
        // The clip's own half metre between contacts is first turned with the root's 20 degrees,
        // then displaced by 0.15 m and 0.1 m. The second contact therefore needs a fresh
        // correction of its own, plus 15 degrees of turn, even when the first was met exactly.
        const EventContact second{first.Position + Engine::YawRotation(20.0f) * Vec3{0, 0, 0.5f} + Vec3{0.15f, 0, 0.1f},
                                  35.0f};
        Vault->ClearContacts();
        Vault->AddEventContact(first);
        Vault->AddEventContact(second);
        Vault->MotionWarpType = warp;
        Vault->RotationWarpType = warp;
        // Both contacts have to be warped to. With a count of 1 the warp would end once the first
        // contact was reached, and the second would be missed.
        Vault->ContactCountToWarp = 2;

        std::vector<int> reached;
        std::vector<EEventState> states;
        int completed = 0;
        // The listeners write to locals of this pass by reference. Their tokens are kept because
        // the animator lives on into the next pass, when those locals are gone.
        const auto reachedToken =
            Animator->OnEventContactReached().Add([&](int a_index) { reached.push_back(a_index); });
        const auto stateToken =
            Animator->OnEventStateChanged().Add([&](EEventState a_state) { states.push_back(a_state); });
        const auto completeToken = Animator->OnEventComplete().Add([&] { ++completed; });
        Animator->BeginEvent(Vault.get());
        ASSERT_EQ(Animator->CurrentState(), EKivStates::Event);
        // Starting an event reports no phase; the first report is the change to Action.
        EXPECT_TRUE(states.empty());
        // Contacts at 1.0 s and 1.5 s of the clip; the windup began at 0.5 s, less what was skipped.
        const float contactTimes[] = {0.5f - Animator->EventStartTimeOffset(), 1.0f - Animator->EventStartTimeOffset()};
        const EventContact* contacts[] = {&first, &second};

        struct Sample
        {
            float Clock;
            Vec3 Position;
            float Yaw;
            std::size_t Reached;
        };
        // A sample from before the first frame, at clock 0, gives the search below a left
        // neighbour for whatever frame it stops at.
        std::vector<Sample> samples{{0.0f, Root().Position(), Yaw(Root()), 0}};
        // The event lasts at most 0.2 + 0.3 + 0.5 + 0.2 + 0.3 = 1.5 s, or 90 frames at 60 a
        // second. The cap of 120 ends the loop if the event never does.
        for (int frame = 0; frame < 120 && Animator->IsEventPlaying(); ++frame)
        {
            TheRuntime.RunFrame();
            samples.push_back({Animator->TimeSinceEventTriggered(), Root().Position(), Yaw(Root()), reached.size()});
        }
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k);
            // The root at the contact time, between the frames on either side, before any snap.
            std::size_t after = 1;
            // Stops at the first sample at or past the contact time, so the contact falls between
            // that sample and the one before it.
            while (after < samples.size() && samples[after].Clock < contactTimes[k])
                ++after;
            // Fails here instead of reading past the samples when the event ended before its
            // contact time.
            ASSERT_LT(after, samples.size());
            const Sample& a = samples[after - 1];
            const Sample& b = samples[after];
            // The frame that passes contact k must not have reported it yet: no reports for the
            // first contact, one for the second. A position taken after the report could already
            // be snapped onto the contact, and would then say nothing about how well the warp did.
            ASSERT_EQ(b.Reached, std::size_t(k));
            // The divisor is above zero, because a.Clock lies before the contact time and b.Clock
            // at or after it. For example, a contact at 0.5 s between clocks of 0.49 and 0.51
            // gives f = 0.5.
            const float f = (contactTimes[k] - a.Clock) / (b.Clock - a.Clock);
            const Vec3 at = glm::mix(a.Position, b.Position, f);
            // Steps along the shortest turn from a to b, since mixing the raw yaws would go wrong
            // where an angle wraps round.
            const float yaw = a.Yaw + f * Engine::DeltaAngle(a.Yaw, b.Yaw);
            // Height is zeroed on both sides, so the 2 cm limit applies to the ground plane alone.
            EXPECT_LT(glm::distance(Vec3{at.x, 0, at.z}, Vec3{contacts[k]->Position.x, 0, contacts[k]->Position.z}),
                      0.02f);
            EXPECT_LT(std::abs(Engine::DeltaAngle(yaw, contacts[k]->RotationY)), 2.0f);
        }
        // The number reported is the index of the contact that comes next, not of the one just
        // reached: 1 after the first contact, and 0 after the last.
        EXPECT_EQ(reached, (std::vector<int>{1, 0}));
        EXPECT_EQ(states,
                  (std::vector<EEventState>{EEventState::Action, EEventState::FollowThrough, EEventState::Recovery}));
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(Animator->CurrentState(), EKivStates::Matching);
        EXPECT_EQ(Animator->WarpType(), EEventWarpType::None);
        // Without the removal, the next pass would call these listeners with references to vectors
        // that no longer exist.
        Animator->OnEventContactReached().Remove(reachedToken);
        Animator->OnEventStateChanged().Remove(stateToken);
        Animator->OnEventComplete().Remove(completeToken);
    }
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

// A hop on the turn's clip (poses 6 to 11): a 0.1 s windup over a_windups poses, a_contacts
// contacts 0.1 s apart, then 0.1 s each of follow-through and recovery. Contact 0 lies 0.2 m
// ahead of the first windup pose and each later one 0.1 m beyond the one before; the root
// meets each contact exactly.
EventData Hop(int a_windups = 1, int a_contacts = 1, int a_startPose = 6)
{
    std::vector<EventContact> windups;
    // A later windup pose is 0.1 s further into the clip and so 0.1 m closer to contact 0: z is
    // 0.2, 0.1 and 0.0 for three windups.
    for (int i = 0; i < a_windups; ++i)
        windups.push_back({Vec3{0, 0, 0.2f - 0.1f * float(i)}, 0.0f});
    // Steps between contacts, one fewer than there are contacts. The max matters for a count of 0,
    // where -1 cast to size_t would ask for an enormous vector.
    const std::vector<EventContact> subEvents(std::size_t(std::max(a_contacts - 1, 0)), {Vec3{0, 0, 0.1f}, 0.0f});
    // Contact 0 comes 0.1 s of windup + 0.1 s of action = 0.2 s after the first windup pose, and a
    // hop with one contact lasts 0.4 s in all. Many of the numbers expected below rest on these
    // two values.
    return EventData(0, 0.1f, std::vector<float>(std::size_t(a_contacts), 0.1f), 0.1f, 0.1f, a_startPose,
                     std::vector<EventContact>(std::size_t(a_contacts)), windups, {}, subEvents);
}

// Adds characters on demand, so that a test can finish or replace the Database and Definition
// first. AddHopper hands the animator whatever Database points to at the time of the call, which
// means a test that swaps the database has to do so before it.
struct HopStage : AnimatorStage
{
    std::shared_ptr<KivEventDefinition> Definition = Engine::Asset::Create<KivEventDefinition>("Hop");

    HopStage()
    {
        Database->EventNames = {"Hop"};
        Definition->EventName = "Hop";
        // Keeps the recovery at its full length for this shared definition, since a goal that
        // moves could otherwise cut it short. One test sets the flag itself to check just that.
        Definition->ExitWithMotion = false;
    }

    struct Hopper
    {
        KivAnimator* Animator = nullptr;
        PausingGoal* Goal = nullptr;
    };
    // A character standing at the origin, its animator started by a first frame.
    template <class Setup>
    Hopper AddHopper(Setup&& a_setup)
    {
        Engine::Object& object = TheWorld.CreateObject("Hopper");
        object.AddComponent<Engine::Animator>(Body);
        Hopper hopper;
        hopper.Goal = &object.AddComponent<PausingGoal>();
        hopper.Goal->Goal = Path(false);
        hopper.Animator = &object.AddComponent<KivAnimator>();
        hopper.Animator->m_animData = {Database};
        a_setup(*hopper.Animator);
        TheRuntime.RunFrame();
        return hopper;
    }
    Hopper AddHopper()
    {
        return AddHopper([](KivAnimator&) {});
    }
    // Frames until the event is over, at most a_limit.
    int PlayOut(KivAnimator& a_animator, int a_limit = 200)
    {
        int frames = 0;
        while (a_animator.IsEventPlaying() && frames < a_limit)
        {
            TheRuntime.RunFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(HopStage, APriorityAboveThePlayingOnesOrBelowZeroInterrupts)
{
    // The two records start at poses 6 and 0, so the chosen pose alone tells which event is
    // playing. The second record's id, its place in EventNames and the second definition's id all
    // have to be 1.
    Database->Events = {Hop(), Hop(1, 1, 0)};
    Database->Events[1].EventId = 1;
    Database->EventNames = {"Hop", "Skip"};
    auto second = Engine::Asset::Create<KivEventDefinition>("Skip");
    second->Id = 1;
    // An equal priority does not interrupt (5 then 5), a higher one does, and one below zero
    // interrupts whatever is playing, even another event at -1.
    const struct
    {
        int First;
        int Second;
        bool Interrupts;
    } rows[] = {{5, 5, false}, {5, 6, true}, {5, -1, true}, {-1, -1, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.First << " then " << row.Second);
        Hopper hopper = AddHopper();
        KivAnimator& animator = *hopper.Animator;
        int stateReports = 0;
        // This listener is never removed. It goes with the animator, which is destroyed at the end
        // of the row while the counter it refers to still exists.
        animator.OnEventStateChanged().Add([&](EEventState) { ++stateReports; });
        Definition->Priority = row.First;
        second->Priority = row.Second;
        animator.BeginEvent(Definition.get());
        ASSERT_TRUE(animator.IsEventPlaying());
        EXPECT_EQ(animator.ChosenPoseId(), 6);
        // No frame runs between the two starts, so the checks below see what BeginEvent decides on
        // the spot.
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
        // With pose and trajectory costs off, the time difference is the whole cost and can be
        // computed by hand. Contact 0 lies 0.2 s, 0.1 s and 0.0 s after windups 0, 1 and 2, and
        // each is compared with the wanted 0.25 s.
        a_definition.MatchPose = a_definition.MatchTrajectory = false;
        a_definition.MatchTiming = true;
        a_definition.TimingWeight = 1.0f;
        a_definition.SetDesiredDelay(0.25f); // costs 0.05, 0.15 and 0.25 for windups 0, 1 and 2
    };
    const auto favourWindup1 = [=](KivAnimData& a_data, KivAnimator& a_animator)
    {
        // Pose 7 is windup 1 of the record that starts at pose 6. It carries two favoured tags at
        // once, because the stacking and inclusive methods differ only when more than one tag
        // matches.
        a_data.Poses[7].FavourTags = run | sprint;
        a_animator.SetFavourTagsDirect(run | sprint);
        a_animator.SetFavourMultiplierUnclamped(0.5f);
    };
    // Record 0 (pose 6) puts contact 0 0.05 m short and contact 1 right; record 1 (pose 0) puts
    // contact 0 right and contact 1 0.3 m out.
    const auto twoRecords = [](KivAnimData& a_data, KivEventDefinition& a_definition, int a_count)
    {
        a_data.Events = {Hop(1, 2), Hop(1, 2, 0)};
        // Makes record 0 slightly wrong at the first contact, 0.15 m against the wanted 0.2 m,
        // while record 1 stays exact there. Counting one contact thus picks record 1, and counting
        // two lets record 1's larger error at the second contact tip the choice to record 0.
        a_data.Events[0].WindupPoseContactOffsets[0].Position.z = 0.15f;
        a_data.Events[1].SubEventContactOffsets[0].Position.z = 0.0f;
        a_definition.MatchPose = a_definition.MatchTrajectory = false;
        a_definition.MatchPosition = true;
        a_definition.PositionWeight = 1.0f;
        a_definition.ContactCountToMatch = a_count;
        a_definition.AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
        a_definition.AddEventContact(Vec3{0, 0, 0.3f}, 0.0f);
        // A third contact, which neither record has and neither count asks for, so it must not
        // sway the choice.
        a_definition.AddEventContact(Vec3{0, 0, 0.4f}, 0.0f);
    };
    const Row rows[] = {
        {"timing", [&](KivAnimData&, KivEventDefinition& a_d, KivAnimator&) { timing(a_d); }, 6, 0},
        {"stacking favour quarters the cost",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator& a_a)
         {
             // Stacking applies the multiplier of 0.5 once per matching tag: windup 1 costs 0.15 *
             // 0.5 * 0.5 = 0.0375, below the 0.05 of windup 0, and wins.
             timing(a_d);
             favourWindup1(a_data, a_a);
             a_d.FavourTagMethod = EFavourTagMethod::Stacking;
         },
         6, 1},
        {"inclusive favour halves it",
         [&](KivAnimData& a_data, KivEventDefinition& a_d, KivAnimator& a_a)
         {
             // Inclusive applies the multiplier once however many tags match: windup 1 costs 0.15
             // * 0.5 = 0.075, still above the 0.05 of windup 0, which therefore stays the choice.
             timing(a_d);
             favourWindup1(a_data, a_a);
             a_d.FavourTagMethod = EFavourTagMethod::Inclusive;
         },
         6, 0},
        {"exact time match keeps one windup",
         [&](KivAnimData&, KivEventDefinition& a_d, KivAnimator&)
         {
             // Exact matching computes the windup from the delay instead of comparing costs.
             // Contact 0 lies 0.2 s after the first windup pose, so a delay of 0 skips 0.2 s, or
             // two poses of 0.1 s.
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
             timing(a_d);
             a_d.MatchRequireTags = true;
             // Pose 6 would be the cheapest by timing but lacks the required tag. Pose 7 has it
             // and costs 0.15 against the 0.25 of pose 8, so it wins even though its other bit
             // bars it from the ordinary search.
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
        // The row's setup edits both the poses and the definition, so both are made anew;
        // otherwise the tags, favours and contacts of one row would leak into the next.
        Database = MakeWalkAndTurn();
        Database->EventNames = {"Hop"};
        Database->Events = {Hop(3, 1)};
        Definition = Engine::Asset::Create<KivEventDefinition>("Hop");
        Definition->SetEventContacts({});
        Hopper hopper = AddHopper();
        row.Setup(*Database, *Definition, *hopper.Animator);
        hopper.Animator->BeginEvent(Definition.get());
        ASSERT_TRUE(hopper.Animator->IsEventPlaying());
        EXPECT_EQ(hopper.Animator->CurrentEvent().StartPoseId, row.StartPose);
        EXPECT_EQ(hopper.Animator->ChosenPoseId(), row.StartPose + row.Windup);
        // Entering at a later windup pose skips the time before it, 0.1 s for each pose.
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
        // How far the start itself moves the root, before any frame runs: the given contact less
        // the point where the hop would land, such as (0.3, 0, 0.2) - (0, 0, 0.2) = (0.3, 0, 0).
        Vec3 Moved;
        float Turned; // degrees
        float SpeedMod;
        bool Desired;
    };
    const Row rows[] = {
        {"snap position",
         [](KivEventDefinition& a_d)
         {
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
             // The turn has to come first. Facing 90 degrees, the hop lands at (0.2, 0, 0), right
             // on the contact, and no move is left. Taking the position first would have shifted
             // the root by (0.2, 0, -0.2).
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
             // The hop covers 0.2 m where 0.4 m is wanted, a ratio of 0.5, which the lower limit
             // raises to 0.8.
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
             // Scaling is switched on here, but with no contact there is no distance to compare,
             // so the speed stays at 1 and the lower limit is not applied.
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
             a_d.TimingWarpType = EEventWarpType::Linear;
             // The speed is the clip's time to the contact over the time wanted: 0.2 / 0.4 = 0.5.
             // The row after this one gives no delay and keeps a speed of 1.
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
        // The hop's contact offsets are zero, so the desired root is the given contact itself and
        // the two can be compared directly.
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
    // A playing priority below zero does not hold off the later start, so it is the lack of a
    // matching pose that stops it and not the priority rule.
    Definition->Priority = -1;
    Definition->AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
    Definition->MotionWarpType = EEventWarpType::Linear;
    animator.BeginEvent(Definition.get());
    TheRuntime.RunFrames(2);
    const float clock = animator.TimeSinceEventTriggered();
    ASSERT_GT(clock, 0.0f);

    // Exact timing that puts the contact 0.5 s after the first windup pose wants windup 5, of 0
    // to 4.
    auto late = Engine::Asset::Create<KivEventDefinition>("Hop");
    late->SetEventContacts({});
    late->ExactTimeMatch = true;
    late->SetDesiredDelay(-0.3f);
    // Warp type, event type and contacts all differ from those of the playing event. If the failed
    // start had written any of them before finding that nothing matched, the checks below would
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

// What an event reports, in order: "A" and the like for phases, digits for contacts.
struct Reports
{
    std::string Log;
    int Completed = 0;

    // The listeners hold on to this object by address, so it has to stay where it is for as long
    // as the animator can still report.
    void Listen(KivAnimator& a_animator)
    {
        // The phase's value picks its letter: Action is 1, FollowThrough 2 and Recovery 3. The
        // string has to follow if the phases are ever reordered or added to.
        a_animator.OnEventStateChanged().Add([this](EEventState a_state) { Log += "WAFR"[int(a_state)]; });
        // Gives one character per report, which holds for indices up to 9.
        a_animator.OnEventContactReached().Add([this](int a_index) { Log += char('0' + a_index); });
        a_animator.OnEventComplete().Add([this] { ++Completed; });
    }
};

TEST_F(HopStage, ThreeContactsAreReachedInOrderAndWarpingStopsAtTheCountToWarp)
{
    Database->Events = {Hop(1, 3)};
    Hopper hopper = AddHopper();
    KivAnimator& animator = *hopper.Animator;
    animator.GetTransform().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
    for (float z : {0.2f, 0.3f, 0.4f})
        Definition->AddEventContact(Vec3{0.1f, 0, z}, 10.0f);
    Definition->MotionWarpType = Definition->RotationWarpType = EEventWarpType::Linear;
    Definition->ContactCountToWarp = 1;
    Reports reports;
    reports.Listen(animator);
    // Starts as Linear so that the check below passes only if the listener really ran and saw the
    // warp switched off.
    EEventWarpType warpAtContact1 = EEventWarpType::Linear;
    animator.OnEventContactReached().Add(
        [&](int a_index)
        {
            // Index 1 is reported as the first contact is reached, because reports name the
            // contact that comes next. With one contact to warp, the warp type must already be
            // None at that moment.
            if (a_index == 1)
                warpAtContact1 = animator.WarpType();
        });
    animator.BeginEvent(Definition.get());
    // 0.1 s of windup, three actions of 0.1 s, then 0.1 s each of follow-through and recovery make
    // 0.6 s. The last contact comes after windup and actions, at 0.4 s.
    EXPECT_FLOAT_EQ(animator.CurrentEventDuration(), 0.6f);
    EXPECT_FLOAT_EQ(animator.TimeToLastContact(), 0.4f);
    EXPECT_FLOAT_EQ(animator.CurrentEventRecovery(), 0.1f);
    PlayOut(animator);
    EXPECT_EQ(reports.Log, "A120FR");
    EXPECT_EQ(warpAtContact1, EEventWarpType::None);
    EXPECT_EQ(reports.Completed, 1);
    EXPECT_TRUE(animator.IsEventComplete());
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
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
        float clockAtEnd = 0.0f;
        // Reads the clock inside the callback, at the moment the event ends, without relying on
        // what the clock shows afterwards.
        hopper.Animator->OnEventComplete().Add([&] { clockAtEnd = hopper.Animator->TimeSinceEventTriggered(); });
        hopper.Animator->BeginEvent(Definition.get());
        PlayOut(*hopper.Animator);
        EXPECT_EQ(reports.Log, "A0FR");
        EXPECT_EQ(reports.Completed, 1);
        // Recovery begins at 0.3 s of the event and lasts 0.1 s.
        if (exitWithMotion)
        {
            // Allows two and a half frames past the start of recovery, about 0.342 s, for the
            // frame that crosses 0.3 s and the one that notices the movement. That is still well
            // short of the full 0.4 s.
            EXPECT_LT(clockAtEnd, 0.3f + 2.5f / 60.0f);
        }
        else
        {
            EXPECT_GE(clockAtEnd, 0.4f);
        }
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// An event that pauses the trajectory generator lets it go again however the event ends.
TEST_F(HopStage, EveryWayOutOfAnEventResumesTheGeneratorItPaused)
{
    Database->Events = {Hop()};
    // Gives the row that is forced to idle a set to go into.
    AddIdleSet(*Database, 1, 2);
    struct Row
    {
        const char* Name;
        EPostEventTrajectoryMode Mode;
        std::function<void(KivAnimator&)> End; // none: the event plays out
        EKivStates After;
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
        // The Reset mode must leave the generator running, so the flag is expected in the Pause
        // rows and nowhere else.
        EXPECT_EQ(hopper.Goal->Paused, row.Mode == EPostEventTrajectoryMode::Pause);
        // An empty function tests as false, which marks the rows where the event plays to its own
        // end.
        if (row.End)
            row.End(animator);
        else
            PlayOut(animator);
        EXPECT_FALSE(hopper.Goal->Paused);
        EXPECT_EQ(animator.CurrentState(), row.After);
        // Leaving for idle resets the generator even in the Pause mode, while a completed or
        // plainly forced exit in that mode just lets it go on.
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
        Database = MakeWalkAndTurn();
        Database->Events = {Hop()};
        if (row.IdleSets)
            AddIdleSet(*Database, 1, 2);
        Hopper hopper = AddHopper();
        int idleEnds = 0;
        hopper.Animator->OnIdleEnd().Add([&] { ++idleEnds; });
        hopper.Animator->BeginEvent(Definition.get());
        hopper.Goal->Moving = row.Moving;
        // The trajectory stands still in all the rows, the moving one included, so the Moving flag
        // and the idle sets alone decide where the event leads.
        hopper.Goal->Goal = {{Vec3{0.0f}, 0.0f}, {Vec3{0.0f}, 0.0f}};
        PlayOut(*hopper.Animator);
        EXPECT_EQ(hopper.Animator->CurrentState(), row.After);
        if (row.After != EKivStates::Idle)
            continue;
        // And an event begun from idle leaves it with its listener.
        hopper.Animator->BeginEvent(Definition.get());
        // The event takes over from idle within BeginEvent itself: the idle end has been reported
        // once before any further frame runs.
        EXPECT_TRUE(hopper.Animator->IsEventPlaying());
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
        // Well above zero, so that the drop by one during recovery shows up as 3 and cannot be
        // mistaken for the priority of an animator with no event.
        Definition->Priority = 4;
        Reports reports;
        reports.Listen(animator);
        int actions = 0;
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
        for (int frame = 0; frame < 120 && animator.IsEventPlaying(); ++frame)
        {
            TheRuntime.RunFrame();
            // Asked again after the frame, because the event may have ended in it and the priority
            // left behind belongs to neither set.
            if (animator.IsEventPlaying())
                (animator.CurrentEventState() == EEventState::Recovery ? inRecovery : otherwise)
                    .insert(animator.CurrentEventPriority());
        }
        EXPECT_FALSE(animator.IsEventPlaying());
        EXPECT_EQ(reports.Log, row.Reported);
        EXPECT_EQ(reports.Completed, 1);
        // Comparing whole sets also proves that both kinds of frame were seen, since an empty set
        // would fail.
        EXPECT_EQ(inRecovery, std::set<int>{3});
        EXPECT_EQ(otherwise, std::set<int>{4});
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(HopStage, TheDesiredContactCanMoveWhileTheEventPlays)
{
    EventData hop = Hop();
    // The offset is given in the contact's own frame, so it turns with the contact. That makes a
    // change of position and a change of rotation give different roots.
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
             // With the contact at (2, 0, 2) facing 90 degrees, the offset (0, 0, -0.5) turns into
             // (-0.5, 0, 0). The root belongs at (1.5, 0, 2), facing 90 + 90 = 180.
             a_a.ModifyDesiredEventContact({Vec3{2, 0, 2}, 90.0f});
         },
         {Vec3{1.5f, 0, 2}, 180.0f}},
        {"position",
         [](KivAnimator& a_a) {
             // The contact keeps its yaw of 0, so the offset is applied unturned: (2, 0, 2 - 0.5),
             // still facing 90.
             a_a.ModifyDesiredEventContactPosition(Vec3{2, 0, 2});
         },
         {Vec3{2, 0, 1.5f}, 90.0f}},
        {"rotation",
         [](KivAnimator& a_a) { a_a.ModifyDesiredEventContactRotation(90.0f); },
         {Vec3{1, 0, 0.5f}, 180.0f}},
        {"after the event",
         [](KivAnimator& a_a)
         {
             // Once the event is over the change must be ignored, and the desired root stays as
             // the start computed it.
             a_a.ForceExitEvent();
             a_a.ModifyDesiredEventContact({Vec3{2, 0, 2}, 90.0f});
         },
         {Vec3{1, 0, 0.5f}, 90.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Hopper hopper = AddHopper();
        Definition->SetEventContacts({{Vec3{1, 0, 1}, 0.0f}});
        hopper.Animator->BeginEvent(Definition.get());
        row.Change(*hopper.Animator);
        const EventContact& desired = hopper.Animator->NextEventContact_Desired_World();
        // The rotation row expects the root to turn in place at (1, 0, 0.5). Changing the yaw
        // alone does not swing the root around the contact, which would have put it at (0.5, 0,
        // 1).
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
        // Runs after the character's first frame and before the event starts, for changes that
        // need a living animator.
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
             // A contact is still given and a linear warp asked for, so the warp meets a record
             // with no offset to place the root by.
             a_data.Events[0].RootContactOffset.clear();
             a_d.AddEventContact(Vec3{0, 0, 0.2f}, 0.0f);
             a_d.MotionWarpType = EEventWarpType::Linear;
         },
         none, true, "A0FR", nullptr},
        {"fewer contacts than warped",
         [](KivAnimData& a_data, KivEventDefinition& a_d)
         {
             // The record has two contacts and the count asks for both to be warped, but the
             // definition supplies one. The second must be reached without any steering.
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
             a_stage.TheWorld.Destroy(*a_hopper.Goal);
             // The frame lets the world deal with the destroyed generator before the event starts.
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
        // The slot count has to be set before the animator's first frame, which the row's Setup
        // cannot do because it sees just the data and the definition. Hence the test by name.
        Hopper hopper = AddHopper([&](KivAnimator& a_animator)
                                  { a_animator.m_maxMixCount = std::string(row.Name) == "no slots" ? 0 : 8; });
        row.BeforeStart(*this, hopper);
        KivAnimator& animator = *hopper.Animator;
        Reports reports;
        reports.Listen(animator);
        // Captured from here on, so a warning that the row expects has to come from the start of
        // the event or from the frames that play it.
        Engine::LogCapture log;
        animator.BeginEvent(Definition.get());
        EXPECT_EQ(animator.IsEventPlaying(), row.Starts);
        bool finite = true;
        for (int frame = 0; frame < 60 && animator.IsEventPlaying(); ++frame)
        {
            TheRuntime.RunFrame();
            // One flag gathers all the frames, so that a NaN or infinity from a zero division is
            // reported once and not sixty times.
            finite = finite && std::isfinite(animator.TimeSinceEventTriggered()) &&
                     std::isfinite(glm::length(animator.GetTransform().Position())) &&
                     std::isfinite(glm::length(animator.PosWarpThisFrame()));
            // Past its last contact nothing steers toward a contact that was never given.
            if (animator.CurrentEventContactIndex() > 0 || animator.CurrentEventState() > EEventState::Action)
            {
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
    // The data is assigned, but no frame has run, so the animator has not taken up a database yet.
    early.m_animData = {Database};
    Engine::LogCapture log;
    early.BeginEvent(Definition.get());
    // The cast picks the definition form among the overloads of BeginEvent. The warning count of 1
    // below also shows that the null definition adds no second "no database" message.
    early.BeginEvent(static_cast<const KivEventDefinition*>(nullptr));
    EXPECT_FALSE(early.IsEventPlaying());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no database"), 1);
}

TEST_F(HopStage, WarpRulesSpreadTheErrorOverTheTimeLeft)
{
    EventData hop = Hop();
    for (int f = 0; f < 3; ++f)
    {
        EventFrameData frame;
        frame.Time = float(f) / 60.0f;
        // Counts down to contact 0, which lies 0.2 s after the first windup pose.
        frame.RemainingWarpTime = 0.2f - frame.Time;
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
    ASSERT_GT(dt, 0.0f);
    // 2 m over the 0.5 s left gives a rate of 4 m/s, and one frame's share is that times dt. These
    // calls build on one another: each step counts against the error still to be spread, so their
    // order matters.
    EXPECT_NEAR(animator.ComputeLinearEventWarping(0.5f).z, 4.0f * dt, 1e-5f);
    EXPECT_NEAR(animator.LinearWarpRate().z, 4.0f, 1e-4f);
    // With no time left, the whole remainder is handed out at once: the 2 m less the step the
    // first call already took.
    EXPECT_NEAR(animator.ComputeLinearEventWarping(0.0f).z, 2.0f - 4.0f * dt, 1e-4f);
    // The same rule for the turn: 30 degrees over 0.5 s gives 60 degrees a second.
    EXPECT_NEAR(Engine::DeltaAngle(0.0f, Engine::EulerAngles(animator.ComputeLinearEventRotationWarping(0.5f)).y),
                60.0f * dt, 1e-3f);
    EXPECT_NEAR(animator.LinearWarpRotRate(), 60.0f, 1e-3f);
    // Called for its effect and not its result: it uses up the rest of the turn, and the check
    // below relies on none being left.
    animator.ComputeLinearEventRotationWarping(0.0f);
    // Facing the desired yaw already, the dynamic rule leaves the turning to the clip.
    EXPECT_NEAR(Engine::Angle(animator.ComputeSimpleDynamicEventRotationWarping(0.5f), Engine::QuatIdentity()), 0.0f,
                1e-3f);

    // Ten frames bring the clock to about 0.17 s, past the table's last time of 2/60 s but still
    // inside the 0.4 s hop.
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
        // Doubled for the clip row alone. In the composite row the clip stays at 1, so taking the
        // speed from the wrong kind of record would show up as a clock running at half the
        // expected rate.
        Database->ClipsData[1].PlaybackSpeed = row.Type == EKivAnimtype::Clip ? 2.0f : 1.0f;
        // Poses 6 to 11 are the turn's, which the hop plays from.
        for (int i = 6; i < 12; ++i)
        {
            Database->Poses[std::size_t(i)].AnimType = row.Type;
            // The id is an index into the records of the pose's own kind: clip 1 or composite 0.
            // In the last row no composite is added for it, and the clock has to fall back to a
            // speed of 1.
            Database->Poses[std::size_t(i)].AnimId = row.Type == EKivAnimtype::Clip ? 1 : 0;
        }
        if (row.Composite)
            Database->Composites = {CompositeData(6, 11, 1, 1, 1.2f, 0.0f, 2.0f)};
        // A jump, so that the event's pose is the current one from the first frame.
        Hopper hopper = AddHopper([](KivAnimator& a_a) { a_a.m_transitionMethod = ETransitionMethod::None; });
        hopper.Animator->BeginEvent(Definition.get());
        ASSERT_TRUE(hopper.Animator->IsEventPlaying());
        TheRuntime.RunFrames(12);
        EXPECT_NEAR(hopper.Animator->TimeSinceEventTriggered(), row.Rate * 12.0f / 60.0f, 1e-4f);
        TheWorld.Destroy(hopper.Animator->GetObject());
        TheRuntime.RunFrame();
    }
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
    // The hop lands at (0, 0, 0.2), so snapping to this contact moves the root 0.3 m along x and
    // not at all along z.
    const EventContact aside{Vec3{0.3f, 0, 0.2f}, 0.0f};
    // These forms take ids, names and loose arguments in place of a definition. In the timed rows
    // the speed is again the 0.2 s to the contact over the delay, 0.2 / 0.4 = 0.5, while a delay
    // of 0 must leave it at 1 and not be divided by. An empty list of contacts refuses the start.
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
        // No frame has run since the call, so the checks see the start alone and not the motion of
        // the clip.
        EXPECT_EQ(animator.IsEventPlaying(), row.Starts);
        EXPECT_NEAR(glm::distance(animator.GetTransform().Position(), row.Moved), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(animator.PlaybackSpeed(), row.PlaybackSpeed);
        EXPECT_EQ(animator.EventType(), row.Type);
        if (!row.Starts)
        {
            // A refused start must not leave a priority behind that could hold off later events.
            EXPECT_EQ(animator.CurrentEventPriority(), 0);
        }
        TheWorld.Destroy(animator.GetObject());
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
        // Taken out and cleared before the call, so the action runs once, and stays alive while it
        // runs even if it changes Act or destroys objects. The explicit clearing is needed because
        // a moved-from std::function is not guaranteed to be empty.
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
    // Declared outside the loop, so it is there before the first stage is built and outlives each
    // of them.
    Engine::JobSystem jobs(3);
    struct Row
    {
        const char* Name;
        std::function<void(KivAnimator&, Engine::World&)> Act;
        std::function<void(KivAnimator&, FixedGoal&)> Then;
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
        // The fixture is used here as a plain object, which gives each row a runtime and world of
        // its own. TestBody is pure virtual in the test base class and has to be defined before
        // the object can be made.
        struct Stage : AnimatorStage
        {
            void TestBody() override {}
        } stage;
        AddIdleSet(*stage.Database, 1, 2);
        // Starts at pose 0, outside the turn's poses 6 to 11, so the event's own pose cannot pass
        // for the choice of the pending search.
        stage.Database->Events = {Hop(1, 1, 0)};
        std::vector<AnimatorStage::Character> characters;
        // The first character is meddled with. The others show that dropping one search leaves the
        // rest of the batch alone.
        for (int i = 0; i < 4; ++i)
            characters.push_back(
                stage.AddCharacter([](KivAnimator& a_animator) { a_animator.m_priorityUpdate = false; }));
        auto& meddler = stage.TheWorld.CreateObject("Meddler").AddComponent<MidSearch>();
        // Asks for the turn just before the frame under test, so that the search scheduled in that
        // frame has a new answer to give.
        for (AnimatorStage::Character& character : characters)
            character.Goal->Goal = Path(true);
        AnimatorStage::Character& target = characters.front();
        // Tests as false once the animator is destroyed, which the last row does in the middle of
        // the frame. A plain pointer would be left dangling for the checks that follow.
        Engine::Ref<KivAnimator> animator = target.Animator;
        meddler.Act = [&]
        {
            row.Act(*animator, stage.TheWorld);
            // With searching off from here on, a turn pose that appears later can only come from
            // the search already pending. The "nothing" row shows that this search would indeed
            // have chosen the turn.
            if (animator)
                animator->m_doNotSearch = true;
        };
        stage.TheRuntime.RunFrame();
        // Undoes the row's action by resuming, leaving the event or moving out of idle, so the
        // animator is back in matching, where a leftover result could take effect.
        if (animator)
            row.Then(*animator, *target.Goal);
        // Several frames, to give a result that was wrongly kept the chance to be applied.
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
