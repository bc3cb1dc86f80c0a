/*
 * Stores a clip's sampled joint tracks and works out how far its root moves between two playback
 * times. SetTracks fixes the frame count, which SetRootTrack then checks against, so tracks go in
 * first. For root motion, each time passes through WrapTime, Locate and InterpolatedRoot, and
 * RootMotion's flags choose which parts are kept. RootMotionBetween turns pairs of such places
 * into deltas and chains them across loop ends.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
bool AnimationClip::SetTracks(std::vector<std::string> a_trackJoints, int a_frameCount, std::vector<Vec3> a_positions,
                              std::vector<Quat> a_rotations)
{
    // A negative count is raised to 0 first, as the cast would turn it into a huge size.
    const size_t size = static_cast<size_t>(std::max(a_frameCount, 0)) * a_trackJoints.size();
    // A single frame is refused because Locate needs a frame and its successor. Zero frames with
    // empty arrays pass and clear the tracks.
    if (a_frameCount == 1 || a_frameCount < 0 || a_positions.size() != size || a_rotations.size() != size)
        return false;
    const int tracks = static_cast<int>(a_trackJoints.size());
    m_trackJoints = std::move(a_trackJoints);
    m_frameCount = a_frameCount;
    // Rounds up to a multiple of four: 5 tracks give a stride of 8, 4 tracks stay at 4.
    m_stride = (tracks + 3) / 4 * 4;
    m_frames.assign(static_cast<size_t>(m_frameCount) * k_trackChannels * static_cast<size_t>(m_stride), 0.0f);
    for (int frame = 0; frame < m_frameCount; ++frame)
    {
        float* rows = m_frames.data() + static_cast<size_t>(frame) * k_trackChannels * static_cast<size_t>(m_stride);
        // Runs over the padding columns too. For those, source may lie past the input's end, so it
        // is used only when track < tracks.
        for (int track = 0; track < m_stride; ++track)
        {
            const size_t source = static_cast<size_t>(frame) * static_cast<size_t>(tracks) + static_cast<size_t>(track);
            const Vec3 position = track < tracks ? a_positions[source] : Vec3{0.0f};
            const Quat rotation = track < tracks ? NormalizeSafe(a_rotations[source]) : QuatIdentity();
            const float values[k_trackChannels] = {position.x, position.y, position.z, rotation.x,
                                                   rotation.y, rotation.z, rotation.w};
            for (int channel = 0; channel < k_trackChannels; ++channel)
                rows[channel * m_stride + track] = values[channel];
        }
    }
    // InterpolatedRoot indexes the root track with places computed from m_frameCount, so a path of
    // another length has to go. One of equal length is kept.
    if (!m_root.empty() && static_cast<int>(m_root.size()) != m_frameCount)
        m_root.clear();
    return true;
}

Vec3 AnimationClip::TrackPosition(int a_frame, int a_track) const
{
    return Vec3{Channel(a_frame, 0, a_track), Channel(a_frame, 1, a_track), Channel(a_frame, 2, a_track)};
}

Quat AnimationClip::TrackRotation(int a_frame, int a_track) const
{
    // Quat's constructor takes w first, while the stored rows have it last, in channel 6.
    return Quat{Channel(a_frame, 6, a_track), Channel(a_frame, 3, a_track), Channel(a_frame, 4, a_track),
                Channel(a_frame, 5, a_track)};
}

bool AnimationClip::SetRootTrack(std::vector<RootFrame> a_frames)
{
    // An empty list is accepted at any time and removes the root motion.
    if (!a_frames.empty() && static_cast<int>(a_frames.size()) != m_frameCount)
        return false;
    m_root = std::move(a_frames);
    return true;
}

RootMotionDelta Then(const RootMotionDelta& a_first, const RootMotionDelta& a_second)
{
    // The second movement is given in the frame where the first ends, so it is turned by the
    // first's rotation. One metre along z with a quarter turn about up, followed by another metre
    // along z, ends at (1, 0, 1).
    return RootMotionDelta{a_first.Position + a_first.Rotation * a_second.Position,
                           glm::normalize(a_first.Rotation * a_second.Rotation)};
}

RootMotionDelta Inverse(const RootMotionDelta& a_delta)
{
    // The conjugate is the inverse only for a unit rotation.
    const Quat rotation = glm::conjugate(a_delta.Rotation);
    return RootMotionDelta{rotation * -a_delta.Position, rotation};
}

float AnimationClip::WrapTime(double a_time) const
{
    // Written as a negation so that a NaN length is caught as well.
    if (!(Length > 0.0f) || !std::isfinite(a_time))
        return 0.0f;
    if (!Looping)
        return static_cast<float>(std::clamp(a_time, 0.0, static_cast<double>(Length)));
    const double length = Length;
    // The floor makes negative times wrap forward: with a length of 2, -0.5 becomes 1.5, 4.5
    // becomes 0.5 and 2 becomes 0. Working in double keeps late playback times precise.
    const float wrapped = static_cast<float>(a_time - std::floor(a_time / length) * length);
    // A time just short of a loop's end can round onto the end: it stays in the loop it is in,
    // as the loop counts of root motion and events have it.
    return std::clamp(wrapped, 0.0f, std::nextafter(Length, 0.0f));
}

RootFrame AnimationClip::InterpolatedRoot(FramePlace a_place) const
{
    const size_t index = static_cast<size_t>(a_place.Index);
    const float t = a_place.Blend;
    const RootFrame& a = m_root[index];
    // Locate never returns an index above the frame count minus 2, so the next frame exists; at
    // the clip's end the blend is 1 instead.
    const RootFrame& b = m_root[index + 1];
    // A rotation and its negative are the same turn; flipping the sign blends along the shorter
    // way.
    const float sign = glm::dot(a.Rotation, b.Rotation) < 0.0f ? -1.0f : 1.0f;
    return RootFrame{a.Position + (b.Position - a.Position) * t,
                     glm::normalize(a.Rotation * (1.0f - t) + b.Rotation * (t * sign))};
}

RootFrame AnimationClip::ExtractedRoot(float a_time) const
{
    if (m_root.empty())
        return RootFrame{};
    // Clamps rather than wraps, so Length gives the last frame even in a looping clip.
    // RootMotionBetween relies on this for the end of a loop.
    return ExtractedRoot(Locate(Clamp(a_time, 0.0f, Length)));
}

RootFrame AnimationClip::ExtractedRoot(FramePlace a_place) const
{
    if (m_root.empty())
        return RootFrame{};
    const RootFrame& start = m_root.front();
    const RootFrame now = InterpolatedRoot(a_place);
    // Parts that are not extracted keep their starting value, so they cancel out when two places
    // are compared.
    RootFrame extracted = start;
    if (RootMotion.Planar)
    {
        extracted.Position.x = now.Position.x;
        extracted.Position.z = now.Position.z;
    }
    if (RootMotion.Vertical)
        extracted.Position.y = now.Position.y;
    if (RootMotion.Yaw)
        extracted.Rotation = now.Rotation;
    return extracted;
}

namespace
{
// The difference in position is turned back by a_from's rotation, which makes it relative to where
// the root faced at the start.
RootMotionDelta Between(const RootFrame& a_from, const RootFrame& a_to)
{
    const Quat back = glm::conjugate(a_from.Rotation);
    return RootMotionDelta{back * (a_to.Position - a_from.Position), glm::normalize(back * a_to.Rotation)};
}
} // namespace

RootMotionDelta AnimationClip::RootMotionBetween(double a_from, double a_to) const
{
    if (m_root.empty() || !(Length > 0.0f) || !std::isfinite(a_from) || !std::isfinite(a_to) || a_from == a_to)
        return RootMotionDelta{};
    // Swapping the times makes the inner call a forward one, so this recurses only once.
    if (a_to < a_from)
        return Inverse(RootMotionBetween(a_to, a_from));
    if (!Looping)
        return Between(ExtractedRoot(WrapTime(a_from)), ExtractedRoot(WrapTime(a_to)));

    const double length = Length;
    const double firstLoop = std::floor(a_from / length);
    const double lastLoop = std::floor(a_to / length);
    const RootFrame from = ExtractedRoot(WrapTime(a_from));
    const RootFrame to = ExtractedRoot(WrapTime(a_to));
    if (firstLoop == lastLoop)
        return Between(from, to);
    const RootFrame start = ExtractedRoot(0.0f);
    const RootFrame end = ExtractedRoot(Length);
    const RootMotionDelta loop = Between(start, end);
    // With a length of 2, going from 1.5 to 6.5 spans loops 0 to 3: 0.5 s to the end, two whole
    // loops, then 0.5 s from the start. A step that stops exactly on a loop's end has to at time
    // 0, and the last part adds nothing.
    RootMotionDelta delta = Between(from, end);
    // Whole loops in between; a cap keeps a huge step from stalling a frame.
    const double wholeLoops = std::min(lastLoop - firstLoop - 1.0, 1000.0);
    for (double i = 0.0; i < wholeLoops; i += 1.0)
        delta = Then(delta, loop);
    return Then(delta, Between(start, to));
}

void AnimationClip::SortEvents()
{
    // The sort is stable, so events at the same time keep the order they were added in.
    // ForEachEvent walks the list by index and fires in this order.
    std::stable_sort(Events.begin(), Events.end(),
                     [](const AnimationEvent& a_a, const AnimationEvent& a_b) { return a_a.Time < a_b.Time; });
}

// The first of several curves with the same name wins. The pointer leads into Curves and may
// dangle once that list changes.
const ClipCurve* AnimationClip::FindCurve(std::string_view a_name) const
{
    for (const ClipCurve& curve : Curves)
        if (curve.Name == a_name)
            return &curve;
    return nullptr;
}

float AnimationClip::CurveValue(std::string_view a_name, float a_time) const
{
    const ClipCurve* curve = FindCurve(a_name);
    // A missing curve and a curve that is 0 here look alike; FindCurve tells them apart.
    return curve ? curve->Curve.Evaluate(a_time) : 0.0f;
}
} // namespace Engine
