/*
 * Keeps lists of time ranges over an animation clip, plus event markers, and copies and repairs
 * the set of eight standard tracks. Ranges stay in the order they were added, so where they
 * overlap a lookup returns the first in the list, and an index is valid only until the next
 * removal. In TagTrackBase, additions and removals go through virtual hooks, which let derived
 * tracks keep a value list parallel to the ranges; TagTrack has no such list and edits its ranges
 * directly. When the clip changes, VerifyData takes over its length, pulls the ranges into it and
 * then refits the values.
 */
#include "motion/bake/tag_tracks.h"

#include "engine/animation/animation_clip.h"
#include "engine/core/log.h"

#include <algorithm>

namespace KivEditor
{
namespace
{
// Range ends count as inside within this many seconds.
constexpr float k_tagTolerance = 0.0001f;

bool InsideWithTolerance(const Engine::Vec2& a_range, float a_time)
{
    return a_range.x - k_tagTolerance < a_time && a_time < a_range.y + k_tagTolerance;
}

// The ranges that the removal rules take: those a time lies strictly inside, and those that meet a
// span (s, e) of the clip.
bool HoldsStrictly(const Engine::Vec2& a_range, float a_time) { return a_range.x < a_time && a_time < a_range.y; }
// The three cases are a range starting inside the span, one ending inside it, and one running
// across the span's start. The last catches a range that encloses the whole span, such as (0, 5)
// against (1, 2). Ranges that only touch do not meet: (1, 2) is left alone by the span (2, 3).
bool Meets(const Engine::Vec2& a_range, float a_start, float a_end)
{
    return (a_start < a_range.x && a_range.x < a_end) || (a_start < a_range.y && a_range.y < a_end) ||
           (a_range.x < a_start && a_start < a_range.y);
}

// Takes a clip's length as the track's and pulls the ranges into it; nothing without a clip.
void FitToClip(std::vector<Engine::Vec2>& a_ranges, float& a_clipLength, const Engine::AnimationClip* a_clip)
{
    if (a_clip == nullptr)
        return;
    // The new length must be stored before clamping, because the ranges are limited against it and
    // later lookups use it as their bound.
    a_clipLength = a_clip->Length;
    ClampRanges(a_ranges, a_clipLength);
}
} // namespace

// On a 2 s clip the latest start is 1.95. A point at 1.0 gives (1.0, 1.25), one at 1.9 is cut
// short to (1.9, 2.0), and one at 3.0 is moved to (1.95, 2.0). On a 0.06 s clip the half-length
// rule applies instead, so the latest start is 0.03.
Engine::Vec2 RangeAtPoint(float a_point, float a_clipLength)
{
    const float latest = a_clipLength - std::min(a_clipLength * 0.5f, 0.05f);
    const float start = a_point < 0.0f ? 0.0f : std::min(a_point, latest);
    return {start, start + std::min(a_clipLength - start, 0.25f)};
}

// On a 2 s clip, (1, 3) becomes (1, 2), and (2.5, 3) becomes (1.99, 2), a sliver at the end rather
// than a dropped range. Keeping the count unchanged means that indices and parallel values still
// match.
void ClampRanges(std::vector<Engine::Vec2>& a_ranges, float a_clipLength)
{
    for (Engine::Vec2& range : a_ranges)
    {
        if (range.x > a_clipLength)
            range.x = a_clipLength - 0.01f;
        if (range.y > a_clipLength)
            range.y = a_clipLength;
        // Runs after both ends are limited, so it also catches ranges that were given reversed:
        // (1.5, 1.0) becomes (0.99, 1.0).
        if (range.x > range.y)
            range.x = range.y - 0.01f;
    }
}

TagTrackBase::TagTrackBase(std::int32_t a_id, std::string a_name, float a_clipLength)
    : m_trackId(a_id),
      m_trackName(std::move(a_name)),
      m_clipLength(a_clipLength)
{
}

// Leaves out the selection and dragging state, which start at their defaults in the copy. Copies
// of derived tracks pass through here too, so they also begin unselected. The defaulted assignment
// operator, by contrast, copies those fields.
TagTrackBase::TagTrackBase(const TagTrackBase& a_copy)
    : m_trackId(a_copy.m_trackId),
      m_trackName(a_copy.m_trackName),
      m_clipLength(a_copy.m_clipLength),
      m_tagPositions(a_copy.m_tagPositions)
{
}

void TagTrackBase::AddTag(float a_point)
{
    // The range goes in before the hook runs, and both append at the end, so a new value gets the
    // same index as its range.
    m_tagPositions.push_back(RangeAtPoint(a_point, m_clipLength));
    OnRangeAdded();
}

void TagTrackBase::AddTag(float a_start, float a_end)
{
    // The ends are stored as given, neither ordered nor limited to the clip; VerifyData does that
    // once a clip is at hand.
    m_tagPositions.emplace_back(a_start, a_end);
    OnRangeAdded();
}

// The indices must be valid and in descending order, since erasing shifts everything behind the
// erased element. With {3, 1}, removing 3 leaves 1 in place; the other way round, the old range 3
// would already sit at 2. The hook runs after each erase, so a parallel list goes through the same
// shifts.
void TagTrackBase::RemoveIndices(const std::vector<int>& a_indices)
{
    for (const int index : a_indices)
    {
        m_tagPositions.erase(m_tagPositions.begin() + index);
        OnRangeRemoved(index);
    }
}

// An index outside the list is ignored. This check is needed because RemoveIndices does none of
// its own.
void TagTrackBase::RemoveTag(int a_id)
{
    if (a_id >= 0 && a_id < TagCount())
        RemoveIndices({a_id});
}

std::vector<int> TagTrackBase::RangesWithin(float a_time) const
{
    std::vector<int> found;
    if (a_time < 0.0f || a_time > m_clipLength)
        return found;
    // Walks backwards to give the descending order that RemoveIndices relies on.
    for (int i = TagCount() - 1; i >= 0; --i)
        if (HoldsStrictly(m_tagPositions[static_cast<size_t>(i)], a_time))
            found.push_back(i);
    return found;
}

std::vector<int> TagTrackBase::RangesOverlapping(float a_start, float a_end) const
{
    // Limiting the span first means that on a 2 s clip a request for (-1, 10) is treated as (0,
    // 2).
    const float s = Engine::Clamp(a_start, 0.0f, m_clipLength);
    const float e = Engine::Clamp(a_end, 0.0f, m_clipLength);
    std::vector<int> found;
    for (int i = TagCount() - 1; i >= 0; --i)
        if (Meets(m_tagPositions[static_cast<size_t>(i)], s, e))
            found.push_back(i);
    return found;
}

void TagTrackBase::RemoveTags(float a_time) { RemoveIndices(RangesWithin(a_time)); }

void TagTrackBase::RemoveTags(float a_start, float a_end) { RemoveIndices(RangesOverlapping(a_start, a_end)); }

// The hook empties the parallel values along with the ranges, and the selection is dropped because
// its index no longer refers to anything.
void TagTrackBase::RemoveAllTags()
{
    m_tagPositions.clear();
    OnRangesCleared();
    Deselect();
}

void TagTrackBase::VerifyData(const Engine::AnimationClip* a_clip) { FitToClip(m_tagPositions, m_clipLength, a_clip); }

Engine::Vec2 TagTrackBase::GetTag(int a_index) const
{
    return a_index >= 0 && a_index < TagCount() ? m_tagPositions[static_cast<size_t>(a_index)] : Engine::Vec2{0.0f};
}

Engine::Vec2 TagTrackBase::GetTag(float a_time) const
{
    // A time of exactly 0 counts as outside here, whereas GetTagId applies no clip bounds at all
    // and widens the range ends. The two can therefore disagree at the edges.
    if (a_time <= 0.0f || a_time > m_clipLength)
        return Engine::Vec2{0.0f};
    for (const Engine::Vec2& range : m_tagPositions)
        if (range.x <= a_time && a_time <= range.y)
            return range;
    return Engine::Vec2{0.0f};
}

int TagTrackBase::GetTagId(float a_time) const
{
    for (int i = 0; i < TagCount(); ++i)
    {
        const Engine::Vec2& r = m_tagPositions[static_cast<size_t>(i)];
        if (r.x - k_tagTolerance <= a_time && a_time <= r.y + k_tagTolerance)
            return i;
    }
    return -1;
}

bool TagTrackBase::IsTimeTagged(float a_time) const
{
    return std::any_of(m_tagPositions.begin(), m_tagPositions.end(),
                       [a_time](const Engine::Vec2& a_range) { return InsideWithTolerance(a_range, a_time); });
}

void TagTrackBase::Deselect()
{
    SelectId = -1;
    SelectType = TagSelectType::None;
}

void TagTrackBase::DeleteSelectedTag()
{
    if (SelectId < 0)
        return;
    // The call is virtual and ignores an index past the end. Deselecting afterwards matters
    // because the same index would now name the following range.
    RemoveTag(SelectId);
    Deselect();
}

// Bounds are checked against the values rather than the ranges, so a track whose values have not
// been fitted yet is not written past its end.
void FloatTagTrack::SetTagValue(int a_tagId, float a_value)
{
    if (a_tagId >= 0 && a_tagId < static_cast<int>(m_values.size()))
        m_values[static_cast<size_t>(a_tagId)] = a_value;
}

float FloatTagTrack::GetTagValue(int a_tagId) const
{
    return a_tagId >= 0 && a_tagId < static_cast<int>(m_values.size()) ? m_values[static_cast<size_t>(a_tagId)]
                                                                       : m_defaultValue;
}

float FloatTagTrack::GetTagValue(float a_time) const
{
    if (a_time <= 0.0f || a_time > m_clipLength)
        return m_defaultValue;
    for (int i = 0; i < TagCount(); ++i)
    {
        const Engine::Vec2& r = m_tagPositions[static_cast<size_t>(i)];
        // Uses the engine's epsilon instead of k_tagTolerance, so its edges need not agree with
        // those of GetTagId.
        if (r.x - Engine::k_floatEpsilon <= a_time && a_time <= r.y + Engine::k_floatEpsilon)
            return GetTagValue(i);
    }
    return m_defaultValue;
}

// Valid indices are those of the stored steps. Any other index gives a zero range with default
// step data, and a step without a matching range gets (0, 0) from GetTag.
FootStepTagTrack::Step FootStepTagTrack::GetFootStepData(int a_index) const
{
    if (a_index < 0 || a_index >= StepCount())
        return {};
    return {GetTag(a_index), m_values[static_cast<size_t>(a_index)]};
}

void FootStepTagTrack::SetStepDataToAll(EFootstepPace a_pace, EFootstepType a_type)
{
    for (FootStepData& step : m_values)
        step = FootStepData(a_pace, a_type);
}

void FootStepTagTrack::SetStepData(int a_tagId, EFootstepPace a_pace, EFootstepType a_type)
{
    if (a_tagId >= 0 && a_tagId < StepCount())
        m_values[static_cast<size_t>(a_tagId)] = FootStepData(a_pace, a_type);
}

void TagTrack::RemoveTag(int a_id)
{
    if (a_id >= 0 && a_id < static_cast<int>(m_tags.size()))
        m_tags.erase(m_tags.begin() + a_id);
}

// Takes the same ranges as the TagTrackBase rule, but with no parallel values to keep in step they
// can be erased in one pass without collecting indices.
void TagTrack::RemoveTags(float a_time)
{
    if (a_time < 0.0f || a_time > m_clipLength)
        return;
    std::erase_if(m_tags, [a_time](const Engine::Vec2& a_r) { return HoldsStrictly(a_r, a_time); });
}

void TagTrack::RemoveTags(float a_start, float a_end)
{
    const float s = Engine::Clamp(a_start, 0.0f, m_clipLength);
    const float e = Engine::Clamp(a_end, 0.0f, m_clipLength);
    std::erase_if(m_tags, [s, e](const Engine::Vec2& a_r) { return Meets(a_r, s, e); });
}

Engine::Vec2 TagTrack::GetTag(int a_index) const
{
    return a_index >= 0 && a_index < static_cast<int>(m_tags.size()) ? m_tags[static_cast<size_t>(a_index)]
                                                                     : Engine::Vec2{0.0f};
}

Engine::Vec2 TagTrack::GetTag(float a_time) const
{
    const int id = GetTagId(a_time);
    return id >= 0 ? m_tags[static_cast<size_t>(id)] : Engine::Vec2{0.0f};
}

// TagTrackBase::GetTagId differs: it accepts times outside the clip and widens the ends. Here time
// 0 gives -1 even when a range starts at 0.
int TagTrack::GetTagId(float a_time) const
{
    if (a_time <= 0.0f || a_time > m_clipLength)
        return -1;
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i].x <= a_time && a_time <= m_tags[i].y)
            return static_cast<int>(i);
    return -1;
}

