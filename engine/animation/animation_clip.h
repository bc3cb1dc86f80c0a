#pragma once

// A clip: joint tracks sampled at a fixed rate, the motion of the character's root, named curves
// and events that call functions by name. Clips are shared assets (std::shared_ptr<const ...>).

#include "engine/animation/float_curve.h"
#include "engine/core/math.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
// Calls the function named FunctionName on the components of the animated object when playback
// passes Time. A receiver takes the event itself as its argument, or nothing.
struct AnimationEvent
{
    float Time = 0.0f; // seconds from the clip's start
    std::string FunctionName;
    std::string StringParameter;
    float FloatParameter = 0.0f;
    int IntParameter = 0;
    // An asset handed to the receiver as it is (a sound, say); the receiver checks its type.
    std::any ObjectParameter;
};

struct ClipCurve
{
    std::string Name;
    FloatCurve Curve; // over the clip's time, seconds
};

// Which parts of the root's movement leave the pose as motion of the character. What is not
// taken stays in the pose: a clip that keeps its height moves the hips up and down in place.
struct RootMotionFlags
{
    bool Planar = true;    // horizontal translation
    bool Vertical = false; // height
    bool Yaw = true;       // turning about up
};

// The root's place at one moment: where the character stands and where it faces.
struct RootFrame
{
    Vec3 Position{0.0f};            // metres, in the clip's space
    Quat Rotation = QuatIdentity(); // about up only
};

// Movement of the root from one time to another, in the root's frame at the first time.
struct RootMotionDelta
{
    Vec3 Position{0.0f}; // metres
    Quat Rotation = QuatIdentity();
};

// a_first followed by a_second.
RootMotionDelta Then(const RootMotionDelta& a_first, const RootMotionDelta& a_second);
RootMotionDelta Inverse(const RootMotionDelta& a_delta);

class AnimationClip
{
public:
    std::string Name;
    float Length = 0.0f;     // seconds
    float FrameRate = 30.0f; // frames a second of the stored tracks, as authored
    bool Looping = false;
    RootMotionFlags RootMotion;
    std::vector<AnimationEvent> Events; // in time order (SortEvents), which is the order they fire in
    std::vector<ClipCurve> Curves;

    // Joint tracks, sampled uniformly from time 0 to Length: a_frameCount frames (2 or more, or
    // none), frame-major, so that frame f of track j is element f * TrackCount() + j. A track
    // animates the joint of the same name. Positions in metres, local to the joint's parent.
    // Returns false and keeps the old tracks when the sizes disagree.
    bool SetTracks(std::vector<std::string> a_trackJoints, int a_frameCount, std::vector<Vec3> a_positions,
                   std::vector<Quat> a_rotations);
    // The root's path, one frame per track frame, in the space of the top joints' tracks.
    // Without one the clip has no root motion and plays where it was captured.
    bool SetRootTrack(std::vector<RootFrame> a_frames);

    int TrackCount() const { return static_cast<int>(m_trackJoints.size()); }
    int FrameCount() const { return m_frameCount; }
    const std::vector<std::string>& TrackJoints() const { return m_trackJoints; }
    bool HasRootTrack() const { return !m_root.empty(); }

    Vec3 TrackPosition(int a_frame, int a_track) const;
    Quat TrackRotation(int a_frame, int a_track) const;

    // Stored frames, for the sampler: each frame is k_trackChannels rows of TrackStride() floats,
    // one row per channel (position x, y, z, rotation x, y, z, w), one column per track, so that
    // neighbouring tracks are sampled together. Columns past TrackCount() hold the identity.
    static constexpr int k_trackChannels = 7;
    int TrackStride() const { return m_stride; }
    const float* FrameChannels(int a_frame) const
    {
        return m_frames.data() + static_cast<size_t>(a_frame) * k_trackChannels * static_cast<size_t>(m_stride);
    }
    const std::vector<RootFrame>& RootTrack() const { return m_root; }

    // a_time brought into the clip: wrapped for a looping clip, clamped for any other.
    float WrapTime(double a_time) const;
    // Seconds between two stored frames; 0 without tracks.
    float FrameInterval() const { return m_frameCount > 1 ? Length / static_cast<float>(m_frameCount - 1) : 0.0f; }

