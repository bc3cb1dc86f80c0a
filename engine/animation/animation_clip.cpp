#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
bool AnimationClip::SetTracks(std::vector<std::string> a_trackJoints, int a_frameCount, std::vector<Vec3> a_positions,
                              std::vector<Quat> a_rotations)
{
    const size_t size = static_cast<size_t>(std::max(a_frameCount, 0)) * a_trackJoints.size();
    if (a_frameCount == 1 || a_frameCount < 0 || a_positions.size() != size || a_rotations.size() != size)
        return false;
    m_trackJoints = std::move(a_trackJoints);
    m_frameCount = a_frameCount;
    m_positions = std::move(a_positions);
    m_rotations = std::move(a_rotations);
    if (!m_root.empty() && static_cast<int>(m_root.size()) != m_frameCount)
        m_root.clear();
    return true;
}

bool AnimationClip::SetRootTrack(std::vector<RootFrame> a_frames)
{
    if (!a_frames.empty() && static_cast<int>(a_frames.size()) != m_frameCount)
        return false;
    m_root = std::move(a_frames);
    return true;
}

int AnimationClip::FindTrack(std::string_view a_joint) const
{
    const auto at = std::find(m_trackJoints.begin(), m_trackJoints.end(), a_joint);
    return at == m_trackJoints.end() ? -1 : static_cast<int>(at - m_trackJoints.begin());
}

RootMotionDelta Then(const RootMotionDelta& a_first, const RootMotionDelta& a_second)
{
    return RootMotionDelta{a_first.Position + a_first.Rotation * a_second.Position,
                           glm::normalize(a_first.Rotation * a_second.Rotation)};
}

RootMotionDelta Inverse(const RootMotionDelta& a_delta)
{
    const Quat rotation = glm::conjugate(a_delta.Rotation);
    return RootMotionDelta{rotation * -a_delta.Position, rotation};
}

float AnimationClip::WrapTime(double a_time) const
{
    if (!(Length > 0.0f) || !std::isfinite(a_time))
        return 0.0f;
    if (!Looping)
        return static_cast<float>(std::clamp(a_time, 0.0, static_cast<double>(Length)));
    const double length = Length;
    const double wrapped = a_time - std::floor(a_time / length) * length;
    return std::clamp(static_cast<float>(wrapped), 0.0f, std::nextafter(Length, 0.0f));
}

RootFrame AnimationClip::InterpolatedRoot(float a_time) const
{
    const float frame = Clamp(a_time, 0.0f, Length) / FrameInterval();
    const int index = std::min(static_cast<int>(frame), m_frameCount - 2);
    const float t = frame - static_cast<float>(index);
    const RootFrame& a = m_root[static_cast<size_t>(index)];
    const RootFrame& b = m_root[static_cast<size_t>(index) + 1];
    const float sign = glm::dot(a.Rotation, b.Rotation) < 0.0f ? -1.0f : 1.0f;
    return RootFrame{a.Position + (b.Position - a.Position) * t,
                     glm::normalize(a.Rotation * (1.0f - t) + b.Rotation * (t * sign))};
}

RootFrame AnimationClip::ExtractedRoot(float a_time) const
{
    if (m_root.empty())
        return RootFrame{};
    const RootFrame& start = m_root.front();
    const RootFrame now = InterpolatedRoot(a_time);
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
    RootMotionDelta delta = Between(from, end);
    // Whole loops in between; a cap keeps a huge step from stalling a frame.
    const double wholeLoops = std::min(lastLoop - firstLoop - 1.0, 1000.0);
    for (double i = 0.0; i < wholeLoops; i += 1.0)
        delta = Then(delta, loop);
    return Then(delta, Between(start, to));
}

void AnimationClip::SortEvents()
{
    std::stable_sort(Events.begin(), Events.end(),
                     [](const AnimationEvent& a_a, const AnimationEvent& a_b) { return a_a.Time < a_b.Time; });
}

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
    return curve ? curve->Curve.Evaluate(a_time) : 0.0f;
}
} // namespace Engine
