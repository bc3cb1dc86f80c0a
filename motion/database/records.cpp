/*
 * Builds the motion database's records and does the arithmetic on their angles, times,
 * trajectories and footstep ranges. Constructors that take counts create default entries for the
 * caller to fill by index, while those that take lists copy, move or filter them. Tag tracks
 * answer whether a time step crossed a range; footstep queries also keep a cursor owned by the
 * caller, so one track can serve several readers. The trajectory and pose helpers write into
 * objects the caller supplies.
 */
#include "motion/database/records.h"

#include <cmath>

namespace Kiv
{
float ShortestSignedAngle(float a_from, float a_to)
{
    const float d = a_to - a_from;
    // Subtracting whole turns leaves 0 to 360, and the clamp absorbs rounding at the ends. From
    // 350 to 10 the difference is -340, the floor is -1 and r is 20.
    float r = Engine::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    // From 10 to 350, r is 340 and becomes -20. Exactly 180 stays positive, so a half turn has one
    // answer.
    if (r > 180.0f)
    {
        r -= 360.0f;
    }
    return r;
}

// a_result may be the same object as either input, since each field is computed from the inputs
// before it is overwritten. Halfway from 350 to 10 the facing is 360, not 0.
void TrajectoryPoint::Lerp(const TrajectoryPoint& a_from, const TrajectoryPoint& a_to, float a_step,
                           TrajectoryPoint& a_result)
{
    const float t = Engine::Clamp01(a_step);
    a_result.Position = a_from.Position + (a_to.Position - a_from.Position) * t;
    a_result.FacingAngle = a_from.FacingAngle + t * ShortestSignedAngle(a_from.FacingAngle, a_to.FacingAngle);
}

// a_clipId fills both AnimId and PrimaryClipId; a caller whose record index differs from its clip
// index must set one afterwards. NextPoseId and LastPoseId stay -1 until the poses are linked.
// Joints and trajectory points start at zero, and a negative count gives an empty array instead of
// turning into a huge size_t.
PoseData::PoseData(std::int32_t a_poseId, std::int32_t a_clipId, std::int32_t a_tracksId, float a_time,
                   const Engine::Vec3& a_localVelocity, int a_jointCount, int a_trajCount, float a_favour, ETags a_tags,
                   ETags a_favourTags, EGenericTags a_genericTags, EUserTags a_userTags, EKivAnimtype a_animType)
    : PoseId(a_poseId),
      AnimId(a_clipId),
      TracksId(a_tracksId),
      PrimaryClipId(a_clipId),
      Time(a_time),
      Favour(a_favour),
      LocalVelocity(a_localVelocity),
      JointsData(static_cast<std::size_t>(std::max(a_jointCount, 0))),
      Trajectory(static_cast<std::size_t>(std::max(a_trajCount, 0))),
      Tags(a_tags),
      FavourTags(a_favourTags),
      GenericTags(a_genericTags),
      UserTags(a_userTags),
      AnimType(a_animType)
{
}

ClipData::ClipData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::int32_t a_clipId, bool a_isLooping,
                   float a_length, float a_playbackSpeed)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      ClipId(a_clipId),
      IsLooping(a_isLooping),
      Length(a_length),
      PlaybackSpeed(a_playbackSpeed)
{
}

CompositeData::CompositeData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::int32_t a_clipIdA,
                             std::int32_t a_clipIdB, float a_clipALength, float a_clipBLength, float a_playbackSpeed)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      Length(a_clipALength + a_clipBLength),
      ClipALength(a_clipALength),
      ClipBLength(a_clipBLength),
      PlaybackSpeed(a_playbackSpeed),
      ClipIdA(a_clipIdA),
      ClipIdB(a_clipIdB)
{
}

BlendSpaceData::BlendSpaceData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, bool a_normalizeTime,
                               const Engine::Vec2& a_magnitude, const Engine::Vec2& a_smoothing,
                               const std::vector<std::int32_t>& a_clipIds, const std::vector<Engine::Vec2>& a_positions,
                               float a_length, float a_playbackSpeed)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      Magnitude(a_magnitude),
      Smoothing(a_smoothing),
      NormalizeTime(a_normalizeTime),
      Length(a_length),
      PlaybackSpeed(a_playbackSpeed)
{
    // Only clips with a position take part; a shorter position list drops the clips past its end.
    const std::size_t count = std::min(a_clipIds.size(), a_positions.size());
    // The first pass finds the clip to put in front. With clips 4, 7, 9 at (1, 0), (0, 0.5), (-1,
    // 0), the lengths are 1, 0.5, 1 and the stored order is 7, 4, 9.
    std::size_t nearest = 0;
    float nearestLength = Engine::k_floatMax;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float length = std::sqrt(a_positions[i].x * a_positions[i].x + a_positions[i].y * a_positions[i].y);
        if (length < nearestLength)
        {
            nearestLength = length;
            nearest = i;
        }
    }
    // Without this return, the pushes below would read element 0 of an empty list.
    if (count == 0)
    {
        return;
    }
    ClipIds.reserve(count);
    Positions.reserve(count);
    ClipIds.push_back(a_clipIds[nearest]);
    Positions.push_back(a_positions[nearest]);
    // Ids and positions are pushed in pairs, so the two lists stay parallel after the reordering.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i != nearest)
        {
            ClipIds.push_back(a_clipIds[i]);
            Positions.push_back(a_positions[i]);
        }
    }
}

