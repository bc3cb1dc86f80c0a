/*
 * Bakes whole settings assets in memory and checks the resulting database pose by pose. The clips
 * follow simple paths such as a line or a circle, so the expected velocities, trajectories and
 * links follow from arithmetic. A test fills a small settings asset with entries, bakes it, and
 * then reads the poses and the records that point to them by id. Pose counts rest on an interval
 * of 0.1 s, and trajectory points are expressed relative to their pose.
 */
#include "bake_test_support.h"
#include "engine/core/log.h"
#include "motion/bake/pre_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KivEditor
{
namespace
{
using Engine::Vec3;
using Testing::Add;
using Testing::Composite;
using Testing::ExpectNear;
using Testing::File;
using Testing::LineClip;
using Testing::Settings;

// A failure here does not stop the calling test, because the fatal assertions need a function that
// returns void. Callers therefore assert the pointer again before they read from it.
std::shared_ptr<Kiv::KivAnimData> Bake(KivPreProcessData& a_settings)
{
    std::shared_ptr<Kiv::KivAnimData> data = a_settings.PreProcessAnimationDataRuntime();
    EXPECT_TRUE(data);
    return data;
}

// Tags are bits, so DoNotUse is masked out and tested alone; a pose with other tags as well still
// counts as usable.
bool Usable(const Kiv::PoseData& a_pose) { return (a_pose.Tags & Kiv::ETags::DoNotUse) == Kiv::ETags::None; }

TEST(Bake, StraightLineGivesItsVelocityTrajectoryAndJoints)
{
    auto settings = Settings();
    Add(*settings, Composite(LineClip("Line", 2.0f, 1.5f)));
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    // 2.0 s in steps of 0.1 s gives 20 intervals and 21 poses, as both ends are sampled.
    ASSERT_EQ(data->Poses.size(), 21u);
    ASSERT_EQ(data->ClipsData.size(), 1u);
    EXPECT_EQ(data->ClipsData[0].StartPoseId, 0);
    EXPECT_EQ(data->ClipsData[0].EndPoseId, 20);
    EXPECT_FLOAT_EQ(data->ClipsData[0].Length, 2.0f);
    for (const Kiv::PoseData& pose : data->Poses)
    {
        SCOPED_TRACE(pose.Time);
        EXPECT_NEAR(pose.Time, 0.1f * static_cast<float>(pose.PoseId), 1e-4f);
        // The last three pose intervals of a clip that ends lead nowhere.
        EXPECT_EQ(Usable(pose), pose.Time < 1.75f);
        // The last pose has no later sample: it keeps a token forward velocity.
        ExpectNear(pose.LocalVelocity, {0, 0, pose.PoseId == 20 ? 1e-4f : 1.5f});
        ASSERT_EQ(pose.Trajectory.size(), 3u);
        const float times[] = {-0.2f, 0.2f, 0.4f};
        for (size_t k = 0; k < 3; ++k)
        {
            // All poses expect the same three points, -0.3, 0.3 and 0.6 along z. That includes the
            // first and last ones, whose past or future lies outside the clip, so the motion has
            // to be carried on beyond both ends.
            ExpectNear(pose.Trajectory[k].Position, {0, 0, 1.5f * times[k]});
            EXPECT_NEAR(pose.Trajectory[k].FacingAngle, 0.0f, 1e-3f);
        }
        ASSERT_EQ(pose.JointsData.size(), 2u);
        ExpectNear(pose.JointsData[0].Position, {-0.1f, 0.1f, 0});
        // Joint velocity is measured against the moving body: the foot travels at 1.5 m/s with the
        // root but reads 0 because it does not move relative to it.
        ExpectNear(pose.JointsData[1].Velocity, {0, 0, 0});
    }
    // The clip does not loop, so its first and last poses link to themselves instead of to an
    // invalid id.
    EXPECT_EQ(data->Poses.front().LastPoseId, 0);
    EXPECT_EQ(data->Poses[5].NextPoseId, 6);
    EXPECT_EQ(data->Poses[5].LastPoseId, 4);
    EXPECT_EQ(data->Poses.back().NextPoseId, 20);
    ASSERT_EQ(data->CalibrationSets.size(), 1u);
    EXPECT_EQ(data->CalibrationSets[0]->CalibrationName, "Calibration 0");
    EXPECT_EQ(data->CalibrationSets[0]->JointPositionWeights.size(), 2u);
    EXPECT_EQ(data->Validate(), "");
}

TEST(Bake, CircleGivesItsTurnAndArc)
{
    constexpr float k_radius = 2.0f;
    constexpr float k_degreesPerSecond = 90.0f;
    // The path starts at the origin facing along z and circles the point (2, 0, 0). After 1 s the
    // angle is 90 degrees and the position (2, 0, 2), with the body turned by the same angle so
    // that it keeps facing along the path.
    const auto circle = [](float a_t)
    {
        const float theta = glm::radians(k_degreesPerSecond * a_t);
        return Engine::RootFrame{Vec3{k_radius * (1.0f - std::cos(theta)), 0, k_radius * std::sin(theta)},
                                 Engine::YawRotation(k_degreesPerSecond * a_t)};
    };
    auto settings = Settings({-0.4f, 0.4f, 0.8f});
    // Four seconds at 90 degrees a second make one full turn, so the end of the clip meets its
    // start and the loop has no seam.
    Add(*settings, Composite(Testing::PathClip("Circle", 4.0f, circle, {}, true), true));
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    ASSERT_FALSE(data->Poses.empty());
    const float speed = k_radius * glm::radians(k_degreesPerSecond);
    for (const Kiv::PoseData& pose : data->Poses)
    {
        SCOPED_TRACE(pose.Time);
        EXPECT_TRUE(Usable(pose));
        EXPECT_NEAR(glm::length(pose.LocalVelocity), speed, 0.01f * speed);
        for (size_t k = 0; k < 3; ++k)
        {
            // Seen from any pose on it, a circle looks the same, so the expected point depends on
            // t and not on the pose's time. For t = -0.4 the angle is -36 degrees and the point
            // about (0.38, 0, -1.18).
            const float t = data->PosePredictionTimes[k];
            const float theta = glm::radians(k_degreesPerSecond * t);
            ExpectNear(pose.Trajectory[k].Position,
                       {k_radius * (1.0f - std::cos(theta)), 0, k_radius * std::sin(theta)}, 0.01f);
            // DeltaAngle compares around the full turn, so a facing of -36 and one of 324 degrees
            // count as equal.
            EXPECT_NEAR(Engine::DeltaAngle(0.0f, pose.Trajectory[k].FacingAngle), k_degreesPerSecond * t, 0.5f);
        }
    }
    // A looping entry's ends link to each other.
    EXPECT_EQ(data->Poses.front().LastPoseId, data->Poses.back().PoseId);
    EXPECT_EQ(data->Poses.back().NextPoseId, data->Poses.front().PoseId);
}

TEST(Bake, ShortLeadInsAndBlendClipsStartTheirPosesAtZero)
{
    auto settings = Settings({-1.0f, 0.2f});
    auto composite = Composite(LineClip("Main", 1.0f, 1.0f));
    composite->BeforeClips = {File(LineClip("Lead", 0.3f, 1.0f))};
    composite->AfterClips = {File(LineClip("Then", 1.0f, 1.0f))};
    Add(*settings, composite);
    auto space = Engine::Asset::Create<KivBlendSpace>("Walks");
    space->m_clips = {File(LineClip("Slow", 1.0f, 1.0f)), File(LineClip("Fast", 2.0f, 2.0f))};
    space->m_positions = {{0, 0}, {1, 0}};
    space->m_scatterSpace = EBlendSpaceType::ScatterX;
    space->m_scatterSpacing = {1.0f, 1.0f};
    space->VerifyData();
    settings->Entries.m_blendSpaces.push_back(space);
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    // A spacing of 1 along x gives the positions -1, 0 and 1, and each becomes a blend clip. The
    // space has no blend space name, so none is listed.
    ASSERT_EQ(data->BlendClips.size(), 3u);
    EXPECT_TRUE(data->BlendSpaceNames.empty());
    ASSERT_EQ(data->ClipsData.size(), 1u);
    const Kiv::ClipData& main = data->ClipsData[0];
    for (int id = main.StartPoseId; id <= main.EndPoseId; ++id)
    {
        const Kiv::PoseData& pose = data->Poses[static_cast<size_t>(id)];
        // Pose times count from the start of the main clip and lie on multiples of 0.1. The 0.3 s
        // lead-in feeds the past trajectory but gives no poses of its own, which would show here
        // as negative times.
        EXPECT_NEAR(pose.Time, 0.1f * std::round(pose.Time * 10.0f), 1e-4f);
        EXPECT_GE(pose.Time, 0.0f);
        if (std::abs(pose.Time - 0.5f) > 1e-4f)
            continue;
        // Half a second in, the lead-in really played 0.3 s: the past point 1 s back lies where it
        // began, 0.8 m behind; the future point follows the continuation.
        ExpectNear(pose.Trajectory[0].Position, {0, 0, -0.8f});
        ExpectNear(pose.Trajectory[1].Position, {0, 0, 0.2f});
    }
    EXPECT_LE(data->Poses[static_cast<size_t>(main.StartPoseId)].Time, 0.1f + 1e-4f);
    for (const Kiv::BlendClipData& record : data->BlendClips)
    {
        const Kiv::PoseData& start = data->Poses[static_cast<size_t>(record.StartPoseId)];
        EXPECT_GE(start.Time, -1e-4f);
        EXPECT_LE(start.Time, 0.1f);
        const Kiv::PoseData& end = data->Poses[static_cast<size_t>(record.EndPoseId)];
        // The last pose may not pass the end of the blend clip and must lie less than one interval
        // before it, so no stretch at the end goes without a pose.
        EXPECT_LE(end.Time, record.Length + 1e-4f);
        EXPECT_GT(end.Time, record.Length - 0.1f - 1e-4f);
    }
}

TEST(Bake, RecordsNamesAndTrackIdsStayAligned)
{
    auto settings = Settings();
    // A composite without a clip is baked into nothing, but still holds its footstep pair.
    settings->Entries.m_compositeCategories[0].Composites.push_back(
        Engine::Asset::Create<KivAnimationClipComposite>("Empty"));
    auto walk = Composite(LineClip("Walk", 1.0f, 1.0f));
    // The later range is added first on purpose, and the step data is set on it while it has index
    // 0.
    walk->Tracks.RightFootStepTrack->AddTag(0.6f, 0.8f);
    walk->Tracks.RightFootStepTrack->AddTag(0.1f, 0.3f);
    walk->Tracks.RightFootStepTrack->SetStepData(0, EFootstepPace::Run, EFootstepType::Scuff);
    Add(*settings, walk);
    auto skipped = Engine::Asset::Create<KivBlendSpace>("Skipped");
    skipped->m_blendSpaceName = "Nothing";
    auto kept = Engine::Asset::Create<KivBlendSpace>("Kept");
    kept->m_blendSpaceName = "Strafe";
    kept->m_clips = {File(LineClip("Strafe", 1.0f, 1.0f, true))};
    kept->m_positions = {{0, 0}};
    kept->VerifyData();
    settings->Entries.m_blendSpaces = {skipped, kept};
    Engine::LogCapture log;
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    // Each entry without a clip is named once as it is skipped.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'Empty'"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "'Skipped'"), 1);

    // Both lists hold a pair for every entry, baked or not: Empty is 0, Walk 1, Skipped 2 and Kept
    // 3. Poses refer to them through TracksId, so leaving out a skipped entry would make later
    // poses read another entry's footsteps.
    ASSERT_EQ(data->LeftFootSteps.size(), 4u);
    ASSERT_EQ(data->RightFootSteps.size(), 4u);
    EXPECT_TRUE(data->RightFootSteps[0].Tags.empty());
    ASSERT_EQ(data->RightFootSteps[1].Tags.size(), 2u);
    // Baking orders the ranges by time and moves the step data with them, so the Run pace set on
    // index 0 is found at index 1.
    EXPECT_EQ(data->RightFootSteps[1].Tags[0], Engine::Vec2(0.1f, 0.3f));
    EXPECT_EQ(data->RightFootSteps[1].FootSteps[1].Pace, EFootstepPace::Run);
    EXPECT_EQ(data->Poses[0].TracksId, 1);

    // Skipped entries do not list their name, so index 0 here matches the first blend space that
    // was really baked.
    EXPECT_EQ(data->BlendSpaceNames, std::vector<std::string>{"Strafe"});
    EXPECT_EQ(data->BlendSpaceIdFromName("Strafe"), 0);
    ASSERT_EQ(data->BlendSpaces.size(), 1u);
    EXPECT_EQ(data->Poses.back().AnimType, EKivAnimtype::BlendSpace);
    EXPECT_EQ(data->Poses.back().TracksId, 3);
}

TEST(Bake, SplicedCompositesReferToTheirFirstPresentAfterClip)
{
    auto settings = Settings();
    auto composite = Composite(LineClip("Vault", 1.0f, 1.0f));
    composite->RuntimeSplicing = true;
    composite->AfterClips = {nullptr, File(LineClip("Land", 0.5f, 1.0f)), File(LineClip("Run", 1.0f, 3.0f))};
    Add(*settings, composite);
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Composites.size(), 1u);
    ASSERT_EQ(data->Clips.size(), 3u); // every after-clip takes an id
    const Kiv::CompositeData& record = data->Composites[0];
    EXPECT_EQ(data->Clips[static_cast<size_t>(record.ClipIdA)].Name, "Vault");
    // ClipIdB is the first after-clip that exists: the null before Land takes no id and is not
    // referred to.
    EXPECT_EQ(data->Clips[static_cast<size_t>(record.ClipIdB)].Name, "Land");
    EXPECT_FLOAT_EQ(record.ClipBLength, 0.5f);
    // The primary clip and the first after-clip give poses, usable up to 3 pose intervals less
    // the after-clip before the end of the primary clip.
    EXPECT_GT(data->Poses[static_cast<size_t>(record.EndPoseId)].Time, 1.35f);
    // Poses stay usable up to 1.0 - (0.3 - 0.5) = 1.2 s, as the after-clip supplies the future
    // that the last 0.3 s of a lone clip would lack. The pose at 0.9 therefore keeps no tag, while
    // the final one is marked.
    EXPECT_EQ(data->Poses[9].Tags, Kiv::ETags::None);
    EXPECT_EQ(data->Poses[static_cast<size_t>(record.EndPoseId)].Tags, Kiv::ETags::DoNotUse);
}

TEST(Bake, TagsFavourAndUserTracksMarkThePoses)
{
    auto settings = Settings();
    settings->Names.m_userTagNames[2] = "Crouch";
    auto walk = Composite(LineClip("Walk", 2.0f, 1.0f));
    walk->GlobalTags = Kiv::ETags::Tag3;
    walk->TagTracks.emplace_back(Kiv::ETags::Tag1, 2.0f);
    // The range edges fall halfway between poses, so 0.25 to 0.55 covers the poses 3, 4 and 5
    // without depending on how a time exactly on an edge is treated.
    walk->TagTracks.back().AddTag(0.25f, 0.55f);
    walk->Tracks.PoseFavourTrack->AddTag(0.45f, 0.75f);
    walk->Tracks.PoseFavourTrack->SetTagValue(0, 0.5f);
    walk->Tracks.EnableRootMotionTrack->AddTag(0.95f, 1.05f);
    auto crouch = std::make_shared<TagTrackBase>(0, "Crouch", 2.0f);
    crouch->AddTag(1.15f, 1.25f);
    walk->UserBoolTracks.push_back(crouch);
    Add(*settings, walk);
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    // The tags of a range are added to the global ones, so pose 3 has both and pose 6, outside the
    // range, has just Tag3.
    EXPECT_EQ(data->Poses[3].Tags, Kiv::ETags::Tag1 | Kiv::ETags::Tag3);
    EXPECT_EQ(data->Poses[6].Tags, Kiv::ETags::Tag3);
    EXPECT_FLOAT_EQ(data->Poses[5].Favour, 0.5f);
    EXPECT_FLOAT_EQ(data->Poses[8].Favour, 1.0f);
    EXPECT_EQ(data->Poses[10].GenericTags, Kiv::EGenericTags::DisableMatching);
    // The track is matched to its bit by name, not by its own id of 0: Crouch is user tag 2, which
    // gives 1 << 2 = 4.
    EXPECT_EQ(data->Poses[12].UserTags, static_cast<Kiv::EUserTags>(1u << 2));
    // Near the end DoNotUse replaces the other tags instead of joining them, so the global Tag3 is
    // gone.
    EXPECT_EQ(data->Poses[19].Tags, Kiv::ETags::DoNotUse);
}

TEST(Bake, IdleSetsBakeEvenAfterOneThatCannot)
{
    auto settings = Settings();
    Add(*settings, Composite(LineClip("Walk", 1.0f, 1.0f)));
    const auto idle = [](const std::string& a_name, float a_length, std::vector<std::string> a_traits)
    {
        auto set = Engine::Asset::Create<KivAnimationIdleSet>(a_name);
        set->PrimaryClip = File(LineClip(a_name, a_length, 0.0f));
        set->Traits = std::move(a_traits);
        return set;
    };
    auto first = idle("Stand", 0.95f, {"Rest"});
    auto broken = Engine::Asset::Create<KivAnimationIdleSet>("Broken");
    auto slow = idle("Breathe", 0.2f, {"Rest", "Look"});
    slow->RuntimePlaybackSpeed = 0.0f;
    settings->Entries.m_animIdleSets = {first, broken, slow};
    Engine::LogCapture log;
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "idle set"), 1);
    ASSERT_EQ(data->IdleSets.size(), 2u);
    // Traits are gathered across the sets without repeats, and their place in this list decides
    // their bit: Rest is Tag1 and Look is Tag2 in both sets.
    EXPECT_EQ(data->IdleTraits, (std::vector<std::string>{"Rest", "Look"}));
    EXPECT_EQ(data->IdleSets[0].Traits, Kiv::ETags::Tag1);
    EXPECT_EQ(data->IdleSets[1].Traits, Kiv::ETags::Tag1 | Kiv::ETags::Tag2);
    // 0.95 s holds the poses from 0 to 0.9, which makes 10; there is none at the end itself, as it
    // is not a multiple of 0.1.
    ASSERT_EQ(data->IdleSets[0].PrimaryPoseIds.size(), 10u);
    EXPECT_EQ(data->StartPoseId, data->IdleSets[0].PrimaryPoseIds.front());
    const Kiv::PoseData& idlePose = data->Poses[static_cast<size_t>(data->IdleSets[0].PrimaryPoseIds[3])];
    // Idle poses are marked unusable by design and are found through the ids of their set.
    EXPECT_EQ(idlePose.Tags, Kiv::ETags::DoNotUse);
    ExpectNear(idlePose.Trajectory[2].Position, {0, 0, 0});
    // A speed of 0 samples as 0.05: 0.2 s in steps of 0.005 s.
    EXPECT_EQ(data->IdleSets[1].PrimaryPoseIds.size(), 41u);
}

