/*
 * Checks the small value types and settings around the database: tag sets, time wrapping, goal
 * points, animation records, footstep tracks, events, calibration weights and input profiles. Most
 * of it works on values built in place, comparing results with numbers worked out by hand, and
 * edge input such as null, out-of-range indices and zero lengths is expected to give a neutral
 * result. Calibration objects are tied to a database by its bone count, so those tests change
 * MatchBones to create a mismatch.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"
#include "engine/core/log.h"
#include "motion/database/motion_settings.h"

#include <cmath>

namespace Kiv
{
namespace
{
// HasTags asks whether the first set contains all bits of the second, so requiring None succeeds
// even on an empty set. Toggling Tag1 | Tag2 on Tag1 clears the shared bit and sets the other,
// leaving Tag2.
TEST(Tags, SetOperationsAndCounts)
{
    EXPECT_TRUE(Tags::HasTags(ETags::Tag3 | ETags::Tag7, ETags::None));
    EXPECT_TRUE(Tags::HasTags(ETags::None, ETags::None));
    EXPECT_FALSE(Tags::HasTags(ETags::None, ETags::Tag1));
    EXPECT_FALSE(Tags::HasTags(ETags::Tag1, ETags::Tag1 | ETags::Tag2));
    EXPECT_EQ(Tags::SetTag(ETags::Tag1, ETags::Tag2), ETags::Tag1 | ETags::Tag2);
    EXPECT_EQ(Tags::UnsetTag(ETags::Tag1 | ETags::Tag2, ETags::Tag2), ETags::Tag1);
    EXPECT_EQ(Tags::ToggleTag(ETags::Tag1, ETags::Tag1 | ETags::Tag2), ETags::Tag2);
    // Reserved is the sign bit, which makes the value negative. Counting flags must still see it
    // as one bit, and ~None as 32.
    EXPECT_EQ(static_cast<std::int32_t>(ETags::Reserved), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(KivUtility::CountFlags(ETags::Reserved | ETags::DoNotUse), 2u);
    EXPECT_EQ(KivUtility::CountFlags(ETags::None), 0u);
    EXPECT_EQ(KivUtility::CountFlags(~ETags::None), 32u);
}

// A time equal to the length stays there instead of becoming 0, and -1.0 in length 1 also lands on
// 1.0. Others wrap by whole lengths: 2.5 gives 0.5 and -2.25 gives 0.75. A time of minus epsilon
// is left alone, where wrapping would throw it to the far end.
TEST(KivUtility, WrapAnimationTime)
{
    const float tiny = Engine::k_floatEpsilon;
    struct Case
    {
        float Time, Length, Expected;
    };
    const Case cases[] = {
        {-0.3f, 1.0f, 0.7f},
        {-1.0f, 1.0f, 1.0f},
        {2.5f, 1.0f, 0.5f},
        {1.0f, 1.0f, 1.0f},
        {-tiny, 1.0f, -tiny},
        {0.4f, 1.0f, 0.4f},
        {-2.25f, 1.0f, 0.75f},
        // No length to wrap into: a neutral time rather than a division by zero.
        {0.5f, 0.0f, 0.0f},
        {-0.5f, 0.0f, 0.0f},
        {3.0f, -1.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(KivUtility::WrapAnimationTime(c.Time, c.Length), c.Expected, 1e-6f) << c.Time << " in " << c.Length;
    }
}

TEST(KivUtility, RotationsAndPoseCopies)
{
    const Engine::Quat q = Engine::Euler(20.0f, 75.0f, -10.0f);
    const Engine::Vec3 v{0.3f, -1.0f, 2.0f};
    const Engine::Vec3 expected = q * v;
    const Engine::Vec3 rotated = KivUtility::RotateVector(v, q);
    EXPECT_NEAR(rotated.x, expected.x, 1e-5f);
    EXPECT_NEAR(rotated.y, expected.y, 1e-5f);
    EXPECT_NEAR(rotated.z, expected.z, 1e-5f);
    // This turn is planar: the height of 5 is dropped. A positive angle takes x towards z, the
    // opposite sense to YawRotation, which takes z towards x.
    const Engine::Vec3 turned = Goal::RotateVector(Engine::Vec3{1.0f, 5.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_EQ(turned.y, 0.0f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);

    const PoseData source = Testing::MakePose(4, ETags::Tag2);
    EXPECT_EQ(source.NextPoseId, -1);
    EXPECT_EQ(source.LastPoseId, -1);
    EXPECT_EQ(source.AnimId, source.PrimaryClipId);
    PoseData empty;
    KivUtility::CopyPose(source, empty);
    EXPECT_EQ(empty, source);
    PoseData reused = Testing::MakePose(0, ETags::None);
    // Remembered before the copy to prove that the arrays are reused. Both poses have three joints
    // and six points, whereas the empty pose above had to grow.
    const JointData* joints = reused.JointsData.data();
    const TrajectoryPoint* points = reused.Trajectory.data();
    KivUtility::CopyPose(source, reused);
    EXPECT_EQ(reused, source);
    EXPECT_EQ(reused.JointsData.data(), joints) << "a copy into arrays of the same length allocates nothing";
    EXPECT_EQ(reused.Trajectory.data(), points);
}

TEST(TrajectoryPoint, LerpTurnsTheShortWay)
{
    const TrajectoryPoint from{Engine::Vec3{0.0f}, 350.0f};
    const TrajectoryPoint to{Engine::Vec3{2.0f, 0.0f, 4.0f}, 10.0f};
    TrajectoryPoint result;
    TrajectoryPoint::Lerp(from, to, 0.5f, result);
    EXPECT_FLOAT_EQ(result.FacingAngle, 360.0f);
    EXPECT_EQ(result.Position, (Engine::Vec3{1.0f, 0.0f, 2.0f}));
    TrajectoryPoint::Lerp(from, to, 2.0f, result);
    EXPECT_EQ(result.Position, to.Position);
    EXPECT_FLOAT_EQ(result.FacingAngle, 370.0f);
    std::vector<TrajectoryPoint> goal(2);
    Goal::LerpGoal(goal, {from, from}, {to, to}, -1.0f);
    EXPECT_EQ(goal[1], from);
}

TEST(Goal, SetRelativeToUndoesRotationAndScaleButNotPosition)
{
    std::vector<TrajectoryPoint> goal{TrajectoryPoint{Engine::Vec3{1.0f, 0.0f, 0.0f}, 100.0f},
                                      TrajectoryPoint{Engine::Vec3{2.0f, 4.0f, 0.0f}, 100.0f}};
    // Work starts at index 1. Turning (2, 4, 0) back by 90 degrees gives (0, 4, 2), dividing by
    // the scale of 2 gives (0, 2, 1), and the facing goes from 100 to 10.
    Goal::SetRelativeTo(goal, Engine::YawRotation(90.0f), Engine::Vec3{2.0f}, 1);
    EXPECT_EQ(goal[0].Position, (Engine::Vec3{1.0f, 0.0f, 0.0f})) << "points before the start index stay";
    EXPECT_NEAR(goal[1].Position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(goal[1].Position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(goal[1].Position.z, 1.0f, 1e-5f); // world x is the frame's forward
    EXPECT_NEAR(goal[1].FacingAngle, 10.0f, 1e-3f);
}

TEST(ComplexRecords, BlendSpaceAndBlendClipOrder)
{
    const BlendSpaceData space{0,
                               0,
                               false,
                               Engine::Vec2{1.0f},
                               Engine::Vec2{0.0f},
                               {10, 11, 12},
                               {Engine::Vec2{1.0f, 0.0f}, Engine::Vec2{0.0f, 0.5f}, Engine::Vec2{0.0f, -0.5f}},
                               1.0f,
                               1.0f};
    // Entries are sorted by descending y, 0.5 then 0 then -0.5, and each clip id must move
    // together with its position.
    EXPECT_EQ(space.ClipIds, (std::vector<std::int32_t>{11, 10, 12}));
    EXPECT_EQ(space.Positions[0], (Engine::Vec2{0.0f, 0.5f}));
    // Clips with a zero or negative weight are dropped along with their ids, so the two arrays
    // stay parallel: only clips 1 and 4 remain.
    const BlendClipData blend{0, 0, false, {1, 2, 3, 4}, {0.5f, 0.0f, -1.0f, 0.25f}, 1.0f, 1.0f};
    EXPECT_EQ(blend.ClipIds, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(blend.Weightings, (std::vector<float>{0.5f, 0.25f}));
    const CompositeData composite{0, 1, 2, 3, 0.4f, 0.7f, 1.0f};
    EXPECT_FLOAT_EQ(composite.Length, 1.1f);
    // This constructor takes counts and sizes the id arrays from them, unlike the fixture's, which
    // takes the lists themselves.
    const IdleSetData idle{ETags::Tag1, 3, 4, 2, 1, 1, 2, 1.0f, ETags::Tag2};
    EXPECT_EQ(idle.PrimaryPoseIds.size(), 4u);
    EXPECT_EQ(idle.TransitionPoseIds.size(), 2u);
    EXPECT_EQ(idle.SecondaryClipIds.size(), 1u);
    EXPECT_EQ(idle.GetMotionCurveData(), nullptr);
    EXPECT_NE(ClipData{}.GetMotionCurveData(), nullptr);
}

// Steps cover 0.2 to 0.4 and 0.7 to 0.9, and writes to index -1 or 2 are ignored. Queries search
// forward from the caller's cache and may move it, so the test resets it before asking about an
// earlier time.
TEST(FootstepTracks, QueriesFromTheCachedStep)
{
    FootstepTagTrackData track{0, 2};
    track.SetFootStep(0, Engine::Vec2{0.2f, 0.4f}, EFootstepPace::Walk, EFootstepType::Step);
    track.SetFootStep(1, Engine::Vec2{0.7f, 0.9f}, EFootstepPace::Run, EFootstepType::Stomp);
    track.SetFootStep(-1, Engine::Vec2{5.0f, 6.0f}, EFootstepPace::Sprint, EFootstepType::Hand);
    track.SetFootStep(2, Engine::Vec2{5.0f, 6.0f}, EFootstepPace::Sprint, EFootstepType::Hand);
    EXPECT_EQ(track.Tags[0], (Engine::Vec2{0.2f, 0.4f}));
    EXPECT_EQ(track.FootSteps[1], (FootStepData{EFootstepPace::Run, EFootstepType::Stomp}));

    int cache = 0;
    EXPECT_EQ(track.IsGrounded(0.2f, cache), 1) << "a time equal to a step's start answers for the next";
    EXPECT_EQ(cache, 1);
    cache = 0;
    EXPECT_EQ(track.IsGrounded(0.3f, cache), 0);
    // Past the last step the answer is -1 and the cache ends at 2, one beyond the last index.
    EXPECT_EQ(track.IsGrounded(0.95f, cache), -1);
    EXPECT_EQ(cache, 2);

    cache = 0;
    EXPECT_EQ(track.GetStepStart(Engine::Vec2{0.1f, 0.3f}, cache), 0);
    cache = 1;
    EXPECT_EQ(track.GetStepStart(Engine::Vec2{0.45f, 0.6f}, cache), -1);
    EXPECT_EQ(cache, 1);
    // A start exactly at the upper bound counts, so 0.7 finds step 1. An end exactly at the lower
    // bound does not, and with the other end at 0.9 the range 0.4 to 0.8 finds nothing.
    EXPECT_EQ(track.DoesRangeTriggerStart(0.5f, 0.7f), 1);
    EXPECT_EQ(track.DoesRangeTriggerEnd(0.4f, 0.8f), -1);
}

// Time to hit is the 0.2 lead-in plus the first action of 0.3, and the actions add up to 0.7. The
// length adds everything: 0.2 + 0.7 + 0.5 + 0.1 = 1.5.
TEST(Events, RecordsAndFrames)
{
    const EventData event{0, 0.2f, {0.3f, 0.4f}, 0.5f, 0.1f, 3, {}, {}, {}, {}};
    EXPECT_FLOAT_EQ(event.TimeToHit, 0.5f);
    EXPECT_FLOAT_EQ(event.TotalActionDuration, 0.7f);
    EXPECT_FLOAT_EQ(event.Length, 1.5f);
    EXPECT_EQ(event.StartPoseId, 3);

    EventFrameData start, end;
    start.relativeContactRootRotY = 170.0f;
    end.relativeContactRootRotY = -170.0f;
    start.WarpPosThisFrame = true;
    end.WarpRotThisFrame = true;
    end.Time = 2.0f;
    // The angle crosses the 180 degree seam, going 20 degrees from 170 rather than back through
    // zero. Flags cannot be blended: below 0.5 they come from the start frame, from 0.5 on they
    // come from the end frame.
    const EventFrameData half{start, end, 0.5f};
    EXPECT_FLOAT_EQ(half.relativeContactRootRotY, 180.0f);
    EXPECT_FLOAT_EQ(half.Time, 1.0f);
    EXPECT_FALSE(half.WarpPosThisFrame);
    EXPECT_TRUE(half.WarpRotThisFrame);
    const EventFrameData before{start, end, 0.49f};
    EXPECT_TRUE(before.WarpPosThisFrame);
    EXPECT_FALSE(before.WarpRotThisFrame);
}

TEST(Events, DefinitionDefaultsAndIds)
{
    auto unenabled = Engine::Asset::MakeDisabled<KivEventDefinition>();
    EXPECT_FALSE(unenabled->HasEventContacts());
    auto definition = Engine::Asset::Create<KivEventDefinition>("Vault");
    EXPECT_EQ(definition->Priority, -1);
    EXPECT_EQ(definition->Id, 0);
    EXPECT_TRUE(definition->EventName.empty());
    EXPECT_EQ(definition->PostEventTrajectoryMode, EPostEventTrajectoryMode::Maintain);
    EXPECT_EQ(definition->MinWarpTimeScale, 0.9f);
    EXPECT_EQ(definition->MaxWarpTimeScale, 1.2f);
    EXPECT_EQ(definition->ContactCountToMatch, 1);
    EXPECT_TRUE(definition->HasEventContacts());
    EXPECT_TRUE(definition->EventContacts().empty());

    definition->AddEventContact(Engine::Vec3{1.0f}, 5.0f);
    definition->ClearContacts();
    // The list is empty after the clear, so exactly two blank contacts remain, and a negative
    // count adds none.
    definition->AddDummyContacts(2);
    definition->AddDummyContacts(-3);
    ASSERT_EQ(definition->EventContacts().size(), 2u);
    EXPECT_EQ(definition->EventContactsArray()[1], EventContact{});
    definition->AddEventContact(Engine::Vec3{0.0f}, Engine::YawRotation(-90.0f));
    EXPECT_NEAR(definition->EventContacts().back().RotationY, 270.0f, 1e-3f);

    auto data = Engine::Asset::Create<KivAnimData>("Events");
    data->EventNames = {"Vault", "Mantle", "Land"};
    struct Case
    {
        std::int32_t Id;
        std::string Name;
        std::int32_t ExpectedId;
        std::string ExpectedName;
    };
    // A name, when given, wins over the id: Mantle turns id 0 into 1, and the unknown Climb gives
    // -1 but keeps its text. With an empty name the id decides and fills the name in, or becomes
    // -1 when out of range.
    const Case cases[] = {
        {2, "", 2, "Land"}, {3, "", -1, ""}, {-4, "", -1, ""}, {0, "Mantle", 1, "Mantle"}, {0, "Climb", -1, "Climb"}};
    for (const Case& c : cases)
    {
        definition->Id = c.Id;
        definition->EventName = c.Name;
        definition->ValidateEventId(data.get());
        EXPECT_EQ(definition->Id, c.ExpectedId) << c.Id << " " << c.Name;
        EXPECT_EQ(definition->EventName, c.ExpectedName);
    }
    definition->ValidateEventId(nullptr);
    EXPECT_EQ(definition->EventName, "Climb");
}

TEST(Calibration, ValidatePadsEachWeightArrayOnItsOwn)
{
    auto four = Testing::MakeDatabase();
    four->MatchBones.push_back(Engine::HumanBone::Head);
    auto two = Testing::MakeDatabase();
    two->MatchBones.resize(2);

    CalibrationData set;
    set.JointPositionWeights = {5.0f, 6.0f};
    set.JointVelocityWeights = {7.0f};
    // Existing weights keep their places and the gaps are filled up to four bones, with 3 for
    // positions and 1 for velocities.
    set.Validate(four.get());
    EXPECT_EQ(set.JointPositionWeights, (std::vector<float>{5.0f, 6.0f, 3.0f, 3.0f}));
    EXPECT_EQ(set.JointVelocityWeights, (std::vector<float>{7.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(set.IsValid(four.get()));

    // Position weights already fit; the short velocity weights are padded all the same, so that no
    // reader of a validated set runs past them.
    CalibrationData uneven;
    uneven.JointPositionWeights = {5.0f, 6.0f};
    uneven.JointVelocityWeights = {7.0f};
    EXPECT_FALSE(uneven.IsValid(two.get()));
    uneven.Validate(two.get());
    EXPECT_EQ(uneven.JointPositionWeights, (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(uneven.JointVelocityWeights, (std::vector<float>{7.0f, 1.0f}));
    EXPECT_TRUE(uneven.IsValid(two.get()));
    const CalibrationData copy{uneven};
    EXPECT_EQ(copy.JointVelocityWeights, uneven.JointVelocityWeights);

    // A set that fits keeps velocity weights beyond the bone count as they are.
    CalibrationData longer;
    longer.JointPositionWeights = {5.0f, 6.0f};
    longer.JointVelocityWeights = {7.0f, 8.0f, 9.0f};
    longer.Validate(two.get());
    EXPECT_EQ(longer.JointPositionWeights, (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(longer.JointVelocityWeights, (std::vector<float>{7.0f, 8.0f, 9.0f}));
    // IsValid is stricter than Validate: three velocity weights for two bones are left in place
    // above, yet the set does not count as valid.
    EXPECT_FALSE(longer.IsValid(two.get()));
    // One that does not fit gets both arrays at the bone count, keeping the entries at their indices.
    longer.JointPositionWeights = {5.0f, 6.0f, 4.0f};
    longer.Validate(two.get());
    EXPECT_EQ(longer.JointPositionWeights, (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(longer.JointVelocityWeights, (std::vector<float>{7.0f, 8.0f}));

    Engine::LogCapture log;
    uneven.Validate(nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Trying to construct calibration data with null KivAnimData"), 1);
    EXPECT_FALSE(uneven.IsValid(nullptr));
}

TEST(Calibration, DeviationWeightsStayFinite)
{
    auto data = Testing::MakeDatabase(4);
    CalibrationData set;
    set.Initialize("Deviation", data.get());
    // The mean of x is 0.15 and the squared distances sum to 0.05, which over four poses gives a
    // variance of 0.0125 and a weight of about 8.94.
    set.GenerateStandardStandardDeviationWeights(data.get(), ETags::Tag1);
    // Body velocity x runs 0, 0.1, 0.2, 0.3: deviation sqrt(0.0125).
    EXPECT_NEAR(set.PoseVelocityWeight, 1.0f / std::sqrt(0.0125f), 1e-3f);
    // Joint velocities never vary: a neutral weight, not an infinite one.
    EXPECT_EQ(set.JointVelocityWeights[0], 1.0f);
    // No pose carries Tag9, so there are no samples at all, and the weights must still not become
    // infinite or NaN.
    set.GenerateStandardStandardDeviationWeights(data.get(), ETags::Tag9);
    EXPECT_TRUE(std::isfinite(set.PoseVelocityWeight));
    EXPECT_TRUE(std::isfinite(set.JointPositionWeights[2]));
}

TEST(Calibration, ModuleLookups)
{
    auto data = Testing::MakeDatabase();
    auto other = Testing::MakeDatabase();
    auto fewer = Testing::MakeDatabase();
    fewer->MatchBones.pop_back();
    auto module = Engine::Asset::Create<CalibrationModule>("Module");
    EXPECT_FALSE(module->IsValid());
    module->Initialize(data);
    ASSERT_EQ(module->CalibrationSetCount(), 1);
    EXPECT_EQ(module->GetCalibrationSet(0)->CalibrationName, "Calibration 0");
    EXPECT_EQ(module->GetCalibrationSet(-1), nullptr);
    EXPECT_EQ(module->GetCalibrationSet(1), nullptr);
    EXPECT_EQ(module->GetCalibrationSet("Sprint"), nullptr);
    EXPECT_EQ(module->GetCalibrationHandle("Calibration 0"), 0);
    EXPECT_EQ(module->GetCalibrationHandle(module->GetCalibrationSet(0).get()), 0);
    // The cast selects the pointer overload, since a bare nullptr could also be taken for a name.
    EXPECT_EQ(module->GetCalibrationHandle(static_cast<const CalibrationData*>(nullptr)), -1);
    EXPECT_TRUE(module->IsValid());
    // Compatibility depends on the bones and not on the asset: fewer has lost one, while other is
    // a separate database with the same three.
    EXPECT_FALSE(module->IsCompatibleWith(nullptr));
    EXPECT_FALSE(module->IsCompatibleWith(fewer.get()));
    EXPECT_TRUE(module->IsCompatibleWith(other.get()));
    // Emptied so that a repair is visible. Passing a database other than the module's own returns
    // false and changes nothing, even though it is compatible; passing its own restores three
    // weights.
    module->m_calibrationSets[0]->JointVelocityWeights.clear();
    EXPECT_FALSE(module->CheckUpdateAnimData(other.get()));
    EXPECT_TRUE(module->m_calibrationSets[0]->JointVelocityWeights.empty());
    EXPECT_TRUE(module->CheckUpdateAnimData(data.get()));
    EXPECT_EQ(module->m_calibrationSets[0]->JointVelocityWeights.size(), 3u);

    Engine::LogCapture log;
    module->m_calibrationSets.push_back(nullptr);
    module->ValidateCalibrationSets();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Null calibration set found"), 1);
    module->m_calibrationSets.clear();
    module->ValidateCalibrationSets();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "No calibration sets added to calibration data: Module"), 1);
}

TEST(MotionSettings, InputScaleAndDefaults)
{
    auto profile = Engine::Asset::Create<KivInputProfile>("Profile");
    profile->m_viableInputs = {{0.0f, 0.4f, 0.3f, 5.0f, 6.0f}, {0.4f, 1.0f, 1.0f, 7.0f, 8.0f}};
    struct Case
    {
        Engine::Vec3 Input;
        Engine::Vec3 Expected;
    };
    // The band is chosen by the input's length, and x is the band's third value divided by that
    // length: 1.0 / 0.5 = 2 and 0.3 / 0.4 = 0.75. Length 0.4 lies on the edge of both bands and
    // takes the first. Input outside the bands, such as length 3, scales by 1.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, {2.0f, 7.0f, 8.0f}},
        {{0.0f, 0.0f, 0.4f}, {0.75f, 5.0f, 6.0f}},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {{3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const Engine::Vec3 scale = profile->GetInputScale(c.Input);
        EXPECT_NEAR(scale.x, c.Expected.x, 1e-5f) << c.Input.z;
        EXPECT_EQ(scale.y, c.Expected.y);
        EXPECT_EQ(scale.z, c.Expected.z);
    }
    // A band that takes zero would divide by it; a zero input stays neutral and finite.
    profile->m_viableInputs = {{-1.0f, 1.0f, 1.0f, 2.0f, 3.0f}};
    EXPECT_EQ(profile->GetInputScale(Engine::Vec3{0.0f}), Engine::Vec3{1.0f});

    const WarpModule warp;
    EXPECT_EQ(warp.AngularErrorWarpType, EAngularErrorWarp::On);
    EXPECT_EQ(warp.AngularErrorWarpMethod, EAngularErrorWarpMethod::CurrentHeading);
    EXPECT_EQ(warp.WarpRate, 60.0f);
    EXPECT_EQ(warp.DistanceThreshold, 1.0f);
    EXPECT_EQ(warp.AngleRange, (Engine::Vec2{0.5f, 90.0f}));
    EXPECT_EQ(warp.LongErrorWarpType, ELongitudinalErrorWarp::None);
    EXPECT_EQ(warp.LongWarpSpeedRange, (Engine::Vec2{0.9f, 1.2f}));
    const TrajectoryGeneratorModule generator;
    EXPECT_EQ(generator.MaxSpeed, 4.3f);
    EXPECT_TRUE(generator.ApplyRootSpeedToNavAgent);
}
} // namespace
} // namespace Kiv
