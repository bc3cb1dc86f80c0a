/*
 * Plays short overlay events on a separate layer above a walking character and checks when they
 * start, how strongly they show and how they end. Hand-made records with known times are added to
 * the walk's database before the character is created, so weights, states and end times can be
 * worked out by frame count. Overlays are started through the extension under test, frames are
 * run, and then the layer's weight, its slots, the spine's rotation and the completion reports are
 * read. The later tests cover failed starts and the removal of the layer, the extension or the
 * animator.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/animation/bone_mask.h"
#include "engine/core/log.h"
#include "motion/animator/event_layers.h"
#include "motion/animator/kiv_layer.h"

#include <functional>

namespace Kiv::Testing
{
namespace
{
const Engine::Quat k_pitch = glm::angleAxis(glm::radians(40.0f), Engine::Vec3{1.0f, 0.0f, 0.0f});

// 2.5 s with the spine pitched forward 40 degrees throughout.
std::shared_ptr<Engine::AnimationClip> WaveClip()
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = "Wave";
    clip->Length = 2.5f;
    // Two frames 2.5 s apart span the whole clip.
    clip->FrameRate = 1.0f / 2.5f;
    // Values run joint by joint within a frame: hips, spine, then hips and spine of the second
    // frame. Both frames are equal, so the pose is the same at whichever time the overlay enters.
    const std::vector<Engine::Vec3> positions{{0, 1, 0}, {0, 0.5f, 0}, {0, 1, 0}, {0, 0.5f, 0}};
    const std::vector<Engine::Quat> rotations{Engine::QuatIdentity(), k_pitch, Engine::QuatIdentity(), k_pitch};
    EXPECT_TRUE(clip->SetTracks({"Hips", "Spine"}, 2, positions, rotations));
    // Two equal root frames: the wave adds no travel of its own.
    EXPECT_TRUE(clip->SetRootTrack({Engine::RootFrame{}, Engine::RootFrame{}}));
    return clip;
}

// Event names "Wave", "Nod", "Spare" and "Extra"; records for the first two only. Both start at
// pose 12 of the wave clip (1.0 s); the wave has three windup poses 0.1 s apart (poses 12 to 14),
// lasts 1 s and hits 0.5 s after its start; the nod has one windup pose and lasts 0.5 s. The
// windup poses fit the walk's current pose alike.
void AddOverlayEvents(KivAnimData& a_data)
{
    // Both indices are taken before anything is appended, so they name the new clip and the first
    // new pose.
    const int clip = static_cast<int>(a_data.Clips.size());
    a_data.Clips.push_back(ClipReference::Of(WaveClip()));
    const int first = static_cast<int>(a_data.Poses.size());
    for (int j = 0; j < 3; ++j)
    {
        // A copy of the walk's first pose, so the windup poses differ only in id, clip, time, tags
        // and links. Without a timing wish none of them is a better match than another.
        PoseData pose = a_data.Poses.front();
        pose.PoseId = first + j;
        pose.PrimaryClipId = clip;
        pose.AnimId = clip;
        pose.Time = 1.0f + 0.1f * float(j);
        pose.Tags = ETags::DoNotUse;
        pose.NextPoseId = pose.LastPoseId = -1;
        a_data.Poses.push_back(pose);
    }
    a_data.EventNames = {"Wave", "Nod", "Spare", "Extra"};
    const std::vector<EventContact> three(3), one(1);
    // Windup, action, follow-through and recovery add up to the length: 0.2 + 0.3 + 0.3 + 0.2 = 1
    // s for the wave and 0.1 + 0.2 + 0.1 + 0.1 = 0.5 s for the nod. The hit comes at the end of
    // the action. The totals set below must be kept in step with these durations.
    a_data.Events = {EventData{0, 0.2f, {0.3f}, 0.3f, 0.2f, first, {}, three, {}, {}},
                     EventData{1, 0.1f, {0.2f}, 0.1f, 0.1f, first, {}, one, {}, {}}};
    a_data.Events[0].Length = 1.0f;
    a_data.Events[0].TimeToHit = 0.5f;
    a_data.Events[0].TotalActionDuration = 0.3f;
    a_data.Events[1].Length = 0.5f;
    a_data.Events[1].TimeToHit = 0.3f;
    a_data.Events[1].TotalActionDuration = 0.2f;
}

struct EventLayerStage : AnimatorStage
{
    Character Runner;
    KivEventLayers* Layers = nullptr;
    std::shared_ptr<Engine::BoneMask> Spine = std::make_shared<Engine::BoneMask>();
    std::vector<int> Completions;

    EventLayerStage()
    {
        // Only the spine is listed, so a masked overlay leaves the hips to the walk.
        Spine->Entries.push_back({"Hips/Spine", true});
        // Goes before the character, so that its animator starts with the new clip, poses and
        // events in place.
        AddOverlayEvents(*Database);
        Runner = AddCharacter(
            [this](KivAnimator& a_animator)
            {
                a_animator.m_doNotSearch = true;
                Layers = &a_animator.GetObject().AddComponent<KivEventLayers>();
            });
        TheRuntime.RunFrame();
        Layers->OnLayerEventComplete().Add([this](int a_before) { Completions.push_back(a_before); });
    }
    // Follows BaseLayer() without a check, and that is null once the layer has been removed, so
    // call this only while the layer exists.
    float LayerWeight() const { return Layers->BaseLayer()->Weight(); }
    // Input 0 of the layer's mixer carries the overlays, one input per slot. These weights are
    // relative to the strongest overlay; the absolute strength is the layer's own weight.
    float SlotInputWeight(int a_slot) const { return Layers->BaseLayer()->Mixer.Input(0).InputWeight(a_slot); }
    const EventLayerData& Slot(int a_slot) const { return Layers->EventLayers()[std::size_t(a_slot)]; }
    const Engine::JointTransform& SpinePose() const { return Runner.Animator->KivPlayableGraph()->Pose()[1]; }
};

// Clip times run from the chosen pose's 1.0 s; an update reads the time the frame before left.
TEST_F(EventLayerStage, AnOverlayFadesInAndOutOverItsEventAndReportsItsEnd)
{
    ASSERT_TRUE(Layers->Enabled());
    // With no overlay playing, the state reads as Recovery rather than as a value of its own.
    EXPECT_EQ(Layers->CurrentEventState(), EEventState::Recovery);
    EXPECT_FALSE(Layers->IsLayerEventActive());

    Layers->BeginEvent(0, Spine, 0.25f, 0.25f);
    EXPECT_EQ(Layers->CurrentEventId, 0);
    EXPECT_EQ(Layers->ActiveEventCount, 1);
    EXPECT_FLOAT_EQ(Slot(0).StartTime, 1.0f);
    EXPECT_FLOAT_EQ(Slot(0).EndTime, 2.0f);
    EXPECT_EQ(Layers->CurrentEventState(), EEventState::Windup);

    struct Row
    {
        int Frames;        // since the start
        float Weight;      // of the layer, from the clip time 1 + (Frames - 1) / 60
        EEventState State; // at the clip time 1 + Frames / 60
    };
    // With 0.25 s fades, frame 7 has a weight of 0.1 / 0.25 = 0.4, and frame 55, read at 1.9 s,
    // has 0.1 s left and so 0.4 again. Frame 31 lies just past the hit at 1.5 s, and frame 55 past
    // the start of recovery at 1.8 s.
    const Row rows[] = {
        {7, 0.4f, EEventState::Windup},
        {31, 1.0f, EEventState::FollowThrough},
        {55, 0.4f, EEventState::Recovery},
    };
    int frames = 0;
    for (const Row& row : rows)
    {
        TheRuntime.RunFrames(row.Frames - frames);
        frames = row.Frames;
        EXPECT_NEAR(LayerWeight(), row.Weight, 1e-3f) << frames;
        EXPECT_EQ(Layers->CurrentEventState(), row.State) << frames;
        // A lone overlay is the strongest one, so its input stays at 1 and the fade shows in the
        // layer's weight alone.
        EXPECT_FLOAT_EQ(SlotInputWeight(0), 1.0f);
        // Below full weight the spine is a mix with the walk, so it can be compared with the
        // clip's rotation only here.
        if (row.Weight == 1.0f)
            Engine::Testing::ExpectRotation(SpinePose().Rotation, k_pitch); // the overlay's spine
    }
    // The update of frame 60 still reads 1 + 59/60 s, just short of the end, so the overlay has to
    // be active yet.
    TheRuntime.RunFrames(60 - frames);
    EXPECT_TRUE(Layers->IsLayerEventActive());
    EXPECT_TRUE(Completions.empty());
    TheRuntime.RunFrames(2); // the clip time reaches 2.0
    EXPECT_EQ(Completions, std::vector<int>{0});
    EXPECT_FALSE(Layers->IsLayerEventActive());
    EXPECT_EQ(Layers->CurrentEventId, -1);
    EXPECT_EQ(Slot(0).LayerStatus, EEventLayerStatus::Inactive);
    EXPECT_FALSE(Slot(0).ClipPlayable.IsValid());
    EXPECT_FLOAT_EQ(LayerWeight(), 0.0f);
    EXPECT_EQ(Layers->CurrentEventState(), EEventState::Recovery);
    TheRuntime.RunFrame();
    EXPECT_GT(Engine::Angle(SpinePose().Rotation, k_pitch), 10.0f); // the walk's spine again
}

TEST_F(EventLayerStage, TheStrongestOverlayPlaysAtFullWeightAndAFifthTakesTheWeakestSlot)
{
    Layers->BeginEvent(0, Spine, 0.2f);
    Layers->BeginEvent(0, Spine, 0.4f);
    TheRuntime.RunFrames(7); // 0.1 s in: weights 0.5 and 0.25
    // The layer takes the largest weight, 0.1 / 0.2 = 0.5. Each slot is divided by it: 0.5 / 0.5 =
    // 1 and 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(LayerWeight(), 0.5f, 1e-3f);
    EXPECT_NEAR(SlotInputWeight(0), 1.0f, 1e-3f);
    EXPECT_NEAR(SlotInputWeight(1), 0.5f, 1e-3f);

    Layers->BeginEvent(0, Spine, 0.4f);
    Layers->BeginEvent(0, Spine, 0.4f);
    TheRuntime.RunFrame(); // the new two still at weight 0
    EXPECT_EQ(Layers->ActiveEventCount, 4);
    // A copy of the slot's node handle, kept to ask about the old clip after the slot has been
    // given a new one.
    const Engine::AnimationNode replaced = Slot(2).ClipPlayable;
    // All four slots are taken. Slots 2 and 3 tie at weight 0, and the lower index wins.
    EXPECT_EQ(Layers->FindEmptySlot(), 2);
    Layers->BeginEvent(0, Spine, 0.4f);
    EXPECT_FALSE(replaced.IsValid());
    EXPECT_TRUE(Slot(2).ClipPlayable.IsValid());
    TheRuntime.RunFrame();
    EXPECT_EQ(Layers->ActiveEventCount, 4);
    // An overlay pushed out of its slot does not report completion.
    EXPECT_TRUE(Completions.empty());
}

TEST_F(EventLayerStage, CancellingFadesEachOverlayOutFromItsWeight)
{
    struct Row
    {
        bool GiveBlendTime;
        // Cancelling at weight 0.5 needs only half a fade: 0.2 x 0.5 = 0.1 s with a time given,
        // 0.3 x 0.5 = 0.15 s with the overlay's own blend-out time.
        float Shortening; // seconds of clip time left: blend-out time x weight 0.5
    };
    for (const Row row : {Row{true, 0.1f}, Row{false, 0.15f}})
    {
        Completions.clear();
        Layers->BeginEvent(0, Spine, 0.2f, 0.3f);
        TheRuntime.RunFrames(7); // weight 0.5
        const float now = 1.0f + 7.0f / 60.0f;
        row.GiveBlendTime ? Layers->CancelAllEvents(0.2f) : Layers->CancelAllEvents();
        EXPECT_NEAR(Slot(0).EndTime, now + row.Shortening, 1e-4f);
        EXPECT_EQ(Slot(0).LayerStatus, EEventLayerStatus::Cancelled);
        // Count and current id are cleared at once, while the slot itself fades on as Cancelled.
        EXPECT_EQ(Layers->ActiveEventCount, 0);
        EXPECT_EQ(Layers->CurrentEventId, -1);
        TheRuntime.RunFrame();
        EXPECT_EQ(Layers->ActiveEventCount, 1);  // counted again by the update
        // At the old clip time 0.1 s of a 0.2 s fade, or 0.15 s of a 0.3 s one, is left: 0.5
        // either way, so the cancel causes no jump in the pose.
        EXPECT_NEAR(LayerWeight(), 0.5f, 1e-3f); // no step
        // Long enough for the slower of the two fades, 0.15 s or 9 frames, to run out.
        TheRuntime.RunFrames(10);
        EXPECT_EQ(Completions, std::vector<int>{0});
        EXPECT_FLOAT_EQ(LayerWeight(), 0.0f);
    }
}

// A blend time of zero cannot be used as a divisor; it has to mean full weight from the first
// update on.
TEST_F(EventLayerStage, ZeroBlendTimesPlayAtFullWeightAtOnce)
{
    Layers->BeginEvent(0, nullptr, 0.0f);
    TheRuntime.RunFrame();
    EXPECT_FLOAT_EQ(LayerWeight(), 1.0f);
    EXPECT_FLOAT_EQ(SlotInputWeight(0), 1.0f);
    // Without a mask the overlay covers the whole body.
    Engine::Testing::ExpectRotation(SpinePose().Rotation, k_pitch);
    TheRuntime.RunFrames(60);
    EXPECT_EQ(Completions, std::vector<int>{0});
    EXPECT_FLOAT_EQ(LayerWeight(), 0.0f);
}

TEST_F(EventLayerStage, TheEntryIsTheBestWindupPoseOfTheEventsRecords)
{
    KivAnimator& animator = *Runner.Animator;
    // A delay of 0 switches timing off, leaving the pose costs alone to decide.
    const auto definition = [](int a_id, float a_delay)
    {
        auto made = Engine::Asset::Create<KivEventDefinition>("Overlay");
        made->Id = a_id;
        made->MatchTiming = a_delay > 0.0f;
        made->TimingWeight = 1.0f;
        made->SetDesiredDelay(a_delay);
        return made;
    };
    const auto wave = definition(0, 0.0f);
    const auto timed = definition(0, 0.3f);
    const auto nod = definition(1, 0.0f);
    auto tagged = definition(0, 0.0f);
    tagged->MatchRequireTags = true;

    struct Row
    {
        const char* What;
        // Wrapped in a function because the rows go through different overloads of BeginEvent.
        std::function<void()> Start;
        int Record; // -1: nothing starts
        float StartTime, EndTime;
        Engine::LogLevel Level;
        const char* Log;
        ETags Required = ETags::None;
    };
    // The wave hits at 1.5 s, so a wish for 0.3 s picks the third windup pose at 1.2 s; the end
    // stays at 2.0 s. Id 3 has a name but no record and gives a warning, whereas 4 and -1 lie
    // outside the four names and give errors. Required tags count for a start by id, but for a
    // definition only if it asks for them.
    const Row rows[] = {
        {"by id, equal costs: the first windup pose", [&] { Layers->BeginEvent(0, Spine, 0.25f); }, 0, 1.0f, 2.0f,
         Engine::LogLevel::Error, nullptr},
        {"timing: the pose 0.3 s before the hit", [&] { Layers->BeginEvent(timed.get(), Spine, 0.25f); }, 0, 1.2f, 2.0f,
         Engine::LogLevel::Error, nullptr},
        {"by definition", [&] { Layers->BeginEvent(nod.get(), Spine, 0.25f); }, 1, 1.0f, 1.5f, Engine::LogLevel::Error,
         nullptr},
        {"by name", [&] { Layers->BeginEvent(std::string("Nod"), Spine, 0.25f); }, 1, 1.0f, 1.5f,
         Engine::LogLevel::Error, nullptr},
        {"a named event without records", [&] { Layers->BeginEvent(3, Spine, 0.25f); }, -1, 0, 0,
         Engine::LogLevel::Warning, "Could not find an event to match event Id: 3"},
        {"past the names", [&] { Layers->BeginEvent(4, Spine, 0.25f); }, -1, 0, 0, Engine::LogLevel::Error,
         "Trying to play a layered event but the Id: 4 is out of bounds"},
        {"below zero", [&] { Layers->BeginEvent(-1, Spine, 0.25f); }, -1, 0, 0, Engine::LogLevel::Error,
         "Trying to play a layered event but the Id: -1 is out of bounds"},
        {"an unknown name", [&] { Layers->BeginEvent(std::string("Jump"), Spine, 0.25f); }, -1, 0, 0,
         Engine::LogLevel::Error, "the Id: -1 is out of bounds"},
        {"no definition", [&] { Layers->BeginEvent(static_cast<const KivEventDefinition*>(nullptr), Spine, 0.25f); },
         -1, 0, 0, Engine::LogLevel::Error, "the passed event definition is null"},
        {"by id, tags no windup pose has", [&] { Layers->BeginEvent(0, Spine, 0.25f); }, -1, 0, 0,
         Engine::LogLevel::Warning, "Could not find an event to match event Id: 0", ETags::Tag1},
        {"by definition, tags no windup pose has", [&] { Layers->BeginEvent(tagged.get(), Spine, 0.25f); }, -1, 0, 0,
         Engine::LogLevel::Warning, "Could not find an event to match event definition: Overlay", ETags::Tag1},
        {"by definition, tags ignored", [&] { Layers->BeginEvent(wave.get(), Spine, 0.25f); }, 0, 1.0f, 2.0f,
         Engine::LogLevel::Error, nullptr, ETags::Tag1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        // A new capture for each row, so that the counts cover this start alone.
        Engine::LogCapture log;
        // Set for every row, which also clears the tags that the row before may have required.
        animator.SetAppliedRequiredTags(row.Required);
        row.Start();
        // Ids and record indices coincide in this database, so one number serves for both; -1
        // stands for no event.
        EXPECT_EQ(Layers->CurrentEventId, row.Record);
        EXPECT_EQ(Layers->ActiveEventCount, row.Record < 0 ? 0 : 1);
        if (row.Record >= 0)
        {
            EXPECT_FLOAT_EQ(Slot(0).StartTime, row.StartTime);
            EXPECT_FLOAT_EQ(Slot(0).EndTime, row.EndTime);
            EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0);
        }
        else
            EXPECT_EQ(log.Count(row.Level, row.Log), 1);
        // Ended by the next update (which still counts it), so that the next row starts in slot 0.
        Layers->CancelAllEvents(0.0f);
        TheRuntime.RunFrames(2);
        // Later rows look at slot 0 only, so a leftover overlay would spoil them all; the test
        // stops here instead.
        ASSERT_EQ(Layers->ActiveEventCount, 0);
    }
}

TEST_F(EventLayerStage, WithoutItsAnimatorOrItsLayerTheExtensionStops)
{
    Engine::LogCapture log;
    auto& alone = TheWorld.CreateObject("Alone").AddComponent<KivEventLayers>();
    alone.Initialize();
    EXPECT_FALSE(alone.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Could not find KivAnimator component, KivEventLayers component "
                                                 "disabled"),
              1);
    // A start on the disabled extension must be ignored, without the animator it never found.
    alone.BeginEvent(0, Spine, 0.25f);
    EXPECT_EQ(alone.ActiveEventCount, 0);

    // A removed layer takes the slots' nodes with it.
    Layers->BeginEvent(0, Spine, 0.25f);
    TheRuntime.RunFrame();
    EXPECT_TRUE(Runner.Animator->RemoveLayer(Layers->LayerId()));
    TheRuntime.RunFrames(2);
    EXPECT_FALSE(Layers->Enabled());
    // Two updates ran after the removal, yet the error appears once, since the extension disables
    // itself on noticing it.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "event layer of the KivAnimator was removed"), 1);
    EXPECT_EQ(Layers->BaseLayer(), nullptr);
    EXPECT_EQ(Layers->ActiveEventCount, 0);
    EXPECT_EQ(Slot(0).LayerStatus, EEventLayerStatus::Inactive);
}

TEST_F(EventLayerStage, ADestroyedAnimatorRefusesStartsAndADestroyedExtensionTakesItsLayer)
{
    // Read now because the extension is destroyed below, after which Layers must not be used.
    const int id = Layers->LayerId();
    Layers->BeginEvent(0, Spine, 0.25f);
    TheRuntime.RunFrame();
    TheWorld.Destroy(*Layers);
    TheRuntime.RunFrame();
    // The destroyed extension has taken its layer along, even with an overlay still playing in it.
    EXPECT_FALSE(Runner.Animator->LayerMixerPlayable().Input(id).IsValid());

    Engine::LogCapture log;
    auto& again = Runner.Animator->GetObject().AddComponent<KivEventLayers>();
    again.Initialize();
    ASSERT_TRUE(again.Enabled());
    // This time the animator goes and the extension stays. A start must then fail with one error,
    // and the state must be readable without the animator.
    TheWorld.Destroy(*Runner.Animator);
    TheRuntime.RunFrame();
    again.BeginEvent(0, Spine, 0.25f);
    EXPECT_EQ(again.ActiveEventCount, 0);
    EXPECT_EQ(again.CurrentEventState(), EEventState::Recovery);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "there is no KivAnimator"), 1);
}
} // namespace
} // namespace Kiv::Testing
