#pragma once

// A clip: joint tracks sampled at a fixed rate, the motion of the character's root, named curves
// and events that call functions by name. Clips are shared assets (std::shared_ptr<const ...>).

#include "engine/animation/float_curve.h"
#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
// Calls the function named FunctionName on the components of the animated object when playback
// passes Time. A receiver takes no argument or the one that matches its parameter type.
struct AnimationEvent
{
    float Time = 0.0f; // seconds from the clip's start
    std::string FunctionName;
    std::string StringParameter;
    float FloatParameter = 0.0f;
    int IntParameter = 0;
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

class AnimationClip
{
public:
    std::string Name;
    float Length = 0.0f;     // seconds
    float FrameRate = 30.0f; // frames a second of the stored tracks, as authored
    bool Looping = false;
    RootMotionFlags RootMotion;
    std::vector<AnimationEvent> Events; // any order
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
    // Index of the track that animates a_joint; -1 when none does.
    int FindTrack(std::string_view a_joint) const;
    bool HasRootTrack() const { return !m_root.empty(); }

    const Vec3* FramePositions(int a_frame) const { return &m_positions[Offset(a_frame)]; }
    const Quat* FrameRotations(int a_frame) const { return &m_rotations[Offset(a_frame)]; }
    const std::vector<RootFrame>& RootTrack() const { return m_root; }

    // a_time brought into the clip: wrapped for a looping clip, clamped for any other.
    float WrapTime(float a_time) const;

    const ClipCurve* FindCurve(std::string_view a_name) const;
    // The named curve at a_time (seconds); 0 when the clip has no such curve.
    float CurveValue(std::string_view a_name, float a_time) const;

private:
    size_t Offset(int a_frame) const { return static_cast<size_t>(a_frame) * m_trackJoints.size(); }

    std::vector<std::string> m_trackJoints;
    int m_frameCount = 0;
    std::vector<Vec3> m_positions;
    std::vector<Quat> m_rotations;
    std::vector<RootFrame> m_root;
};
} // namespace Engine
