// The search job builders: the animator's state at search time turned into the pose-cost and
// trajectory-cost jobs of one search.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/database/packing.h"
#include "motion/database/trajectory_cost_job.h"

#include <array>
#include <span>

namespace Kiv
{
// Turns the current database, the calibration, the animator's pose and its goal into two parallel
// cost jobs for one search. SetupJobDelegates chooses the builder instances that fit the database
// and stores them as member pointers; ScheduleCostJobs calls both with the pose count and keeps
// their handles, and CompleteCostJobs waits on those. The builders write into the cost arrays of
// m_search, which must already be large enough for the pose count. A builder whose inputs are
// absent or too small schedules nothing and hands back the handle it already had.
template <int Points, int JobPoints>
Engine::JobHandle KivAnimator::GenerateTrajectoryJobFor(int a_numPoses)
{
    const KivNativeAnimData* packed = m_data.CurrentNativeAnimData;
    const CalibrationData* calibration = m_search.CurCalibData.get();
    const auto* input = packed ? &packed->Trajectories<JobPoints>() : nullptr;
    // The goal needs Points entries, not JobPoints, because the span below reads exactly Points of
    // them. The clamp keeps a negative count from wrapping to a huge unsigned size in the
    // comparison.
    if (!input || !calibration || m_poses.DesiredGoal.size() < std::size_t(Points) ||
        m_search.TrajCosts.Size() < std::size_t(std::max(a_numPoses, 0)))
        return m_search.TrajCostJob;

    TrajectoryCostJob<JobPoints> job;
    job.InputTrajectories = input->Span();
    // Each desired point sits in the row of the packed point it is compared with; rows past the
    // last point stay zero on both sides.
    PackTrajectory<JobPoints>(std::span<const TrajectoryPoint>(m_poses.DesiredGoal.data(), Points),
                              job.DesiredTrajectory);
    // The ratio shares influence between the two jobs: trajectory weights scale by r * 2 here,
    // pose weights by (1 - r) * 2 in GeneratePoseJobFor. At 0.5 both factors are 1 and the
    // calibration's values pass unchanged; at 0.75 they are 1.5 and 0.5.
    const float r = calibration->PoseTrajectoryRatio;
    job.TrajPosMultiplier = calibration->TrajPosMultiplier * r * 2.0f;
    job.TrajFAngleMultiplier = calibration->TrajFAngleMultiplier * r * 2.0f;
    job.GoalCosts = m_search.TrajCosts.Span();
    return Engine::Jobs::ScheduleParallel(job, a_numPoses, k_searchBatchSize, m_search.TrajCostJob);
}

template <int Joints, EPoseMatchMethod Method>
Engine::JobHandle KivAnimator::GeneratePoseJobFor(int a_numPoses)
{
    const KivNativeAnimData* packed = m_data.CurrentNativeAnimData;
    const CalibrationData* calibration = m_search.CurCalibData.get();
    const PoseData& current = m_poses.CurInterpolatedPose;
    if (!packed || !calibration || current.JointsData.size() < std::size_t(Joints) ||
        calibration->JointPositionWeights.size() < std::size_t(Joints) ||
        calibration->JointVelocityWeights.size() < std::size_t(Joints) ||
        m_search.PoseCosts.Size() < std::size_t(std::max(a_numPoses, 0)))
        return m_search.PoseCostJob;

    PoseCostJob<Joints, Method> job;
    job.InputPoses = packed->Poses<Joints>().Span();
    PackPose<Joints>(current, job.DesiredPose);
    const float r = calibration->PoseTrajectoryRatio;
    const float positionWeight = calibration->PoseAspectMultiplier * (1.0f - r) * 2.0f;
    const float velocityWeight = calibration->PoseVelocityWeight * (1.0f - r) * 2.0f;
    std::array<float, Joints> positions{};
    std::array<float, Joints> velocities{};
    for (int k = 0; k < Joints; ++k)
    {
        // The overall weight is folded into each joint's own. With r at 0.25 and a multiplier of
        // 2, positionWeight is 2 * 0.75 * 2 = 3, so a joint weighted 0.5 ends at 1.5.
        positions[k] = positionWeight * calibration->JointPositionWeights[k];
        velocities[k] = velocityWeight * calibration->JointVelocityWeights[k];
    }
    job.SetWeights(positions, velocities, velocityWeight);
    if constexpr (Method == EPoseMatchMethod::VelocityCosting)
    {
        job.ResultantVelocityWeight = calibration->PoseResultantVelocityMultiplier;
        job.PoseInterval = m_data.CurrentAnimData ? m_data.CurrentAnimData->PoseInterval : 0.0f;
    }
    job.GoalCosts = m_search.PoseCosts.Span();
    return Engine::Jobs::ScheduleParallel(job, a_numPoses, k_searchBatchSize, m_search.PoseCostJob);
}

void KivAnimator::SetupJobDelegates()
{
    // Both pointers are cleared first, so one that is not bound below stays null instead of
    // keeping the builder of an earlier database with another shape.
    m_search.TrajJobDelegate = nullptr;
    m_search.PoseJobDelegate = nullptr;
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data)
        return;
    WithTrajectoryPoints(static_cast<int>(data->PosePredictionTimes.size()),
                         [this](auto a_points)
                         {
                             constexpr int points = decltype(a_points)::value;
                             // Ten and eleven points are costed by the twelve-point job.
                             constexpr int jobPoints = points >= 10 ? 12 : points;
                             m_search.TrajJobDelegate = &KivAnimator::GenerateTrajectoryJobFor<points, jobPoints>;
                         });
    const int bones = static_cast<int>(data->MatchBones.size());
    WithJoints(bones,
               [this](auto a_joints)
               {
                   constexpr int joints = decltype(a_joints)::value;
                   // The method is baked into the chosen instance, so a change of
                   // m_poseMatchMethod takes effect only when this runs again. Any method besides
                   // these two leaves the pose delegate null.
                   if (m_poseMatchMethod == EPoseMatchMethod::Basic)
                       m_search.PoseJobDelegate = &KivAnimator::GeneratePoseJobFor<joints, EPoseMatchMethod::Basic>;
                   else if (m_poseMatchMethod == EPoseMatchMethod::VelocityCosting)
                       m_search.PoseJobDelegate =
                           &KivAnimator::GeneratePoseJobFor<joints, EPoseMatchMethod::VelocityCosting>;
               });
}

void KivAnimator::ScheduleCostJobs()
{
    if (!JobDelegatesBound() || !m_data.CurrentNativeAnimData)
        return;
    const int poses = m_data.CurrentNativeAnimData->PoseCount();
    m_search.PoseCostJob = (this->*m_search.PoseJobDelegate)(poses);
    m_search.TrajCostJob = (this->*m_search.TrajJobDelegate)(poses);
}

void KivAnimator::CompleteCostJobs()
{
    Engine::Jobs::Complete(m_search.PoseCostJob);
    Engine::Jobs::Complete(m_search.TrajCostJob);
}
} // namespace Kiv
