// Idle: when the character stands still the animator plays an idle set, varies it with secondary
// idles and leaves it as soon as there is movement again.

#include "engine/core/random.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
bool KivAnimator::DetectIdle() const
{
    if (!m_enableIdle)
        return false;
    if (IKivTrajectory* generator = LiveTrajectoryGenerator(); generator && generator->HasMovementInput())
        return false;
    const Engine::Vec3 velocity = m_poses.CurInterpolatedPose.LocalVelocity;
    // The squared speed is compared, so the limit is a speed of about 0.22.
    if (glm::dot(velocity, velocity) >= 0.05f)
        return false;
    // Entering idle takes a turn within half the threshold, while staying in it allows the full
    // one. With a threshold of 40 idle begins below 20 and holds up to 40, which stops the state
    // from flickering near the limit.
    const float limit = CurrentState() == EKivStates::Idle ? m_turnInPlaceThreshold : m_turnInPlaceThreshold * 0.5f;
    return !DetectAngularMovement(limit);
}

// The pointer refers into the current data's pose list, so it must not be kept beyond a change of
// that data. An id out of range gives null.
const PoseData* KivAnimator::DatabasePose(int a_poseId) const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    return data && a_poseId >= 0 && a_poseId < static_cast<int>(data->Poses.size())
               ? &data->Poses[std::size_t(a_poseId)]
               : nullptr;
}

// Both clocks restart with the pose, because UpdateIdle measures loops and the remaining clip time
// from this moment.
void KivAnimator::StartIdlePose(const PoseData& a_pose)
{
    m_idle.TimeSinceLastIdleStarted = 0.0f;
    m_timing.TimeSinceMotionChosen = 0.0f;
    m_poses.CurChosenPoseId = a_pose.PoseId;
    m_poses.ChosenPose = a_pose;
    TransitionToPose(a_pose, 1.0f, 0.0f);
}

// Picks the cheapest entry pose among the matching idle sets and switches to Idle. On false the
// state and the running idle are left as they were.
bool KivAnimator::BeginIdle()
{
    if (CurrentState() == EKivStates::Event || !m_data.CurrentAnimData)
        return false;
    const KivAnimData& data = *m_data.CurrentAnimData;
    if (data.IdleSets.empty())
        return false;
    // Nothing may run on the buffers, and a search started before is not applied over the idle.
    CompleteAllJobs();

    // The first primary pose of the first set is the fallback if no set matches the required tags
    // and idle traits.
    std::size_t chosenSet = 0;
    const PoseData* chosen =
        data.IdleSets.front().PrimaryPoseIds.empty() ? nullptr : DatabasePose(data.IdleSets.front().PrimaryPoseIds[0]);
    EIdleState state = EIdleState::Primary;
    float best = std::numeric_limits<float>::max();
    for (std::size_t set = 0; set < data.IdleSets.size(); ++set)
    {
        const IdleSetData& idle = data.IdleSets[set];
        if (idle.Tags != m_tags.RequiredTags || idle.Traits != m_tags.IdleTraits)
            continue;
        const auto consider = [&](const std::vector<std::int32_t>& a_poses, EIdleState a_kind)
        {
            for (std::int32_t id : a_poses)
            {
                const PoseData* pose = DatabasePose(id);
                if (!pose)
                    continue;
                const float cost = ComputePoseCost(*pose);
                // Only a strictly lower cost replaces the choice, so on a tie the earlier set
                // wins, and within a set a transition pose wins over a primary one.
                if (cost < best)
                {
                    best = cost;
                    chosen = pose;
                    chosenSet = set;
                    state = a_kind;
                }
            }
        };
        consider(idle.TransitionPoseIds, EIdleState::Transition);
        consider(idle.PrimaryPoseIds, EIdleState::Primary);
    }
    // A set without a pose to enter by has nothing to play.
    if (!chosen)
        return false;

    m_idle.CurIdleSet = data.IdleSets[chosenSet];
    // The first round uses the set's maximum; later rounds draw a count in UpdateIdle.
    m_idle.ChosenIdleLoopCount = m_idle.CurIdleSet.MaxLoops;
    // UpdateIdle takes the length of this clip for its timing, so it has to be the clip that
    // really plays: the pose's own for a transition, the set's primary clip otherwise.
    m_idle.LastIdleGlobalClipId =
        state == EIdleState::Transition ? chosen->PrimaryClipId : m_idle.CurIdleSet.PrimaryClipId;
    m_idle.State = state;
    StartIdlePose(*chosen);
    GoToState(EKivStates::Idle);
    m_onIdleTriggered.Raise();
    return true;
}

