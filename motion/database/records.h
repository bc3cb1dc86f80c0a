#pragma once

// The records of the motion database: sampled poses with their joints and trajectories, the
// complex-animation records the poses belong to, and the footstep tracks. Records refer to each
// other by index into the database's arrays; -1 stands for none.

#include "engine/core/math.h"
#include "motion/database/motion_curve_data.h"
#include "motion/database/tags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv
{
// A matched joint in the character's local space.
struct JointData
{
    Engine::Vec3 Position{0.0f}; // metres
    Engine::Vec3 Velocity{0.0f}; // metres per second

    JointData() = default;
    JointData(const Engine::Vec3& a_position, const Engine::Vec3& a_velocity)
        : Position(a_position),
          Velocity(a_velocity)
    {
    }
    template <class A>
    void Fields(A& a)
    {
        a("Position", Position);
        a("Velocity", Velocity);
    }
    bool operator==(const JointData&) const = default;
};

// One sample of a trajectory: in a database pose relative to the pose's own root and facing.
struct TrajectoryPoint
{
    Engine::Vec3 Position{0.0f}; // metres
    float FacingAngle = 0.0f;    // yaw, degrees

    TrajectoryPoint() = default;
    TrajectoryPoint(const Engine::Vec3& a_position, float a_facingAngle)
        : Position(a_position),
          FacingAngle(a_facingAngle)
    {
    }
    // The point a_step of the way (clamped to [0, 1]) from a_from to a_to, turning the short way;
    // the facing is not wrapped into a range.
    static void Lerp(const TrajectoryPoint& a_from, const TrajectoryPoint& a_to, float a_step,
                     TrajectoryPoint& a_result);

    template <class A>
    void Fields(A& a)
    {
        a("Position", Position);
        a("FacingAngle", FacingAngle);
    }
    bool operator==(const TrajectoryPoint&) const = default;
};

// The difference from a_from to a_to in degrees, in (-180, 180].
float ShortestSignedAngle(float a_from, float a_to);

// One sampled pose of the database.
struct PoseData
{
    std::int32_t PoseId = 0;        // index in the database's Poses
    std::int32_t AnimId = 0;        // index in the record array AnimType selects
    std::int32_t TracksId = -1;     // footstep-track pair; negative for none
    std::int32_t PrimaryClipId = 0; // index in Clips
    float Time = 0.0f;              // seconds from the start of its animation
    std::int32_t NextPoseId = -1;
    std::int32_t LastPoseId = -1;
    float Favour = 1.0f; // cost multiplier in the search; 1 is neutral
    Engine::Vec3 LocalVelocity{0.0f};
    std::vector<JointData> JointsData;       // one per match bone, in MatchBones order
    std::vector<TrajectoryPoint> Trajectory; // one per prediction time
    ETags Tags = ETags::None;
    ETags FavourTags = ETags::None;
    EGenericTags GenericTags = EGenericTags::None;
    EUserTags UserTags = EUserTags::None;
    EKivAnimtype AnimType = EKivAnimtype::Composite;

    PoseData() = default;
    PoseData(std::int32_t a_poseId, std::int32_t a_clipId, std::int32_t a_tracksId, float a_time,
             const Engine::Vec3& a_localVelocity, int a_jointCount, int a_trajCount, float a_favour, ETags a_tags,
             ETags a_favourTags, EGenericTags a_genericTags, EUserTags a_userTags, EKivAnimtype a_animType);

    template <class A>
    void Fields(A& a)
    {
        a("PoseId", PoseId);
        a("AnimId", AnimId);
        a("TracksId", TracksId);
        a("PrimaryClipId", PrimaryClipId);
        a("Time", Time);
        a("NextPoseId", NextPoseId);
        a("LastPoseId", LastPoseId);
        a("Favour", Favour);
        a("LocalVelocity", LocalVelocity);
        a("JointsData", JointsData);
        a("Trajectory", Trajectory);
        a("Tags", Tags);
        a("FavourTags", FavourTags);
        a("GenericTags", GenericTags);
        a("UserTags", UserTags);
        a("AnimType", AnimType);
    }
    bool operator==(const PoseData&) const = default;
};

class IComplexAnimData
{
public:
    virtual ~IComplexAnimData() = default;
    virtual EComplexAnimType ComplexAnimType() const = 0;
    // None for idle sets.
    virtual std::shared_ptr<MotionCurveData> GetMotionCurveData() const = 0;
};

// Shared by the records that carry curves: the constructor gives each an empty curve set.
struct CurveCarrier
{
    std::shared_ptr<MotionCurveData> CurveData = std::make_shared<MotionCurveData>();
};

struct ClipData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    std::int32_t ClipId = 0;
    bool IsLooping = false;
    float Length = 0.0f; // seconds
    float PlaybackSpeed = 1.0f;

    ClipData() = default;
    ClipData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::int32_t a_clipId, bool a_isLooping,
             float a_length, float a_playbackSpeed);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::Clip; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }

    template <class A>
    void Fields(A& a)
    {
        a("StartPoseId", StartPoseId);
        a("EndPoseId", EndPoseId);
        a("ClipId", ClipId);
        a("IsLooping", IsLooping);
        a("Length", Length);
        a("PlaybackSpeed", PlaybackSpeed);
        a("CurveData", CurveData);
    }
};

