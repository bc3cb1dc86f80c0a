/*
 * Turns a timeline into a graph of nodes and moves a playhead over it, telling clip and mixer
 * behaviours when to start, process and pause. Play builds the graph, Advance works out the spans
 * passed in a frame, and Evaluate takes each track through its clips, mixer and signals. m_graph
 * is set exactly while the state is not Stopped. Callbacks and listeners may stop, pause or replay
 * the director, so a step holds its own GraphPtr and asks Running after each callback before it
 * goes on.
 */
#include "engine/scene/director.h"

#include "engine/core/log.h"
#include "engine/scene/time_margin.h"
#include "engine/scene/timeline_graph.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
using TimelineDetail::Graph;
using TimelineDetail::Node;
using TimelineDetail::TrackGraph;

// A looping timeline far shorter than a frame passes its markers at most this many times a frame.
constexpr int k_maxLoopsPerStep = 100;

std::shared_ptr<Graph> Build(const std::shared_ptr<const Timeline>& a_timeline)
{
    auto graph = std::make_shared<Graph>();
    graph->Source = a_timeline;
    for (const auto& track : a_timeline->Tracks())
    {
        TrackGraph& built = graph->Tracks.emplace_back();
        built.Source = track.get();
        built.Signals = dynamic_cast<const SignalTrack*>(track.get());
        for (const TimelineClip& clip : track->Clips())
        {
            // A clip without an asset still gets a node, so that node i matches clip i of the
            // track, which EvaluateTrack relies on.
            auto node = std::make_shared<Node>();
            node->Duration = clip.Duration;
            if (clip.Asset)
                node->Behaviour = clip.Asset->CreateBehaviour();
            built.Clips.push_back(std::move(node));
        }
        // A Mixer node exists only with a behaviour, so EvaluateTrack calls it without a null
        // test.
        if (auto mixer = track->CreateMixer())
        {
            built.Mixer = std::make_shared<Node>();
            built.Mixer->Behaviour = std::move(mixer);
            built.Mixer->Inputs = built.Clips;
            built.Mixer->Duration = a_timeline->Duration();
        }
    }
    return graph;
}

// Every node of the graph, a track's clips before its mixer.
template <typename Visit>
void ForEachNode(const Graph& a_graph, Visit a_visit)
{
    for (const TrackGraph& track : a_graph.Tracks)
    {
        for (const auto& clip : track.Clips)
            a_visit(clip);
        if (track.Mixer)
            a_visit(track.Mixer);
    }
}

// Both ends count, so at time 2 a clip ending at 2 and one starting at 2 are both in.
bool InClip(const TimelineClip& a_clip, double a_time)
{
    return TimeReached(a_time, a_clip.Start) && TimeReached(a_clip.End(), a_time);
}

// The lower of the two ramps wins. With Duration 4, EaseIn 1 and EaseOut 2, local time 0.5 gives
// min(0.5, 1.75) = 0.5 and local time 3 gives min(1, 0.5) = 0.5. An ease of 0 is skipped, which
// also avoids dividing by it.
float ClipWeight(const TimelineClip& a_clip, double a_local)
{
    double weight = 1.0;
    if (a_clip.EaseIn > 0.0)
        weight = std::min(weight, a_local / a_clip.EaseIn);
    if (a_clip.EaseOut > 0.0)
        weight = std::min(weight, (a_clip.Duration - a_local) / a_clip.EaseOut);
    return static_cast<float>(std::clamp(weight, 0.0, 1.0));
}
} // namespace

Director::~Director() = default;

void Director::SetTimeline(std::shared_ptr<const Timeline> a_timeline)
{
    Stop();
    m_timeline = std::move(a_timeline);
    // The keys are raw pointers to the old timeline's tracks, which may go with it.
    m_bindings.clear();
}

void Director::Bind(const Track& a_track, TrackTarget a_target)
{
    for (auto& [track, target] : m_bindings)
    {
        if (track == &a_track)
        {
            target = std::move(a_target);
            return;
        }
    }
    m_bindings.emplace_back(&a_track, std::move(a_target));
}

TrackTarget Director::Binding(const Track& a_track) const
{
    for (const auto& [track, target] : m_bindings)
        if (track == &a_track)
            return target;
    return {};
}

Listeners<>& Director::Signal(std::string_view a_name)
{
    // A map leaves its elements in place when others are added, so the reference handed out stays
    // valid.
    auto found = m_signals.find(a_name);
    if (found == m_signals.end())
        found = m_signals.emplace(std::string{a_name}, Listeners<>{}).first;
    return found->second;
}

double Director::Duration() const { return m_timeline ? m_timeline->Duration() : 0.0; }

void Director::SetTime(double a_seconds)
{
    m_time = std::clamp(a_seconds, 0.0, Duration());
    // The next step evaluates the new time as it stands, and a marker lying right there stays
    // silent unless Play starts the graph after this.
    m_holdStep = true;
    m_passStart = false;
}

