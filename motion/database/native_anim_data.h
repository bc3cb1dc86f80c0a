#pragma once

// The packed copy of a database's poses that the search jobs read: for each packed pose one
// trajectory block and one pose block in the layout of the database's counts, its favour, favour
// tags and primary clip, and the table back to pose ids.

#include "engine/core/persistent_array.h"
#include "motion/database/packed_blocks.h"
#include "motion/database/records.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Kiv
{
class KivAnimData;

// The arrays shared by a packed tag set and a pose cluster. Packed index i refers to the same pose
// in every array.
struct PackedPoses
{
    static constexpr int k_minimaBatchSize = k_searchBatchSize;

    Engine::PersistentArray<float4x1> TrajectoriesPacked_01;
    Engine::PersistentArray<float2x4> TrajectoriesPacked_02;
    Engine::PersistentArray<float3x4> TrajectoriesPacked_03;
    Engine::PersistentArray<float4x4> TrajectoriesPacked_04;
    Engine::PersistentArray<Trajectory6> TrajectoriesPacked_06;
    Engine::PersistentArray<Trajectory8> TrajectoriesPacked_08;
    Engine::PersistentArray<Trajectory9> TrajectoriesPacked_09;
    Engine::PersistentArray<Trajectory12> TrajectoriesPacked_12;
    Engine::PersistentArray<float3x3> PosesPacked_01;
    Engine::PersistentArray<Pose2> PosesPacked_02;
    Engine::PersistentArray<Pose3> PosesPacked_03;
    Engine::PersistentArray<Pose4> PosesPacked_04;
    Engine::PersistentArray<Pose5> PosesPacked_05;
    Engine::PersistentArray<Pose6> PosesPacked_06;
    Engine::PersistentArray<Pose7> PosesPacked_07;
    Engine::PersistentArray<Pose8> PosesPacked_08;
    Engine::PersistentArray<ETags> FavourTagsPacked;
    Engine::PersistentArray<std::int32_t> ClipIdsPacked;
    Engine::PersistentArray<float> FavourPacked;
    std::vector<std::int32_t> UsedPoseIds;              // packed index to pose id
    std::map<std::int32_t, std::int32_t> UsedPoseIdMap; // pose id to packed index

    PackedPoses() = default;
    PackedPoses(const PackedPoses&) = delete;
    PackedPoses& operator=(const PackedPoses&) = delete;
    PackedPoses(PackedPoses&&) = default;
    PackedPoses& operator=(PackedPoses&&) = default;

    // The array of blocks for a trajectory-point or match-bone count.
    template <int Points>
    auto& Trajectories();
    template <int Points>
    const auto& Trajectories() const
    {
        return const_cast<PackedPoses*>(this)->Trajectories<Points>();
    }
    template <int Joints>
    auto& Poses();
    template <int Joints>
    const auto& Poses() const
    {
        return const_cast<PackedPoses*>(this)->Poses<Joints>();
    }
    int PoseCount() const { return static_cast<int>(UsedPoseIds.size()); }

    // Frees every allocated array; arrays never allocated or already freed are skipped. The pose-id
    // tables stay readable.
    void DisposeAll();

protected:
    // Packs a_poses[a_poseIds[i]] as packed pose i. Unsupported counts are reported and leave the
    // arrays of that kind unallocated.
    void Pack(const std::vector<PoseData>& a_poses, int a_points, int a_joints,
              const std::vector<std::int32_t>& a_poseIds);
};

template <int Points>
auto& PackedPoses::Trajectories()
{
    if constexpr (Points == 1)
        return TrajectoriesPacked_01;
    else if constexpr (Points == 2)
        return TrajectoriesPacked_02;
    else if constexpr (Points == 3)
        return TrajectoriesPacked_03;
    else if constexpr (Points == 4)
        return TrajectoriesPacked_04;
    else if constexpr (Points <= 6)
        return TrajectoriesPacked_06;
    else if constexpr (Points <= 8)
        return TrajectoriesPacked_08;
    else if constexpr (Points == 9)
        return TrajectoriesPacked_09;
    else
        return TrajectoriesPacked_12;
}

template <int Joints>
auto& PackedPoses::Poses()
{
    if constexpr (Joints == 1)
        return PosesPacked_01;
    else if constexpr (Joints == 2)
        return PosesPacked_02;
    else if constexpr (Joints == 3)
        return PosesPacked_03;
    else if constexpr (Joints == 4)
        return PosesPacked_04;
    else if constexpr (Joints == 5)
        return PosesPacked_05;
    else if constexpr (Joints == 6)
        return PosesPacked_06;
    else if constexpr (Joints == 7)
        return PosesPacked_07;
    else
        return PosesPacked_08;
}

// The packed copy for one required-tag value.
class KivNativeAnimData : public PackedPoses
{
public:
    ETags Tags = ETags::None;

    explicit KivNativeAnimData(ETags a_tags) : Tags(a_tags) {}
    ~KivNativeAnimData() { DisposeAll(); }

    // Packs every pose whose Tags equal this set's value and that the database's mask lets through.
    void Initialize(const KivAnimData& a_animData);
};

// An explicit list of poses packed the same way, without any tag or mask test.
class PoseCluster : public PackedPoses
{
public:
    std::vector<std::int32_t> ClusterPoseIds;

    ~PoseCluster() { DisposeAll(); }
    PoseCluster() = default;
    PoseCluster(PoseCluster&&) = default;
    PoseCluster& operator=(PoseCluster&&) = default;

    // Ids that name no pose of the database are reported and left out.
    void Initialize(const KivAnimData& a_animData);
    void DisposeNativeData() { DisposeAll(); }
};

class PoseClusterCollection
{
public:
    ETags Tags = ETags::None;
    std::vector<PoseCluster> Clusters;

    void Initialize(const KivAnimData* a_animData);
    void DisposeNativeData();
};
} // namespace Kiv