// Has no clip check and widens the ends, so it can report a time as tagged for which GetTagId
// returns -1.
bool TagTrack::IsTimeTagged(float a_time) const
{
    return std::any_of(m_tags.begin(), m_tags.end(),
                       [a_time](const Engine::Vec2& a_range) { return InsideWithTolerance(a_range, a_time); });
}

void TagTrack::Deselect()
{
    SelectId = -1;
    SelectType = TagSelectType::None;
}

void TagTrack::DeleteSelectedTag()
{
    if (SelectId < 0)
        return;
    RemoveTag(SelectId);
    Deselect();
}

void TagTrack::VerifyData(const Engine::AnimationClip* a_clip) { FitToClip(m_tags, m_clipLength, a_clip); }

// Starts with one action and one contact, so that the two lists pair up from the beginning.
EventMarker::EventMarker() : Actions{0.2f}, Contacts{Kiv::EventContact{}} {}

// An empty list is replaced by a single default entry, each list on its own; lists of different
// lengths are stored as they come.
EventMarker::EventMarker(std::int32_t a_eventId, float a_eventTime, std::vector<Kiv::EventContact> a_contacts,
                         std::vector<float> a_actions, float a_windup, float a_followThrough, float a_recovery)
    : EventId(a_eventId),
      EventTime(a_eventTime),
      Windup(a_windup),
      Actions(a_actions.empty() ? std::vector<float>{0.2f} : std::move(a_actions)),
      FollowThrough(a_followThrough),
      Recovery(a_recovery),
      Contacts(a_contacts.empty() ? std::vector<Kiv::EventContact>{Kiv::EventContact{}} : std::move(a_contacts))
{
}

