#pragma once

// Annotations of an authored entry's clip: generic tracks of time ranges (footsteps, warp and
// matching switches, pose favour, user tags), require and favour tag tracks, and event markers.
// Ranges are (start, end) in seconds from the start of the entry's clip.

#include "engine/core/math.h"
#include "motion/database/event_data.h"
#include "motion/database/tags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine
{
class AnimationClip;
}

namespace KivEditor
{
using Kiv::EFootstepPace;
using Kiv::EFootstepType;
using Kiv::ETags;

enum class TagSelectType : std::int32_t
{
    None = 0,
    All = 1,
    Left = 2,
    Right = 3,
};

// A range added at a point: 0.25 s where the clip allows, never starting in the last 0.05 s (or
// the last half of a clip shorter than 0.1 s) and never ending past the clip.
Engine::Vec2 RangeAtPoint(float a_point, float a_clipLength);
// Ends beyond the clip are pulled back into it; ranges are neither merged, sorted nor dropped.
void ClampRanges(std::vector<Engine::Vec2>& a_ranges, float a_clipLength);

class TagTrackBase
{
public:
    TagTrackBase() = default;
    TagTrackBase(std::int32_t a_id, std::string a_name, float a_clipLength);
    virtual ~TagTrackBase() = default;
    TagTrackBase(const TagTrackBase& a_copy);
    TagTrackBase& operator=(const TagTrackBase&) = default;

    virtual void AddTag(float a_point);
    virtual void AddTag(float a_start, float a_end);
    virtual void RemoveTag(int a_id);
    virtual void RemoveTags(float a_time);
    virtual void RemoveTags(float a_start, float a_end);
    virtual void RemoveAllTags();
    virtual void VerifyData(const Engine::AnimationClip* a_clip);

    const std::string& Name() const { return m_trackName; }
    void SetName(std::string a_name) { m_trackName = std::move(a_name); }
    std::int32_t TrackId() const { return m_trackId; }
    std::vector<Engine::Vec2>& TagPositions() { return m_tagPositions; }
    const std::vector<Engine::Vec2>& TagPositions() const { return m_tagPositions; }
    int TagCount() const { return static_cast<int>(m_tagPositions.size()); }
    float ClipLength() const { return m_clipLength; }
    void SetClipLength(float a_length) { m_clipLength = a_length; }

    // (0, 0) outside the ranges.
    Engine::Vec2 GetTag(int a_index) const;
    Engine::Vec2 GetTag(float a_time) const;
    // The first range holding a_time, ends widened by 0.0001 s; -1 when none.
    int GetTagId(float a_time) const;
    bool IsTimeTagged(float a_time) const;
    void Deselect();
    void DeleteSelectedTag();
    // Menu callback of the editing tool: removes the range at a_index through RemoveTag.
    void OnDeleteTag(int a_index) { RemoveTag(a_index); }

    int SelectId = -1;
    TagSelectType SelectType = TagSelectType::None;
    bool DraggingSelected = false;

    template <class A>
    void Fields(A& a)
    {
        a("m_trackId", m_trackId);
        a("m_trackName", m_trackName);
        a("m_clipLength", m_clipLength);
        a("m_tagPositions", m_tagPositions);
    }

protected:
    // Indices of the ranges that the two removal rules take, highest first.
    std::vector<int> RangesWithin(float a_time) const;
    std::vector<int> RangesOverlapping(float a_start, float a_end) const;
    // Called with each removed index, highest first, so that parallel lists follow.
    virtual void OnRangeRemoved(int a_index) { (void)a_index; }
    virtual void OnRangeAdded() {}
    virtual void OnRangesCleared() {}

    std::int32_t m_trackId = -1;
    std::string m_trackName = "Invalid";
    float m_clipLength = 0.0f;
    std::vector<Engine::Vec2> m_tagPositions;

private:
    void RemoveIndices(const std::vector<int>& a_indices);
};

// A track whose ranges carry one value each, in a list parallel to the ranges.
template <class V>
class ValuedTagTrack : public TagTrackBase
{
public:
    using TagTrackBase::TagTrackBase;