struct CompositeData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    float Length = 0.0f; // seconds; ClipALength + ClipBLength
    float ClipALength = 0.0f;
    float ClipBLength = 0.0f;
    float PlaybackSpeed = 1.0f;
    std::int32_t ClipIdA = 0;
    std::int32_t ClipIdB = 0;

    CompositeData() = default;
    CompositeData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::int32_t a_clipIdA, std::int32_t a_clipIdB,
                  float a_clipALength, float a_clipBLength, float a_playbackSpeed);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::Composite; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }

    template <class A>
    void Fields(A& a)
    {
        a("StartPoseId", StartPoseId);
        a("EndPoseId", EndPoseId);
        a("Length", Length);
        a("ClipALength", ClipALength);
        a("ClipBLength", ClipBLength);
        a("PlaybackSpeed", PlaybackSpeed);
        a("ClipIdA", ClipIdA);
        a("ClipIdB", ClipIdB);
        a("CurveData", CurveData);
    }
};

struct BlendSpaceData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    Engine::Vec2 Magnitude{0.0f};
    Engine::Vec2 Smoothing{0.0f};
    bool NormalizeTime = false;
    std::vector<std::int32_t> ClipIds;
    std::vector<Engine::Vec2> Positions; // parallel to ClipIds
    float Length = 0.0f;
    float PlaybackSpeed = 1.0f;

    BlendSpaceData() = default;
    // The clip nearest the centre of the space goes first (the earlier one on a tie), the others
    // follow in the order given.
    BlendSpaceData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, bool a_normalizeTime,
                   const Engine::Vec2& a_magnitude, const Engine::Vec2& a_smoothing,
                   const std::vector<std::int32_t>& a_clipIds, const std::vector<Engine::Vec2>& a_positions,
                   float a_length, float a_playbackSpeed);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::BlendSpace2D; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }

    template <class A>
    void Fields(A& a)
    {
        a("StartPoseId", StartPoseId);
        a("EndPoseId", EndPoseId);
        a("Magnitude", Magnitude);
        a("Smoothing", Smoothing);
        a("NormalizeTime", NormalizeTime);
        a("ClipIds", ClipIds);
        a("Positions", Positions);
        a("Length", Length);
        a("PlaybackSpeed", PlaybackSpeed);
        a("CurveData", CurveData);
    }
};