TEST(Bake, PoseLinksWrapAtTheEndsWhereTheClipLoops)
{
    // The entry's looping flag steers its sampling; the clip's own flag decides how it plays, and
    // so whether the ends of its poses link to each other.
    auto settings = Settings();
    Add(*settings, Composite(LineClip("Clip loops", 1.0f, 1.0f, true), false));
    Add(*settings, Composite(LineClip("Entry loops", 1.0f, 1.0f, false), true));
    auto idle = Engine::Asset::Create<KivAnimationIdleSet>("Stand");
    idle->PrimaryClip = File(LineClip("Stand", 0.5f, 0.0f, true));
    idle->SecondaryClips = {File(LineClip("Look", 0.5f, 0.0f, true))};
    settings->Entries.m_animIdleSets = {idle};
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->ClipsData.size(), 2u);
    ASSERT_EQ(data->IdleSets.size(), 1u);
    struct Run
    {
        int First;
        int Last;
        bool Wraps;
    };
    const Kiv::IdleSetData& set = data->IdleSets[0];
    // The run of the secondary clip is taken to reach the last pose in the database. That holds
    // while this set is baked last and has a single secondary clip, so entries added to this test
    // can break it.
    const int look = set.SecondaryPoseIds.front();
    const Run runs[] = {{data->ClipsData[0].StartPoseId, data->ClipsData[0].EndPoseId, true},
                        {data->ClipsData[1].StartPoseId, data->ClipsData[1].EndPoseId, false},
                        {set.PrimaryPoseIds.front(), set.PrimaryPoseIds.back(), true},
                        {look, static_cast<int>(data->Poses.size()) - 1, true}};
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.First);
        // At least three poses are needed: with two, the inner links checked below would belong to
        // the ends themselves.
        ASSERT_LT(run.First + 1, run.Last);
        const Kiv::PoseData& first = data->Poses[static_cast<size_t>(run.First)];
        const Kiv::PoseData& last = data->Poses[static_cast<size_t>(run.Last)];
        // A run that does not wrap ends in links to itself, so following LastPoseId or NextPoseId
        // stays on a valid pose.
        EXPECT_EQ(first.LastPoseId, run.Wraps ? run.Last : run.First);
        EXPECT_EQ(last.NextPoseId, run.Wraps ? run.First : run.Last);
        EXPECT_EQ(first.NextPoseId, run.First + 1);
        EXPECT_EQ(last.LastPoseId, run.Last - 1);
    }
}