    void VerifyData(const Engine::AnimationClip* a_clip) override
    {
        if (a_clip == nullptr)
            return;
        TagTrackBase::VerifyData(a_clip);
        FitValues();
    }
    // One value per range: the list is cut, or filled with the kind's fill value.
    void FitValues() { m_values.resize(m_tagPositions.size(), FillValue()); }

protected:
    virtual V NewValue() const = 0;
    // What a missing entry becomes when the list is fitted to the ranges.
    virtual V FillValue() const = 0;
    void OnRangeRemoved(int a_index) override
    {
        if (a_index < static_cast<int>(m_values.size()))
            m_values.erase(m_values.begin() + a_index);
    }
    void OnRangeAdded() override { m_values.push_back(NewValue()); }
    void OnRangesCleared() override { m_values.clear(); }

    std::vector<V> m_values;
};

class BoolTagTrack : public ValuedTagTrack<bool>
{
public:
    using ValuedTagTrack::ValuedTagTrack;
    std::vector<bool>& Values() { return m_values; }

    template <class A>
    void Fields(A& a)
    {
        TagTrackBase::Fields(a);
        a("m_values", m_values);
    }

protected:
    bool NewValue() const override { return false; }
    bool FillValue() const override { return false; }
};

class FloatTagTrack : public ValuedTagTrack<float>
{
public:
    FloatTagTrack() = default;
    FloatTagTrack(std::int32_t a_id, std::string a_name, float a_clipLength, float a_defaultValue = 1.0f)
        : ValuedTagTrack(a_id, std::move(a_name), a_clipLength),
          m_defaultValue(a_defaultValue)
    {
    }

    std::vector<float>& Values() { return m_values; }
    float DefaultValue() const { return m_defaultValue; }
    void SetDefaultTagValue(float a_value) { m_defaultValue = a_value; }
    void SetTagValue(int a_tagId, float a_value);
    float GetTagValue(int a_tagId) const;
    // The value of the first range holding a_time; the default outside the clip or any range.
    float GetTagValue(float a_time) const;

    template <class A>
    void Fields(A& a)
    {
        TagTrackBase::Fields(a);
        a("m_values", m_values);
        a("m_defaultValue", m_defaultValue);
    }

protected:
    float NewValue() const override { return m_defaultValue; }
    // A missing value is the default: 0 would make the range win every search.
    float FillValue() const override { return m_defaultValue; }

private:
    float m_defaultValue = 1.0f;
};

// Pace and type of an authored footstep.
struct FootStepData
{
    EFootstepPace Pace = EFootstepPace::Step;
    EFootstepType Type = EFootstepType::Step;

    FootStepData() = default;
    FootStepData(EFootstepPace a_pace, EFootstepType a_type) : Pace(a_pace), Type(a_type) {}
    template <class A>
    void Fields(A& a)
    {
        a("Pace", Pace);
        a("Type", Type);
    }
    bool operator==(const FootStepData&) const = default;
};

class FootStepTagTrack : public ValuedTagTrack<FootStepData>
{
public:
    using ValuedTagTrack::ValuedTagTrack;

    int StepCount() const { return static_cast<int>(m_values.size()); }
    struct Step
    {
        Engine::Vec2 Range{0.0f};
        FootStepData Data;
    };
    Step GetFootStepData(int a_index) const;
    void SetStepDataToAll(EFootstepPace a_pace, EFootstepType a_type);
    void SetStepData(int a_tagId, EFootstepPace a_pace, EFootstepType a_type);

    template <class A>
    void Fields(A& a)
    {
        TagTrackBase::Fields(a);
        a("m_footStepData", m_values);
    }

protected:
    FootStepData NewValue() const override { return {}; }
    FootStepData FillValue() const override { return {}; }
};

// A require or favour tag over time ranges: one ETags bit.
class TagTrack
{
public:
    TagTrack() = default;
    TagTrack(ETags a_tagId, float a_clipLength) : m_tagId(a_tagId), m_clipLength(a_clipLength) {}
    // An editing copy: the tag, length and ranges, without the display name. Plain copies (the
    // list's own) keep everything.
    static TagTrack CopyOf(const TagTrack& a_copy)
    {
        TagTrack copy(a_copy.m_tagId, a_copy.m_clipLength);
        copy.m_tags = a_copy.m_tags;
        return copy;
    }

