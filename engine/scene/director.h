#pragma once

// The director: a component that plays a timeline on its scene object. It builds the timeline's
// behaviours when it starts playing, moves the playhead in the frame's timeline pass (after the
// tweens), and drops the behaviours when it stops. Disabling or deactivating it stops it; once its
// destruction is asked for it no longer steps.
//
//     director.SetTimeline(cutscene);
//     director.Bind(*characterTrack, character);
//     director.Signal("End").Add(mission.Watch(), [&mission] { mission.EndCutscene(); });
//
// The first frame step after a play (or a change of time) evaluates the playhead where it stands;
// later steps move it by the frame's game time, or its unscaled time.

#include "engine/core/listeners.h"
#include "engine/scene/component.h"
#include "engine/scene/timeline.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{
namespace TimelineDetail
{
struct Graph;
struct TrackGraph;
} // namespace TimelineDetail

enum class DirectorWrap
{
    Hold, // the playhead stops at the end and the director goes on playing there
    Loop, // the playhead goes back to the start
    None, // the director stops at the end
};

enum class DirectorTime
{
    Game,     // scaled; stands still at time scale 0
    Unscaled, // runs on at time scale 0
};

enum class DirectorState
{
    Stopped,
    Playing,
    Paused,
};

class Director : public Component
{
public:
    Director() = default;
    ~Director() override;

    // Changing the timeline stops the director and forgets the bindings.
    void SetTimeline(std::shared_ptr<const Timeline> a_timeline);
    const std::shared_ptr<const Timeline>& GetTimeline() const { return m_timeline; }

    // A track's target, read at every frame step; a_track is one of the timeline's tracks.
    void Bind(const Track& a_track, TrackTarget a_target);
    TrackTarget Binding(const Track& a_track) const;

    // From stopped: builds the behaviours and plays from Time(); from paused: resumes. Needs a
    // timeline and the component enabled on an active object; otherwise a warning is logged.
    void Play();
    void Pause();
    void Resume();
    // Pauses what plays, stops the graph and puts the playhead back at 0.
    void Stop();

    DirectorState State() const { return m_state; }
    bool IsPlaying() const { return m_state == DirectorState::Playing; }
    // Seconds on the timeline.
    double Time() const { return m_time; }
    // Clamped to the timeline; passes no signal on the way.
    void SetTime(double a_seconds);
    double Duration() const;

    DirectorWrap Wrap = DirectorWrap::Hold;
    DirectorTime TimeMode = DirectorTime::Game;
    // Plays each time the component becomes enabled on an active object.
    bool PlayOnEnable = false;

    // Raised by Play and Resume, by Pause, and by Stop (also at the end of a timeline that does not wrap).
    Listeners<Director&> Played;
    Listeners<Director&> Paused;
    Listeners<Director&> Stopped;
    // The listeners of the signal markers of that name.
    Listeners<>& Signal(std::string_view a_name);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class DirectorSet;
    using GraphPtr = std::shared_ptr<TimelineDetail::Graph>;
    // A span of the timeline the playhead passed; Low itself counts when LowIncluded.
    struct Span
    {
        double Low = 0.0;
        double High = 0.0;
        bool LowIncluded = false;
    };

    // The frame's step, from the director pass.
    void Advance();
    // False once a callback stopped or paused the director, or built a new graph.
    bool Evaluate(const GraphPtr& a_graph, double a_step, const std::vector<Span>& a_passed);
    bool EvaluateTrack(const GraphPtr& a_graph, TimelineDetail::TrackGraph& a_track, double a_time, double a_step);
    bool RaiseSignals(const GraphPtr& a_graph, const SignalTrack& a_track, const std::vector<Span>& a_passed);
    void PauseEverything(TimelineDetail::Graph& a_graph, double a_step);
    bool Running(const GraphPtr& a_graph) const { return m_graph == a_graph && m_state == DirectorState::Playing; }

    std::shared_ptr<const Timeline> m_timeline;
    std::vector<std::pair<const Track*, TrackTarget>> m_bindings;
    std::map<std::string, Listeners<>, std::less<>> m_signals;
    GraphPtr m_graph;
    DirectorState m_state = DirectorState::Stopped;
    double m_time = 0.0;      // seconds
    bool m_holdStep = false;  // the next step evaluates without moving
    bool m_passStart = false; // the next step passes the playhead's own time
};
} // namespace Engine
