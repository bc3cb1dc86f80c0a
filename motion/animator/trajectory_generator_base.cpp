/*
 * Keeps a record of where the object has been and a predicted path ahead of it, and samples both
 * at the requested prediction times to fill the goal. SetGoalRequirements sizes the prediction,
 * the goal and the record, so it has to come before the updates. UpdatePastTrajectory then extends
 * the record, completes the running prediction job and begins the next prediction, after which
 * GetCurrentGoal extracts the result on demand. The job works on the predicted arrays, so code
 * here that reads, writes or frees them completes it first. The three record arrays run in
 * parallel, newest entry first.
 */
#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace Kiv
{
using Engine::Vec3;

// Number of running generators already updated in the present cycle. It is shared by all instances
// and returns to zero once it reaches the count below.
int KivTrajectoryGeneratorBase::s_curTrajectoryGeneratorId = 0;
int KivTrajectoryGeneratorBase::s_trajectoryGeneratorCount = 0;

namespace
{
float Now() { return static_cast<float>(Engine::Time::GameTime()); }

// Yaw difference brought into (-180, 180], the way a facing turns the shorter way.
float ShorterDifference(float a_from, float a_to)
{
    float difference = a_to - a_from;
    // Subtracting whole turns gives a value from 0 to 360: from 350 to 10 the raw -340 becomes 20,
    // and from 10 to 350 the 340 stays and is returned as -20.
    difference -= 360.0f * std::floor(difference / 360.0f);
    // Rounding can push the value onto or just past an end of the range. A tiny negative
    // difference may come out as 360, which the next line turns into 0.
    difference = std::clamp(difference, 0.0f, 360.0f);
    return difference > 180.0f ? difference - 360.0f : difference;
}
} // namespace

// The result is not wrapped: halfway from 350 to 10 is 360, not 0. Values of a_t outside 0 to 1
// give the nearer end.
float LerpFacing(float a_from, float a_to, float a_t)
{
    return a_from + ShorterDifference(a_from, a_to) * std::clamp(a_t, 0.0f, 1.0f);
}

// The job must have finished before the members it works on are destroyed.
KivTrajectoryGeneratorBase::~KivTrajectoryGeneratorBase() { Engine::Jobs::Complete(m_predictionJob); }

float KivTrajectoryGeneratorBase::CurrentYaw(const Engine::Transform& a_transform)
{
    const float yaw = a_transform.EulerAngles().y;
    // Moves the yaw into the range that starts at 0 and ends at 360, so -90 becomes 270.
    return yaw - 360.0f * std::floor(yaw / 360.0f);
}

void KivTrajectoryGeneratorBase::Setup()
{
    p_kivAnimator = GetObject().GetComponentInChildren<KivAnimator>(true);
    KivAnimator* animator = p_kivAnimator.Get();
    if (!animator)
        return;
    // An animation root, when there is one, decides where the engine animator is looked for;
    // otherwise it has to sit on the KivAnimator's own object.
    if (Engine::Object* root = animator->AnimationRoot())
        p_animator = root->GetComponentInChildren<Engine::Animator>(true);
    else
        p_animator = animator->GetObject().GetComponent<Engine::Animator>();
}

void KivTrajectoryGeneratorBase::OnEnable()
{
    // A generator paused while disabled stays out of the count here; UnPause adds it later.
    if (!IsPaused)
        ++s_trajectoryGeneratorCount;
    if (KivAnimator* animator = p_kivAnimator.Get())
        animator->SetCurrentTrajectoryGenerator(this);
}

void KivTrajectoryGeneratorBase::OnDisable()
{
    ResetMotion(0.0f);
    // Pause has already taken a paused generator out of the count, so subtracting again would
    // count it twice.
    if (!IsPaused)
        --s_trajectoryGeneratorCount;
}

// Only a change of state moves the count, so that repeated calls keep it equal to the number of
// running generators.
void KivTrajectoryGeneratorBase::Pause()
{
    if (!IsPaused && Enabled())
        --s_trajectoryGeneratorCount;
    // Set even while disabled, when the count does not move, so that the next OnEnable sees the
    // pause.
    IsPaused = true;
}

void KivTrajectoryGeneratorBase::UnPause()
{
    if (IsPaused && Enabled())
        ++s_trajectoryGeneratorCount;
    IsPaused = false;
}

void KivTrajectoryGeneratorBase::SetGoalRequirements(const std::vector<float>* a_predictionTimes)
{
    if (!a_predictionTimes)
    {
        Engine::Log::Error("Kiv Error: Attempting to set goal requirements on IKivTrajectory with null prediction "
                           "times.");
        return;
    }
    if (a_predictionTimes->empty())
    {
        Engine::Log::Error("Kiv Error: Attempting to set goal requirements on IKivTrajectory with no prediction "
                           "times set.");
        return;
    }
    const std::vector<float> times = *a_predictionTimes; // the caller's array may be ours
    // Keeps the division below away from zero and negative rates.
    p_sampleRate = std::max(p_sampleRate, 0.001f);
    // The times are expected in ascending order: the last is taken as the horizon, the first as
    // the furthest point in the past.
    p_timeHorizon = times.back();
    p_timeStep = p_timeHorizon / p_sampleRate;
    p_predictionTimes = times;
    p_goal.assign(times.size(), TrajectoryPoint{});
    // A first time of -0.5 asks for half a second of record. Without a past time the former record
    // length stays.
    if (times.front() < 0.0f)
        p_maxRecordTime = std::abs(times.front());
    // A horizon of 1.5 seconds at a rate of 10 gives 15 entries. InitializeNativeData allocates by
    // this number, so it has to be set before that call.
    p_trajectoryIterations = static_cast<int>(std::floor(p_timeHorizon * p_sampleRate));
    InitializeNativeData();
    // Despite its name this is an interval in seconds. Zero or a negative value is replaced by a
    // thirtieth of a second.
    if (p_recordingFrequency <= std::numeric_limits<float>::denorm_min())
        p_recordingFrequency = 1.0f / 30.0f;

    const Engine::Transform& transform = GetTransform();
    // Each record restarts with one entry for the present, so the three have equal length and
    // RecordPast can read the front and back times.
    p_recordedPastPositions.assign(1, transform.Position());
    p_recordedPastFacingAngles.assign(1, CurrentYaw(transform));
    p_recordingTimer = Now();
    p_recordedPastTimes.assign(1, p_recordingTimer);
    // Called last, when the arrays, the goal and the record already fit the new times.
    Setup(times);
}

void KivTrajectoryGeneratorBase::InitializeNativeData()
{
    // The job may still be using the arrays that are released below.
    CompletePrediction();
    // A horizon that is not positive gives zero or negative iterations. The lower bound keeps one
    // entry and prevents a negative number from becoming a huge size.
    const std::size_t entries = static_cast<std::size_t>(std::max(p_trajectoryIterations, 1));
    p_trajFacingAngles.Dispose();
    p_trajPositions.Dispose();
    p_trajPositions.Allocate(entries);
    p_trajFacingAngles.Allocate(entries);
}

void KivTrajectoryGeneratorBase::DisposeNativeData()
{
    CompletePrediction();
    p_trajFacingAngles.Dispose();
    p_trajPositions.Dispose();
}

void KivTrajectoryGeneratorBase::UpdatePastTrajectory(float a_deltaTime)
{
    if (IsPaused)
        return;
    // Makes the next GetCurrentGoal extract again instead of returning the goal of the previous
    // update.
    m_extractedThisFrame = false;
    RecordPast();
    p_curFacingAngle = CurrentYaw(GetTransform());
    // The previous job has to end before UpdatePrediction works on the same arrays.
    CompletePrediction();
    UpdatePrediction(a_deltaTime);
    // The last generator of a cycle starts every generator's job at once.
    if (++s_curTrajectoryGeneratorId >= s_trajectoryGeneratorCount)
    {
        s_curTrajectoryGeneratorId = 0;
        Engine::Jobs::ScheduleBatchedJobs();
    }
}

void KivTrajectoryGeneratorBase::RecordPast()
{
    const float now = Now();
    if (now - p_recordingTimer >= p_recordingFrequency)
    {
        // Inserting at the front keeps the newest entry at index 0, the order PastPoint searches
        // in. All three arrays must change together.
        p_recordedPastPositions.insert(p_recordedPastPositions.begin(), GetTransform().Position());
        p_recordedPastFacingAngles.insert(p_recordedPastFacingAngles.begin(), p_curFacingAngle);
        p_recordedPastTimes.insert(p_recordedPastTimes.begin(), now);
        p_recordingTimer = now;
    }
    // The record may exceed its length by one interval, so an entry older than the furthest past
    // time remains to blend from. With 1 second and an interval of 0.1, the oldest entry goes once
    // the span passes 1.1. One entry at most leaves per call.
    if (p_recordedPastTimes.size() > 1 &&
        p_recordedPastTimes.front() - p_recordedPastTimes.back() > p_maxRecordTime + p_recordingFrequency)
    {
        p_recordedPastPositions.pop_back();
        p_recordedPastFacingAngles.pop_back();
        p_recordedPastTimes.pop_back();
    }
}

std::vector<TrajectoryPoint>& KivTrajectoryGeneratorBase::GetCurrentGoal()
{
    // Repeated calls between two updates share one extraction. The returned reference is to the
    // generator's own goal, so a caller's changes stay in it until the next extraction.
    if (!m_extractedThisFrame)
        ExtractGoal();
    return p_goal;
}

TrajectoryPoint KivTrajectoryGeneratorBase::PastPoint(float a_time, const Vec3& a_position) const
{
    const std::size_t count = p_recordedPastTimes.size();
    // A blend needs two entries; with fewer the point is a default one.
    if (count < 2)
        return {};
    const float target = Now() + a_time;
    std::size_t k = 1;
    float fraction = 0.0f;
    for (std::size_t entry = 1; entry < count; ++entry)
    {
        // Times fall with the index, so the first entry older than the target and its newer
        // neighbour enclose it. With times 10.0, 9.9 and 9.8 and a target of 9.85, k is 2 and the
        // fraction 0.5.
        if (p_recordedPastTimes[entry] < target)
        {
            k = entry;
            const float span = p_recordedPastTimes[entry - 1] - p_recordedPastTimes[entry];
            fraction = span > 0.0f ? (target - p_recordedPastTimes[entry]) / span : 0.0f;
            break;
        }
    }
    // A target later than the newest entry gives a fraction above 1; the clamp then holds the
    // newest entry instead of extrapolating.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    TrajectoryPoint point;
    // Positions are recorded in world space and become offsets from the present position here. The
    // facing stays as recorded.
    point.Position = glm::mix(p_recordedPastPositions[k], p_recordedPastPositions[k - 1], fraction) - a_position;
    if (p_flattenTrajectory)
        point.Position.y = 0.0f;
    point.FacingAngle = LerpFacing(p_recordedPastFacingAngles[k], p_recordedPastFacingAngles[k - 1], fraction);
    return point;
}

void KivTrajectoryGeneratorBase::ExtractGoal()
{
    CompletePrediction();
    const Vec3 position = GetTransform().Position();
    const int entries = static_cast<int>(p_trajPositions.Size());
    for (std::size_t i = 0; i < p_predictionTimes.size() && i < p_goal.size(); ++i)
    {
        const float time = p_predictionTimes[i];
        if (time < 0.0f)
        {
            p_goal[i] = PastPoint(time, position);
            continue;
        }
        // Halves round to the even neighbour; a time too near the present for any entry is the present.
        const float scaled = p_timeHorizon > 0.0f ? time / p_timeHorizon * static_cast<float>(entries) : 0.0f;
        // With a horizon of 1 and 10 entries, a time of 0.25 scales to 2.5, rounds to 2 and reads
        // index 1. The upper bound keeps the horizon itself on the last entry.
        const int index = std::min(static_cast<int>(std::nearbyint(scaled)) - 1, entries - 1);
        if (index < 0)
        {
            p_goal[i] = {};
            continue;
        }
        p_goal[i].Position = p_trajPositions[index];
        if (p_flattenTrajectory)
            p_goal[i].Position.y = 0.0f;
        p_goal[i].FacingAngle = p_trajFacingAngles[index];
    }
    m_extractedThisFrame = true;
}

std::pair<Vec3, float> KivTrajectoryGeneratorBase::ExtractMotion(float a_time)
{
    CompletePrediction();
    const int last = static_cast<int>(p_trajPositions.Size()) - 1;
    if (last < 0 || p_predictionTimes.empty())
        return {Vec3{0.0f}, 0.0f};
    const float time = std::clamp(a_time, 0.0f, std::max(p_predictionTimes.back(), 0.0f));
    const float steps = p_timeStep > 0.0f ? time / p_timeStep : 0.0f;
    // With a time step of 0.1, a time of 0.25 lies between entries 2 and 3 with a fraction of 0.5.
    // Past the end both indices are the last entry, so that entry is returned unblended.
    const int lo = std::min(static_cast<int>(std::floor(steps)), last);
    const int hi = std::min(static_cast<int>(std::ceil(steps)), last);
    const float fraction =
        p_timeStep > 0.0f ? std::clamp((time - static_cast<float>(lo) * p_timeStep) / p_timeStep, 0.0f, 1.0f) : 0.0f;
    return {glm::mix(p_trajPositions[lo], p_trajPositions[hi], fraction),
            LerpFacing(p_trajFacingAngles[lo], p_trajFacingAngles[hi], fraction)};
}

void KivTrajectoryGeneratorBase::ResetMotion(float a_rotation)
{
    m_extractedThisFrame = false;
    CompletePrediction();
    // Both arrays are allocated with the same size, so one bound serves for both.
    for (std::size_t i = 0; i < p_trajPositions.Size(); ++i)
    {
        p_trajPositions[i] = Vec3{0.0f};
        p_trajFacingAngles[i] = a_rotation;
    }
    const Vec3 position = GetTransform().Position();
    // With the whole record at the present position, past offsets come out as zero until the
    // object moves. The number of entries and their times are kept.
    std::fill(p_recordedPastPositions.begin(), p_recordedPastPositions.end(), position);
    std::fill(p_recordedPastFacingAngles.begin(), p_recordedPastFacingAngles.end(), a_rotation);
}

void KivTrajectoryGeneratorBase::ForcePastTrajectoryByVelocity(const Vec3& a_velocity)
{
    const Vec3 position = GetTransform().Position();
    // A velocity too short to have a direction gives a facing of 0.
    const float facing =
        glm::length(a_velocity) < 0.00001f ? 0.0f : Engine::SignedAngle(Engine::k_forward, a_velocity, Engine::k_up);
    const float frequency = std::max(p_recordingFrequency, std::numeric_limits<float>::denorm_min());
    const std::size_t n = static_cast<std::size_t>(std::ceil(p_maxRecordTime / frequency));
    for (std::size_t k = 0; k < std::min(n, p_recordedPastPositions.size()); ++k)
    {
        // Entry k lies k intervals back along a straight path: at speed 2 and an interval of 0.1,
        // entry 3 is 0.6 behind. Only existing entries are rewritten.
        p_recordedPastPositions[k] = position - a_velocity * p_recordingFrequency * static_cast<float>(k);
        p_recordedPastFacingAngles[k] = facing;
    }
    p_recordingTimer = Now();
}

void KivTrajectoryGeneratorBase::CopyGoalFromPose(const PoseData& a_poseData)
{
    CompletePrediction();
    // A pose whose trajectory has another number of points cannot be matched to the prediction
    // times, so the goal is left alone.
    if (a_poseData.Trajectory.size() == p_goal.size())
        SetGoal(a_poseData.Trajectory);
}

// Fills the record and the prediction from a trajectory of at least two points: each entry takes
// the trajectory at its own time, past entries as world positions and predicted ones as offsets.
// The present (zero offset and facing) stands between the last past point and the first future one.
void KivTrajectoryGeneratorBase::SetGoal(const std::vector<TrajectoryPoint>& a_trajectory)
{
    const std::size_t points = std::min(a_trajectory.size(), p_predictionTimes.size());
    if (points < 2)
        return;
    CompletePrediction();
    m_extractedThisFrame = false;

    std::vector<std::pair<float, TrajectoryPoint>> nodes;
    nodes.reserve(points + 1);
    // Relies on ascending times: the past points come first, and the present node is added after
    // the last of them.
    for (std::size_t i = 0; i < points && p_predictionTimes[i] < 0.0f; ++i)
        nodes.emplace_back(p_predictionTimes[i], a_trajectory[i]);
    nodes.emplace_back(0.0f, TrajectoryPoint{});
    for (std::size_t i = 0; i < points; ++i)
    {
        if (p_predictionTimes[i] > 0.0f)
            nodes.emplace_back(p_predictionTimes[i], a_trajectory[i]);
        else if (p_predictionTimes[i] == 0.0f)
            nodes.back().second = a_trajectory[i];
    }
    auto sample = [&nodes](float a_time)
    {
        std::size_t to = 1;
        // Finds the segment whose end is not before the time, staying on the last one if none is.
        // With nodes at -1, 0, 0.5 and 1, a time of 0.25 blends the nodes at 0 and 0.5 halfway.
        while (to + 1 < nodes.size() && a_time > nodes[to].first)
            ++to;
        const auto& [fromTime, from] = nodes[to - 1];
        const float span = nodes[to].first - fromTime;
        TrajectoryPoint point;
        TrajectoryPoint::Lerp(from, nodes[to].second, span > 0.0f ? (a_time - fromTime) / span : 1.0f, point);
        return point;
    };

    const Vec3 position = GetTransform().Position();
    for (std::size_t k = 0; k < p_recordedPastPositions.size(); ++k)
    {
        const float time = -p_recordingFrequency * static_cast<float>(k);
        // Entries older than the first trajectory point keep what they held, as predicted entries
        // beyond the last point do below.
        if (time < p_predictionTimes.front())
            break;
        const TrajectoryPoint point = sample(time);
        p_recordedPastPositions[k] = position + point.Position;
        p_recordedPastFacingAngles[k] = point.FacingAngle;
    }
    for (std::size_t j = 0; j < p_trajPositions.Size(); ++j)
    {
        const float time = p_timeStep * static_cast<float>(j);
        if (time > p_predictionTimes[points - 1])
            break;
        const TrajectoryPoint point = sample(time);
        p_trajPositions[j] = point.Position;
        p_trajFacingAngles[j] = point.FacingAngle;
    }
}

bool KivTrajectoryGeneratorBase::UpdatesWithPhysics() const
{
    const Engine::Animator* host = p_animator.Get();
    // Without an engine animator the answer is false.
    return host && host->UpdateMode == Engine::AnimatorUpdateMode::AnimatePhysics;
}
} // namespace Kiv
