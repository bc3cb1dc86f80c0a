// Timelines played by a director through real frames: clip weights and local times, the order of
// behaviour callbacks, activation, signals, wrap modes, destroyed targets and unscaled time.

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "tests/engine/scene/scene_test_support.h"

#include <gmock/gmock.h>

using namespace Engine;
using SceneTest::Lines;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
constexpr double k_frame = 1.0 / 60.0; // every frame of the fixed-frame runtime

using FrameHook = std::function<void(const Playable&, const FrameInfo&, const TrackTarget&)>;

// Notes "label.Callback" for every callback and runs the frame hook, if any.
class NoteBehaviour : public TimelineBehaviour
{
public:
    NoteBehaviour(Lines& a_log, std::string a_label, FrameHook a_onFrame)
        : m_log(a_log),
          m_label(std::move(a_label)),
          m_onFrame(std::move(a_onFrame))
    {
    }
    void OnPlayableCreate(const Playable&) override { Note("Create"); }
    void OnGraphStart(const Playable&) override { Note("GraphStart"); }
    void OnGraphStop(const Playable&) override { Note("GraphStop"); }
    void OnBehaviourPlay(const Playable&, const FrameInfo&) override { Note("Play"); }
    void OnBehaviourPause(const Playable&, const FrameInfo&) override { Note("Pause"); }
    void ProcessFrame(const Playable& a_playable, const FrameInfo& a_info, const TrackTarget& a_target) override
    {
        Note("Frame");
        if (m_onFrame)
            m_onFrame(a_playable, a_info, a_target);
    }

private:
    void Note(const char* a_callback) { m_log.push_back(m_label + "." + a_callback); }
    Lines& m_log;
    std::string m_label;
    FrameHook m_onFrame;
};

// What a note behaviour is made from.
struct NoteRecipe
{
    Lines& Log;
    std::string Label;
    FrameHook OnFrame;
    std::unique_ptr<TimelineBehaviour> Make() const { return std::make_unique<NoteBehaviour>(Log, Label, OnFrame); }
};

struct NoteClip : ClipAsset
{
    NoteClip(Lines& a_log, std::string a_label, FrameHook a_onFrame = {}) : Recipe{a_log, std::move(a_label), a_onFrame}
    {
    }
    std::unique_ptr<TimelineBehaviour> CreateBehaviour() const override { return Recipe.Make(); }
    NoteRecipe Recipe;
};

// A track whose mixer notes its callbacks.
struct NoteTrack : Track
{
    NoteTrack(Lines& a_log, std::string a_label, FrameHook a_onFrame = {})
        : Recipe{a_log, std::move(a_label), a_onFrame}
    {
    }
    std::unique_ptr<TimelineBehaviour> CreateMixer() const override { return Recipe.Make(); }
    NoteRecipe Recipe;
};

class TimelineTest : public SceneTest::Fixture
{
protected:
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
    Object& stage = world.CreateObject("director");
    Director& director = stage.AddComponent<Director>();

    // Plays the timeline as it stands, before the next frame.
    void PlayTimeline()
    {
        director.SetTimeline(timeline);
        director.Play();
    }
    // Listeners that note into the log.
    void NoteDirectorEvents()
    {
        director.Played.Add([this](Director&) { log.push_back("Played"); });
        director.Paused.Add([this](Director&) { log.push_back("Paused"); });
        director.Stopped.Add([this](Director&) { log.push_back("Stopped"); });
    }
};
} // namespace

