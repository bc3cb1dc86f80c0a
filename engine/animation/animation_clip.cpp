#include "engine/animation/animation_clip.h"

#include <algorithm>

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

float AnimationClip::WrapTime(float a_time) const
{
    if (Length <= 0.0f)
        return 0.0f;
    return Looping ? Repeat(a_time, Length) : Clamp(a_time, 0.0f, Length);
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