// With the name cleared, the next Validate goes by the id, so a copy whose id was changed picks up
// the matching name instead of being pulled back to the old one.
EventMarker EventMarker::CopyOf(const EventMarker& a_copy)
{
    EventMarker copy(a_copy);
    copy.EventName.clear();
    copy.Selected = false;
    copy.Dragging = false;
    return copy;
}

// A stored name outranks the id, which keeps markers correct when the list is reordered: a marker
// with id 0 and name "Jump" gets id 1 if "Jump" now stands at index 1. Without a name list the
// marker is left untouched.
void EventMarker::Validate(const std::vector<std::string>* a_eventNames)
{
    if (a_eventNames == nullptr)
        return;
    const std::vector<std::string>& names = *a_eventNames;
    if (EventName.empty())
    {
        if (EventId >= 0 && EventId < static_cast<int>(names.size()))
            EventName = names[static_cast<size_t>(EventId)];
        else
        {
            EventId = -1;
            EventName.clear();
        }
        return;
    }
    const auto found = std::find(names.begin(), names.end(), EventName);
    if (found != names.end())
    {
        EventId = static_cast<std::int32_t>(found - names.begin());
        return;
    }
    // The warning has to come before the clearing below, as it prints the old name.
    Engine::Log::Warning("Event marker name: '{}' does not exist. Have you deleted and event Id that was being used by "
                         "an event marker?The marker event Id and name has been set to null.",
                         EventName);
    EventId = -1;
    EventName.clear();
}