BlendClipData::BlendClipData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, bool a_normalizeTime,
                             const std::vector<std::int32_t>& a_clipIds, const std::vector<float>& a_weightings,
                             float a_length, float a_playbackSpeed)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      NormalizeTime(a_normalizeTime),
      Length(a_length),
      PlaybackSpeed(a_playbackSpeed)
{
    // Entries past the shorter list are ignored.
    const std::size_t count = std::min(a_clipIds.size(), a_weightings.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        // Dropping the id together with its weight keeps the lists parallel. The remaining weights
        // are not rescaled, so 0.5, 0, 0.3 is stored as 0.5, 0.3 and sums to 0.8.
        if (a_weightings[i] > Engine::k_floatEpsilon)
        {
            ClipIds.push_back(a_clipIds[i]);
            Weightings.push_back(a_weightings[i]);
        }
    }
}

// Allocates the lists for a caller that fills them by index. The parentheses matter: braces around
// a size would make a one-element list holding that number. Until written, each entry is 0, which
// is a usable index and not the -1 that stands for none.
IdleSetData::IdleSetData(ETags a_tags, std::int32_t a_primaryClipId, int a_primaryPoseCount, int a_transitionClipCount,
                         int a_secondaryClipCount, std::int32_t a_minLoops, std::int32_t a_maxLoops,
                         float a_playbackSpeed, ETags a_traits)
    : Tags(a_tags),
      PrimaryClipId(a_primaryClipId),
      TransitionClipIds(static_cast<std::size_t>(std::max(a_transitionClipCount, 0))),
      SecondaryClipIds(static_cast<std::size_t>(std::max(a_secondaryClipCount, 0))),
      PrimaryPoseIds(static_cast<std::size_t>(std::max(a_primaryPoseCount, 0))),
      TransitionPoseIds(static_cast<std::size_t>(std::max(a_transitionClipCount, 0))),
      SecondaryPoseIds(static_cast<std::size_t>(std::max(a_secondaryClipCount, 0))),
      MinLoops(a_minLoops),
      MaxLoops(a_maxLoops),
      Traits(a_traits),
      PlaybackSpeed(a_playbackSpeed)
{
}

// Takes finished lists as they are. Their lengths are not compared, so the caller must supply one
// pose id for each transition clip and each secondary clip.
IdleSetData::IdleSetData(ETags a_tags, std::int32_t a_primaryClipId, const std::vector<std::int32_t>& a_primaryPoseIds,
                         const std::vector<std::int32_t>& a_transitionClipsIds,
                         const std::vector<std::int32_t>& a_transitionPoseIds,
                         const std::vector<std::int32_t>& a_secondaryClipIds,
                         const std::vector<std::int32_t>& a_secondaryPoseIds, std::int32_t a_minLoops,
                         std::int32_t a_maxLoops, float a_playbackSpeed, ETags a_traits)
    : Tags(a_tags),
      PrimaryClipId(a_primaryClipId),
      TransitionClipIds(a_transitionClipsIds),
      SecondaryClipIds(a_secondaryClipIds),
      PrimaryPoseIds(a_primaryPoseIds),
      TransitionPoseIds(a_transitionPoseIds),
      SecondaryPoseIds(a_secondaryPoseIds),
      MinLoops(a_minLoops),
      MaxLoops(a_maxLoops),
      Traits(a_traits),
      PlaybackSpeed(a_playbackSpeed)
{
}

// The lists are taken by value and moved, so a caller passing temporaries avoids a copy. Unlike
// BlendSpaceData, the clips keep the order given.
BlendSpace1DData::BlendSpace1DData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, float a_magnitude,
                                   float a_smoothing, std::vector<std::int32_t> a_clipIds,
                                   std::vector<float> a_positions)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      Magnitude(a_magnitude),
      Smoothing(a_smoothing),
      ClipIds(std::move(a_clipIds)),
      Positions(std::move(a_positions))
{
}

SequenceData::SequenceData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::vector<std::int32_t> a_clipIds,
                           std::vector<AnimationCurve> a_clipWeights)
    : StartPoseId(a_startPoseId),
      EndPoseId(a_endPoseId),
      ClipIds(std::move(a_clipIds)),
      ClipWeights(std::move(a_clipWeights))
{
}

