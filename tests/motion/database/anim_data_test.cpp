/*
 * Exercises the path from a motion database to pose search: name lookups, packing poses into
 * fixed-size blocks, sharing those blocks and running cost jobs over them. The usual route is to
 * build a database, call InitializeNativeData, find a set by tag value through the returned lease
 * and then release that lease. Set pointers and spans point into the leased build, so they are
 * used only while the lease is held. A LogCapture must be open before the call whose message is
 * counted.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "motion/database/minima_job.h"
#include "motion/database/packing.h"
#include "motion/database/pose_cost_job.h"
#include "motion/database/trajectory_cost_job.h"

namespace Kiv
{
namespace
{
using Testing::MakeDatabase;
using Testing::MakePose;

// A tag lookup turns a name's position in its list into a bit: Run is at index 1 and gives Tag2,
// while Calm and Tired at 0 and 2 combine to Tag1 | Tag3. Id lookups return the position itself,
// or -1 when the name is not listed.
TEST(AnimDataNames, LookupsByPosition)
{
    auto data = MakeDatabase();
    Engine::LogCapture log;
    EXPECT_EQ(data->FavourTagFromName("Run"), ETags::Tag2);
    EXPECT_EQ(data->FavourTagFromName("Jog"), ETags::None);
    EXPECT_EQ(data->TagFromName("Strafe"), ETags::Tag2);
    EXPECT_EQ(data->UserTagFromName("CollisionOff"), EUserTags::UserTag2);
    const std::vector<std::string> traits{"Calm", "Tired"};
    EXPECT_EQ(data->IdleTraitFromName(&traits), ETags::Tag1 | ETags::Tag3);
    EXPECT_EQ(data->IdleTraitFromName(nullptr), ETags::None);
    EXPECT_EQ(data->CurveIdFromName("Nothing"), -1);
    EXPECT_EQ(data->CurveIdFromName(nullptr), -1);
    EXPECT_EQ(data->CurveIdFromName("FootLock"), 0);
    // Must come before the event lookups: unknown tag and curve names stay silent, while an
    // unknown event or blend space name logs a warning.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(data->EventIdFromName("Land"), 1);
    EXPECT_EQ(data->EventIdFromName("Climb"), -1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "the event name could not be found"), 1);
    EXPECT_EQ(data->BlendSpaceIdFromName("Jumping"), -1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "provided name (Jumping) could not be found"), 1);

    // Bit indices wrap at 32: entry 32 names bit 0 again, entry 30 is DoNotUse.
    data->TagNames.resize(33);
    data->TagNames[30] = "Thirty";
    data->TagNames[32] = "ThirtyTwo";
    EXPECT_EQ(data->TagFromName("Thirty"), ETags::DoNotUse);
    EXPECT_EQ(data->TagFromName("ThirtyTwo"), ETags::Tag1);
}

// Poses with the same tag value share a set. Pose 2 also carries DoNotUse, so it enters no set and
// Tag1 is left with poses 0 and 3.
TEST(AnimDataPacking, OneSetPerSearchableTagValueInOrder)
{
    auto data = MakeDatabase(4, {ETags::Tag1, ETags::Tag2, ETags::Tag1 | ETags::DoNotUse, ETags::Tag1});
    NativeDataLease lease = data->InitializeNativeData();
    ASSERT_EQ(lease.Data()->Sets.size(), 2u);
    EXPECT_EQ(lease.Data()->Sets[0]->Tags, ETags::Tag1);
    EXPECT_EQ(lease.Data()->Sets[1]->Tags, ETags::Tag2);
    const KivNativeAnimData* a = lease.Find(ETags::Tag1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->UsedPoseIds, (std::vector<std::int32_t>{0, 3}));
    // The map runs the other way, from database pose id to packed index: pose 3 is found at index
    // 1.
    EXPECT_EQ(a->UsedPoseIdMap, (std::map<std::int32_t, std::int32_t>{{0, 0}, {3, 1}}));
    EXPECT_EQ(data->MaxPoseUseCount(), 2);
    EXPECT_TRUE(a->PosesPacked_03.IsCreated());
    EXPECT_TRUE(a->TrajectoriesPacked_06.IsCreated());
    EXPECT_FALSE(a->PosesPacked_04.IsCreated());
    EXPECT_EQ(a->ClipIdsPacked[1], 0);
    EXPECT_EQ(a->FavourTagsPacked[1], ETags::Tag2);
    // Packed pose 1 is pose 3: its joint 0 position x is the pose id, its body velocity row 0.
    EXPECT_EQ(a->PosesPacked_03[1].JointPositions.At(0, 0), 3.0f);
    EXPECT_EQ(a->PosesPacked_03[1].JointVelocities.At(0, 0), 0.3f);
    // The body velocity takes row 0, which moves joint 1 to row 2. Column 1 is y, where the
    // fixture stores the joint index.
    EXPECT_EQ(a->PosesPacked_03[1].JointVelocities.At(2, 1), 1.0f); // J1.v.y
    data->ReleaseNativeData(lease);

    auto hidden = MakeDatabase(3, {ETags::DoNotUse});
    NativeDataLease none = hidden->InitializeNativeData();
    EXPECT_TRUE(none.Data()->Sets.empty());
    EXPECT_EQ(hidden->MaxPoseUseCount(), 0);
    hidden->ReleaseNativeData(none);
}

// Each point's x is its index plus one, so a packed value tells which point it came from. Points
// are rows, and x, y, z and facing angle are the columns.
TEST(AnimDataPacking, BlocksHoldRowsWhereTheLayoutsSay)
{
    std::vector<TrajectoryPoint> points;
    for (int q = 0; q < 12; ++q)
    {
        points.push_back(TrajectoryPoint{Engine::Vec3{float(q + 1), 0.0f, 0.0f}, 1.0f});
    }
    // B starts at point 3, so points 3 and 4 appear as 4 and 5 in its first rows. The unused sixth
    // row must be zero in position and angle.
    Trajectory6 five{};
    PackTrajectory<5>(std::span{points}.first(5), five);
    EXPECT_EQ(five.B.At(0, 0), 4.0f);
    EXPECT_EQ(five.B.At(1, 0), 5.0f);
    EXPECT_EQ(five.B.At(2, 0), 0.0f);
    EXPECT_EQ(five.B.At(2, 3), 0.0f);
    Trajectory12 ten{};
    PackTrajectory<10>(std::span{points}.first(10), ten);
    EXPECT_EQ(ten.C.At(1, 0), 10.0f);
    EXPECT_EQ(ten.C.At(2, 0), 0.0f);
    EXPECT_EQ(ten.C.At(3, 3), 0.0f);
    float2x4 two{};
    // Twelve points are passed, but the template argument limits the read to two. Values runs
    // column by column, so both x values come first and both angles last.
    PackTrajectory<2>(points, two);
    EXPECT_EQ(std::vector<float>(two.Values, two.Values + 8), (std::vector<float>{1, 2, 0, 0, 0, 0, 1, 1}));

    PoseData one = MakePose(0, ETags::None, 1, 1);
    one.JointsData[0] = JointData{Engine::Vec3{1, 2, 3}, Engine::Vec3{4, 5, 6}};
    one.LocalVelocity = Engine::Vec3{7, 8, 9};
    // One joint fits one matrix: row 0 holds its position, row 1 its velocity and row 2 the body
    // velocity, so the first column reads 1, 4, 7.
    float3x3 block{};
    PackPose<1>(one, block);
    EXPECT_EQ(std::vector<float>(block.Values, block.Values + 9), (std::vector<float>{1, 4, 7, 2, 5, 8, 3, 6, 9}));

    PoseData seven = MakePose(0, ETags::None, 7, 1);
    seven.JointsData[6].Velocity = Engine::Vec3{-1, -2, -3};
    Pose7 packed{};
    PackPose<7>(seven, packed);
    EXPECT_EQ(packed.JointVelocitiesB.At(3, 0), -1.0f);
    EXPECT_EQ(packed.JointVelocitiesB.At(3, 2), -3.0f);
}

// A pose with utilisation 0 is left out, here pose 2. Pose 1 is in use but belongs to Tag2, so the
// Tag1 set holds 0 and 3.
TEST(AnimDataPacking, MaskSelectsPosesByUtilisation)
{
    auto data = MakeDatabase(4, {ETags::Tag1, ETags::Tag2, ETags::Tag1, ETags::Tag1});
    auto mask = Engine::Asset::Create<PoseMask>("Mask");
    mask->PoseUtilisation = {1, 5, 0, 2};
    data->poseMask = mask;
    NativeDataLease lease = data->InitializeNativeData();
    const KivNativeAnimData* a = lease.Find(ETags::Tag1);
    EXPECT_EQ(a->UsedPoseIds, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(a->FavourPacked.Size(), 2u);
    EXPECT_EQ(a->PosesPacked_03.Size(), 2u);
    data->ReleaseNativeData(lease);
}

// Each case breaks one limit and must log its error exactly once, with the log reopened per case
// so that counts do not add up.
TEST(AnimDataPacking, DataTheLayoutCannotHoldIsReportedAndNeverOverrun)
{
    struct Case
    {
        const char* What;
        int Points;
        int Joints;
        std::vector<std::int32_t> Mask; // empty: none
        int ShortPose;                  // -1: none; else this pose has one joint and one point
        const char* Message;
        std::vector<std::int32_t> Used;
    };
    const Case cases[] = {
        {"13 prediction times", 13, 3, {}, -1, "Unsoppoorted trajectory length", {0, 1, 2, 3}},
        {"9 match bones", 6, 9, {}, -1, "Unsoppoorted pose configuration", {0, 1, 2, 3}},
        {"a mask shorter than the poses", 6, 3, {1, 1}, -1, "poses beyond it are left out", {0, 1}},
        {"a pose with too few joints and points", 6, 3, {}, 2, "missing rows are packed as zero", {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        auto data = Engine::Asset::Create<KivAnimData>("Odd");
        data->PosePredictionTimes.assign(c.Points, 0.1f);
        data->MatchBones.assign(c.Joints, Engine::HumanBone::Hips);
        for (int i = 0; i < 4; ++i)
        {
            const bool tooShort = i == c.ShortPose;
            data->Poses.push_back(MakePose(i, ETags::Tag1, tooShort ? 1 : c.Joints, tooShort ? 1 : c.Points));
            // Differs from zero, so a zero in FavourPacked shows that the value was not copied.
            data->Poses.back().Favour = 2.0f;
        }
        if (!c.Mask.empty())
        {
            data->poseMask = Engine::Asset::Create<PoseMask>("Short");
            data->poseMask->PoseUtilisation = c.Mask;
        }
        Engine::LogCapture log;
        NativeDataLease lease = data->InitializeNativeData();
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.Message), 1) << c.What;
        const KivNativeAnimData* set = lease.Find(ETags::Tag1);
        ASSERT_NE(set, nullptr) << c.What;
        EXPECT_EQ(set->UsedPoseIds, c.Used) << c.What;
        if (c.Joints == 9)
        {
            EXPECT_EQ(set->FavourPacked[0], 0.0f) << "favour stays zero without a pose block";
        }
        // The two layouts are chosen separately: too many prediction times cost the set its
        // trajectory blocks but not its pose blocks.
        if (c.Points == 13)
        {
            EXPECT_FALSE(set->TrajectoriesPacked_12.IsCreated());
            EXPECT_TRUE(set->PosesPacked_03.IsCreated());
        }
        if (c.ShortPose >= 0)
        {
            // Pose 2 has joint 0 and point 0 only. With full data, joint row 1 would read 2 (the
            // pose id) and point 3 would have z 1, so the zeros prove the padding.
            const Pose3& shortBlock = set->PosesPacked_03[std::size_t(c.ShortPose)];
            EXPECT_EQ(shortBlock.JointPositions.At(0, 0), float(c.ShortPose));
            EXPECT_EQ(shortBlock.JointPositions.At(1, 0), 0.0f);
            EXPECT_EQ(set->TrajectoriesPacked_06[std::size_t(c.ShortPose)].B.At(0, 2), 0.0f);
        }
        data->ReleaseNativeData(lease);
    }
}

// A cluster keeps the listed order and ignores tags: pose 4 has Tag1 and pose 1 has Tag2. Ids 9
// and -1 fall outside the five poses and are skipped under a single error, while the repeated 1 is
// packed twice.
TEST(AnimDataPacking, ClustersPackListedPosesAndSkipBadIds)
{
    auto data = MakeDatabase(5, {ETags::Tag1, ETags::Tag2});
    PoseClusterCollection collection;
    collection.Clusters.emplace_back();
    collection.Clusters[0].ClusterPoseIds = {4, 1, 9, -1, 1};
    Engine::LogCapture log;
    collection.Initialize(data.get());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "2 pose ids that name no pose"), 1);
    const PoseCluster& cluster = collection.Clusters[0];
    EXPECT_EQ(cluster.UsedPoseIds, (std::vector<std::int32_t>{4, 1, 1}));
    EXPECT_EQ(cluster.PosesPacked_03[0].JointPositions.At(0, 0), 4.0f);
    collection.DisposeNativeData();
    EXPECT_FALSE(cluster.PosesPacked_03.IsCreated());
    collection.DisposeNativeData();
}

// The first acquisition builds the data and the second only raises the count. The release that
// brings the count to zero frees the build.
TEST(AnimDataLifetime, CountedAcquisitions)
{
    auto data = MakeDatabase();
    NativeDataLease first = data->InitializeNativeData();
    NativeDataLease second = data->InitializeNativeData();
    EXPECT_EQ(first.Data(), second.Data()) << "the second user shares the first build";
    data->ReleaseNativeData(first);
    EXPECT_TRUE(data->IsNativeDataInitialized());
    EXPECT_EQ(data->NativeDataRefCount(), 1);
    data->ReleaseNativeData(second);
    EXPECT_FALSE(data->IsNativeDataInitialized());
    EXPECT_EQ(data->NativeDataRefCount(), 0);
    // A default lease stands for no acquisition, so releasing it must not take the count to -1.
    NativeDataLease none;
    data->ReleaseNativeData(none);
    EXPECT_EQ(data->NativeDataRefCount(), 0);
}

TEST(AnimDataLifetime, ResettingTheAssetNeverFreesDataUnderAUser)
{
    // Created without the enable notification, so that the test can trigger it later while a lease
    // is held.
    auto data = Engine::Asset::MakeDisabled<KivAnimData>();
    {
        auto filled = MakeDatabase(70);
        CopyFields(*data, *filled);
    }
    NativeDataLease old = data->InitializeNativeData();
    const KivNativeAnimData* oldSet = old.Find(ETags::Tag1);
    ASSERT_NE(oldSet, nullptr);

    data->Enable(); // the engine's enable notification resets the packed data
    EXPECT_FALSE(data->IsNativeDataInitialized());
    EXPECT_EQ(data->NativeDataRefCount(), 0);

    NativeDataLease fresh = data->InitializeNativeData();
    EXPECT_EQ(data->NativeDataRefCount(), 1);
    // The old build is still alive, so its address cannot have been reused and unequal pointers
    // really mean two builds.
    EXPECT_NE(fresh.Data(), old.Data());

    // The old user still searches its set; the sanitizer sees any read of freed memory.
    std::vector<float> costs(oldSet->PosesPacked_03.Size());
    ComputePose03Costs_VelCost job;
    job.InputPoses = oldSet->PosesPacked_03.Span();
    job.GoalCosts = costs;
    job.PoseInterval = 0.1f;
    job.Execute();

    data->ReleaseNativeData(old); // stale: lets go of its own build only
    EXPECT_EQ(data->NativeDataRefCount(), 1);
    EXPECT_TRUE(data->IsNativeDataInitialized());
    EXPECT_NE(data->NativeAnimData(ETags::Tag1), nullptr);

    // The lease is released through data afterwards, so a release that follows destruction must
    // still bring the count to zero.
    Engine::Asset::Destroy(data); // disable and destroy
    EXPECT_NE(fresh.Find(ETags::Tag1)->PosesPacked_03.Data(), nullptr) << "the lease keeps its set";
    data->ReleaseNativeData(fresh);
    EXPECT_EQ(data->NativeDataRefCount(), 0);
}

// SetCurves stores curves and handles, but the map between them is built on acquisition, and a
// lookup gives 0 until then. The fixture curve rises from 0 to 2 over times 0 to 1, hence 1 at
// 0.5.
TEST(AnimDataCurves, EveryRecordKindGetsItsCurveMap)
{
    auto data = MakeDatabase();
    EXPECT_EQ(data->ClipsData[0].CurveData->GetCurveValue(0, 0.5f), 0.0f) << "no map before the first acquisition";
    NativeDataLease lease = data->InitializeNativeData();
    EXPECT_NEAR(data->ClipsData[0].CurveData->GetCurveValue(0, 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(data->BlendSpaces[0].CurveData->GetCurveValue(0, 0.5f), 1.0f, 1e-5f);
    EXPECT_EQ(data->ClipsData[0].CurveData->GetCurveValue(3, 0.5f), 0.0f);
    data->ReleaseNativeData(lease);

    MotionCurveData curves;
    const std::vector<AnimationCurve> two{AnimationCurve::Constant(1.0f), AnimationCurve::Constant(2.0f)};
    const std::vector<std::int32_t> handles{4, 7};
    curves.SetCurves(&two, &handles);
    curves.InitializeCurvesRuntime();
    EXPECT_EQ(curves.CurveHandleRemap->at(7), 1);
    EXPECT_EQ(curves.GetCurveValue(7, 0.0f), 2.0f);

    Engine::LogCapture log;
    // Three handles cannot be paired with two curves, so the rebuild leaves no usable map and
    // handle 7, which worked before, now reads 0.
    curves.CurveHandles.push_back(9);
    curves.InitializeCurvesRuntime();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Mismatch in number of curves and curve handles"), 1);
    EXPECT_EQ(curves.GetCurveValue(7, 0.0f), 0.0f);
    curves.SetCurves(nullptr, &handles);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "No curves added."), 1);
}

// AnimType selects the record list and AnimId the entry. An idle set gives null although the
// fixture stores one, and so does composite 5 when the list has a single entry.
TEST(AnimDataRecords, ComplexAnimByPoseKind)
{
    auto data = MakeDatabase();
    PoseData pose = data->Poses[0];
    EXPECT_EQ(data->GetComplexAnim(pose)->ComplexAnimType(), EComplexAnimType::Clip);
    pose.AnimType = EKivAnimtype::BlendSpace;
    EXPECT_EQ(data->GetComplexAnim(pose)->ComplexAnimType(), EComplexAnimType::BlendSpace2D);
    pose.AnimType = EKivAnimtype::IdleSet;
    EXPECT_EQ(data->GetComplexAnim(pose), nullptr);
    pose.AnimType = EKivAnimtype::Composite;
    pose.AnimId = 5;
    EXPECT_EQ(data->GetComplexAnim(pose), nullptr);
}

// The same cost jobs run once directly and once in batches, into separate arrays, so a difference
// can only come from the split.
TEST(SearchJobsThreaded, BatchesOnWorkersMatchOneRun)
{
    auto data = MakeDatabase(1000);
    for (std::size_t i = 0; i < data->Poses.size(); ++i)
    {
        data->Poses[i].JointsData[1].Velocity.x = std::sin(float(i));
        data->Poses[i].Trajectory[4].FacingAngle = 37.0f * float(i);
    }
    NativeDataLease lease = data->InitializeNativeData();
    const KivNativeAnimData* set = lease.Find(ETags::Tag1);
    std::vector<float> direct(set->PoseCount()), threaded(set->PoseCount());
    std::vector<float> trajDirect(set->PoseCount()), trajThreaded(set->PoseCount());
    ComputePose03Costs_VelCost pose;
    pose.InputPoses = set->PosesPacked_03.Span();
    const std::vector<float> weights{1.0f, 2.0f, 3.0f};
    pose.SetWeights(weights, weights, 0.5f);
    pose.ResultantVelocityWeight = 0.2f;
    pose.PoseInterval = 0.1f;
    ComputeTrajectory06Costs trajectory;
    trajectory.InputTrajectories = set->TrajectoriesPacked_06.Span();
    trajectory.TrajPosMultiplier = 5.0f;
    trajectory.TrajFAngleMultiplier = 0.04f;
    pose.GoalCosts = direct;
    pose.Execute();
    trajectory.GoalCosts = trajDirect;
    trajectory.Execute();

    Engine::JobSystem jobs{3};
    pose.GoalCosts = threaded;
    trajectory.GoalCosts = trajThreaded;
    Engine::JobHandle poseHandle = Engine::Jobs::ScheduleParallel(pose, set->PoseCount(), k_searchBatchSize);
    Engine::JobHandle trajHandle = Engine::Jobs::ScheduleParallel(trajectory, set->PoseCount(), k_searchBatchSize);
    // The minimum waits for both costs, on a worker.
    std::int32_t chosen = -1;
    // The result is written through a span over a local variable, so chosen must not be read until
    // this job has completed.
    FindMinima_FavourExclusive minima;
    minima.PoseCosts = threaded;
    minima.TrajCosts = trajThreaded;
    minima.PoseFavour = set->FavourPacked.Span();
    minima.PoseFavourTags = set->FavourTagsPacked.Span();
    // The fixture gives each pose the favour tag Tag2, so the multiplier applies to the whole set
    // and cannot change which pose wins.
    minima.FavourTags = ETags::Tag2;
    minima.FavourMultiplier = 0.5f;
    minima.ChosenPoseId = std::span{&chosen, 1};
    Engine::JobHandle minimaHandle =
        Engine::Jobs::Schedule(minima, Engine::Jobs::CombineDependencies(poseHandle, trajHandle));
    Engine::Jobs::ScheduleBatchedJobs();
    Engine::Jobs::Complete(minimaHandle);
    Engine::Jobs::Complete(poseHandle);
    Engine::Jobs::Complete(trajHandle);
    EXPECT_EQ(direct, threaded);
    EXPECT_EQ(trajDirect, trajThreaded);
    int expected = 0;
    // The strict comparison keeps the lowest index on equal costs. Packed index equals pose id
    // here because the single Tag1 set holds the full database.
    for (int i = 1; i < set->PoseCount(); ++i)
    {
        if (direct[i] + trajDirect[i] < direct[expected] + trajDirect[expected])
        {
            expected = i; // every pose has favour 1 and the favour tag, so the order is the plain one
        }
    }
    EXPECT_EQ(chosen, expected);
    data->ReleaseNativeData(lease);
}
} // namespace
} // namespace Kiv