TEST_F(TimelineTest, MixersSeeTheWeightsAndLocalTimesOfTheirClips)
{
    struct Seen
    {
        double Step = 0.0;
        float WeightA = 0.0f, WeightB = 0.0f;
        double TimeA = 0.0, TimeB = 0.0;
    };
    std::vector<Seen> seen;
    auto& track = timeline->AddTrack<NoteTrack>(
        log, "mixer",
        [&](const Playable& a_mixer, const FrameInfo& a_info, const TrackTarget&)
        {
            ASSERT_EQ(a_mixer.InputCount(), 2);
            seen.push_back({a_info.DeltaTime, a_mixer.InputWeight(0), a_mixer.InputWeight(1), a_mixer.Input(0).Time(),
                            a_mixer.Input(1).Time()});
        });
    // A fades out over its last 4 frames while B fades in over its first 4: they overlap in between.
    track.AddClip(0.0, 10 * k_frame).EaseOut = 4 * k_frame;
    track.AddClip(6 * k_frame, 10 * k_frame).EaseIn = 4 * k_frame;
    PlayTimeline();
    Frames(12);
    ASSERT_EQ(seen.size(), 12u);

    struct Row
    {
        int Frame; // 1-based; the playhead stands at (Frame - 1) frames
        float WeightA, WeightB;
        double TimeA, TimeB; // in frames
    };
    const Row rows[] = {
        {1, 1.0f, 0.0f, 0, 0},   // B has not begun: its time holds at 0
        {7, 1.0f, 0.0f, 6, 0},   // B begins, its ease-in at 0
        {8, 0.75f, 0.25f, 7, 1}, // both easing
        {9, 0.5f, 0.5f, 8, 2},   // halfway through both eases
        {11, 0.0f, 1.0f, 10, 4}, // A's end, included, at weight 0
        {12, 0.0f, 1.0f, 10, 5}, // past A: its time holds at its duration
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Frame);
        const Seen& at = seen[static_cast<size_t>(row.Frame - 1)];
        EXPECT_NEAR(at.WeightA, row.WeightA, 1e-4f);
        EXPECT_NEAR(at.WeightB, row.WeightB, 1e-4f);
        EXPECT_NEAR(at.TimeA, row.TimeA * k_frame, 1e-6);
        EXPECT_NEAR(at.TimeB, row.TimeB * k_frame, 1e-6);
    }
    EXPECT_EQ(seen[0].Step, 0.0); // the first step evaluates the start without moving
    EXPECT_NEAR(seen[1].Step, k_frame, 1e-6);
    EXPECT_NEAR(director.Time(), 11 * k_frame, 1e-6);
}