// Only id 4 depends on the kind of entry. An id outside the table gives an empty string, not null,
// so the result can be put straight into a std::string.
const char* StandardTrackName(int a_id, bool a_blendSpace)
{
    static constexpr const char* k_names[k_standardTrackCount] = {
        "Footstep Left",    "Footstep Right", "Disable Warp (Position)",           "Disable Warp (Rotation)",
        "Disable Matching", "Pose Favour",    "Disable Trajectory Warp (Angular)", "Disable Trajectory Warp (Long)"};
    if (a_id == static_cast<int>(StandardTrack::Matching) && a_blendSpace)
        return "Enable Root Motion";
    return a_id >= 0 && a_id < k_standardTrackCount ? k_names[a_id] : "";
}

// The order must follow the StandardTrack values, since CopyGenericTracks reads such a list by
// position. The pointers do not own the tracks and last only as long as the tracks themselves.
std::vector<TagTrackBase*> StandardTracks::List() const
{
    return {LeftFootStepTrack.get(),     RightFootStepTrack.get(), WarpPositionTrack.get(), WarpRotationTrack.get(),
            EnableRootMotionTrack.get(), PoseFavourTrack.get(),    WarpTrajLatTrack.get(),  WarpTrajLongTrack.get()};
}

namespace
{
template <class T>
bool NeedsTrack(const std::shared_ptr<T>& a_track)
{
    return !a_track || a_track->Name().empty();
}

// A nameless track is replaced, not renamed, so its ranges are lost. Other holders of the old
// shared pointer keep the old track.
template <class T>
void RepairTrack(std::shared_ptr<T>& a_track, int a_id, float a_length, bool a_blendSpace)
{
    if (NeedsTrack(a_track))
        a_track = std::make_shared<T>(a_id, StandardTrackName(a_id, a_blendSpace), a_length);
}
} // namespace

