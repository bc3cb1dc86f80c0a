/*
 * Selects poses of a database and copies them into arrays that share one packed index.
 * KivNativeAnimData selects by tags and mask, PoseCluster by an explicit id list, and both hand
 * the resulting ids to Pack together with the database's trajectory-point and joint counts. Pack
 * builds the tables between pose ids and packed indices, then uses the counts to choose the block
 * layout to allocate and fill.
 */
#include "motion/database/native_anim_data.h"

#include "engine/core/log.h"
#include "motion/database/anim_data.h"
#include "motion/database/packing.h"

namespace Kiv
{
// Goes through the arrays of all layouts, since the counts used by Pack are not kept. UsedPoseIds
// is left alone, so PoseCount still gives the old number afterwards and does not tell whether the
// arrays exist.
void PackedPoses::DisposeAll()
{
    TrajectoriesPacked_01.Dispose();
    TrajectoriesPacked_02.Dispose();
    TrajectoriesPacked_03.Dispose();
    TrajectoriesPacked_04.Dispose();
    TrajectoriesPacked_06.Dispose();
    TrajectoriesPacked_08.Dispose();
    TrajectoriesPacked_09.Dispose();
    TrajectoriesPacked_12.Dispose();
    PosesPacked_01.Dispose();
    PosesPacked_02.Dispose();
    PosesPacked_03.Dispose();
    PosesPacked_04.Dispose();
    PosesPacked_05.Dispose();
    PosesPacked_06.Dispose();
    PosesPacked_07.Dispose();
    PosesPacked_08.Dispose();
    FavourTagsPacked.Dispose();
    ClipIdsPacked.Dispose();
    FavourPacked.Dispose();
}

// Each id must be a valid index into a_poses: it is used without a bounds check, and the
// Initialize methods ensure this before calling.
void PackedPoses::Pack(const std::vector<PoseData>& a_poses, int a_points, int a_joints,
                       const std::vector<std::int32_t>& a_poseIds)
{
    const std::size_t n = a_poseIds.size();
    UsedPoseIds = a_poseIds;
    UsedPoseIdMap.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        // For ids {4, 9}, UsedPoseIds[1] is 9 and UsedPoseIdMap[9] is 1. An id listed twice is
        // packed twice, and the map keeps the later index.
        UsedPoseIdMap[a_poseIds[i]] = static_cast<std::int32_t>(i);
    }
    FavourTagsPacked.Allocate(n);
    ClipIdsPacked.Allocate(n);
    FavourPacked.Allocate(n);

    // Short poses are only counted here, for a single message; they are still packed, so packed
    // indices stay in step with a_poseIds. A pose short in both respects counts once.
    int shortPoses = 0;
    for (const std::int32_t id : a_poseIds)
    {
        const PoseData& pose = a_poses[static_cast<std::size_t>(id)];
        if (static_cast<int>(pose.Trajectory.size()) < a_points || static_cast<int>(pose.JointsData.size()) < a_joints)
        {
            ++shortPoses;
        }
    }
    if (shortPoses > 0)
    {
        Engine::Log::Error("Kiv: {} poses hold fewer trajectory points or joints than the database matches; their "
                           "missing rows are packed as zero.",
                           shortPoses);
    }

    // Turns the runtime count into a compile-time one that can serve as a template argument. With
    // a_points 5, Trajectories<5>() picks TrajectoriesPacked_06 and PackTrajectory<5> fills its
    // blocks.
    const bool trajectoryCount = WithTrajectoryPoints(
        a_points,
        [&](auto points)
        {
            auto& blocks = Trajectories<points>();
            blocks.Allocate(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                PackTrajectory<points>(a_poses[static_cast<std::size_t>(a_poseIds[i])].Trajectory, blocks[i]);
            }
        });
    if (!trajectoryCount)
    {
        Engine::Log::Error("Kiv: Unsoppoorted trajectory length. Kiv supports 1 - 12 trajectory points.");
    }