TEST_F(TimelineTest, BehavioursPlayAndPauseAsThePlayheadEntersAndLeavesAndOnPauseAndStop)
{
    auto& track = timeline->AddTrack<NoteTrack>(log, "M");
    // B hands over to A between the second and third frames; the third frame is past A's end.
    track.AddClip(0.0, 1.5 * k_frame, std::make_shared<NoteClip>(log, "B"));
    track.AddClip(1.5 * k_frame, 2.0 * k_frame, std::make_shared<NoteClip>(log, "A"));
    timeline->AddTrack<Track>().AddClip(0.0, 1.0); // the timeline goes on past A
    NoteDirectorEvents();

    PlayTimeline();
    EXPECT_THAT(Take(), ElementsAre("B.Create", "A.Create", "M.Create", "B.GraphStart", "A.GraphStart", "M.GraphStart",
                                    "Played"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("M.Play", "B.Play", "B.Frame", "M.Frame"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("B.Frame", "M.Frame"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("B.Pause", "A.Play", "A.Frame", "M.Frame"));

    director.Pause();
    EXPECT_THAT(Take(), ElementsAre("A.Pause", "M.Pause", "Paused"));
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_NEAR(director.Time(), 2 * k_frame, 1e-6);

    director.Resume();
    EXPECT_THAT(Take(), ElementsAre("Played"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("M.Play", "A.Play", "A.Frame", "M.Frame"));
    Frames(1); // past A
    EXPECT_THAT(Take(), ElementsAre("A.Pause", "M.Frame"));

    director.Stop();
    EXPECT_THAT(Take(), ElementsAre("M.Pause", "B.GraphStop", "A.GraphStop", "M.GraphStop", "Stopped"));
    EXPECT_EQ(director.Time(), 0.0);
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TimelineTest, AnActivationTrackSwitchesItsObjectOnInsideClipsOnly)
{
    Object& prop = world.CreateObject("prop");
    AddRecorder(prop, "prop");
    auto& track = timeline->AddTrack<ActivationTrack>();
    track.AddClip(3 * k_frame, 3 * k_frame);
    track.AddClip(1.0, 0.0); // the timeline goes on past the first clip
    director.SetTimeline(timeline);
    director.Bind(track, prop);
    director.Play();
    Take();

    std::vector<bool> active;
    for (int i = 0; i < 9; ++i)
    {
        Frames(1);
        active.push_back(prop.ActiveSelf());
    }
    // The playhead stands at 0, 1, ... 8 frames; the clip covers 3 to 6, both included.
    EXPECT_THAT(active, ElementsAre(false, false, false, true, true, true, true, false, false));
    Lines switches;
    for (const std::string& line : Take())
        if (line == "prop.OnEnable" || line == "prop.OnDisable")
            switches.push_back(line);
    EXPECT_THAT(switches, ElementsAre("prop.OnDisable", "prop.OnEnable", "prop.OnDisable"));

    // A stop leaves the object as the timeline last set it.
    director.Stop();
    director.Play();
    Frames(5);
    ASSERT_TRUE(prop.ActiveSelf());
    director.Stop();
    Frames(1);
    EXPECT_TRUE(prop.ActiveSelf());
}

TEST_F(TimelineTest, SignalsAreRaisedOnceEachWhenPassedEvenByOneLongFrame)
{
    struct Row
    {
        const char* Label;
        float TimeScale; // 10: each frame moves the playhead 10 frames
        Lines Expected;  // "name@frame"
    };
    const Row rows[] = {
        {"frame by frame", 1.0f, {"Start@1", "A@4", "B@5", "End@13"}},
        {"jumping", 10.0f, {"Start@1", "A@2", "B@2", "End@3"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Label);
        SceneTest::Stage run;
        Director& director = run.world.CreateObject("director").AddComponent<Director>();
        auto timeline = std::make_shared<Timeline>();
        auto& signals = timeline->AddTrack<SignalTrack>();
        // Added out of order: markers sort by time. B is past A within one 1/60 s frame.
        signals.AddMarker(0.2, "End");
        signals.AddMarker(0.05, "A");
        signals.AddMarker(0.06, "B");
        signals.AddMarker(0.0, "Start");
        Lines raised;
        for (const char* name : {"Start", "A", "B", "End"})
            director.Signal(name).Add([&raised, &run, name]
                                      { raised.push_back(fmt::format("{}@{}", name, run.world.Time().FrameCount())); });
        run.world.Time().SetTimeScale(row.TimeScale);
        director.SetTimeline(timeline);
        director.Play();
        run.Frames(30); // held at the end for many frames
        EXPECT_EQ(raised, row.Expected);
        EXPECT_TRUE(director.IsPlaying());
    }
}

TEST_F(TimelineTest, WrapModes)
{
    struct Row
    {
        DirectorWrap Wrap;
        DirectorState State; // after 11 frames: the playhead would stand at 10 frames
        double Time;         // in frames
        int Signals;         // raised at 3 frames
        int ClipPlays;
        int Stops;
    };
    const Row rows[] = {
        {DirectorWrap::Hold, DirectorState::Playing, 6, 1, 1, 0},
        {DirectorWrap::Loop, DirectorState::Playing, 4, 2, 2, 0},
        {DirectorWrap::None, DirectorState::Stopped, 0, 1, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.Wrap));
        SceneTest::Stage run;
        Director& director = run.world.CreateObject("director").AddComponent<Director>();
        auto timeline = std::make_shared<Timeline>();
        timeline->AddTrack<Track>().AddClip(0.0, 6 * k_frame, std::make_shared<NoteClip>(run.log, "clip"));
        timeline->AddTrack<SignalTrack>().AddMarker(3 * k_frame, "Mid");
        int signals = 0;
        int stops = 0;
        director.Signal("Mid").Add([&] { ++signals; });
        director.Stopped.Add([&](Director&) { ++stops; });
        director.Wrap = row.Wrap;
        director.SetTimeline(timeline);
        director.Play();
        run.Frames(11);

        EXPECT_EQ(director.State(), row.State);
        EXPECT_NEAR(director.Time(), row.Time * k_frame, 1e-6);
        EXPECT_EQ(signals, row.Signals);
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "clip.Play"), row.ClipPlays);
        EXPECT_EQ(stops, row.Stops);
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "clip.Play"),
                  std::count(run.log.begin(), run.log.end(), "clip.Pause") + (row.Stops == 0 ? 1 : 0));
    }
}

