// The pose search of the Matching state: the current pose, the goal, scheduling the cost jobs,
// the minima and whether to move to its result.

#include "motion/animator/kiv_animator.h"

#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory.h"
#include "motion/database/minima_job.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// Runs the Matching state's search in two phases. UpdateMatching_Phase1 works out the current
// pose, builds the goal from it and may schedule the cost jobs. UpdateMatching_Phase2 completes
// them, lowers the current pose's cost and looks for the minimum, at once or in a job.
// FinalizePoseSearch turns the winning index into a database pose and starts the transition unless
// that motion is already playing. PoseSearchThisFrame links the phases: it must be set just when
// cost jobs are there to complete.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();

// The facing difference brought into [0, 360] and then into (-180, 180].
float FacingDifference(float a_from, float a_to)
{
    // From 350 to 10 gives -340, wrapped to 20; from 10 to 350 gives 340, returned as -20.
    // Rounding may land on 360 itself, which the last line turns into 0.
    float d = a_to - a_from;
    d -= 360.0f * std::floor(d / 360.0f);
    d = std::clamp(d, 0.0f, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

// With no poses the upper bound is held at 0, since std::clamp needs its bounds in order. The
// result is then no valid index, so callers that index with it need at least one pose.
int ClampPose(int a_id, int a_count) { return std::clamp(a_id, 0, std::max(a_count - 1, 0)); }
} // namespace

// How far into its motion a pose has got a_elapsed seconds after it started: a looping clip wraps
// round; a motion that ends stops at its end, on the pose before the last when less than
// a_lastPoseMargin seconds of it were left. A composite's length is its record's, and it never loops.
void KivAnimator::AdvanceInMotion(const PoseData& a_pose, float a_lastPoseMargin, float& a_elapsed, int& a_id) const
{
    // Length stays 0 for an id out of range, which makes the motion count as ended from the start.
    const KivAnimData& data = *m_data.CurrentAnimData;
    float length = 0.0f;
    bool looping = false;
    if (a_pose.AnimType == EKivAnimtype::Composite)
    {
        if (a_pose.AnimId >= 0 && a_pose.AnimId < static_cast<int>(data.Composites.size()))
            length = data.Composites[std::size_t(a_pose.AnimId)].Length;
    }
    else if (a_pose.PrimaryClipId >= 0 && a_pose.PrimaryClipId < static_cast<int>(data.Clips.size()))
    {
        length = data.Clips[std::size_t(a_pose.PrimaryClipId)].Length;
        looping = data.Clips[std::size_t(a_pose.PrimaryClipId)].IsLooping;
    }
    const float start = a_pose.Time;
    // Still inside the motion: elapsed time and id stay as the caller passed them.
    if (start + a_elapsed < length)
        return;
    if (looping)
    {
        // The result is relative to the start pose and can be negative. A pose taken at 1.5 s
        // whose wrapped time is 0.5 s gives -1.0, and the caller steps back that far from the
        // pose's id.
        a_elapsed = KivUtility::WrapAnimationTime(start + a_elapsed, length) - start;
        return;
    }
    if (length - (start + a_elapsed) < a_lastPoseMargin)
        --a_id;
    // The elapsed time is capped at what the motion had left when it started from this pose, so
    // the caller's steps do not run into the next motion's poses.
    a_elapsed = length - start;
}

// Finds two poses: the one the chosen motion has reached, kept as an id, and the one the dominant
// slot shows, blended between two samples into CurInterpolatedPose. The goal, the tolerance test
// and the costs read the latter, so this must run before them. It relies on ids being indices into
// Poses and on a motion's samples lying next to each other, PoseInterval apart.
void KivAnimator::ComputeCurrentPose()
{
    const KivAnimData& data = *m_data.CurrentAnimData;
    const int count = static_cast<int>(data.Poses.size());
    // Replaces an interval of zero or less, which would break the divisions below.
    const float interval = data.PoseInterval > 0.0f ? data.PoseInterval : 1.0f;

    // Where the chosen motion has got to.
    float elapsed = m_timing.TimeSinceMotionChosen;
    int id = m_poses.ChosenPose.PoseId;
    AdvanceInMotion(m_poses.ChosenPose, interval * 0.5f, elapsed, id);
    const float steps = elapsed / interval;
    // Steps are rounded toward zero on both sides of the start pose. With an interval of 0.05,
    // 0.27 s is 5.4 steps and moves on 5 poses; a looped -0.27 s moves back 5.
    id += static_cast<int>(elapsed < k_epsilon ? std::ceil(steps) : std::floor(steps));
    m_poses.CurChosenPoseId = ClampPose(id, count);

    const int dominantSlot = m_graph.DominantBlendChannel;
    const KivPlayableState* dominant =
        dominantSlot >= 0 && dominantSlot < static_cast<int>(m_graph.AnimationStates.size())
            ? &m_graph.AnimationStates[std::size_t(dominantSlot)]
            : nullptr;
    // Inertialization has no blend to follow, and a slot playing another data set holds ids that
    // mean nothing in this one. The chosen motion's pose is then copied whole, and
    // PoseInterpolationValue keeps its old value.
    if (m_transitionMethod == ETransitionMethod::Inertialization ||
        (dominant && dominant->AnimDataId != m_data.CurrentAnimDataId))
    {
        KivUtility::CopyPose(data.Poses[std::size_t(m_poses.CurChosenPoseId)], m_poses.CurInterpolatedPose);
        return;
    }

    // Where the dominant slot has got to, between two sampled poses.
    float age =
        m_transitionMethod == ETransitionMethod::Blend && dominant ? dominant->Age : m_timing.TimeSinceMotionChosen;
    // Under Blend the slot's own age counts, as it can differ from the time since the last choice.
    int dominantId = m_poses.DominantPose.PoseId;
    AdvanceInMotion(m_poses.DominantPose, interval, age, dominantId);
    const float q = age / interval;
    const float k = age < -k_epsilon ? std::ceil(q) : std::floor(q);
    const int index = ClampPose(dominantId + static_cast<int>(k), count);
    const PoseData* a = nullptr;
    const PoseData* b = nullptr;
    float w = 0.0f;
    // Behind the start pose the index was rounded toward it, so it names the later pose of the
    // pair. At -5.4 steps b is 5 back, a is the one before it, and w is 1 - 0.4 = 0.6. An age of
    // zero gives w = 1, exactly the start pose.
    if (age < k_epsilon)
    {
        b = &data.Poses[std::size_t(index)];
        a = &data.Poses[std::size_t(ClampPose(b->LastPoseId, count))];
        w = 1.0f - std::abs(q - k);
    }
    else
    {
        // Stopping at the last pose but one leaves room for a successor. The outer clamp covers a
        // database of a single pose, where count - 2 is negative. At 5.4 steps a is 5 on and w is
        // 0.4.
        a = &data.Poses[std::size_t(ClampPose(std::min(index, count - 2), count))];
        b = &data.Poses[std::size_t(ClampPose(a->NextPoseId, count))];
        w = q - k;
    }
    m_poses.PoseInterpolationValue = w;

    PoseData& pose = m_poses.CurInterpolatedPose;
    // Ids cannot be mixed, so they come whole from the nearer pose; at exactly 0.5 that is b.
    const PoseData& named = w < 0.5f ? *a : *b;
    pose.PoseId = named.PoseId;
    pose.AnimId = named.AnimId;
    pose.TracksId = named.TracksId;
    pose.PrimaryClipId = named.PrimaryClipId;
    pose.AnimType = named.AnimType;
    // These are the ends of the blended pair, not the neighbours of the named pose.
    // SchedulePoseSearch tests NextPoseId as the pose that would come next.
    pose.NextPoseId = b->PoseId;
    pose.LastPoseId = a->PoseId;
    const float clamped = std::clamp(w, 0.0f, 1.0f);
    pose.LocalVelocity = glm::mix(a->LocalVelocity, b->LocalVelocity, clamped);
    // The target's arrays are not resized here. They must have been sized before, or the joints
    // and points beyond them are dropped.
    const std::size_t joints = std::min({a->JointsData.size(), b->JointsData.size(), pose.JointsData.size()});
    for (std::size_t j = 0; j < joints; ++j)
    {
        pose.JointsData[j].Position = glm::mix(a->JointsData[j].Position, b->JointsData[j].Position, clamped);
        pose.JointsData[j].Velocity = glm::mix(a->JointsData[j].Velocity, b->JointsData[j].Velocity, clamped);
    }
    const std::size_t points = std::min({a->Trajectory.size(), b->Trajectory.size(), pose.Trajectory.size()});
    for (std::size_t i = 0; i < points; ++i)
        TrajectoryPoint::Lerp(a->Trajectory[i], b->Trajectory[i], w, pose.Trajectory[i]);
    // Taken from the later pose whatever the tag blend method is. These bits switch off matching
    // and the warps.
    pose.GenericTags = b->GenericTags;
    switch (m_tagBlendMethod)
    {
    case ETagBlendMethod::Combine:
        pose.Tags = a->Tags | b->Tags;
        pose.UserTags = a->UserTags | b->UserTags;
        break;
    case ETagBlendMethod::AlwaysFormer:
        pose.Tags = a->Tags;
        pose.UserTags = a->UserTags;
        break;
    default:
        pose.Tags = b->Tags;
        pose.UserTags = b->UserTags;
        break;
    }
}

// Fills DesiredGoalBase from the generator's points, then DesiredGoal as a copy of it that may be
// pulled toward the current pose's trajectory. Keeping the base apart lets the blend start from
// unblended points. DesiredGoal must already hold at least as many points as the base.
void KivAnimator::GenerateGoalTrajectory(const std::vector<TrajectoryPoint>& a_source)
{
    std::vector<TrajectoryPoint>& base = m_poses.DesiredGoalBase;
    const std::size_t points = std::min(a_source.size(), base.size());
    const Engine::Transform& root = m_animationRoot ? m_animationRoot->GetTransform() : GetTransform();
    if (m_pastTrajectoryMode == EPastTrajectoryMode::ActualHistory)
    {
        std::copy_n(a_source.begin(), points, base.begin());
        if (m_transformGoal)
            Goal::SetRelativeTo(base, root.Rotation(), root.LossyScale(), 0);
    }
    else
    {
        // In this mode the past comes from the animation and not from what the character did.
        // Source points are copied and converted from the first future index on, which keeps the
        // pose's own points out of the conversion.
        const std::size_t future =
            std::min<std::size_t>(std::size_t(std::max(m_poses.StartFutureTrajIndex, 0)), points);
        std::copy(a_source.begin() + std::ptrdiff_t(future), a_source.begin() + std::ptrdiff_t(points),
                  base.begin() + std::ptrdiff_t(future));
        if (m_transformGoal)
            Goal::SetRelativeTo(base, root.Rotation(), root.LossyScale(), static_cast<int>(future));
        const auto& own = m_poses.CurInterpolatedPose.Trajectory;
        for (std::size_t i = 0; i < future && i < own.size(); ++i)
            base[i] = own[i];
    }

    std::vector<TrajectoryPoint>& goal = m_poses.DesiredGoal;
    std::copy(base.begin(), base.end(), goal.begin());
    const KivAnimData& data = *m_data.CurrentAnimData;
    const int poseId = m_poses.CurInterpolatedPose.PoseId;
    // Without blending the goal is the plain copy made above. The id check guards the lookup of
    // the pose's own trajectory.
    if (!m_applyTrajectoryBlending || poseId < 0 || poseId >= static_cast<int>(data.Poses.size()))
        return;
    const auto& times = data.PosePredictionTimes;
    const auto& own = data.Poses[std::size_t(poseId)].Trajectory;
    const float first = times.empty() ? 0.0f : times.front();
    const float last = times.empty() ? 0.0f : times.back();
    for (std::size_t i = 0; i < goal.size() && i < own.size() && i < times.size(); ++i)
    {
        const float t = times[i];
        // The pull toward the pose's own trajectory fades with distance in time. With a weight of
        // 0.5 and times from -1 to 1 s, the point at 0.5 s takes 0.25 of it and the point at 1 s
        // none, while the point at -0.5 s takes 0.75. The tests on first and last also keep the
        // divisions from dividing by zero.
        const float blend = t > 0.0f ? (last > 0.0f ? m_trajectoryBlendingWeight * (1.0f - t / last) : 0.0f)
                                     : (first < 0.0f ? 1.0f - (t / first) * m_trajectoryBlendingWeight : 1.0f);
        const float l = std::clamp(blend, 0.0f, 1.0f);
        goal[i].Position = base[i].Position + (own[i].Position - base[i].Position) * l;
        // Going through FacingDifference turns the short way: a quarter of the way from 350 to 10
        // is 355, not 265.
        goal[i].FacingAngle = base[i].FacingAngle + l * FacingDifference(base[i].FacingAngle, own[i].FacingAngle);
    }
}

void KivAnimator::BuildGoal()
{
    // Without a live generator the goal keeps its last points.
    if (IKivTrajectory* generator = LiveTrajectoryGenerator())
        GenerateGoalTrajectory(generator->GetCurrentGoal());
}

void KivAnimator::UpdateMatching_Phase1()
{
    // Once idle has begun, the rest of the matching update is skipped for this frame.
    if (DetectIdle() && BeginIdle())
        return;
    m_timing.EnforcePoseSearch = false;
    if (m_poses.DominantPose.AnimType == EKivAnimtype::BlendSpace)
        UpdateBlendSpaces();
    // These tags are still the ones from before this frame's ComputeCurrentPose. Pose and goal are
    // kept up to date even though no search follows.
    if (Bits(m_poses.CurInterpolatedPose.GenericTags) & Bits(EGenericTags::DisableMatching))
    {
        m_timing.TimeSinceMotionUpdate = 0.0f;
        ComputeCurrentPose();
        BuildGoal();
        return;
    }
    ComputeCurrentPose();
    // A pose marked DoNotUse must be left, so the search is enforced: it ignores the interval and
    // the tolerance test, and its result is taken even within the same motion.
    if (Bits(m_poses.CurInterpolatedPose.Tags) & Bits(ETags::DoNotUse))
        m_timing.EnforcePoseSearch = true;
    BuildGoal();
    if (m_doNotSearch)
        return;
    // Seconds by which the search is overdue: 0.13 s after the choice, with an interval of 0.1,
    // gives 0.03. The manager gets this figure with the request and may still refuse.
    const float delay = m_timing.TimeSinceMotionChosen - m_updateInterval;
    if (delay <= 0.0f && !m_timing.EnforcePoseSearch)
        return;
    KivSearchManager* manager = KivSearchManager::For(GetWorld());
    if (manager && manager->RequestPoseSearch(this, delay, m_timing.EnforcePoseSearch))
    {
        // Set before the call, because SchedulePoseSearch clears it again when it schedules
        // nothing.
        m_timing.PoseSearchThisFrame = true;
        SchedulePoseSearch();
    }
}

// Tells whether the pose that follows anyway is close enough to the goal to skip a search. Its
// tags must equal the required ones exactly; a superset fails too.
bool KivAnimator::NextPoseToleranceTest(const PoseData& a_next) const
{
    if (a_next.Tags != m_tags.RequiredTags)
        return false;
    if (a_next.Trajectory.empty())
        return true;
    const auto& times = m_data.CurrentAnimData->PosePredictionTimes;
    for (std::size_t i = 0; i < a_next.Trajectory.size() && i < times.size() && i < m_poses.DesiredGoal.size(); ++i)
    {
        const float t = times[i];
        // Past points are not tested. The allowance also grows with time, so at zero it would be
        // nothing.
        if (t <= 0.0f)
            continue;
        const Engine::Vec3 offset = a_next.Trajectory[i].Position - m_poses.DesiredGoal[i].Position;
        // With a tolerance of 0.2 a point 0.5 s ahead may be off by 0.1, and one 1 s ahead by 0.2.
        // The angle below scales the same way.
        const float reach = t * m_nextPoseToleranceDist;
        if (glm::dot(offset, offset) > reach * reach)
            return false;
        const float turn = FacingDifference(m_poses.DesiredGoal[i].FacingAngle, a_next.Trajectory[i].FacingAngle);
        if (std::abs(turn) > t * m_nextPoseToleranceAngle)
            return false;
    }
    return true;
}

void KivAnimator::SchedulePoseSearch()
{
    const KivAnimData& data = *m_data.CurrentAnimData;
    if (!m_timing.EnforcePoseSearch && m_nextPoseToleranceTest)
    {
        const int next = m_poses.CurInterpolatedPose.NextPoseId;
        if (next >= 0 && next < static_cast<int>(data.Poses.size()))
        {
            const PoseData& candidate = data.Poses[std::size_t(next)];
            if (!(Bits(candidate.Tags) & Bits(ETags::DoNotUse)) && NextPoseToleranceTest(candidate))
            {
                // Carrying on counts as an update. Clearing the flag makes UpdateMatching_Phase2
                // pass over the search.
                m_timing.TimeSinceMotionUpdate = 0.0f;
                m_timing.PoseSearchThisFrame = false;
                return;
            }
        }
    }
    // An empty packed set has nothing to offer: the current pose plays on.
    if (!JobDelegatesBound() || !m_data.CurrentNativeAnimData || m_data.CurrentNativeAnimData->PoseCount() == 0)
    {
        m_timing.PoseSearchThisFrame = false;
        return;
    }
    ScheduleCostJobs();
}

void KivAnimator::UpdateMatching_Phase2()
{
    if (m_timing.PoseSearchThisFrame)
    {
        m_timing.TimeSinceMotionUpdate = 0.0f;
        // The cost arrays are read and changed from here on, so the jobs writing them have to be
        // finished first.
        CompleteCostJobs();
        const int current = m_poses.CurInterpolatedPose.PoseId;
        if (m_priorityUpdate)
        {
            const int chosen = ComputeMinimaJob(current, m_timing.EnforcePoseSearch);
            // The search ends within this frame on this path. On the other the minimum is merely
            // scheduled, and the flag stays set.
            m_timing.PoseSearchThisFrame = false;
            FinalizePoseSearch(chosen);
        }
        else
        {
            GenerateMinimaJob(current, m_timing.EnforcePoseSearch);
        }
    }
    // The longitudinal error is corrected every frame, searched or not.
    if ((m_longErrorWarpType == ELongitudinalErrorWarp::Speed ||
         m_longErrorWarpType == ELongitudinalErrorWarp::Stride) &&
        !(Bits(m_poses.CurInterpolatedPose.GenericTags) & Bits(EGenericTags::DisableWarp_TrajLong)))
        ApplyTrajectoryErrorLongWarping();
}

void KivAnimator::ApplyTrajectoryErrorLongWarping()
{
    if (m_longErrorWarpType == ELongitudinalErrorWarp::Stride)
    {
        if (ILongitudinalWarper* warper = LongitudinalWarper())
            warper->ApplySpeedScale(m_warp.LongErrorWarpScale);
    }
    else if (m_longErrorWarpType == ELongitudinalErrorWarp::Speed)
    {
        // The inner max keeps the upper bound from falling below the lower one, as std::clamp
        // requires. With limits of 0.8 and 1.2 a scale of 1.5 gives 1.2.
        DesiredPlaybackSpeed = std::clamp(m_warp.LongErrorWarpScale, m_speedWarpLimits.x,
                                          std::max(m_speedWarpLimits.x, m_speedWarpLimits.y));
    }
}

ILongitudinalWarper* KivAnimator::LongitudinalWarper() const
{
    // The watch is asked first, so that a pointer to a warper that has gone is not handed out.
    return m_collaborators.LongErrorWarperWatch.Alive() ? m_collaborators.LongErrorWarper : nullptr;
}

// Scales the current pose's cost in place, so it must run once per search, after the cost jobs and
// before the minimum is taken. A favour of 0.9 turns a cost of 10 into 9, which a rival then has
// to beat.
void KivAnimator::FavourCurrentPose(int a_currentPoseId, bool a_enforce)
{
    const KivNativeAnimData& packed = *m_data.CurrentNativeAnimData;
    // Costs are stored by packed index, not by database id. A pose left out of the packed set has
    // no cost to favour.
    const auto found = packed.UsedPoseIdMap.find(a_currentPoseId);
    if (found == packed.UsedPoseIdMap.end())
        return;
    const std::size_t p = std::size_t(found->second);
    if (p >= m_search.PoseCosts.Size() || p >= m_search.TrajCosts.Size())
        return;
    // Ordinary searches favour the current pose whatever the flag says; enforced ones only with it.
    if (!a_enforce)
    {
        m_search.PoseCosts[p] *= m_currentPoseFavour;
    }
    else if (m_favourCurrentPose)
    {
        m_search.PoseCosts[p] *= m_currentPoseFavour;
        m_search.TrajCosts[p] *= m_currentPoseFavour;
    }
}

// Gathers the inputs that the minima jobs share. The job works on spans over the animator's and
// the database's arrays, so these must neither be freed nor resized while it runs.
template <class Job>
Job KivAnimator::MinimaInputs() const
{
    const KivNativeAnimData& packed = *m_data.CurrentNativeAnimData;
    const std::size_t count = static_cast<std::size_t>(packed.PoseCount());
    Job job;
    // The cost arrays may be longer than the current packed set. Cutting them to its count keeps
    // leftover entries out of the search.
    job.PoseCosts = m_search.PoseCosts.Span().first(std::min(count, m_search.PoseCosts.Size()));
    job.TrajCosts = m_search.TrajCosts.Span().first(std::min(count, m_search.TrajCosts.Size()));
    job.PoseFavour = packed.FavourPacked.Span();
    job.PoseFavourTags = packed.FavourTagsPacked.Span();
    job.PoseClipIds = packed.ClipIdsPacked.Span();
    job.CurrentClipId = m_poses.ChosenPose.PrimaryClipId;
    job.FavourTags = m_tags.FavourTags;
    job.FavourMultiplier = m_tags.FavourMultiplier;
    // This method is const, but the job writes its result here.
    job.ChosenPoseId = const_cast<Engine::PersistentArray<std::int32_t>&>(m_search.ChosenPoseIdBuffer).Span();
    return job;
}

// The jobs are distinct types, so the choice is passed to a generic callable instead of being
// returned. Stacking has a job of its own for ordinary searches; an enforced one under Stacking
// uses the exclusive job that enforces a clip change.
template <class F>
void KivAnimator::WithMinimaJob(bool a_enforce, F&& a_run)
{
    const bool favour = m_tags.FavourTags != ETags::None;
    const EFavourTagMethod method = m_favourTagMethod;
    if (!favour)
        a_enforce ? a_run(MinimaInputs<FindMinima_EnforceClipChange>()) : a_run(MinimaInputs<FindMinima>());
    else if (method == EFavourTagMethod::Inclusive)
        a_enforce ? a_run(MinimaInputs<FindMinima_FavourInclusive_EnforceClipChange>())
                  : a_run(MinimaInputs<FindMinima_FavourInclusive>());
    else if (method == EFavourTagMethod::Stacking && !a_enforce)
        a_run(MinimaInputs<FindMinima_FavourStacking>());
    else
        a_enforce ? a_run(MinimaInputs<FindMinima_FavourExclusive_EnforceClipChange>())
                  : a_run(MinimaInputs<FindMinima_FavourExclusive>());
}

// Runs the job on the calling thread, so the result is ready on return. It is a packed index,
// which FinalizePoseSearch translates.
int KivAnimator::ComputeMinimaJob(int a_currentPoseId, bool a_enforce)
{
    if (!m_data.CurrentNativeAnimData || m_search.ChosenPoseIdBuffer.Size() == 0)
        return 0;
    FavourCurrentPose(a_currentPoseId, a_enforce);
    WithMinimaJob(a_enforce, [](const auto& a_job) { a_job.Execute(); });
    return m_search.ChosenPoseIdBuffer[0];
}

void KivAnimator::GenerateMinimaJob(int a_currentPoseId, bool a_enforce)
{
    if (!m_data.CurrentNativeAnimData || m_search.ChosenPoseIdBuffer.Size() == 0)
        return;
    FavourCurrentPose(a_currentPoseId, a_enforce);
    // The result buffer may not be read until MinimaJob has completed.
    WithMinimaJob(a_enforce, [this](const auto& a_job) { m_search.MinimaJob = Engine::Jobs::Schedule(a_job); });
}

bool KivAnimator::SameMotion(const PoseData& a_candidate, const PoseData& a_pose) const
{
    if (a_candidate.AnimId != a_pose.AnimId || a_candidate.AnimType != a_pose.AnimType)
        return false;
    const KivAnimData& data = *m_data.CurrentAnimData;
    const bool loops = a_pose.PrimaryClipId >= 0 && a_pose.PrimaryClipId < static_cast<int>(data.Clips.size()) &&
                       data.Clips[std::size_t(a_pose.PrimaryClipId)].IsLooping;
    // On a loop every time counts as the same motion. Otherwise a candidate at 1.15 s matches a
    // pose at 1.0 s, and one at 1.3 s does not.
    return std::abs(a_candidate.Time - a_pose.Time) < 0.2f || loops;
}

// Takes a packed index, checks it and the database id it stands for, and leaves the running motion
// alone if either is out of range.
void KivAnimator::FinalizePoseSearch(int a_packedIndex)
{
    const KivNativeAnimData* packed = m_data.CurrentNativeAnimData;
    if (!packed || a_packedIndex < 0 || a_packedIndex >= packed->PoseCount())
        return;
    const KivAnimData& data = *m_data.CurrentAnimData;
    const int poseId = packed->UsedPoseIds[std::size_t(a_packedIndex)];
    if (poseId < 0 || poseId >= static_cast<int>(data.Poses.size()))
        return;
    const PoseData& candidate = data.Poses[std::size_t(poseId)];
    const bool enforced = m_timing.EnforcePoseSearch;
    // Both poses are compared because during a blend the dominant motion can differ from the one
    // chosen last. Jumping within a motion already under way would restart its blend for little
    // gain.
    if (!enforced && (SameMotion(candidate, m_poses.CurInterpolatedPose) || SameMotion(candidate, m_poses.ChosenPose)))
        return;
    // TimeSinceMotionUpdate was zeroed when the costs were completed. A result taken later thus
    // starts with the time that has passed since, and one taken in the same call starts at 0.
    m_timing.TimeSinceMotionChosen = m_timing.TimeSinceMotionUpdate;
    m_poses.ChosenPose = candidate;
    TransitionToPose(candidate, 1.0f, 0.0f);
}

// Prices a candidate against the current pose from the distances between velocities and joints.
// With weighted joints adding up to 3, an aspect multiplier of 0.5 and a weighted velocity
// difference of 1, the cost is 1 + 1.5 = 2.5. Without calibration it is 0.
float KivAnimator::ComputePoseCost(const PoseData& a_candidate) const
{
    const CalibrationData* calibration = m_search.CurCalibData.get();
    if (!calibration)
        return 0.0f;
    const PoseData& current = m_poses.CurInterpolatedPose;
    float joints = 0.0f;
    for (std::size_t j = 0; j < current.JointsData.size() && j < a_candidate.JointsData.size(); ++j)
    {
        // A joint without a calibration weight adds nothing.
        const float position = j < calibration->JointPositionWeights.size() ? calibration->JointPositionWeights[j] : 0;
        const float velocity = j < calibration->JointVelocityWeights.size() ? calibration->JointVelocityWeights[j] : 0;
        joints += glm::length(current.JointsData[j].Position - a_candidate.JointsData[j].Position) * position +
                  glm::length(current.JointsData[j].Velocity - a_candidate.JointsData[j].Velocity) * velocity;
    }
    return glm::length(current.LocalVelocity - a_candidate.LocalVelocity) * calibration->PoseVelocityWeight +
           calibration->PoseAspectMultiplier * joints;
}

// Measures against the current pose's own trajectory, not against the desired goal.
float KivAnimator::ComputeTrajectoryCost(const PoseData& a_candidate) const
{
    const CalibrationData* calibration = m_search.CurCalibData.get();
    if (!calibration)
        return 0.0f;
    const auto& own = m_poses.CurInterpolatedPose.Trajectory;
    float sum = 0.0f;
    for (std::size_t i = 0; i < own.size() && i < a_candidate.Trajectory.size(); ++i)
        sum += glm::length(own[i].Position - a_candidate.Trajectory[i].Position) * calibration->TrajPosMultiplier +
               calibration->TrajFAngleMultiplier *
                   std::abs(FacingDifference(own[i].FacingAngle, a_candidate.Trajectory[i].FacingAngle));
    // A ratio of 0.6 leaves 0.4 of the sum, so a sum of 10 costs 4.
    return (1.0f - calibration->PoseTrajectoryRatio) * sum;
}
} // namespace Kiv
