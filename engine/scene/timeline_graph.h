#pragma once

// The behaviours a director made from a timeline, and their state while it plays.

#include "engine/scene/timeline.h"

#include <memory>
#include <vector>

namespace Engine::TimelineDetail
{
struct Node
{
    std::unique_ptr<TimelineBehaviour> Behaviour; // may be null
    std::vector<std::shared_ptr<Node>> Inputs;    // a mixer's clips
    double Time = 0.0;                            // seconds
    double Duration = 0.0;                        // seconds
    float Weight = 0.0f;
    bool Playing = false; // OnBehaviourPlay was called and OnBehaviourPause not since
};

struct TrackGraph
{
    const Track* Source = nullptr;
    const SignalTrack* Signals = nullptr;     // the source, when it is a signal track
    std::shared_ptr<Node> Mixer;              // null when the track has none
    std::vector<std::shared_ptr<Node>> Clips; // in the track's clip order
};

struct Graph
{
    std::shared_ptr<const Timeline> Source; // kept while the graph lives: its tracks are read
    std::vector<TrackGraph> Tracks;         // in the timeline's order
};
} // namespace Engine::TimelineDetail