// Each number passed is both the track's id and the index of its name. Tracks that already have a
// name keep their own length; a_length reaches only those created here.
void StandardTracks::Repair(float a_length, bool a_blendSpace)
{
    RepairTrack(LeftFootStepTrack, 0, a_length, a_blendSpace);
    RepairTrack(RightFootStepTrack, 1, a_length, a_blendSpace);
    RepairTrack(WarpPositionTrack, 2, a_length, a_blendSpace);
    RepairTrack(WarpRotationTrack, 3, a_length, a_blendSpace);
    RepairTrack(EnableRootMotionTrack, 4, a_length, a_blendSpace);
    // Composites call track 4 "Disable Matching"; a track of an older name is replaced whole.
    if (!a_blendSpace && EnableRootMotionTrack->Name() != StandardTrackName(4, false))
        EnableRootMotionTrack = std::make_shared<TagTrackBase>(4, StandardTrackName(4, false), a_length);
    if (NeedsTrack(PoseFavourTrack))
        PoseFavourTrack = std::make_shared<FloatTagTrack>(5, StandardTrackName(5, a_blendSpace), a_length, 1.0f);
    RepairTrack(WarpTrajLatTrack, 6, a_length, a_blendSpace);
    RepairTrack(WarpTrajLongTrack, 7, a_length, a_blendSpace);
    // Also overrides a default stored in a track that was kept. It affects values added or filled
    // in later, not those already present. The pointer is non-null here because the track was
    // created above if it was missing.
    PoseFavourTrack->SetDefaultTagValue(1.0f);
}

void StandardTracks::VerifyData(const Engine::AnimationClip* a_clip)
{
    for (TagTrackBase* track : List())
        if (track != nullptr)
            track->VerifyData(a_clip);
}
// a_into must not be a_from when mirroring: left and right are raw pointers into a_from, and the
// first assignment could free the track that right still points to.
void CopyStandardTracks(StandardTracks& a_into, const StandardTracks& a_from, bool a_mirrored, bool a_nameBySlot)
{
    const FootStepTagTrack* left = a_mirrored ? a_from.RightFootStepTrack.get() : a_from.LeftFootStepTrack.get();
    const FootStepTagTrack* right = a_mirrored ? a_from.LeftFootStepTrack.get() : a_from.RightFootStepTrack.get();
    a_into.LeftFootStepTrack = CopyTrackAs<FootStepTagTrack>(left);
    a_into.RightFootStepTrack = CopyTrackAs<FootStepTagTrack>(right);
    // Without this step a mirrored copy keeps its source's name, so the left slot would hold a
    // track called "Footstep Right".
    if (a_mirrored && a_nameBySlot)
    {
        if (a_into.LeftFootStepTrack && a_from.LeftFootStepTrack)
            a_into.LeftFootStepTrack->SetName(a_from.LeftFootStepTrack->Name());
        if (a_into.RightFootStepTrack && a_from.RightFootStepTrack)
            a_into.RightFootStepTrack->SetName(a_from.RightFootStepTrack->Name());
    }
    a_into.WarpPositionTrack = CopyTrackAs<TagTrackBase>(a_from.WarpPositionTrack.get());
    a_into.WarpRotationTrack = CopyTrackAs<TagTrackBase>(a_from.WarpRotationTrack.get());
    a_into.EnableRootMotionTrack = CopyTrackAs<TagTrackBase>(a_from.EnableRootMotionTrack.get());
    a_into.PoseFavourTrack = CopyTrackAs<FloatTagTrack>(a_from.PoseFavourTrack.get());
    a_into.WarpTrajLatTrack = CopyTrackAs<TagTrackBase>(a_from.WarpTrajLatTrack.get());
    a_into.WarpTrajLongTrack = CopyTrackAs<TagTrackBase>(a_from.WarpTrajLongTrack.get());
}

