/*
 * Checks the editable animation assets on their own: tag tracks, event markers, blend spaces,
 * composites, timing sections, idle sets and settings. The tests build small assets in memory,
 * mostly from clips that move in a straight line, then call a repair, copy or query method and
 * read the fields back. Many inputs are deliberately short, missing or out of range, so the
 * numbers sit on the edges of the repair rules. Where root tables are tested, the settings adopt
 * the entry first and the table is asked for afterwards.
 */
#include "bake_test_support.h"
#include "engine/core/log.h"
#include "motion/bake/blend_space.h"
#include "motion/bake/idle_set.h"
#include "motion/bake/motion_modifier.h"
#include "motion/bake/pre_processor.h"
#include "motion/bake/tag_tracks.h"

#include <gtest/gtest.h>

namespace KivEditor
{
namespace
{
using Engine::Vec2;
using Testing::File;
using Testing::LineClip;

TEST(TagTracks, AddingAtAPointStaysInsideTheClip)
{
    struct Case
    {
        float Length, Point;
        Vec2 Expected;
    };
    // A range added at a point is 0.25 long and cut at the clip's end, so 0.9 in a 1 s clip gives
    // 0.9 to 1.0. A point too near the end is pulled back to leave some width: 0.98 starts at
    // 0.95. In a clip of 0.06 s that margin would take most of the clip, so the start stops at
    // half the length, 0.03. A point before the clip starts at 0.
    for (const Case& c : {Case{1.0f, 0.9f, {0.9f, 1.0f}}, Case{1.0f, 0.98f, {0.95f, 1.0f}},
                          Case{1.0f, -1.0f, {0.0f, 0.25f}}, Case{0.06f, 0.05f, {0.03f, 0.06f}}})
    {
        TagTrackBase track(2, "Warp", c.Length);
        track.AddTag(c.Point);
        ASSERT_EQ(track.TagCount(), 1);
        EXPECT_NEAR(track.GetTag(0).x, c.Expected.x, 1e-6f) << c.Point;
        EXPECT_NEAR(track.GetTag(0).y, c.Expected.y, 1e-6f) << c.Point;
    }
}

TEST(TagTracks, TaggingClampingAndRemovalFollowTheirRules)
{
    TagTrackBase track(2, "Warp", 1.0f);
    track.AddTag(0.5f, 1.0f);
    // IsTimeTagged allows a little slack at both ends of a range: 1.00005 and 0.49995 count as
    // inside 0.5 to 1.0, while 1.0002 does not. Rounding in a computed time therefore does not
    // lose a hit on the edge.
    EXPECT_TRUE(track.IsTimeTagged(1.00005f));
    EXPECT_FALSE(track.IsTimeTagged(1.0002f));
    EXPECT_TRUE(track.IsTimeTagged(0.49995f));

    const auto clip = LineClip("One second", 1.0f, 1.0f);
    TagTrackBase clamped(3, "Rotation", 2.0f);
    clamped.AddTag(1.2f, 1.5f);
    clamped.AddTag(0.8f, 0.7f);
    // Repair measures against the clip, which lasts 1 s, and not the 2 s the track was made with.
    // An end beyond the clip is cut to it, and a start that does not lie before its end moves to
    // 0.01 before it. So 1.2 to 1.5 becomes 0.99 to 1.0, and the reversed 0.8 to 0.7 becomes 0.69
    // to 0.7.
    clamped.VerifyData(clip.get());
    EXPECT_NEAR(clamped.GetTag(0).x, 0.99f, 1e-6f);
    EXPECT_NEAR(clamped.GetTag(0).y, 1.0f, 1e-6f);
    EXPECT_NEAR(clamped.GetTag(1).x, 0.69f, 1e-6f);
    EXPECT_NEAR(clamped.GetTag(1).y, 0.7f, 1e-6f);

    FootStepTagTrack steps(0, "Footstep Left", 1.0f);
    steps.AddTag(0.4f, 0.6f);
    steps.AddTag(0.5f, 0.7f);
    steps.SetStepData(1, EFootstepPace::Run, EFootstepType::Stomp);
    // Time 0.5 lies within the first range, which is removed; the second merely starts there and
    // stays. Its step data has to move down to index 0 with it. Erasing the range alone would
    // leave the survivor paired with the first step's data instead of Run and Stomp.
    steps.RemoveTags(0.5f);
    ASSERT_EQ(steps.TagCount(), 1);
    ASSERT_EQ(steps.StepCount(), 1);
    EXPECT_EQ(steps.GetFootStepData(0).Data, FootStepData(EFootstepPace::Run, EFootstepType::Stomp));
    // An index past the last step gives a step with a zero range, so a caller may ask without
    // checking the count first.
    EXPECT_EQ(steps.GetFootStepData(5).Range, Vec2(0.0f));

    // The editing tool's delete callback goes through the kind's own removal and ignores an index
    // that names no range.
    steps.OnDeleteTag(3);
    ASSERT_EQ(steps.StepCount(), 1);
    steps.OnDeleteTag(0);
    EXPECT_EQ(steps.TagCount(), 0);
    EXPECT_EQ(steps.StepCount(), 0);
}

TEST(TagTracks, FavourValuesFallBackToTheDefault)
{
    FloatTagTrack favour(5, "Pose Favour", 1.0f, 0.8f);
    favour.AddTag(0.0f, 0.5f);
    favour.SetTagValue(0, 0.3f);
    // This lookup has no slack at the start of a range, unlike IsTimeTagged, so the 0.3 set for 0
    // to 0.5 is not found at exactly 0.
    EXPECT_FLOAT_EQ(favour.GetTagValue(0.0f), 0.8f); // time 0 is outside every range
    EXPECT_FLOAT_EQ(favour.GetTagValue(0.25f), 0.3f);
    // Removing the ranges has to drop their values as well, or the range added next would pick up
    // the old 0.3 at index 0 instead of the default 0.8.
    favour.RemoveAllTags();
    favour.AddTag(0.2f);
    EXPECT_FLOAT_EQ(favour.GetTagValue(0), 0.8f);

    // A stored track whose values fall short: the missing ones take the default, not 0.
    FloatTagTrack stored(5, "Pose Favour", 1.0f, 1.0f);
    stored.AddTag(0.1f, 0.2f);
    // Writing to the positions directly bypasses AddTag, so the track now has two ranges but a
    // value for just the first. VerifyData has to even the two lists out, because they are paired
    // by index.
    stored.TagPositions().emplace_back(0.5f, 0.6f);
    const auto clip = LineClip("One second", 1.0f, 1.0f);
    stored.VerifyData(clip.get());
    ASSERT_EQ(stored.Values().size(), 2u);
    EXPECT_FLOAT_EQ(stored.Values()[1], 1.0f);
}

TEST(EventMarkers, ResolveAgainstTheEventNames)
{
    const std::vector<std::string> names{"Walk", "Run", "Vault"};
    EventMarker byId(2, 0.5f, {}, {}, 0.1f, 0.1f, 0.1f);
    // A marker with an id and no name takes its name from the list, index 2 being Vault. The empty
    // action and contact lists are filled with one entry each, the action with 0.2.
    byId.Validate(&names);
    EXPECT_EQ(byId.EventName, "Vault");
    ASSERT_EQ(byId.Actions.size(), 1u);
    EXPECT_FLOAT_EQ(byId.Actions[0], 0.2f);
    ASSERT_EQ(byId.Contacts.size(), 1u);

    Engine::LogCapture log;
    EventMarker unknown;
    unknown.EventName = "Jump";
    // Id 1 is valid by itself and would mean Run, but a name that is present takes precedence.
    // Jump is not in the list, so the marker ends with id -1, no name and one warning rather than
    // silently firing a different event.
    unknown.EventId = 1;
    unknown.Validate(&names);
    EXPECT_EQ(unknown.EventId, -1);
    EXPECT_TRUE(unknown.EventName.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);

    // The two ways of copying differ: CopyOf leaves the resolved name behind, while the ordinary
    // copy, used here to fill the vector, keeps it.
    EXPECT_TRUE(EventMarker::CopyOf(byId).EventName.empty());
    EXPECT_EQ(std::vector<EventMarker>(3, byId)[2].EventName, "Vault");
}

TEST(BlendSpaces, ScatterGridsAndWeights)
{
    struct Case
    {
        EBlendSpaceType Type;
        Vec2 Spacing;
        size_t Count;
    };
    // The grid runs from -1 to 1 on each scattered axis. A spacing of 0.05 gives 2 / 0.05 + 1 = 41
    // positions, a spacing of 1 gives the three positions -1, 0 and 1, and scattering both gives
    // 41 * 3 = 123. Standard gives a single position, and so does a spacing of zero or less, which
    // could never step across the axis.
    for (const Case& c :
         {Case{EBlendSpaceType::ScatterX, {0.05f, 1.0f}, 41}, Case{EBlendSpaceType::ScatterY, {0.05f, 1.0f}, 3},
          Case{EBlendSpaceType::Scatter, {0.05f, 1.0f}, 123}, Case{EBlendSpaceType::Standard, {0.05f, 1.0f}, 1},
          Case{EBlendSpaceType::Scatter, {0.0f, -1.0f}, 1}})
    {
        KivBlendSpace space;
        space.m_scatterSpace = c.Type;
        space.m_scatterSpacing = c.Spacing;
        EXPECT_EQ(space.CalculateScatterPositions().size(), c.Count) << static_cast<int>(c.Type);
    }
    // Positions are multiples of the spacing counted from 0, and the two ends are added when the
    // spacing does not reach them: -1, -0.9, -0.6, -0.3, 0, 0.3, 0.6, 0.9, 1. Stepping from -1
    // instead would miss the centre.
    const std::vector<float> axis = ScatterAxis(0.3f);
    ASSERT_EQ(axis.size(), 9u);
    EXPECT_FLOAT_EQ(axis.front(), -1.0f);
    EXPECT_NEAR(axis[1], -0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(axis.back(), 1.0f);

    // Each weight falls off with the distance covered towards the other clip: 1 - 0.25 = 0.75 for
    // the first and 1 - 0.75 = 0.25 for the second. At x = 2 the first would go negative, so it is
    // held at 0 and the second takes everything.
    const std::vector<float> between = GradientBandWeights({{0, 0}, {1, 0}}, {0.25f, 0});
    EXPECT_NEAR(between[0], 0.75f, 1e-6f);
    EXPECT_NEAR(between[1], 0.25f, 1e-6f);
    EXPECT_NEAR(GradientBandWeights({{0, 0}, {1, 0}}, {2, 0})[1], 1.0f, 1e-6f);
    // Coincident clips share the weight rather than dividing by zero.
    const std::vector<float> same = GradientBandWeights({{0.5f, 0}, {0.5f, 0}}, {0, 0});
    EXPECT_FLOAT_EQ(same[0], 0.5f);
    EXPECT_FLOAT_EQ(same[1], 0.5f);
}

TEST(BlendSpaces, RepairDropsMissingClipsBeforeUsingTheFirst)
{
    auto space = Engine::Asset::Create<KivBlendSpace>();
    // Clips and positions pair up by index. Slot 0 has a position but no clip and slot 2 a clip
    // but no position, so slot 1 alone survives the repair.
    space->m_clips = {nullptr, File(LineClip("Two seconds", 2.0f, 1.0f)), File(LineClip("One", 1.0f, 1.0f))};
    space->m_positions = {{0, 0}, {0.5f, 0}};
    space->FavourTagTracks.emplace_back(Kiv::ETags::Tag1, 3.0f);
    space->FavourTagTracks.back().AddTag(2.5f, 3.0f);
    space->VerifyData();
    ASSERT_EQ(space->m_clips.size(), 1u);
    EXPECT_EQ(space->m_clips.front()->Clip()->Name, "Two seconds");
    // The tracks are fitted to the clip that came first, and that one was missing.
    EXPECT_EQ(space->FavourTagTracks.back().Tags().front(), Engine::Vec2(2.5f, 3.0f));
    // Tracks that repair creates take their length from the surviving clip, 2 s, even though the
    // favour range above still reaches to 3.0.
    ASSERT_TRUE(space->Tracks.PoseFavourTrack);
    EXPECT_FLOAT_EQ(space->Tracks.PoseFavourTrack->ClipLength(), 2.0f);
    // In a blend space this track is called Enable Root Motion; the repair of a composite calls
    // the same field Disable Matching.
    EXPECT_EQ(space->Tracks.EnableRootMotionTrack->Name(), "Enable Root Motion");

    // The one remaining clip has the full weight, so the blended length is its own 2 s.
    KivBlendClip clip(space.get(), {0, 0});
    EXPECT_FLOAT_EQ(clip.NormalizedLength, 2.0f);
}

TEST(BlendSpaces, AnOwnerBringsItsModelAndReplacesTheOther)
{
    const auto settings = Testing::Settings();
    auto module = Engine::Asset::Create<AnimationModule>();
    auto space = Engine::Asset::Create<KivBlendSpace>();
    space->SetTargetAnimModule(module.get());
    // An entry has one owner at a time. Setting the settings as target clears the module given
    // just before and brings in the settings' model.
    space->SetTargetPreProcessor(settings.get());
    EXPECT_EQ(space->TargetPreProcess(), settings.get());
    EXPECT_EQ(space->AnimModule(), nullptr);
    EXPECT_EQ(space->TargetModel(), settings->Prefab());

    // A module without a model leaves the model as it was; none as the owner changes nothing.
    space->SetTargetAnimModule(module.get());
    space->SetTargetPreProcessor(nullptr);
    EXPECT_EQ(space->AnimMOdule(), module.get());
    EXPECT_EQ(space->TargetPreProcess(), nullptr);
    EXPECT_EQ(space->TargetModel(), settings->Prefab());
}

TEST(BlendSpaces, BlendClipRunsItsClipsInPhase)
{
    auto space = Engine::Asset::Create<KivBlendSpace>();
    space->m_clips = {File(LineClip("One", 1.0f, 1.0f)), File(LineClip("Two", 2.0f, 1.0f))};
    space->m_positions = {{0, 0}, {1, 0}};
    space->VerifyData();
    KivBlendClip clip(space.get(), {0.25f, 0});
    // The blended length is the weighted mean of the clip lengths: 0.75 * 1 + 0.25 * 2 = 1.25 s.
    EXPECT_NEAR(clip.NormalizedLength, 1.25f, 1e-6f);
    Engine::AnimationGraph graph("Blend", Testing::Body());
    // The mixer starts with a single input, so SetupPlayables has to widen it to take both clips.
    Engine::AnimationNode mixer = graph.CreateMixer(1);
    clip.SetupPlayables(graph, mixer, 0.5f);
    ASSERT_EQ(mixer.InputCount(), 2);
    // Each clip plays at its own length over the blended length, 1 / 1.25 = 0.8 and 2 / 1.25 =
    // 1.6, so both finish a cycle together. The start time scales the same way: 0.5 s into the
    // blend is 0.5 * 1.6 = 0.8 s into the second clip.
    EXPECT_NEAR(mixer.Input(0).Speed(), 0.8f, 1e-6f);
    EXPECT_NEAR(mixer.Input(1).Speed(), 1.6f, 1e-6f);
    EXPECT_NEAR(mixer.InputWeight(1), 0.25f, 1e-6f);
    EXPECT_NEAR(mixer.Input(1).Time(), 0.8, 1e-6);
}

TEST(Composites, RepairCreatesTracksAndRenamesTrackFour)
{
    auto composite = Testing::Composite(LineClip("Walk", 1.0f, 1.0f));
    for (TagTrackBase* track : composite->GenericTagTracks())
        ASSERT_NE(track, nullptr);
    // A track 4 that still has this name is renamed and emptied. Baking turns the ranges of this
    // track into DisableMatching, so keeping the old range would switch matching off where root
    // motion had been marked.
    composite->Tracks.EnableRootMotionTrack = std::make_shared<TagTrackBase>(4, "Enable Root Motion", 1.0f);
    composite->Tracks.EnableRootMotionTrack->AddTag(0.2f);
    composite->ValidateBaseData();
    EXPECT_EQ(composite->Tracks.EnableRootMotionTrack->Name(), "Disable Matching");
    EXPECT_EQ(composite->Tracks.EnableRootMotionTrack->TagCount(), 0);
    ASSERT_EQ(composite->MotionModifier->MotionSections.size(), 1u);
    EXPECT_FLOAT_EQ(composite->MotionModifier->MotionSections[0].EndTime, 1.0f);

    composite->AfterClips.push_back(File(LineClip("After", 0.5f, 1.0f)));
    EXPECT_EQ(composite->AnimType(), EKivAnimtype::Clip);
    // The after-clip counts towards the length, 1.0 + 0.5, yet the entry remains a Clip and does
    // not become a type of its own.
    EXPECT_FLOAT_EQ(composite->AnimLength(), 1.5f);
    composite->UseSpeedMods = true;
    EXPECT_EQ(composite->FinalClip(), composite->TargetClip());
}

TEST(Composites, RootTablesSampleAtSixtyHertz)
{
    auto settings = Testing::Settings();
    auto composite = Testing::Composite(LineClip("Walk", 1.0f, 2.0f));
    Testing::Add(*settings, composite);
    settings->AdoptEntries();
    const RootLookupTable table = composite->GetRootLookupTable();
    ASSERT_NE(table.first, nullptr);
    // One second at 60 Hz gives 60 samples, with none added for the end itself.
    EXPECT_EQ(table.first->size(), 60u);
    EXPECT_EQ(composite->m_rootSpeedLookupTable.size(), 60u);
    EXPECT_NEAR(composite->GetRootSpeed(0.5f), 2.0f, 1e-3f);
    // A time past the end reads the last sample, so callers need not clamp it.
    EXPECT_NEAR(composite->GetRootSpeed(5.0f), composite->m_rootSpeedLookupTable.back(), 1e-6f);
    // The root is the distance travelled since the start: 0.5 s at 2 m/s is 1 m along z.
    Testing::ExpectNear(composite->GetRoot(0.5f).first, {0, 0, 1.0f});
    EXPECT_NEAR(composite->GetAverageRootSpeed(0.2f, 0.8f), 2.0f, 1e-3f);
    // A span of no length has no average; it gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(composite->GetAverageRootSpeed(0.5f, 0.5f), 0.0f);
}

TEST(MotionModifiers, SectionsSpeedsAndFitting)
{
    MotionSection playback;
    playback.UsePresets = false;
    playback.RawModValue = 2.0f;
    playback.EndTime = 3.0f;
    // GetSpeedMod returns a factor on time, not a speed: playing twice as fast takes half as long,
    // 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(playback.GetSpeedMod(0.0f, nullptr, nullptr), 0.5f);
    MotionSection duration = playback;
    duration.ModType = EMotionModType::Duration;
    duration.RawModValue = 4.0f;
    // The first argument is where the section starts. From 1.0 to 3.0 it lasts 2 s, and filling 4
    // s stretches it by 4 / 2 = 2.
    EXPECT_FLOAT_EQ(duration.GetSpeedMod(1.0f, nullptr, nullptr), 2.0f);
    MotionSection linear = playback;
    linear.ModType = EMotionModType::LinearSpeed;
    // With no animation to measure, a linear speed of 2 gives the same factor as a playback speed
    // of 2.
    EXPECT_FLOAT_EQ(linear.GetSpeedMod(0.0f, nullptr, nullptr), 0.5f);

    MotionModifyData modifier;
    modifier.MotionSections = {playback};
    // Here the result is a speed, the inverse of the factor above. A section does not include its
    // own start, so time 0 falls in none and plays at the normal speed of 1.
    EXPECT_FLOAT_EQ(modifier.GetSectionSpeedAtTime(1.0f, nullptr), 2.0f);
    EXPECT_FLOAT_EQ(modifier.GetSectionSpeedAtTime(0.0f, nullptr), 1.0f);
    // A point inside the section that ends at 3.0 splits it: the first part now ends at 1.0, and
    // the part after it gets an id equal to its index.
    modifier.AddPOI(1.0f);
    ASSERT_EQ(modifier.MotionSections.size(), 2u);
    EXPECT_FLOAT_EQ(modifier.MotionSections[0].EndTime, 1.0f);
    EXPECT_EQ(modifier.MotionSections[1].MotionSectionId, 1);

    auto composite = Testing::Composite(LineClip("Walk", 1.5f, 1.0f));
    composite->MotionModifier->MotionSections.clear();
    // Sections follow one another, each starting where the one before ends. In a clip of 1.5 s the
    // second is cut from 2.0 to 1.5, and the third, which would start at 2.0, is dropped.
    for (const float end : {1.0f, 2.0f, 4.0f})
        composite->MotionModifier->MotionSections.push_back(MotionSection(0, 0, EMotionModSmooth::Linear, end));
    composite->VerifyData();
    ASSERT_EQ(composite->MotionModifier->MotionSections.size(), 2u);
    EXPECT_FLOAT_EQ(composite->MotionModifier->MotionSections[1].EndTime, 1.5f);

    MotionTimingPresets presets;
    presets.AddDefenition("A", 1.0f, EMotionModType::PlaybackSpeed);
    // Passing 0 removes nothing, while passing the definition itself does remove it.
    presets.RemoveDefenition(0);
    EXPECT_EQ(presets.m_defenitions.size(), 1u);
    presets.RemoveDefenition(presets.GetDefenition(0));
    EXPECT_TRUE(presets.m_defenitions.empty());
}

TEST(IdleSets, DefaultsAndRepair)
{
    auto idle = Engine::Asset::Create<KivAnimationIdleSet>();
    EXPECT_EQ(idle->MinLoops, 1);
    EXPECT_EQ(idle->MaxLoops, 2);
    const ClipFile a = File(LineClip("A", 1.0f, 0.0f));
    const ClipFile b = File(LineClip("B", 1.0f, 0.0f));
    // Missing clips are dropped and the rest close up in order, so an index into the list may mean
    // another clip after repair.
    idle->SecondaryClips = {a, nullptr, b, nullptr};
    idle->VerifyData();
    EXPECT_EQ(idle->SecondaryClips, (std::vector<ClipFile>{a, b}));
}

TEST(Settings, EnableRepairsNamesAndCategories)
{
    auto settings = Engine::Asset::Create<KivPreProcessData>();
    ASSERT_EQ(settings->TagNames().size(), 32u);
    // Default names count from 1 and indices from 0, so index 4 reads Tag 5. Index 30 holds
    // DoNotUse in place of a numbered name.
    EXPECT_EQ(settings->GetTagName(4), "Tag 5");
    EXPECT_EQ(settings->TagNames()[30], "DoNotUse");
    EXPECT_EQ(settings->FavourTagNames()[31], "Favour Tag 32");
    ASSERT_EQ(settings->CompositeCategories().size(), 1u);
    EXPECT_EQ(settings->CompositeCategories()[0].CatagoryName, "Composite Category");
    EXPECT_TRUE(settings->CompositeCategories()[0].Extrapolate_default);

    settings->Names.m_userTagNames[3] = "Crouch";
    settings->Names.m_userTagNames[7] = "Crouch";
    // The first match decides when a name occurs twice: index 3 gives bit 1 << 3 = 8, and index 7
    // is not reached. An unknown name gives None, not an error.
    EXPECT_EQ(settings->GetUserTagId("Crouch"), static_cast<Kiv::EUserTags>(1u << 3));
    EXPECT_EQ(settings->GetUserTagId("Nothing"), Kiv::EUserTags::None);

    auto names = Engine::Asset::Create<TagNamingModule>();
    names->Names.m_tagNames[4] = "Sprint";
    // While an override module is set, its names are used in place of the settings' own, so index
    // 4 changes from Tag 5 to Sprint.
    settings->m_overrideTagModule = names;
    EXPECT_EQ(settings->GetTagName(4), "Sprint");

    auto config = Engine::Asset::Create<MotionMatchConfigModule>();
    config->m_targetPrefab = Kiv::AnimationFile::Of(Testing::Body(), {}, "Config body");
    settings->m_overrideConfigModule = config;
    // The model also comes from the override while there is one, so giving the settings a
    // different file does not change what Prefab returns.
    settings->SetPrefab(Kiv::AnimationFile::Of(Testing::Body(), {}, "Other"));
    EXPECT_EQ(settings->Prefab(), config->m_targetPrefab);
}

TEST(Settings, AddingModulesSkipsNullAndRepeats)
{
    auto settings = Engine::Asset::Create<KivPreProcessData>();
    Engine::LogCapture log;
    settings->AddAnimationModules({});
    EXPECT_TRUE(settings->AnimationModules().empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    auto a = Engine::Asset::Create<AnimationModule>();
    auto b = Engine::Asset::Create<AnimationModule>();
    // Null and repeated modules are skipped and the order of first appearance is kept. An empty
    // list, as above, adds nothing and logs a warning.
    settings->AddAnimationModules({a, nullptr, a, b});
    EXPECT_EQ(settings->AnimationModules(), (std::vector<std::shared_ptr<AnimationModule>>{a, b}));
}
} // namespace
} // namespace KivEditor

namespace KivEditor
{
namespace
{
TEST(Copies, MirroringSwapsTheFeet)
{
    auto source = Testing::Composite(Testing::LineClip("Walk", 1.0f, 1.0f));
    source->Tracks.RightFootStepTrack->AddTag(0.6f, 0.8f);
    source->Tracks.LeftFootStepTrack->SetName("Left heel");
    EventMarker marker;
    marker.EventName = "Vault";
    source->Events.push_back(marker);
    source->RuntimePlaybackSpeed = 2.0f;

    auto mirrored = Engine::Asset::Create<KivAnimationClipComposite>();
    // Mirroring gives each foot the other's track: the range from 0.6 to 0.8 arrives on the left
    // together with its step data and track id 1. The name does not cross over, so Left heel stays
    // on the left.
    mirrored->CopyData(*source, true);
    EXPECT_EQ(mirrored->Tracks.LeftFootStepTrack->TrackId(), 1);
    EXPECT_EQ(mirrored->Tracks.LeftFootStepTrack->Name(), "Left heel");
    ASSERT_EQ(mirrored->Tracks.LeftFootStepTrack->TagCount(), 1);
    EXPECT_EQ(mirrored->Tracks.LeftFootStepTrack->StepCount(), 1);
    EXPECT_EQ(mirrored->Tracks.RightFootStepTrack->TagCount(), 0);
    // The playback speed of 2.0 is not copied, and the new composite keeps 1.0. The marker does
    // come across, but without its name.
    EXPECT_FLOAT_EQ(mirrored->RuntimePlaybackSpeed, 1.0f);
    ASSERT_EQ(mirrored->Events.size(), 1u);
    EXPECT_TRUE(mirrored->Events[0].EventName.empty());
    // The copied modifier must point at the new composite; with the source's pointer it would go
    // on working for the wrong asset.
    EXPECT_EQ(mirrored->MotionModifier->m_targetKivAnim, mirrored.get());
    // The copy owns its tracks.
    mirrored->Tracks.WarpPositionTrack->AddTag(0.1f);
    EXPECT_EQ(source->Tracks.WarpPositionTrack->TagCount(), 0);

    auto space = Engine::Asset::Create<KivBlendSpace>();
    space->m_clips = {Testing::File(Testing::LineClip("Strafe", 1.0f, 1.0f))};
    space->m_positions = {{0, 0}};
    // Repair creates the generic tracks, so it has to run before the next line reaches into one of
    // them.
    space->VerifyData();
    space->Tracks.LeftFootStepTrack->AddTag(0.2f, 0.4f);
    space->TagTracks.emplace_back(Kiv::ETags::Tag2, 1.0f);
    auto copied = Testing::Composite(Testing::LineClip("Walk", 1.0f, 1.0f));
    copied->Events.push_back(marker);
    // Mirroring applies here too, so the left range from the space lands on the right track, which
    // keeps the name of its own side.
    copied->CopyTagsAndEvents(space.get(), true);
    EXPECT_EQ(copied->Events.size(), 1u); // a blend space has no markers to give
    ASSERT_EQ(copied->TagTracks.size(), 1u);
    EXPECT_EQ(copied->Tracks.RightFootStepTrack->TagCount(), 1);
    EXPECT_EQ(copied->Tracks.RightFootStepTrack->Name(), "Footstep Right");
    EXPECT_EQ(copied->Tracks.LeftFootStepTrack->TagCount(), 0);
}

TEST(Copies, BlendSpaceRootTablesFollowTheClipsFrames)
{
    auto settings = Testing::Settings();
    auto space = Engine::Asset::Create<KivBlendSpace>();
    auto clip = Testing::LineClip("Strafe", 1.0f, 1.5f);
    clip->FrameRate = 30.0f;
    space->m_clips = {Testing::File(clip)};
    space->m_positions = {{0, 0}};
    space->VerifyData();
    settings->Entries.m_blendSpaces.push_back(space);
    settings->AdoptEntries();
    const RootLookupTable table = space->GetRootLookupTable();
    ASSERT_NE(table.first, nullptr);
    // A blend space samples at the clip's 30 frames a second and includes the end, hence 30 + 1,
    // unlike the fixed 60 Hz table of a composite.
    EXPECT_EQ(table.first->size(), 31u);
    EXPECT_NEAR(space->GetAverageRootSpeed(0.1f, 0.9f), 1.5f, 1e-3f);
    Testing::ExpectNear(space->GetRoot(0.5f).first, {0, 0, 0.75f});
}
} // namespace
} // namespace KivEditor

namespace KivEditor
{
namespace
{
TEST(Copies, ModulesCopyEntriesAsNewAssets)
{
    auto settings = Testing::Settings();
    auto idle = Engine::Asset::Create<KivAnimationIdleSet>("Stand");
    idle->PrimaryClip = Testing::File(Testing::LineClip("Stand", 1.0f, 0.0f));
    idle->Traits = {"Calm"};
    settings->Entries.m_animIdleSets.push_back(idle);
    auto module = Engine::Asset::Create<AnimationModule>();
    // Entries are duplicated, not shared: the module gets its own idle set with the same name and
    // the same clip file, and becomes its owner. The category name and the traits are not carried
    // over.
    module->CopyPreProcessData(settings.get());
    ASSERT_EQ(module->Entries.m_compositeCategories.size(), 1u);
    EXPECT_TRUE(module->Entries.m_compositeCategories[0].CatagoryName.empty());
    ASSERT_EQ(module->Entries.m_animIdleSets.size(), 1u);
    const KivAnimationIdleSet& copy = *module->Entries.m_animIdleSets[0];
    EXPECT_NE(&copy, idle.get());
    EXPECT_EQ(copy.Name(), "Stand");
    EXPECT_EQ(copy.PrimaryClip, idle->PrimaryClip);
    EXPECT_TRUE(copy.Traits.empty());
    EXPECT_EQ(copy.m_targetAnimModule, module.get());
}

TEST(Poses, LongUnusableRunsAreCutToTheirEnds)
{
    // Pose interval 0.1: runs longer than six unusable poses keep their first and last three.
    std::vector<Kiv::PoseData> poses(20);
    for (int i = 0; i < 20; ++i)
    {
        poses[static_cast<size_t>(i)].PoseId = i;
        if ((i >= 2 && i < 12) || (i >= 14 && i < 20))
            poses[static_cast<size_t>(i)].Tags = Kiv::ETags::DoNotUse;
    }
    // The run from 2 to 11 has ten poses, so 5 to 8 go. The run from 14 to 19 has exactly six and
    // stays whole. The remaining poses keep their ids, which therefore no longer match their
    // places in the list.
    KivPreProcessor::RemoveEmbededDoNotUsePoses(poses, 0.1f);
    std::vector<int> ids;
    for (const Kiv::PoseData& pose : poses)
        ids.push_back(pose.PoseId);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}
} // namespace
} // namespace KivEditor