TEST_F(TimelineTest, ADestroyedTargetReadsAsNone)
{
    Object& label = world.CreateObject("label");
    SceneTest::Recorder& text = AddRecorder(label, "label");
    Lines targets;
    // No mixer: the clip itself gets the target, as a component and as its object.
    auto& track = timeline->AddTrack<Track>();
    track.AddClip(0.0, 1.0,
                  std::make_shared<NoteClip>(log, "clip",
                                             [&](const Playable&, const FrameInfo&, const TrackTarget& a_target)
                                             {
                                                 const bool bound = a_target.As<SceneTest::Recorder>() == &text;
                                                 targets.push_back(bound && a_target.GetObject() == &label ? "bound"
                                                                                                           : "none");
                                             }));
    auto& activation = timeline->AddTrack<ActivationTrack>();
    activation.AddClip(0.5, 0.5);
    director.SetTimeline(timeline);
    director.Bind(track, text);
    director.Bind(activation, label);
    director.Play();

    Frames(2);
    world.Destroy(label); // takes effect at the end of this frame: from now on it counts as none
    Frames(3);
    EXPECT_THAT(targets, ElementsAre("bound", "bound", "none", "none", "none"));
    EXPECT_EQ(world.Find("label", true), nullptr);
    EXPECT_TRUE(director.IsPlaying());
}

TEST_F(TimelineTest, DestroyingTheDirectorStopsItsBehaviours)
{
    timeline->AddTrack<Track>().AddClip(0.0, 1.0, std::make_shared<NoteClip>(log, "clip"));
    NoteDirectorEvents();
    PlayTimeline();
    Frames(2);
    Take();
    world.Destroy(stage); // from now on it does not step; at the frame's end it stops
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre("clip.Pause", "clip.GraphStop", "Stopped"));
}

TEST_F(TimelineTest, UnscaledDirectorsRunAtTimeScaleZero)
{
    Director& unscaled = world.CreateObject("unscaled").AddComponent<Director>();
    timeline->AddTrack<Track>().AddClip(0.0, 1.0);
    unscaled.TimeMode = DirectorTime::Unscaled;
    unscaled.SetTimeline(timeline);
    unscaled.Play();
    PlayTimeline();
    world.Time().SetTimeScale(0.0f);
    Frames(6);
    EXPECT_EQ(director.Time(), 0.0);
    EXPECT_NEAR(unscaled.Time(), 5 * k_frame, 1e-6);
}

// The mission's way with a cut-scene: showing its object plays it from the start, and the end
// signal's listener hides it again, which stops it in the middle of its own frame step.
TEST_F(TimelineTest, ACutsceneShownPlaysAndItsEndSignalMayHideIt)
{
    Object& cutscene = world.Instantiate(
        [&](Object& a_object)
        {
            a_object.SetName("cutscene");
            a_object.SetActive(false);
            Director& player = a_object.AddComponent<Director>();
            auto& clips = timeline->AddTrack<Track>();
            clips.AddClip(0.0, 4 * k_frame, std::make_shared<NoteClip>(log, "shot"));
            auto& signals = timeline->AddTrack<SignalTrack>();
            signals.AddMarker(0.0, "Begin");
            signals.AddMarker(4 * k_frame, "End");
            player.SetTimeline(timeline);
            player.PlayOnEnable = true;
            player.Signal("Begin").Add([&] { log.push_back("Begin"); });
            player.Signal("End").Add(
                [&]
                {
                    log.push_back("End");
                    a_object.SetActive(false);
                });
            player.Stopped.Add([&](Director&) { log.push_back("Stopped"); });
        });
    Director& player = *cutscene.GetComponent<Director>();
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());

    for (int shown = 0; shown < 2; ++shown)
    {
        SCOPED_TRACE(shown);
        cutscene.SetActive(true);
        Frames(8);
        EXPECT_THAT(Take(), ElementsAre("shot.Create", "shot.GraphStart", "shot.Play", "shot.Frame", "Begin",
                                        "shot.Frame", "shot.Frame", "shot.Frame", "shot.Frame", "End", "shot.Pause",
                                        "shot.GraphStop", "Stopped"));
        EXPECT_FALSE(cutscene.ActiveSelf());
        EXPECT_EQ(player.State(), DirectorState::Stopped);
    }
}

