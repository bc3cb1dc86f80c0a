#pragma once

// Timelines: tracks of clips laid out in time, played by a Director on a scene object.
//
// A Timeline is a shared asset: tracks in order, each holding clips (a start, a duration and a
// ClipAsset). When a director plays it, every clip asset makes the clip's behaviour and every track
// may make a mixer behaviour whose inputs are its clips; the director binds each track to a scene
// object or component and, each frame, hands the behaviours the playhead's effect on them:
//
//   OnPlayableCreate   when the graph is built, before it starts
//   OnGraphStart       when the director starts playing (not on a resume)
//   OnBehaviourPlay    a clip: when the playhead enters it while playing; a mixer: when the director
//                      plays or resumes (both at the first frame step after that)
//   ProcessFrame       every frame step of a playing clip or mixer, with the track's bound target;
//                      a track's clips first, in clip order, then its mixer
//   OnBehaviourPause   when the playhead leaves a clip, when the director pauses or stops, and for
//                      every clip when a looping timeline wraps
//   OnGraphStop        when the director stops; the behaviours are dropped after it
//
// A clip is in effect from its start to its end, both included. Its weight is 1, rising from 0 over
// its ease-in and falling to 0 over its ease-out; its local time is the playhead's time from the
// clip's start. A target that has been destroyed (or is being destroyed) reads as none.

#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{
class TimelineBehaviour;
namespace TimelineDetail
{
struct Node;
}

// What a track is bound to: a scene object, a component, or none.
class TrackTarget
{
public:
    TrackTarget() = default;
    TrackTarget(Object& a_object) : m_object(a_object) {}
    TrackTarget(Component& a_component) : m_component(a_component) {}

    // The bound object, or the bound component's object; null when none.
    Object* GetObject() const;
    // The bound component when it is a T; for a bound object, its first T component (or the object
    // itself when T is Object). Null when there is none.
    template <typename T>
    T* As() const;
    explicit operator bool() const { return GetObject() != nullptr; }

private:
    Component* LiveComponent() const;
    Ref<Object> m_object;
    Ref<Component> m_component;
};

// A weak handle to a clip or a mixer of a playing timeline; it reads as invalid once the director
// has stopped.
class Playable
{
public:
    Playable() = default;

    bool IsValid() const { return !m_node.expired(); }
    // Seconds: a clip's local time and duration; for a mixer, the timeline's time and duration.
    double Time() const;
    double Duration() const;
    // A mixer's inputs are its track's clips, in order; a clip has none.
    int InputCount() const;
    Playable Input(int a_index) const;
    // 0 to 1; 0 for a clip the playhead is not in.
    float InputWeight(int a_index) const;
    // The behaviour when it is a T, else null.
    template <typename T>
    T* Behaviour() const
    {
        return dynamic_cast<T*>(RawBehaviour());
    }

private:
    friend class Director;
    explicit Playable(std::weak_ptr<TimelineDetail::Node> a_node) : m_node(std::move(a_node)) {}
    TimelineBehaviour* RawBehaviour() const;
    std::weak_ptr<TimelineDetail::Node> m_node;
};

// The frame step as one behaviour sees it.
struct FrameInfo
{
    double DeltaTime = 0.0; // seconds the playhead moved in this step; 0 in the first after a play
    float Weight = 1.0f;    // the clip's weight; 1 for a mixer
};

// Clip and mixer behaviours derive from this and override what they need.
class TimelineBehaviour
{
public:
    virtual ~TimelineBehaviour() = default;

    virtual void OnPlayableCreate(const Playable& /*a_playable*/) {}
    virtual void OnGraphStart(const Playable& /*a_playable*/) {}
    virtual void OnGraphStop(const Playable& /*a_playable*/) {}
    virtual void OnBehaviourPlay(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/) {}
    virtual void OnBehaviourPause(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/) {}
    virtual void ProcessFrame(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/,
                              const TrackTarget& /*a_target*/)
    {
    }
};

// What a clip plays. An asset makes a fresh behaviour each time a director builds its graph and
// copies its own fields into it, so that one asset serves every director that plays it.
class ClipAsset
{
public:
    virtual ~ClipAsset() = default;
    // Null for a clip that only marks a span of time.
    virtual std::unique_ptr<TimelineBehaviour> CreateBehaviour() const = 0;
};

struct TimelineClip
{
    double Start = 0.0;                     // seconds on the timeline
    double Duration = 0.0;                  // seconds
    double EaseIn = 0.0;                    // seconds over which the weight rises from 0 at the start
    double EaseOut = 0.0;                   // seconds over which the weight falls to 0 at the end
    std::shared_ptr<const ClipAsset> Asset; // may be null

    double End() const { return Start + Duration; }
};

class Track
{
public:
    explicit Track(std::string a_name = "Track") : m_name(std::move(a_name)) {}
    virtual ~Track() = default;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const std::string& Name() const { return m_name; }

    // Clips keep the order they were added in; the reference stays valid.
    TimelineClip& AddClip(double a_start, double a_duration, std::shared_ptr<const ClipAsset> a_asset = nullptr);
    const std::deque<TimelineClip>& Clips() const { return m_clips; }

    // The seconds this track covers.
    virtual double End() const;
    // The track's mixer, made with the graph; none by default, and the clips then run on their own.
    virtual std::unique_ptr<TimelineBehaviour> CreateMixer() const { return nullptr; }

private:
    std::string m_name;
    std::deque<TimelineClip> m_clips;
};

// Bound to a scene object: it is active while the playhead is in a clip (of weight above 0) and
// inactive elsewhere. When the director stops, the object stays as it was last set.
class ActivationTrack : public Track
{
public:
    using Track::Track;
    std::unique_ptr<TimelineBehaviour> CreateMixer() const override;
};

// Named moments. A playing director raises its listeners of a marker's name once each time the
// playhead passes the marker; a frame that jumps past several raises them all, in time order.
class SignalTrack : public Track
{
public:
    struct Marker
    {
        double Time = 0.0; // seconds on the timeline
        std::string Name;
    };

    using Track::Track;

    // Markers are kept in time order; markers at one time keep the order they were added in.
    void AddMarker(double a_time, std::string a_name);
    const std::vector<Marker>& Markers() const { return m_markers; }
    double End() const override;

private:
    std::vector<Marker> m_markers;
};

class Timeline
{
public:
    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Tracks are evaluated in the order they were added; the reference stays valid.
    template <typename T, typename... Args>
    T& AddTrack(Args&&... a_args)
    {
        static_assert(std::is_base_of_v<Track, T>, "tracks derive from Engine::Track");
        m_tracks.push_back(std::make_unique<T>(std::forward<Args>(a_args)...));
        return static_cast<T&>(*m_tracks.back());
    }
    const std::vector<std::unique_ptr<Track>>& Tracks() const { return m_tracks; }

    // Seconds: the end of the last clip or marker; 0 for an empty timeline.
    double Duration() const;

private:
    std::vector<std::unique_ptr<Track>> m_tracks;
};

template <typename T>
T* TrackTarget::As() const
{
    if (Component* component = LiveComponent())
        return dynamic_cast<T*>(component);
    Object* object = m_component ? nullptr : GetObject();
    if (!object)
        return nullptr;
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
        return object->GetComponent<T>();
}
} // namespace Engine