    ETags TagId() const { return m_tagId; }
    const std::string& TagName() const { return m_tagName; }
    void SetTagName(std::string a_name) { m_tagName = std::move(a_name); }
    std::vector<Engine::Vec2>& Tags() { return m_tags; }
    const std::vector<Engine::Vec2>& Tags() const { return m_tags; }
    float ClipLength() const { return m_clipLength; }
    void SetClipLength(float a_length) { m_clipLength = a_length; }

    void AddTag(float a_point) { m_tags.push_back(RangeAtPoint(a_point, m_clipLength)); }
    void AddTag(float a_start, float a_end) { m_tags.emplace_back(a_start, a_end); }
    void RemoveTag(int a_id);
    // Within the clip: every range with start < a_time < end.
    void RemoveTags(float a_time);
    void RemoveTags(float a_start, float a_end);
    Engine::Vec2 GetTag(int a_index) const;
    Engine::Vec2 GetTag(float a_time) const;
    // Inside the clip only, without tolerance; -1 when none.
    int GetTagId(float a_time) const;
    bool IsTimeTagged(float a_time) const;
    void Deselect();
    void DeleteSelectedTag();
    // Menu callback of the editing tool: removes the range at a_index when there is one.
    void OnDeleteTag(int a_index) { RemoveTag(a_index); }
    void VerifyData(const Engine::AnimationClip* a_clip);

    int SelectId = 0;
    TagSelectType SelectType = TagSelectType::None;
    bool DraggingSelected = false;

    template <class A>
    void Fields(A& a)
    {
        a("m_tagId", m_tagId);
        a("m_tagName", m_tagName);
        a("m_clipLength", m_clipLength);
        a("m_tags", m_tags);
    }

private:
    ETags m_tagId = ETags::None;
    std::string m_tagName;
    float m_clipLength = 0.0f;
    std::vector<Engine::Vec2> m_tags;
};

// An authored event in a clip: its main contact's time, its phases and one contact per action.
class EventMarker
{
public:
    EventMarker();
    EventMarker(std::int32_t a_eventId, float a_eventTime, std::vector<Kiv::EventContact> a_contacts,
                std::vector<float> a_actions, float a_windup, float a_followThrough, float a_recovery);
    // An editing copy: everything stored but the name, which Validate fills from the id. Plain
    // copies (the list's own) keep the name.
    static EventMarker CopyOf(const EventMarker& a_copy);

    // Resolves the marker against the event names: an empty name is taken from the id, a name
    // gives the id; a name that is not there clears both, with a warning.
    void Validate(const std::vector<std::string>* a_eventNames);
    void Deselect() { Selected = false; }

    std::int32_t EventId = -1;
    std::string EventName;
    float EventTime = 0.0f;
    float Windup = 0.0f;
    std::vector<float> Actions;
    float FollowThrough = 0.0f;
    float Recovery = 0.0f;
    std::vector<Kiv::EventContact> Contacts;
    bool Selected = false;
    bool Dragging = false;