void Director::Play()
{
    if (m_state == DirectorState::Paused)
    {
        Resume();
        return;
    }
    if (m_state == DirectorState::Playing)
        return;
    if (!m_timeline)
    {
        Log::Warning("Object \"{}\": the director has no timeline to play", Name());
        return;
    }
    if (!IsActiveAndEnabled())
    {
        Log::Warning("Object \"{}\": a director plays only when enabled on an active object", Name());
        return;
    }
    const GraphPtr graph = Build(m_timeline);
    m_graph = graph;
    m_state = DirectorState::Playing;
    m_holdStep = true;
    m_passStart = true;
    GetWorld().Directors().Add(*this);
    // Any of these may stop the director again; the rest then belong to a graph that is gone.
    ForEachNode(*graph,
                [&](const std::shared_ptr<Node>& a_node)
                {
                    // Only a stop ends the round: a callback that pauses leaves m_graph as it is,
                    // and the other nodes are still created and started.
                    if (a_node->Behaviour && m_graph == graph)
                        a_node->Behaviour->OnPlayableCreate(Playable{a_node});
                });
    ForEachNode(*graph,
                [&](const std::shared_ptr<Node>& a_node)
                {
                    if (a_node->Behaviour && m_graph == graph)
                        a_node->Behaviour->OnGraphStart(Playable{a_node});
                });
    if (m_graph == graph)
        Played.Raise(*this);
}

void Director::Resume()
{
    if (m_state != DirectorState::Paused)
        return;
    // Pause cleared Playing on the nodes, so the next step calls OnBehaviourPlay again for the
    // mixer and the clips under the playhead.
    m_state = DirectorState::Playing;
    GetWorld().Directors().Add(*this);
    Played.Raise(*this);
}

void Director::Pause()
{
    if (m_state != DirectorState::Playing)
        return;
    m_state = DirectorState::Paused;
    // A callback may call Stop, which empties m_graph; the copy keeps the nodes alive through the
    // loop.
    const GraphPtr graph = m_graph;
    PauseEverything(*graph, 0.0);
    Paused.Raise(*this);
}

void Director::Stop()
{
    if (m_state == DirectorState::Stopped)
        return;
    // Graph, state and time are reset before any callback, so a step that is still in progress
    // sees Running fail and ends.
    const GraphPtr graph = std::move(m_graph);
    m_state = DirectorState::Stopped;
    m_time = 0.0;
    // After a Pause the nodes are no longer Playing, so they get no second OnBehaviourPause.
    PauseEverything(*graph, 0.0);
    ForEachNode(*graph,
                [](const std::shared_ptr<Node>& a_node)
                {
                    if (a_node->Behaviour)
                        a_node->Behaviour->OnGraphStop(Playable{a_node});
                });
    Stopped.Raise(*this);
}

void Director::OnEnable()
{
    if (PlayOnEnable)
        Play();
}

void Director::OnDisable() { Stop(); }

void Director::PauseEverything(Graph& a_graph, double a_step)
{
    ForEachNode(a_graph,
                [a_step](const std::shared_ptr<Node>& a_node)
                {
                    if (!a_node->Playing)
                        return;
                    a_node->Playing = false;
                    if (a_node->Behaviour)
                        a_node->Behaviour->OnBehaviourPause(Playable{a_node}, FrameInfo{a_step, a_node->Weight});
                });
}

void Director::Advance()
{
    if (m_state != DirectorState::Playing || !m_graph || IsDestroying())
        return;
    const GraphPtr graph = m_graph; // keeps the timeline too, whatever the callbacks do
    const Clock& clock = GetWorld().Time();
    const double step = m_holdStep ? 0.0
                                   : static_cast<double>(TimeMode == DirectorTime::Unscaled ? clock.UnscaledDeltaTime()
                                                                                            : clock.DeltaTime());
    const bool passStart = m_passStart;
    // Cleared before any callback, so that a SetTime made during this step holds for the next one.
    m_holdStep = false;
    m_passStart = false;

    const double duration = Duration();
    const double from = m_time;
    double to = from + step;
    std::vector<Span> passed;
    bool wrapped = false;
    bool ended = false;
    // A step of 0 does not wrap, so a playhead set to the very end is evaluated there first.
    if (Wrap == DirectorWrap::Loop && duration > 0.0 && step > 0.0 && TimeReached(to, duration))
    {
        // With duration 2, from 1.5 and step 3, to is 4.5 and loops is 2: the spans are 1.5 to 2,
        // 0 to 2 and 0 to 0.5, and the playhead lands at 0.5. The margin can count a loop just
        // before the end; the clamp below then brings the small negative rest to 0. When the cap
        // cuts the loops, the rest is clamped to the end of the timeline.
        const int loops =
            std::clamp(static_cast<int>(std::floor((to + k_timeMargin) / duration)), 1, k_maxLoopsPerStep);
        passed.push_back({from, duration, passStart});
        for (int i = 1; i < loops; ++i)
            passed.push_back({0.0, duration, true});
        to = std::clamp(to - loops * duration, 0.0, duration);
        passed.push_back({0.0, to, true});
        wrapped = true;
    }
    else
    {
        // Under Hold the later steps go from the end to the end with Low left out, so markers
        // there do not fire again.
        if (TimeReached(to, duration))
        {
            to = duration;
            ended = Wrap == DirectorWrap::None;
        }
        passed.push_back({from, to, passStart});
    }
    // Stored before the callbacks: they read the new time from Time(), and a SetTime of theirs is
    // not overwritten.
    m_time = to;

    if (wrapped)
    {
        // The playhead left every clip at the end; those it is in again play anew.
        for (TrackGraph& track : graph->Tracks)
        {
            for (const auto& clip : track.Clips)
            {
                if (!clip->Playing)
                    continue;
                // Clearing Playing makes EvaluateTrack play the clip again if the new time is
                // inside it. The mixer is left out and plays on through the wrap.
                clip->Playing = false;
                if (clip->Behaviour)
                    clip->Behaviour->OnBehaviourPause(Playable{clip}, FrameInfo{step, clip->Weight});
                if (!Running(graph))
                    return;
            }
        }
    }
    // A callback that pauses on the last step makes Evaluate return false, so the director stays
    // paused instead of stopping.
    if (Evaluate(graph, step, passed) && ended)
        Stop();
}