// Ranges start as (0, 0). One left that way triggers when a step goes from below 0 to 0 or later,
// not in a step that begins at 0.
GenericTagTrackData::GenericTagTrackData(std::int32_t a_id, int a_numTags)
    : TrackId(a_id),
      Tags(static_cast<std::size_t>(std::max(a_numTags, 0)), Engine::Vec2{0.0f})
{
}

void GenericTagTrackData::SetTag(int a_index, const Engine::Vec2& a_range)
{
    // The track does not grow; an index outside the count given at construction is ignored.
    if (a_index >= 0 && a_index < static_cast<int>(Tags.size()))
    {
        Tags[static_cast<std::size_t>(a_index)] = a_range;
    }
}

namespace
{
int FirstCrossing(const std::vector<Engine::Vec2>& a_ranges, int a_component, float a_lastTime, float a_thisTime)
{
    for (std::size_t i = 0; i < a_ranges.size(); ++i)
    {
        const float s = a_ranges[i][a_component];
        if (a_lastTime < s && s <= a_thisTime)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

int GenericTagTrackData::DoesRangeTriggerStart(float a_lastTime, float a_thisTime) const
{
    return FirstCrossing(Tags, 0, a_lastTime, a_thisTime);
}

int GenericTagTrackData::DoesRangeTriggerEnd(float a_lastTime, float a_thisTime) const
{
    return FirstCrossing(Tags, 1, a_lastTime, a_thisTime);
}

// The base track and FootSteps get the same clamped count, so one index addresses a step's range
// and its pace and type.
FootstepTagTrackData::FootstepTagTrackData(std::int32_t a_id, int a_numSteps)
    : GenericTagTrackData(a_id, a_numSteps),
      FootSteps(static_cast<std::size_t>(std::max(a_numSteps, 0)))
{
}

void FootstepTagTrackData::SetFootStep(int a_index, const Engine::Vec2& a_range, EFootstepPace a_pace,
                                       EFootstepType a_type)
{
    SetTag(a_index, a_range);
    if (a_index >= 0 && a_index < static_cast<int>(FootSteps.size()))
    {
        FootSteps[static_cast<std::size_t>(a_index)] = FootStepData{a_pace, a_type};
    }
}

// Both ends of a_range count. The early exit needs steps sorted by start time. With starts 0.2,
// 0.7, 1.1 and a range of 0.6 to 0.8, step 0 is passed, step 1 is returned and the cache becomes
// 1. The cache does not move backwards, so the caller must reset it when time restarts.
int FootstepTagTrackData::GetStepStart(const Engine::Vec2& a_range, int& a_cachedLastStep) const
{
    const int count = static_cast<int>(Tags.size());
    for (int i = std::max(a_cachedLastStep, 0); i < count; ++i)
    {
        const float s = Tags[static_cast<std::size_t>(i)].x;
        if (s > a_range.y)
        {
            a_cachedLastStep = i;
            return -1;
        }
        if (s >= a_range.x)
        {
            a_cachedLastStep = i;
            return i;
        }
    }
    // A cache equal to the count makes later calls return -1 at once, until the caller resets it.
    a_cachedLastStep = count;
    return -1;
}

// Returns a step index, not a yes or no; the caller must compare the step's range with a_time to
// tell a step in progress from one ahead. With ranges (0.2, 0.4) and (0.7, 0.9), time 0.3 gives 0
// and time 0.5 gives 1.
int FootstepTagTrackData::IsGrounded(float a_time, int& a_cachedLastStep) const
{
    const int count = static_cast<int>(Tags.size());
    for (int i = std::max(a_cachedLastStep, 0); i < count; ++i)
    {
        const Engine::Vec2& range = Tags[static_cast<std::size_t>(i)];
        if (range.x > a_time || (range.x < a_time && range.y > a_time))
        {
            a_cachedLastStep = i;
            return i;
        }
    }
    a_cachedLastStep = count;
    return -1;
}

void Goal::SetRelativeTo(std::vector<TrajectoryPoint>& a_trajectory, const Engine::Quat& a_rotation,
                         const Engine::Vec3& a_scale, int a_startIndex)
{
    const Engine::Quat inverse = glm::inverse(a_rotation);
    const float yaw = Engine::EulerAngles(a_rotation).y;
    for (std::size_t i = static_cast<std::size_t>(std::max(a_startIndex, 0)); i < a_trajectory.size(); ++i)
    {
        TrajectoryPoint& point = a_trajectory[i];
        // Rotation is undone before scale, the reverse of scaling first and then rotating. The
        // division is per component, so no component of a_scale may be 0.
        point.Position = (inverse * point.Position) / a_scale;
        // The facing is not wrapped: 30 in a frame with yaw 90 becomes -60.
        point.FacingAngle -= yaw;
    }
}

void Goal::LerpGoal(std::vector<TrajectoryPoint>& _target, const std::vector<TrajectoryPoint>& _startGoal,
                    const std::vector<TrajectoryPoint>& _endGoal, float _lerpVal)
{
    // The target is not resized; its points past the shortest list keep their values.
    const std::size_t count = std::min({_target.size(), _startGoal.size(), _endGoal.size()});
    for (std::size_t i = 0; i < count; ++i)
    {
        TrajectoryPoint::Lerp(_startGoal[i], _endGoal[i], _lerpVal, _target[i]);
    }
}

Engine::Vec3 Goal::RotateVector(const Engine::Vec3& _vec, float _rot)
{
    const float r = _rot * Engine::k_degToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    // A positive angle turns +x towards +z: (1, 0, 0) by 90 gives (0, 0, 1).
    return Engine::Vec3{_vec.x * c - _vec.z * s, 0.0f, _vec.x * s + _vec.z * c};
}

// Fields are copied one by one so that the target's arrays can be kept; a field added to PoseData
// needs a line here too. A longer target keeps its extra entries after the copied ones, so its
// array sizes may exceed the source's. The two poses must be different objects, because std::copy
// does not allow a destination that starts inside its source.
void KivUtility::CopyPose(const PoseData& a_fromPose, PoseData& a_toPose)
{
    a_toPose.PoseId = a_fromPose.PoseId;
    a_toPose.AnimId = a_fromPose.AnimId;
    a_toPose.TracksId = a_fromPose.TracksId;
    a_toPose.PrimaryClipId = a_fromPose.PrimaryClipId;
    a_toPose.Time = a_fromPose.Time;
    a_toPose.NextPoseId = a_fromPose.NextPoseId;
    a_toPose.LastPoseId = a_fromPose.LastPoseId;
    a_toPose.Favour = a_fromPose.Favour;
    a_toPose.LocalVelocity = a_fromPose.LocalVelocity;
    a_toPose.Tags = a_fromPose.Tags;
    a_toPose.FavourTags = a_fromPose.FavourTags;
    a_toPose.GenericTags = a_fromPose.GenericTags;
    a_toPose.UserTags = a_fromPose.UserTags;
    a_toPose.AnimType = a_fromPose.AnimType;
    // A target shorter than the source grows to hold it (so nothing is written past its end); one at
    // least as long keeps its arrays.
    if (a_toPose.JointsData.size() < a_fromPose.JointsData.size())
    {
        a_toPose.JointsData.resize(a_fromPose.JointsData.size());
    }
    if (a_toPose.Trajectory.size() < a_fromPose.Trajectory.size())
    {
        a_toPose.Trajectory.resize(a_fromPose.Trajectory.size());
    }
    std::copy(a_fromPose.JointsData.begin(), a_fromPose.JointsData.end(), a_toPose.JointsData.begin());
    std::copy(a_fromPose.Trajectory.begin(), a_fromPose.Trajectory.end(), a_toPose.Trajectory.begin());
}

float KivUtility::WrapAnimationTime(float a_time, float a_length)
{
    // The negated comparison also catches a length that is not a number, which a plain test for
    // zero or less would let through.
    if (!(a_length > 0.0f) || !std::isfinite(a_length) || !std::isfinite(a_time))
    {
        return 0.0f;
    }
    if (a_time < -Engine::k_floatEpsilon)
    {
        // With length 2 and time -4.5, n is 2 and the result is -4.5 + 2 + 4 = 1.5.
        const float n = std::floor(std::fabs(a_time) / a_length);
        return a_time + a_length + n * a_length;
    }
    // A time equal to the length is returned unchanged, so the last instant does not jump to 0.
    // With length 2, time 5 gives n = 2 and returns 1.
    if (a_time > a_length)
    {
        const float n = std::floor(a_time / a_length);
        return a_time - n * a_length;
    }
    return a_time;
}

// Expands the quaternion product into dot and cross products. a_q must have unit length; otherwise
// the result is also scaled by its squared length. A turn of 90 degrees about +y takes (1, 0, 0)
// to (0, 0, -1), the opposite sense to Goal::RotateVector.
Engine::Vec3 KivUtility::RotateVector(const Engine::Vec3& a_v, const Engine::Quat& a_q)
{
    const Engine::Vec3 u{a_q.x, a_q.y, a_q.z};
    const float s = a_q.w;
    return 2.0f * glm::dot(u, a_v) * u + (s * s - glm::dot(u, u)) * a_v + 2.0f * s * glm::cross(u, a_v);
}
} // namespace Kiv