struct BlendClipData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    bool NormalizeTime = false;
    std::vector<std::int32_t> ClipIds;
    std::vector<float> Weightings; // parallel to ClipIds
    float Length = 0.0f;
    float PlaybackSpeed = 1.0f;

    BlendClipData() = default;
    // Clips whose weight is zero or negative are dropped.
    BlendClipData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, bool a_normalizeTime,
                  const std::vector<std::int32_t>& a_clipIds, const std::vector<float>& a_weightings, float a_length,
                  float a_playbackSpeed);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::BlendClip; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }

    template <class A>
    void Fields(A& a)
    {
        a("StartPoseId", StartPoseId);
        a("EndPoseId", EndPoseId);
        a("NormalizeTime", NormalizeTime);
        a("ClipIds", ClipIds);
        a("Weightings", Weightings);
        a("Length", Length);
        a("PlaybackSpeed", PlaybackSpeed);
        a("CurveData", CurveData);
    }
};

struct IdleSetData : IComplexAnimData
{
    ETags Tags = ETags::None; // required tags under which the set plays
    std::int32_t PrimaryClipId = 0;
    std::vector<std::int32_t> TransitionClipIds;
    std::vector<std::int32_t> SecondaryClipIds;
    std::vector<std::int32_t> PrimaryPoseIds;
    std::vector<std::int32_t> TransitionPoseIds; // one per transition clip
    std::vector<std::int32_t> SecondaryPoseIds;  // one per secondary clip
    std::int32_t MinLoops = 0;
    std::int32_t MaxLoops = 0;
    ETags Traits = ETags::None; // named by the database's IdleTraits
    float PlaybackSpeed = 1.0f;

    IdleSetData() = default;
    IdleSetData(ETags a_tags, std::int32_t a_primaryClipId, int a_primaryPoseCount, int a_transitionClipCount,
                int a_secondaryClipCount, std::int32_t a_minLoops, std::int32_t a_maxLoops, float a_playbackSpeed,
                ETags a_traits);
    IdleSetData(ETags a_tags, std::int32_t a_primaryClipId, const std::vector<std::int32_t>& a_primaryPoseIds,
                const std::vector<std::int32_t>& a_transitionClipsIds,
                const std::vector<std::int32_t>& a_transitionPoseIds,
                const std::vector<std::int32_t>& a_secondaryClipIds,
                const std::vector<std::int32_t>& a_secondaryPoseIds, std::int32_t a_minLoops, std::int32_t a_maxLoops,
                float a_playbackSpeed, ETags a_traits);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::IdleSet; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return nullptr; }

    template <class A>
    void Fields(A& a)
    {
        a("Tags", Tags);
        a("PrimaryClipId", PrimaryClipId);
        a("TransitionClipIds", TransitionClipIds);
        a("SecondaryClipIds", SecondaryClipIds);
        a("PrimaryPoseIds", PrimaryPoseIds);
        a("TransitionPoseIds", TransitionPoseIds);
        a("SecondaryPoseIds", SecondaryPoseIds);
        a("MinLoops", MinLoops);
        a("MaxLoops", MaxLoops);
        a("Traits", Traits);
        a("PlaybackSpeed", PlaybackSpeed);
    }
};

// Declared record kinds that nothing builds; their playback does nothing.
struct BlendSpace1DData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    float Magnitude = 0.0f;
    float Smoothing = 0.0f;
    std::vector<std::int32_t> ClipIds;
    std::vector<float> Positions;

    BlendSpace1DData() = default;
    BlendSpace1DData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, float a_magnitude, float a_smoothing,
                     std::vector<std::int32_t> a_clipIds, std::vector<float> a_positions);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::BlendSpace1D; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }
};

struct SequenceData : IComplexAnimData, CurveCarrier
{
    std::int32_t StartPoseId = 0;
    std::int32_t EndPoseId = 0;
    std::vector<std::int32_t> ClipIds;
    std::vector<AnimationCurve> ClipWeights;