    // Where a clip time (already wrapped or clamped) falls among the stored frames: between frame
    // Index and the next, Blend of the way along. Needs two frames or more.
    struct FramePlace
    {
        int Index = 0;
        float Blend = 0.0f;
    };
    FramePlace Locate(float a_time) const
    {
        const float frame = Length > 0.0f ? a_time * static_cast<float>(m_frameCount - 1) / Length : 0.0f;
        const int index = std::clamp(static_cast<int>(frame), 0, m_frameCount - 2);
        return FramePlace{index, std::clamp(frame - static_cast<float>(index), 0.0f, 1.0f)};
    }

    // The part of the root's place that RootMotion takes out of the pose, at a clip time (wrapped
    // or clamped); what RootMotion leaves in the pose stays at its value of time 0. Identity
    // without a root track.
    RootFrame ExtractedRoot(float a_time) const;
    RootFrame ExtractedRoot(FramePlace a_place) const;
    // The root's movement from a_from to a_to, times in seconds of playback that are not wrapped:
    // a looping clip adds a whole loop's movement for every end it passes, a clip that does not
    // loop stops at its ends. Backward playback gives the reverse movement.
    RootMotionDelta RootMotionBetween(double a_from, double a_to) const;

    // Calls a_fire(event) for each event that playback from a_from to a_to passes, times as for
    // RootMotionBetween. Forward, an event fires when a_from <= its time < a_to, once for each
    // loop; events at Length fire on reaching the end instead (a_from < time <= a_to), in a
    // looping clip just before the next loop's events at 0. Backward the other way round. Equal
    // times fire nothing, which is how setting a time twice skips no event and repeats none.
    template <typename F>
    void ForEachEvent(double a_from, double a_to, F&& a_fire) const;

    void SortEvents();

    const ClipCurve* FindCurve(std::string_view a_name) const;
    // The named curve at a_time (seconds); 0 when the clip has no such curve.
    float CurveValue(std::string_view a_name, float a_time) const;

private:
    RootFrame InterpolatedRoot(FramePlace a_place) const;
    float Channel(int a_frame, int a_channel, int a_track) const
    {
        return FrameChannels(a_frame)[a_channel * m_stride + a_track];
    }

    std::vector<std::string> m_trackJoints;
    int m_frameCount = 0;
    int m_stride = 0;
    std::vector<float> m_frames;
    std::vector<RootFrame> m_root;
};

template <typename F>
void AnimationClip::ForEachEvent(double a_from, double a_to, F&& a_fire) const
{
    if (Events.empty() || a_from == a_to || !std::isfinite(a_from) || !std::isfinite(a_to))
        return;
    const bool forward = a_to > a_from;
    const double length = std::max(static_cast<double>(Length), 0.0);
    // An event at the end fires on reaching the end, as one at the start does on leaving it.
    const auto passes = [&](double a_time, bool a_atEnd, double a_start, double a_stop)
    {
        if (forward)
            return a_atEnd ? a_start < a_time && a_time <= a_stop : a_start <= a_time && a_time < a_stop;
        return a_atEnd ? a_stop <= a_time && a_time < a_start : a_stop < a_time && a_time <= a_start;
    };
    if (!Looping || length <= 0.0)
    {
        const double from = std::clamp(a_from, 0.0, length);
        const double to = std::clamp(a_to, 0.0, length);
        const size_t count = Events.size();
        for (size_t i = 0; i < count; ++i)
        {
            const AnimationEvent& event = Events[forward ? i : count - 1 - i];
            if (passes(event.Time, event.Time >= Length, from, to))
                a_fire(event);
        }
        return;
    }
    // A cap on whole loops passed in one step, so that a huge step cannot stall a frame.
    constexpr double k_maxLoops = 1000.0;
    const double low = forward ? a_from : a_to;
    const double high = forward ? a_to : a_from;
    // One loop early: an event at the very end of a loop lies at the start of the next.
    const double first = std::floor(low / length) - 1.0;
    const double last = std::min(std::floor(high / length), first + k_maxLoops);
    const size_t count = Events.size();
    for (double loop = forward ? first : last; forward ? loop <= last : loop >= first; loop += forward ? 1.0 : -1.0)
        for (size_t i = 0; i < count; ++i)
        {
            const AnimationEvent& event = Events[forward ? i : count - 1 - i];
            if (passes(loop * length + event.Time, event.Time >= Length, a_from, a_to))
                a_fire(event);
        }
}
} // namespace Engine
