// The game's timeline tracks played by a director through real frames: the image fade blends by
// weight and gives the image its colour back, the typewriter reveals by frame time in whole
// characters, and TimelineEvent raises its events around enabling and disabling.

#include "game/timeline_tracks.h"

#include "engine/scene/director.h"
#include "engine/scene/runtime.h"
#include "engine/scene/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace
{
constexpr double k_frame = 1.0 / 60.0; // every frame of the fixed-frame runtime

const Vec4 k_grey{0.5f, 0.5f, 0.5f, 1.0f};
const Vec4 k_red{1.0f, 0.0f, 0.0f, 1.0f};
const Vec4 k_blue{0.0f, 0.0f, 1.0f, 0.5f};

void ExpectColour(const Vec4& a_actual, const Vec4& a_expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a_actual[i], a_expected[i], 1e-4f) << "channel " << i;
}

class TrackTest : public testing::Test
{
protected:
    std::shared_ptr<ImageFadeAsset> Fade(const Vec4& a_start, const Vec4& a_end)
    {
        auto asset = std::make_shared<ImageFadeAsset>();
        asset->startColor = a_start;
        asset->endColor = a_end;
        return asset;
    }
    // Tracks are bound as they are added, so the timeline is set first.
    TrackTest() { director.SetTimeline(timeline); }
    void Play() { director.Play(); }
    // Runs frames until a_frames have run in all.
    void RunTo(int a_frames) { runtime.RunFrames(a_frames - static_cast<int>(world.Time().FrameCount())); }

    Runtime runtime{RuntimeOptions{true}};
    World& world = runtime.GetWorld();
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
    Director& director = world.CreateObject("director").AddComponent<Director>();
};

class FadeTest : public TrackTest
{
protected:
    FadeTest() { image.Color = k_grey; }
    UIImageColorFadeTrack& AddTrack()
    {
        auto& track = timeline->AddTrack<UIImageColorFadeTrack>();
        director.Bind(track, image);
        return track;
    }
    UiImage& image = world.CreateObject("image").AddComponent<UiImage>();
};

class TypewriterTest : public TrackTest
{
protected:
    // A typewriter clip from 0 to a_clipSeconds on the timeline.
    void AddClip(std::string a_text, double a_clipSeconds, float a_revealSeconds = 2.0f)
    {
        auto clip = std::make_shared<TypewriterClip>();
        clip->fullText = std::move(a_text);
        clip->durationInSeconds = a_revealSeconds;
        auto& track = timeline->AddTrack<TypewriterTrack>();
        track.AddClip(0.0, a_clipSeconds, clip);
        director.Bind(track, label.GetObject());
    }
    Text& label = world.CreateObject("label").AddComponent<Text>();
};
} // namespace