TEST(Bake, UnbakeableSettingsGiveNoDatabase)
{
    struct Case
    {
        const char* Name;
        std::function<void(KivPreProcessData&)> Break;
    };
    const Case cases[] = {
        {"no model", [](KivPreProcessData& a_s) { a_s.m_targetPrefab = nullptr; }},
        {"no trajectory times", [](KivPreProcessData& a_s) { a_s.m_trajectoryTimes.clear(); }},
        {"endless trajectory time",
         [](KivPreProcessData& a_s) { a_s.m_trajectoryTimes.front() = -std::numeric_limits<float>::infinity(); }},
        {"zero pose interval", [](KivPreProcessData& a_s) { a_s.m_poseInterval = 0.0f; }},
        {"negative pose interval", [](KivPreProcessData& a_s) { a_s.m_poseInterval = -0.1f; }},
        {"no poses", [](KivPreProcessData& a_s) { a_s.Entries.m_compositeCategories[0].Composites.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto settings = Settings();
        Add(*settings, Composite(LineClip("Walk", 1.0f, 1.0f)));
        // The damage comes after the entry is added, because the last case works by emptying the
        // list of composites.
        c.Break(*settings);
        Engine::LogCapture log;
        // The bake is called directly here, since the shared helper treats a missing database as a
        // failure. One error is expected for each case, so a cause may not be reported twice.
        EXPECT_FALSE(settings->PreProcessAnimationDataRuntime());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    }
}

TEST(Bake, TooShortEntriesAndMissingJointsAreReported)
{
    auto settings = Settings();
    settings->m_getBonesByName = true;
    // Joints are looked up by path here, and the body has no Tail. The bone given next to the path
    // does not stop the warning.
    settings->m_poseJoints = {PoseJoint{"Hips/Tail", Engine::HumanBone::Hips},
                              PoseJoint{"Hips/RightFoot", Engine::HumanBone::RightFoot}};
    Add(*settings, Composite(LineClip("Blink", 0.0f, 0.0f)));
    Add(*settings, Composite(LineClip("Walk", 1.0f, 1.0f)));
    Engine::LogCapture log;
    const auto data = Bake(*settings);
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Tail"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Blink"), 1);
    // Blink lasts 0 s and gives no poses, so it leaves no record and the walk is the single clip.
    ASSERT_EQ(data->ClipsData.size(), 1u);
    EXPECT_EQ(data->MatchBonesGeneric, (std::vector<std::string>{"Tail", "RightFoot"}));
    // The missing joint keeps its slot at zero, so RightFoot stays at index 1 and the joint data
    // still lines up with the list of names.
    ExpectNear(data->Poses[0].JointsData[0].Position, {0, 0, 0});
    ExpectNear(data->Poses[0].JointsData[1].Position, {0.1f, 0.1f, 0});
}

TEST(Bake, FlatTrajectoriesLieInThePosePlane)
{
    const auto climb = [](float a_t) { return Engine::RootFrame{Vec3{0, 0.5f * a_t, a_t}}; };
    for (const bool flatten : {false, true})
    {
        auto settings = Settings();
        auto clip = Testing::PathClip("Climb", 2.0f, climb);
        clip->RootMotion.Vertical = true;
        auto composite = Composite(clip);
        composite->FlattenTrajectory = flatten;
        Add(*settings, composite);
        const auto data = Bake(*settings);
        ASSERT_TRUE(data);
        // The third point lies 0.4 s ahead, where a climb of 0.5 m/s has risen by 0.2 m.
        // Flattening removes that height and leaves the point level with the pose.
        EXPECT_NEAR(data->Poses[5].Trajectory[2].Position.y, flatten ? 0.0f : 0.2f, 1e-3f);
    }
}
} // namespace
} // namespace KivEditor