TEST_F(TimelineTest, PlayNeedsATimelineAndAnEnabledDirector)
{
    LogCapture capture;
    director.Play();
    EXPECT_EQ(capture.Count(LogLevel::Warning, "no timeline"), 1);
    director.SetTimeline(timeline);
    director.SetEnabled(false);
    director.Play();
    EXPECT_EQ(capture.Count(LogLevel::Warning, "enabled on an active object"), 1);
    EXPECT_EQ(director.State(), DirectorState::Stopped);
}

namespace
{
// A clip asset whose behaviour takes a copy of its value, and a mixer that blends those values.
struct ValueBehaviour : TimelineBehaviour
{
    float Value = 0.0f;
};
struct ValueClip : ClipAsset
{
    float Value = 0.0f;
    std::unique_ptr<TimelineBehaviour> CreateBehaviour() const override
    {
        auto behaviour = std::make_unique<ValueBehaviour>();
        behaviour->Value = Value;
        return behaviour;
    }
};
struct BlendMixer : TimelineBehaviour
{
    float* Out = nullptr;
    Playable* Kept = nullptr;
    void ProcessFrame(const Playable& a_playable, const FrameInfo&, const TrackTarget&) override
    {
        float sum = 0.0f;
        for (int i = 0; i < a_playable.InputCount(); ++i)
            if (const auto* clip = a_playable.Input(i).Behaviour<ValueBehaviour>())
                sum += a_playable.InputWeight(i) * clip->Value;
        *Out = sum;
        *Kept = a_playable.Input(0);
    }
};
struct BlendTrack : Track
{
    float* Out = nullptr;
    Playable* Kept = nullptr;
    std::unique_ptr<TimelineBehaviour> CreateMixer() const override
    {
        auto mixer = std::make_unique<BlendMixer>();
        mixer->Out = Out;
        mixer->Kept = Kept;
        return mixer;
    }
};
} // namespace

TEST_F(TimelineTest, ClipBehavioursCopyTheirAssetWhenTheGraphIsBuiltAndOutliveNoStop)
{
    float blended = -1.0f;
    Playable kept;
    auto& track = timeline->AddTrack<BlendTrack>();
    track.Out = &blended;
    track.Kept = &kept;
    auto low = std::make_shared<ValueClip>();
    auto high = std::make_shared<ValueClip>();
    low->Value = 2.0f;
    high->Value = 10.0f;
    track.AddClip(0.0, 1.0, low).EaseOut = 1.0;
    track.AddClip(0.0, 1.0, high).EaseIn = 1.0;
    PlayTimeline();
    low->Value = 100.0f; // the playing behaviour kept its own copy
    Frames(16);          // 0.25 s in: weights 0.75 and 0.25
    EXPECT_NEAR(blended, 0.75f * 2.0f + 0.25f * 10.0f, 1e-4f);
    ASSERT_TRUE(kept.IsValid());
    EXPECT_NEAR(kept.Time(), 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(kept.Duration(), 1.0);

    director.Stop();
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.Time(), 0.0);
    EXPECT_EQ(kept.Behaviour<ValueBehaviour>(), nullptr);
    director.Play();
    Frames(1);
    EXPECT_NEAR(blended, 100.0f, 1e-4f); // a new graph reads the asset as it is now
}

TEST_F(TimelineTest, ACallbackThatPausesTheDirectorEndsItsFrameStep)
{
    int frames = 0;
    auto& track = timeline->AddTrack<NoteTrack>(log, "M");
    track.AddClip(0.0, 1.0,
                  std::make_shared<NoteClip>(log, "A",
                                             [&](const Playable&, const FrameInfo&, const TrackTarget&)
                                             {
                                                 if (++frames == 2)
                                                     director.Pause();
                                             }));
    timeline->AddTrack<Track>().AddClip(0.0, 1.0, std::make_shared<NoteClip>(log, "later"));
    PlayTimeline();
    Frames(1);
    Take();
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("A.Frame", "A.Pause", "M.Pause", "later.Pause"));
    director.Resume();
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("M.Play", "A.Play", "A.Frame", "M.Frame", "later.Play", "later.Frame"));
}