TEST_F(FadeTest, AClipRunsFromItsStartToItsEndColour)
{
    AddTrack().AddClip(0.0, 1.0, Fade(Vec4{0.0f, 0.0f, 0.0f, 1.0f}, Vec4{1.0f, 0.5f, 0.0f, 0.0f}));
    Play();
    runtime.RunFrames(1);
    ExpectColour(image.Color, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    runtime.RunFrames(30); // the playhead at 30 frames: halfway
    ExpectColour(image.Color, Vec4{0.5f, 0.25f, 0.0f, 0.5f});
}

TEST_F(FadeTest, OverlappingClipsBlendByWeightAndALoneClipShowsInFull)
{
    // A fades out over its last 4 frames while B fades in over its first 4; B begins at frame 6.
    auto& track = AddTrack();
    track.AddClip(0.0, 10 * k_frame, Fade(k_red, k_red)).EaseOut = 4 * k_frame;
    track.AddClip(6 * k_frame, 20 * k_frame, Fade(k_blue, k_blue)).EaseIn = 4 * k_frame;
    Play();

    struct Row
    {
        int Frames; // run in all; the playhead stands at Frames - 1 frames
        Vec4 Expected;
        const char* What;
    };
    const Row rows[] = {
        {7, k_red, "A alone"},
        {8, k_red * 0.75f + k_blue * 0.25f, "A at 0.75, B at 0.25"},
        {9, k_red * 0.5f + k_blue * 0.5f, "halfway through both eases"},
        {12, k_blue, "B alone"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        RunTo(row.Frames);
        ExpectColour(image.Color, row.Expected);
    }
}

TEST_F(FadeTest, AClipEasingInShowsItsOwnColourAtOnce)
{
    AddTrack().AddClip(0.0, 1.0, Fade(k_red, k_red)).EaseIn = 10 * k_frame;
    Play();
    runtime.RunFrames(4); // weight 0.3
    ExpectColour(image.Color, k_red);
}

TEST_F(FadeTest, WhereNoClipHasWeightTheImageKeepsTheColourItFirstHad)
{
    auto& track = AddTrack();
    track.AddClip(0.0, 10 * k_frame, Fade(k_red, k_red));
    track.AddClip(30 * k_frame, 10 * k_frame, Fade(k_blue, k_blue));
    Play();
    runtime.RunFrames(1);
    ExpectColour(image.Color, k_red);
    runtime.RunFrames(19); // the playhead at 19 frames: between the clips
    ExpectColour(image.Color, k_grey);
    runtime.RunFrames(15);
    ExpectColour(image.Color, k_blue);
}

TEST_F(FadeTest, PausingAndStoppingGiveTheImageItsColourBack)
{
    AddTrack().AddClip(0.0, 1.0, Fade(k_red, k_blue));
    Play();
    // The clip lasts 1 s, so the playhead's time is the fraction of the way from red to blue.
    const auto along = [this]
    {
        const auto t = static_cast<float>(director.Time());
        return k_red * (1.0f - t) + k_blue * t;
    };
    runtime.RunFrames(10);
    ExpectColour(image.Color, along());

    director.Pause();
    ExpectColour(image.Color, k_grey);
    director.Resume();
    runtime.RunFrames(2);
    EXPECT_GT(director.Time(), 9 * k_frame);
    ExpectColour(image.Color, along());

    director.Stop();
    ExpectColour(image.Color, k_grey);
}

TEST_F(FadeTest, ATimelineThatEndsRestoresTheImage)
{
    director.Wrap = DirectorWrap::None;
    AddTrack().AddClip(0.0, 10 * k_frame, Fade(k_red, k_blue));
    Play();
    runtime.RunFrames(5);
    ExpectColour(image.Color, k_red * 0.6f + k_blue * 0.4f);
    runtime.RunFrames(10);
    EXPECT_EQ(director.State(), DirectorState::Stopped);
    ExpectColour(image.Color, k_grey);
}

TEST_F(FadeTest, ATrackBoundToSomethingElseLeavesItAlone)
{
    auto& track = timeline->AddTrack<UIImageColorFadeTrack>();
    Text& label = world.CreateObject("label").AddComponent<Text>();
    label.Color = k_grey;
    director.Bind(track, label.GetObject());
    track.AddClip(0.0, 1.0, Fade(k_red, k_red));
    Play();
    runtime.RunFrames(3);
    director.Stop();
    ExpectColour(label.Color, k_grey);
    ExpectColour(image.Color, k_grey);
}

TEST_F(TypewriterTest, RevealsByFrameTimeAndWritesOnlyWhenTheCountChanges)
{
    // Five characters over 2 s: one more every 0.4 s. The clip lasts longer than the reveal.
    AddClip("Hello", 3.0);
    Play();

    struct Row
    {
        int Frames;       // run in all; the first step moves nothing, so frame time is Frames - 1 frames
        const char* Text; // what the label shows then
    };
    const Row rows[] = {
        {1, ""}, {20, ""}, {26, "H"}, {48, "H"}, {50, "He"}, {74, "Hel"}, {98, "Hell"}, {119, "Hell"}, {123, "Hello"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Frames);
        RunTo(row.Frames);
        EXPECT_EQ(label.Value, row.Text);
    }

    // Written only when the count changes: something else set meanwhile stays.
    runtime.RunFrames(20);
    label.Value = "set elsewhere";
    runtime.RunFrames(5);
    EXPECT_EQ(label.Value, "set elsewhere");
}

TEST_F(TypewriterTest, ShowsTheWholeTextWhenThePlayheadLeavesEarlyOrTheTimelinePauses)
{
    AddClip("Hello", 0.5);
    timeline->AddTrack<Track>().AddClip(0.0, 2.0); // the timeline goes on past the clip
    Play();
    runtime.RunFrames(26);
    EXPECT_EQ(label.Value, "H");
    runtime.RunFrames(10); // past the clip's end at 30 frames
    EXPECT_EQ(label.Value, "Hello");

    director.Stop();
    label.Value.clear();
    Play();
    runtime.RunFrames(30);
    EXPECT_EQ(label.Value, "H");
    director.Pause();
    EXPECT_EQ(label.Value, "Hello");
}

TEST_F(TypewriterTest, NeverShowsPartOfACharacter)
{
    struct Row
    {
        const char* Text;
        std::vector<std::string> Shown; // every text the label shows, in order
    };
    const Row rows[] = {
        {"h\xc3\xa9llo", {"", "h", "h\xc3\xa9", "h\xc3\xa9l", "h\xc3\xa9ll", "h\xc3\xa9llo"}}, // é: 2 bytes
        {"\xe6\x97\xa5\xe6\x9c\xac", {"", "\xe6\x97\xa5", "\xe6\x97\xa5\xe6\x9c\xac"}},        // 日本: 3 bytes each
        // 😀 takes two 16-bit units, so it shows once both are due.
        {"a\xf0\x9f\x98\x80"
         "b",
         {"", "a", "a\xf0\x9f\x98\x80",
          "a\xf0\x9f\x98\x80"
          "b"}},
        // A byte that begins no character is kept, as a character of its own.
        {"a\xff"
         "b",
         {"", "a", "a\xff",
          "a\xff"
          "b"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.Text)));
        Runtime frames{RuntimeOptions{true}};
        auto timeline = std::make_shared<Timeline>();
        auto clip = std::make_shared<TypewriterClip>();
        clip->fullText = row.Text;
        auto& track = timeline->AddTrack<TypewriterTrack>();
        track.AddClip(0.0, 3.0, clip);
        Text& text = frames.GetWorld().CreateObject("label").AddComponent<Text>();
        Director& player = frames.GetWorld().CreateObject("director").AddComponent<Director>();
        player.SetTimeline(timeline);
        player.Bind(track, text);
        player.Play();

        std::vector<std::string> shown;
        for (int frame = 0; frame < 130; ++frame)
        {
            frames.RunFrames(1);
            if (shown.empty() || shown.back() != text.Value)
                shown.push_back(text.Value);
        }
        EXPECT_EQ(shown, row.Shown);
    }
}

TEST_F(TypewriterTest, AnEmptyTextOrNoDurationLeavesTheLabelAlone)
{
    label.Value = "kept";
    AddClip("", 1.0);
    AddClip("Hello", 1.0, 0.0f);
    Play();
    runtime.RunFrames(80);
    EXPECT_EQ(label.Value, "kept");
}

TEST(TimelineEvent, EnablingRaisesAtOnceAndDisablingAtTheNextTweenPassEvenWhenPaused)
{
    Runtime runtime{RuntimeOptions{true}};
    Object& object = runtime.GetWorld().CreateObject("cut");
    auto& events = object.AddComponent<TimelineEvent>();
    int enabled = 0, disabled = 0;
    events.EnabelEvent.Add([&] { ++enabled; });
    events.DisabelEvent.Add([&] { ++disabled; });

    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(disabled, 0);
    runtime.RunFrames(1);
    EXPECT_EQ(disabled, 1); // a disable's call arrives even when the object is on again

    runtime.GetWorld().Time().SetTimeScale(0.0f);
    object.SetActive(false);
    EXPECT_EQ(disabled, 1);
    runtime.RunFrames(1);
    EXPECT_EQ(disabled, 2);
    runtime.RunFrames(3);
    EXPECT_EQ(disabled, 2);
    EXPECT_EQ(enabled, 1);
}

TEST(TimelineEvent, AnActivationTrackDrivesBothEvents)
{
    Runtime runtime{RuntimeOptions{true}};
    World& world = runtime.GetWorld();
    Object& object = world.CreateObject("cut");
    auto& events = object.AddComponent<TimelineEvent>();
    std::vector<std::string> seen;
    events.EnabelEvent.Add([&] { seen.push_back("on"); });
    events.DisabelEvent.Add([&] { seen.push_back("off"); });
    object.SetActive(false);
    runtime.RunFrames(1);
    seen.clear();

    auto timeline = std::make_shared<Timeline>();
    auto& track = timeline->AddTrack<ActivationTrack>();
    track.AddClip(10 * k_frame, 10 * k_frame);
    timeline->AddTrack<Track>().AddClip(0.0, 1.0); // the timeline goes on past the clip
    Director& director = world.CreateObject("director").AddComponent<Director>();
    director.SetTimeline(timeline);
    director.Bind(track, object);
    director.Play();
    runtime.RunFrames(40);
    EXPECT_THAT(seen, testing::ElementsAre("on", "off"));
}

TEST(TimelineEvent, DisablingAndDestroyingRaisesNothing)
{
    Runtime runtime{RuntimeOptions{true}};
    Object& object = runtime.GetWorld().CreateObject("cut");
    auto& events = object.AddComponent<TimelineEvent>();
    int disabled = 0;
    events.DisabelEvent.Add([&] { ++disabled; });
    runtime.GetWorld().Destroy(object);
    runtime.RunFrames(3);
    EXPECT_EQ(disabled, 0);
}