    // Same dispatch for the joint count. The clip ids, favour and favour tags are written in this
    // loop too, so they get their values only when the joint count is supported.
    const bool jointCount = WithJoints(a_joints,
                                       [&](auto joints)
                                       {
                                           auto& blocks = Poses<joints>();
                                           blocks.Allocate(n);
                                           for (std::size_t i = 0; i < n; ++i)
                                           {
                                               const PoseData& pose = a_poses[static_cast<std::size_t>(a_poseIds[i])];
                                               PackPose<joints>(pose, blocks[i]);
                                               ClipIdsPacked[i] = pose.PrimaryClipId;
                                               FavourPacked[i] = pose.Favour;
                                               FavourTagsPacked[i] = pose.FavourTags;
                                           }
                                       });
    if (!jointCount)
    {
        Engine::Log::Error("Kiv: Unsoppoorted pose configuration. Kiv supports 1 - 8 pose joint matches");
    }
}

// Poses are visited in database order, so packed indices rise with pose ids. Without a mask, the
// tags alone decide.
void KivNativeAnimData::Initialize(const KivAnimData& a_animData)
{
    const PoseMask* mask = a_animData.poseMask.get();
    std::vector<std::int32_t> selected;
    int outsideMask = 0;
    for (std::size_t i = 0; i < a_animData.Poses.size(); ++i)
    {
        // Compares the whole tag value, not single bits: a pose that carries a further tag belongs
        // to a different set. Testing this first keeps poses of other sets out of the outsideMask
        // count.
        if (a_animData.Poses[i].Tags != Tags)
        {
            continue;
        }
        if (mask != nullptr)
        {
            // A pose the mask has no entry for counts as unused.
            if (i >= mask->PoseUtilisation.size())
            {
                ++outsideMask;
                continue;
            }
            // A pose exactly at the required level is kept; only lower ones drop out.
            if (mask->PoseUtilisation[i] < a_animData.PoseUtilisationLevel)
            {
                continue;
            }
        }
        selected.push_back(static_cast<std::int32_t>(i));
    }
    if (outsideMask > 0)
    {
        // The count rises only when a mask exists, so mask is not null here.
        Engine::Log::Error("Kiv: The pose mask of {} holds {} entries for {} poses; {} poses beyond it are left out of "
                           "the search.",
                           a_animData.Name(), mask->PoseUtilisation.size(), a_animData.Poses.size(), outsideMask);
    }
    Pack(a_animData.Poses, static_cast<int>(a_animData.PosePredictionTimes.size()),
         static_cast<int>(a_animData.MatchBones.size()), selected);
}

void PoseCluster::Initialize(const KivAnimData& a_animData)
{
    // ClusterPoseIds keeps its dropped ids, so its positions may differ from packed indices: if
    // {5, -1, 8} is listed, pose 8 is packed at 1. UsedPoseIds gives the actual order.
    std::vector<std::int32_t> listed;
    listed.reserve(ClusterPoseIds.size());
    for (const std::int32_t id : ClusterPoseIds)
    {
        if (id >= 0 && id < static_cast<std::int32_t>(a_animData.Poses.size()))
        {
            listed.push_back(id);
        }
    }
    if (listed.size() != ClusterPoseIds.size())
    {
        Engine::Log::Error("Kiv: A pose cluster lists {} pose ids that name no pose of {}; they are left out.",
                           ClusterPoseIds.size() - listed.size(), a_animData.Name());
    }
    Pack(a_animData.Poses, static_cast<int>(a_animData.PosePredictionTimes.size()),
         static_cast<int>(a_animData.MatchBones.size()), listed);
}

// With a null database the clusters keep whatever they held before.
void PoseClusterCollection::Initialize(const KivAnimData* a_animData)
{
    if (a_animData == nullptr)
    {
        return;
    }
    for (PoseCluster& cluster : Clusters)
    {
        cluster.Initialize(*a_animData);
    }
}

// The clusters and their id lists remain, so Initialize can pack them again.
void PoseClusterCollection::DisposeNativeData()
{
    for (PoseCluster& cluster : Clusters)
    {
        cluster.DisposeNativeData();
    }
}
} // namespace Kiv