// Slots from the first missing track onwards keep whatever a_into held before. A list of three
// tracks, for example, sets both footstep tracks and WarpPositionTrack and leaves the other five
// alone.
void CopyGenericTracks(StandardTracks& a_into, const std::vector<TagTrackBase*>& a_from, bool a_mirrored)
{
    // Makes an index past the end look like a null slot, so short lists and gaps stop the copying
    // in the same way.
    const auto at = [&](size_t a_index) { return a_index < a_from.size() ? a_from[a_index] : nullptr; };
    if (at(0) == nullptr)
        return;
    if (!a_mirrored)
        a_into.LeftFootStepTrack = CopyTrackAs<FootStepTagTrack>(at(0));
    else
    {
        a_into.RightFootStepTrack = CopyTrackAs<FootStepTagTrack>(at(0));
        // The copy cannot be null, because at(0) was checked above and CopyTrackAs returns null
        // only for null.
        a_into.RightFootStepTrack->SetName(StandardTrackName(1, false));
    }
    if (at(1) == nullptr)
        return;
    if (!a_mirrored)
        a_into.RightFootStepTrack = CopyTrackAs<FootStepTagTrack>(at(1));
    else
    {
        a_into.LeftFootStepTrack = CopyTrackAs<FootStepTagTrack>(at(1));
        a_into.LeftFootStepTrack->SetName(StandardTrackName(0, false));
    }
    std::shared_ptr<TagTrackBase>* plain[] = {&a_into.WarpPositionTrack, &a_into.WarpRotationTrack,
                                              &a_into.EnableRootMotionTrack};
    for (size_t i = 0; i < 3; ++i)
    {
        // Leaves the whole function, not just the loop, so a gap in slots 2 to 4 also keeps the
        // later tracks from being copied.
        if (at(2 + i) == nullptr)
            return;
        *plain[i] = CopyTrackAs<TagTrackBase>(at(2 + i));
    }
    if (at(5) == nullptr)
        return;
    // A source that is not a FloatTagTrack has no values to give, so its ranges are filled with
    // the default of a new FloatTagTrack, 1.0.
    a_into.PoseFavourTrack = CopyTrackAs<FloatTagTrack>(at(5));
    if (at(6) == nullptr)
        return;
    a_into.WarpTrajLatTrack = CopyTrackAs<TagTrackBase>(at(6));
    if (at(7) == nullptr)
        return;
    a_into.WarpTrajLongTrack = CopyTrackAs<TagTrackBase>(at(7));
}

// Copying as TagTrackBase cuts a derived track down to its base, so any values per range are left
// behind. Null entries are skipped, which means that positions in the result can differ from those
// in a_tracks.
std::vector<std::shared_ptr<TagTrackBase>> PlainCopies(const std::vector<std::shared_ptr<TagTrackBase>>& a_tracks)
{
    std::vector<std::shared_ptr<TagTrackBase>> copies;
    for (const std::shared_ptr<TagTrackBase>& track : a_tracks)
        if (track)
            copies.push_back(std::make_shared<TagTrackBase>(*track));
    return copies;
}
} // namespace KivEditor