    SequenceData() = default;
    SequenceData(std::int32_t a_startPoseId, std::int32_t a_endPoseId, std::vector<std::int32_t> a_clipIds,
                 std::vector<AnimationCurve> a_clipWeights);
    EComplexAnimType ComplexAnimType() const override { return EComplexAnimType::Sequence; }
    std::shared_ptr<MotionCurveData> GetMotionCurveData() const override { return CurveData; }
};

struct FootStepData
{
    EFootstepPace Pace = EFootstepPace::Step;
    EFootstepType Type = EFootstepType::Step;

    FootStepData() = default;
    FootStepData(EFootstepPace a_pace, EFootstepType a_type) : Pace(a_pace), Type(a_type) {}
    template <class A>
    void Fields(A& a)
    {
        a("Pace", Pace);
        a("Type", Type);
    }
    bool operator==(const FootStepData&) const = default;
};

// Time ranges (start, end), in seconds of an authored entry's animation.
class GenericTagTrackData
{
public:
    std::int32_t TrackId = 0;
    std::vector<Engine::Vec2> Tags;

    GenericTagTrackData() = default;
    GenericTagTrackData(std::int32_t a_id, int a_numTags);

    void SetTag(int a_index, const Engine::Vec2& a_range);
    // Index of the first range whose start (or end) s has a_lastTime < s <= a_thisTime; else -1.
    int DoesRangeTriggerStart(float a_lastTime, float a_thisTime) const;
    int DoesRangeTriggerEnd(float a_lastTime, float a_thisTime) const;

    template <class A>
    void Fields(A& a)
    {
        a("TrackId", TrackId);
        a("Tags", Tags);
    }
};

class FootstepTagTrackData : public GenericTagTrackData
{
public:
    std::vector<FootStepData> FootSteps; // parallel to Tags

    FootstepTagTrackData() = default;
    FootstepTagTrackData(std::int32_t a_id, int a_numSteps);

    void SetFootStep(int a_index, const Engine::Vec2& a_range, EFootstepPace a_pace, EFootstepType a_type);
    // The first step from the cached one on that starts within a_range (from, to); -1 when the next
    // step starts after it. The cache moves to the step looked at last, so a caller scans each step once.
    int GetStepStart(const Engine::Vec2& a_range, int& a_cachedLastStep) const;
    // The step that is ahead of or in progress at a_time; -1 when the steps ran out.
    int IsGrounded(float a_time, int& a_cachedLastStep) const;

    template <class A>
    void Fields(A& a)
    {
        GenericTagTrackData::Fields(a);
        a("FootSteps", FootSteps);
    }
};

// Operations on trajectories.
struct Goal
{
    // Expresses points from a_startIndex on in a frame of the given world rotation and scale: the
    // rotation and scale are undone (the frame's position is not subtracted) and the frame's yaw is
    // taken from each facing.
    static void SetRelativeTo(std::vector<TrajectoryPoint>& a_trajectory, const Engine::Quat& a_rotation,
                              const Engine::Vec3& a_scale, int a_startIndex);
    static void LerpGoal(std::vector<TrajectoryPoint>& _target, const std::vector<TrajectoryPoint>& _startGoal,
                         const std::vector<TrajectoryPoint>& _endGoal, float _lerpVal);
    // (x, z) turned by _rot degrees about up; y of the result is 0.
    static Engine::Vec3 RotateVector(const Engine::Vec3& _vec, float _rot);
};

struct KivUtility
{
    // Copies every field; the target's arrays are reused, so a repeated copy does not allocate.
    static void CopyPose(const PoseData& a_fromPose, PoseData& a_toPose);
    // a_time brought into [0, a_length]; a negative exact multiple of the length maps to a_length.
    // A length of zero or less (or not a number) has no range to wrap into and gives 0.
    static float WrapAnimationTime(float a_time, float a_length);
    static Engine::Vec3 RotateVector(const Engine::Vec3& a_v, const Engine::Quat& a_q);
    static std::uint32_t CountFlags(ETags a_tags) { return static_cast<std::uint32_t>(std::popcount(Bits(a_tags))); }
};
} // namespace Kiv
