/*
 * Implements the data side of timelines: resolving a track's target, reading the state of graph
 * nodes, and laying out clips and markers. A Playable locks its weak node on each call and falls
 * back to zero, null or an empty handle when the node is gone. Lengths are worked out from clips
 * and markers when asked, so later edits to a clip count.
 */
#include "engine/scene/timeline.h"

#include "engine/scene/timeline_graph.h"

#include <algorithm>

namespace Engine
{
// Also reads as none while the component is being destroyed, so a behaviour does not act on it in
// that time.
Component* TrackTarget::LiveComponent() const
{
    Component* component = m_component.Get();
    return component && !component->IsDestroying() ? component : nullptr;
}

Object* TrackTarget::GetObject() const
{
    if (m_component)
    {
        Component* component = LiveComponent();
        return component ? &component->GetObject() : nullptr;
    }
    Object* object = m_object.Get();
    return object && !object->IsDestroying() ? object : nullptr;
}

double Playable::Time() const
{
    const auto node = m_node.lock();
    return node ? node->Time : 0.0;
}

double Playable::Duration() const
{
    const auto node = m_node.lock();
    return node ? node->Duration : 0.0;
}

int Playable::InputCount() const
{
    const auto node = m_node.lock();
    return node ? static_cast<int>(node->Inputs.size()) : 0;
}

Playable Playable::Input(int a_index) const
{
    const auto node = m_node.lock();
    if (!node || a_index < 0 || a_index >= static_cast<int>(node->Inputs.size()))
        return {};
    // The new handle is weak too and does not keep the clip's node alive.
    return Playable{node->Inputs[static_cast<size_t>(a_index)]};
}

float Playable::InputWeight(int a_index) const
{
    const auto node = m_node.lock();
    if (!node || a_index < 0 || a_index >= static_cast<int>(node->Inputs.size()))
        return 0.0f;
    return node->Inputs[static_cast<size_t>(a_index)]->Weight;
}

TimelineBehaviour* Playable::RawBehaviour() const
{
    // The node owns the behaviour and this lock ends with the call, so the pointer is good only
    // while something else holds the node.
    const auto node = m_node.lock();
    return node ? node->Behaviour.get() : nullptr;
}

TimelineClip& Track::AddClip(double a_start, double a_duration, std::shared_ptr<const ClipAsset> a_asset)
{
    TimelineClip& clip = m_clips.emplace_back();
    clip.Start = std::max(a_start, 0.0);
    clip.Duration = std::max(a_duration, 0.0);
    clip.Asset = std::move(a_asset);
    return clip;
}

double Track::End() const
{
    // Clips may overlap or be added out of order, so all are compared: spans 0 to 5 and 1 to 2
    // give 5.
    double end = 0.0;
    for (const TimelineClip& clip : m_clips)
        end = std::max(end, clip.End());
    return end;
}

namespace
{
// Turns the weights of a track's clips into the active state of its bound object; one input above
// 0 is enough.
class ActivationMixer : public TimelineBehaviour
{
public:
    void ProcessFrame(const Playable& a_playable, const FrameInfo&, const TrackTarget& a_target) override
    {
        Object* object = a_target.GetObject();
        if (!object)
            return;
        bool inClip = false;
        for (int i = 0; i < a_playable.InputCount(); ++i)
            inClip = inClip || a_playable.InputWeight(i) > 0.0f;
        // Compares with the object's own flag, so SetActive is called only when the state has to
        // change.
        if (object->ActiveSelf() != inClip)
            object->SetActive(inClip);
    }
};
} // namespace

std::unique_ptr<TimelineBehaviour> ActivationTrack::CreateMixer() const { return std::make_unique<ActivationMixer>(); }

void SignalTrack::AddMarker(double a_time, std::string a_name)
{
    const double time = std::max(a_time, 0.0);
    // upper_bound finds the place after equal times: with markers at 1, 2 and 2, a new one at 2
    // goes last.
    const auto place = std::upper_bound(m_markers.begin(), m_markers.end(), time,
                                        [](double a_at, const Marker& a_marker) { return a_at < a_marker.Time; });
    m_markers.insert(place, Marker{time, std::move(a_name)});
}

// The markers are sorted, so the last one is the latest.
double SignalTrack::End() const { return std::max(Track::End(), m_markers.empty() ? 0.0 : m_markers.back().Time); }

double Timeline::Duration() const
{
    double duration = 0.0;
    for (const auto& track : m_tracks)
        duration = std::max(duration, track->End());
    return duration;
}
} // namespace Engine