    template <class A>
    void Fields(A& a)
    {
        a("EventId", EventId);
        a("EventName", EventName);
        a("EventTime", EventTime);
        a("Windup", Windup);
        a("Actions", Actions);
        a("FollowThrough", FollowThrough);
        a("Recovery", Recovery);
        a("Contacts", Contacts);
    }
};

// The eight standard generic tracks of an entry, by id (also the bit of the matching generic tag).
enum class StandardTrack : int
{
    LeftFootStep = 0,
    RightFootStep = 1,
    WarpPosition = 2,
    WarpRotation = 3,
    Matching = 4,
    PoseFavour = 5,
    WarpTrajLat = 6,
    WarpTrajLong = 7,
};
inline constexpr int k_standardTrackCount = 8;
const char* StandardTrackName(int a_id, bool a_blendSpace);

// The eight standard generic tracks as an entry keeps them, with the operations both kinds of
// entry share.
struct StandardTracks
{
    std::shared_ptr<FootStepTagTrack> LeftFootStepTrack;
    std::shared_ptr<FootStepTagTrack> RightFootStepTrack;
    std::shared_ptr<TagTrackBase> WarpPositionTrack;
    std::shared_ptr<TagTrackBase> WarpRotationTrack;
    std::shared_ptr<TagTrackBase> EnableRootMotionTrack;
    std::shared_ptr<FloatTagTrack> PoseFavourTrack;
    std::shared_ptr<TagTrackBase> WarpTrajLatTrack;
    std::shared_ptr<TagTrackBase> WarpTrajLongTrack;

    // In id order; a missing track is a null slot.
    std::vector<TagTrackBase*> List() const;
    // Creates every track that is missing or nameless for a clip of a_length. On composites
    // (a_blendSpace false) track 4 is also replaced when it carries any other name.
    void Repair(float a_length, bool a_blendSpace);
    void VerifyData(const Engine::AnimationClip* a_clip);

    template <class A>
    void FieldsWithPrefix(A& a, const char* const (&a_names)[k_standardTrackCount])
    {
        a(a_names[0], LeftFootStepTrack);
        a(a_names[1], RightFootStepTrack);
        a(a_names[2], WarpPositionTrack);
        a(a_names[3], WarpRotationTrack);
        a(a_names[4], EnableRootMotionTrack);
        a(a_names[5], PoseFavourTrack);
        a(a_names[6], WarpTrajLatTrack);
        a(a_names[7], WarpTrajLongTrack);
    }
};
// A copy of a track as the kind T: the same kind is copied whole; another kind gives its ranges
// with fill values. None for none.
template <class T>
std::shared_ptr<T> CopyTrackAs(const TagTrackBase* a_track)
{
    if (a_track == nullptr)
        return nullptr;
    if (const auto* same = dynamic_cast<const T*>(a_track))
        return std::make_shared<T>(*same);
    auto copy = std::make_shared<T>();
    static_cast<TagTrackBase&>(*copy) = TagTrackBase(*a_track);
    if constexpr (!std::is_same_v<T, TagTrackBase>)
        copy->FitValues();
    return copy;
}

// Copies of a_from's eight tracks. Mirrored, the footstep tracks change sides; with
// a_nameBySlot each then takes the name of the track whose slot it fills.
void CopyStandardTracks(StandardTracks& a_into, const StandardTracks& a_from, bool a_mirrored, bool a_nameBySlot);
// Copies of the tracks of a generic-track list in id order, up to its first missing slot.
// Mirrored, the footstep tracks change sides and are named for their new side.
void CopyGenericTracks(StandardTracks& a_into, const std::vector<TagTrackBase*>& a_from, bool a_mirrored);
// Plain copies (id, name, length, ranges) of user tracks.
std::vector<std::shared_ptr<TagTrackBase>> PlainCopies(const std::vector<std::shared_ptr<TagTrackBase>>& a_tracks);

inline constexpr const char* k_standardTrackFields[k_standardTrackCount] = {
    "LeftFootStepTrack",     "RightFootStepTrack", "WarpPositionTrack", "WarpRotationTrack",
    "EnableRootMotionTrack", "PoseFavourTrack",    "WarpTrajLatTrack",  "WarpTrajLongTrack"};
inline constexpr const char* k_generatedTrackFields[k_standardTrackCount] = {
    "GeneratedLeftFootStepTrack", "GeneratedRightFootStepTrack",    "GeneratedWarpPositionTrack",
    "GeneratedWarpRotationTrack", "GeneratedEnableRootMotionTrack", "GeneratedPoseFavourTrack",
    "GeneratedWarpTrajLatTrack",  "GeneratedWarpTrajLongTrack"};
} // namespace KivEditor