void KivAnimator::UpdateIdle()
{
    // Phase-1 extensions run again, so that idle sees what they change this frame.
    RunPhase1Extensions();
    ComputeCurrentPose();
    BuildGoal();
    if (!DetectIdle())
    {
        // Matching resumes only on data with the required tags. Otherwise the state stays Idle,
        // though the idle clock does not advance.
        if (m_data.CurrentNativeAnimData && m_data.CurrentNativeAnimData->Tags == m_tags.RequiredTags)
            GoToState(EKivStates::Matching);
        return;
    }
    m_idle.TimeSinceLastIdleStarted += m_timing.CurrentDeltaTime * m_playbackSpeed;
    const KivAnimData& data = *m_data.CurrentAnimData;
    const int clip = m_idle.LastIdleGlobalClipId;
    const float length =
        clip >= 0 && clip < static_cast<int>(data.Clips.size()) ? data.Clips[std::size_t(clip)].Length : 0.0f;
    const IdleSetData& set = m_idle.CurIdleSet;
    if (m_idle.State == EIdleState::Primary)
    {
        // One index is used for both lists, so only the entries they have in common count.
        const int secondaries = static_cast<int>(std::min(set.SecondaryClipIds.size(), set.SecondaryPoseIds.size()));
        // With a length of 4 and a loop count of 2 the quotient has to reach 3, so a secondary
        // idle starts after 12 seconds of idle time.
        if (secondaries == 0 || length <= 0.0f ||
            std::floor(m_idle.TimeSinceLastIdleStarted / length) <= float(m_idle.ChosenIdleLoopCount))
            return;
        int k = Engine::Random::Global().Range(0, secondaries);
        // A repeated draw moves on to the next entry and wraps at the end: with three entries,
        // drawing 2 after 2 gives 0. A single entry may repeat.
        if (k == m_idle.LastSecondaryIdleClipId)
            k = k + 1 < secondaries ? k + 1 : 0;
        const PoseData* pose = DatabasePose(set.SecondaryPoseIds[std::size_t(k)]);
        if (!pose)
            return;
        m_idle.LastSecondaryIdleClipId = k;
        m_idle.LastIdleGlobalClipId = set.SecondaryClipIds[std::size_t(k)];
        m_idle.ChosenIdleLoopCount = 1;
        StartIdlePose(*pose);
        m_idle.State = EIdleState::Secondary;
        return;
    }
    // A transition or secondary idle hands back to the primary shortly before its clip ends. With
    // a length of 5, a start at 1, a speed of 1 and a blend time of 0.3, that is at 3.97.
    if ((length - m_poses.ChosenPose.Time - m_idle.TimeSinceLastIdleStarted) * m_playbackSpeed >
        m_matchBlendTime / 10.0f)
        return;
    // Loop counts are drawn from the set's range, whichever way round it was authored.
    const int low = std::min(set.MinLoops, set.MaxLoops);
    const int high = std::max(set.MinLoops, set.MaxLoops);
    m_idle.ChosenIdleLoopCount = Engine::Random::Global().Range(low, high + 1);
    const PoseData* back = nullptr;
    float best = std::numeric_limits<float>::max();
    for (std::int32_t id : set.PrimaryPoseIds)
    {
        const PoseData* pose = DatabasePose(id);
        const float cost = pose ? ComputePoseCost(*pose) : best;
        // The first valid pose is taken whatever its cost, so that an extreme cost cannot leave
        // the idle without a way back.
        if (pose && (cost < best || !back))
        {
            best = cost;
            back = pose;
        }
    }
    // With no valid primary pose the present idle goes on and the search is repeated on the next
    // update.
    if (!back)
        return;
    StartIdlePose(*back);
    m_idle.State = EIdleState::Primary;
    m_idle.LastIdleGlobalClipId = set.PrimaryClipId;
}

// Looks for a new idle when the required tags no longer fit the set being played. A change of idle
// traits alone does not trigger it.
void KivAnimator::CheckIdleSuitability()
{
    if (CurrentState() == EKivStates::Idle && m_idle.CurIdleSet.Tags != m_tags.RequiredTags)
        BeginIdle();
}
} // namespace Kiv