bool Director::Evaluate(const GraphPtr& a_graph, double a_step, const std::vector<Span>& a_passed)
{
    // One time for every track, even when a callback moves the playhead for the next step.
    const double time = m_time;
    for (TrackGraph& track : a_graph->Tracks)
    {
        if (!EvaluateTrack(a_graph, track, time, a_step))
            return false;
        if (track.Signals && !RaiseSignals(a_graph, *track.Signals, a_passed))
            return false;
    }
    return true;
}

bool Director::EvaluateTrack(const GraphPtr& a_graph, TrackGraph& a_track, double a_time, double a_step)
{
    // Read once, so a Bind made by a callback of this track takes effect at the next step.
    const TrackTarget target = Binding(*a_track.Source);
    const auto& clips = a_track.Source->Clips();
    std::vector<char> inside(a_track.Clips.size());
    for (size_t i = 0; i < a_track.Clips.size(); ++i)
    {
        Node& node = *a_track.Clips[i];
        inside[i] = InClip(clips[i], a_time);
        node.Time = std::clamp(a_time - clips[i].Start, 0.0, clips[i].Duration);
        node.Weight = inside[i] ? ClipWeight(clips[i], node.Time) : 0.0f;
    }

    // Pauses first, so that where one clip hands over to the next the old one ends first.
    for (size_t i = 0; i < a_track.Clips.size(); ++i)
    {
        const auto& node = a_track.Clips[i];
        if (inside[i] || !node->Playing)
            continue;
        node->Playing = false;
        if (node->Behaviour)
            node->Behaviour->OnBehaviourPause(Playable{node}, FrameInfo{a_step, node->Weight});
        if (!Running(a_graph))
            return false;
    }
    const auto& mixer = a_track.Mixer;
    if (mixer)
    {
        mixer->Time = a_time;
        if (!mixer->Playing)
        {
            mixer->Playing = true;
            mixer->Weight = 1.0f;
            mixer->Behaviour->OnBehaviourPlay(Playable{mixer}, FrameInfo{a_step, 1.0f});
            if (!Running(a_graph))
                return false;
        }
    }
    for (size_t i = 0; i < a_track.Clips.size(); ++i)
    {
        const auto& node = a_track.Clips[i];
        if (!inside[i] || node->Playing)
            continue;
        node->Playing = true;
        if (node->Behaviour)
            node->Behaviour->OnBehaviourPlay(Playable{node}, FrameInfo{a_step, node->Weight});
        if (!Running(a_graph))
            return false;
    }
    for (size_t i = 0; i < a_track.Clips.size(); ++i)
    {
        const auto& node = a_track.Clips[i];
        if (!inside[i] || !node->Behaviour)
            continue;
        node->Behaviour->ProcessFrame(Playable{node}, FrameInfo{a_step, node->Weight}, target);
        if (!Running(a_graph))
            return false;
    }
    if (mixer)
    {
        // Last, so the mixer works on clips that have already processed this frame.
        mixer->Behaviour->ProcessFrame(Playable{mixer}, FrameInfo{a_step, 1.0f}, target);
        if (!Running(a_graph))
            return false;
    }
    return true;
}

bool Director::RaiseSignals(const GraphPtr& a_graph, const SignalTrack& a_track, const std::vector<Span>& a_passed)
{
    for (const Span& span : a_passed)
    {
        for (const SignalTrack::Marker& marker : a_track.Markers())
        {
            // A marker on the border of two spans fires once: of the steps 0 to 1 and 1 to 2, the
            // first takes a marker at 1, as High counts and Low does not. LowIncluded is for a
            // start by Play and a wrap to 0, where no earlier span ended on Low.
            const bool afterLow =
                span.LowIncluded ? TimeReached(marker.Time, span.Low) : !TimeReached(span.Low, marker.Time);
            if (!afterLow || !TimeReached(span.High, marker.Time))
                continue;
            const auto found = m_signals.find(marker.Name);
            if (found == m_signals.end())
                continue;
            found->second.Raise();
            if (!Running(a_graph))
                return false;
        }
    }
    return true;
}
} // namespace Engine
