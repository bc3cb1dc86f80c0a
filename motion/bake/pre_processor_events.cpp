// The event bake: each marker of an entry becomes an event record with the root's offsets from
// its contacts and a 60 Hz table of the contact root and the warp time left until each contact.

#include "engine/core/log.h"
#include "motion/bake/pre_processor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace KivEditor
{
// An event's id is its place in this combined list, which is the index GetEventIdByName returns.
// The settings' own names come first and keep their places; a module's name is appended only if it
// is not in the list yet. With settings {A, B} and a module {B, C} the list is A, B, C, so C gets
// id 2.
void KivPreProcessor::CombineEventNamingModules()
{
    m_combinedEventNames = m_data->EventNames();
    for (const std::shared_ptr<AnimationModule>& module : m_data->AnimationModules())
    {
        if (!module || !module->m_overrideEventModule)
            continue;
        for (const std::string& name : module->m_overrideEventModule->m_eventNames)
            if (std::find(m_combinedEventNames.begin(), m_combinedEventNames.end(), name) == m_combinedEventNames.end())
                m_combinedEventNames.push_back(name);
    }
}

int KivPreProcessor::GetEventIdByName(const std::string& a_eventName) const
{
    const auto found = std::find(m_combinedEventNames.begin(), m_combinedEventNames.end(), a_eventName);
    return found == m_combinedEventNames.end() ? -1 : static_cast<int>(found - m_combinedEventNames.begin());
}

// Puts the clip at a given time with the root back at the origin. Evaluate(0.0f) applies the new
// time without moving on, and PlaceAtOrigin has to follow it, so that whatever that evaluation did
// to the root is dropped and root positions read later count from the origin.
void KivPreProcessor::ResetClipTo(Engine::AnimationNode a_node, double a_time)
{
    a_node.SetTime(a_time);
    a_node.SetTime(a_time);
    m_model->Evaluate(0.0f);
    m_model->PlaceAtOrigin();
}

void KivPreProcessor::ProcessEventData(IKivAnim& a_kivAnim, const ClipRef& a_targetClip, int a_clipId)
{
    std::vector<EventMarker>* markers = a_kivAnim.FinalEventMarkers();
    if (markers == nullptr)
        return;
    for (EventMarker& marker : *markers)
        ProcessEvent(a_kivAnim, marker, a_targetClip, a_clipId);
}

// EventTime is the moment of the first contact: actions[0] runs up to it, and each later action
// runs from one contact to the next. Returns false, with nothing added to m_eventList, for a
// marker that has too few contacts or no baked pose of its clip.
bool KivPreProcessor::ProcessEvent(IKivAnim& a_kivAnim, EventMarker& a_marker, const ClipRef& a_clip, int a_clipId)
{
    if (a_marker.Actions.empty() || a_marker.Contacts.size() < a_marker.Actions.size())
    {
        Engine::Log::Warning("Kiv Pre Processing - The event marker '{}' in clip '{}' has {} actions and {} contacts; "
                             "it needs at least one action and a contact for each. It is skipped.",
                             a_marker.EventName, a_clip->Name, a_marker.Actions.size(), a_marker.Contacts.size());
        return false;
    }
    const float length = a_clip->Length;
    const float interval = m_data->PoseInterval();
    std::vector<float>& actions = a_marker.Actions;

    // Clamp the marker to the clip, in place: the authored marker keeps the clamped values.
    a_marker.EventTime = Engine::Clamp(a_marker.EventTime, 0.0f, length);
    // The lead-in cannot begin before the clip does. With EventTime 0.5 and a first action of 0.8,
    // the action becomes 0.5, and the check below then cuts the windup to 0.
    if (a_marker.EventTime - actions[0] < 0.0f)
        actions[0] = a_marker.EventTime;
    if (a_marker.EventTime - actions[0] - a_marker.Windup < 0.0f)
        a_marker.Windup = a_marker.EventTime - actions[0];
    float t = a_marker.EventTime;
    for (size_t k = 1; k < actions.size(); ++k)
    {
        // The action that would pass the clip's end is cut to fit and those after it become 0.
        // With length 2.0, EventTime 1.2 and later actions 0.5, 0.6 and 0.4, t reaches 1.7, the
        // 0.6 becomes 0.3 and the 0.4 becomes 0.
        if (t + actions[k] > length)
        {
            actions[k] = length - t;
            t = length;
            std::fill(actions.begin() + static_cast<std::ptrdiff_t>(k) + 1, actions.end(), 0.0f);
            break;
        }
        t += actions[k];
    }
    // Follow-through takes what is left after the last contact first; recovery gets the remainder,
    // which may be 0.
    if (t + a_marker.FollowThrough > length)
        a_marker.FollowThrough = length - t;
    if (t + a_marker.FollowThrough + a_marker.Recovery > length)
        a_marker.Recovery = length - (t + a_marker.FollowThrough);

    // Align the start of the windup with the nearest baked pose of this clip.
    const float start = Engine::Clamp(a_marker.EventTime - a_marker.Windup - actions[0], 0.0f, length);
    const PoseData* startPose = nullptr;
    // The clip of a pose is found through the record lists, so this entry's record must already be
    // in its list. On a tie the earlier pose in the list wins.
    for (const PoseData& pose : m_poseList)
        if (GetPoseClipIdPreProcess(pose) == a_clipId &&
            (startPose == nullptr || std::abs(pose.Time - start) < std::abs(startPose->Time - start)))
            startPose = &pose;
    if (startPose == nullptr)
    {
        Engine::Log::Warning("Kiv Pre Processing - The event marker '{}' in clip '{}' has no baked pose to start from; "
                             "it is skipped.",
                             a_marker.EventName, a_clip->Name);
        return false;
    }
    // The windup absorbs the shift, so the contact itself stays where it is. With a start of 0.42,
    // a nearest pose at 0.40 and a windup of 0.30, the windup becomes 0.32.
    a_marker.Windup -= startPose->Time - start;
    const float poseTime = startPose->Time;
    const int startPoseId = startPose->PoseId;

    // One contact per action: surplus contacts take no part.
    const std::vector<Kiv::EventContact> contacts(
        a_marker.Contacts.begin(), a_marker.Contacts.begin() + static_cast<std::ptrdiff_t>(actions.size()));
    // Contact times in clip seconds. EventTime 1.0 with actions 0.3, 0.5 and 0.2 gives 1.0, 1.5
    // and 1.7; the first action is not added because it ends at EventTime.
    std::vector<float> contactTimes(actions.size());
    contactTimes[0] = a_marker.EventTime;
    for (size_t k = 1; k < actions.size(); ++k)
        contactTimes[k] = contactTimes[k - 1] + actions[k];

    // One offset for each pose interval begun within the windup: 0.32 s at an interval of 0.1
    // gives 4. The minimum of 1 covers a windup that the alignment left at 0 or below.
    const int windupCount = std::max(1, static_cast<int>(std::ceil(a_marker.Windup / interval)));
    std::vector<Kiv::EventContact> windupOffsets(static_cast<size_t>(windupCount));
    std::vector<Kiv::EventContact> rootOffsets(contacts.size());
    std::vector<Kiv::EventContact> subOffsets(contacts.size() - 1);

    Engine::AnimationNode node = m_model->PlayClip(a_clip, 0.0);
    for (int i = 0; i < windupCount; ++i)
    {
        // Each offset replays the clip from its start, so the root's travel builds up in 60 Hz
        // steps. Those steps can run past ti (for 0.04 s, three steps reach 0.05), hence the exact
        // time is set afterwards.
        ResetClipTo(node, 0.0);
        const float ti = Engine::Clamp(poseTime + static_cast<float>(i) * interval, 0.0f, length);
        if (ti > 0.0f)
            for (float done = 0.0f; done < ti; done += SixtyHz)
                m_model->Evaluate(SixtyHz);
        node.SetTime(ti);
        node.SetTime(ti);
        m_model->Evaluate(0.0f);
        // This offset runs from the root to the first contact along the axes of the origin space.
        // The rootOffsets below run the other way and are measured in the contact's own frame.
        windupOffsets[static_cast<size_t>(i)] = Kiv::EventContact(
            contacts[0].Position - m_model->Root.Position, contacts[0].RotationY - YawOf(m_model->Root.Rotation));
    }
    for (size_t k = 0; k < contacts.size(); ++k)
    {
        ResetClipTo(node, 0.0);
        m_model->Advance(contactTimes[k]);
        m_frame.Set(contacts[k].Position, Engine::YawRotation(contacts[k].RotationY));
        rootOffsets[k] = Kiv::EventContact(m_frame.InverseTransformPoint(m_model->Root.Position),
                                           Wrap180(YawOf(m_model->Root.Rotation) - contacts[k].RotationY));
    }
    for (size_t i = 0; i + 1 < contacts.size(); ++i)
    {
        // The reset at contact i puts the root at the origin, so its position after the advance is
        // the travel of action i + 1 alone.
        ResetClipTo(node, contactTimes[i]);
        m_model->Advance(actions[i + 1]);
        subOffsets[i] = Kiv::EventContact(m_model->Root.Position, YawOf(m_model->Root.Rotation));
    }

    // The warp table, from the start of the windup to the last contact.
    const float totalActions = std::accumulate(actions.begin(), actions.end(), 0.0f);
    const int rows = static_cast<int>(std::ceil((totalActions + a_marker.Windup) * 60.0f));
    const float eventStart = a_marker.EventTime - actions[0] - a_marker.Windup;
    const std::vector<TagTrackBase*> generic = a_kivAnim.FinalGenericTagTracks();
    // Tags on these two tracks switch warping off for the times they cover; if a track is absent,
    // warping stays on for every row.
    const TagTrackBase* warpPosition = generic.size() > 2 ? generic[2] : nullptr;
    const TagTrackBase* warpRotation = generic.size() > 3 ? generic[3] : nullptr;
    std::vector<Kiv::EventFrameData> table;
    table.reserve(static_cast<size_t>(std::max(rows, 0)));
    ResetClipTo(node, 0.0);
    m_model->Advance(std::max(eventStart, 0.0f));
    size_t contact = 0;
    float v = eventStart;
    float w = a_marker.EventTime;
    for (int i = 0; i < rows; ++i)
    {
        Kiv::EventFrameData frame;
        // Undoes the contact frame of rootOffsets: this is where the root should stand at the
        // contact, in the space the clip is played in. The row stores it relative to the current
        // root.
        const Engine::Vec3 contactRoot = contacts[contact].Position + Engine::YawRotation(contacts[contact].RotationY) *
                                                                          rootOffsets[contact].Position;
        m_frame.Set(m_model->Root.Position, m_model->Root.Rotation);
        frame.relativeContactRoot = m_frame.InverseTransformPoint(contactRoot);
        frame.relativeContactRootRotY =
            Wrap180(contacts[contact].RotationY + rootOffsets[contact].RotationY - YawOf(m_model->Root.Rotation));
        frame.Time = eventStart + static_cast<float>(i) / 60.0f;
        frame.WarpPosThisFrame = warpPosition == nullptr || !warpPosition->IsTimeTagged(frame.Time);
        frame.WarpRotThisFrame = warpRotation == nullptr || !warpRotation->IsTimeTagged(frame.Time);
        table.push_back(frame);
        // v is the time of the next row and w that of the contact aimed at. Once v passes w, the
        // following rows aim at the next contact.
        v += SixtyHz;
        if (v > w)
        {
            ++contact;
            // Rows past the last contact would stay unfilled: the table ends here.
            if (contact >= actions.size())
                break;
            w += actions[contact];
        }
        m_model->Evaluate(SixtyHz);
    }

    // Warp time left until each row's contact, counting only the rows on which warping is on.
    int last = static_cast<int>(actions.size()) - 1;
    const auto boundary = [&](int a_index)
    { return a_index >= 1 ? contactTimes[static_cast<size_t>(a_index - 1)] : eventStart; };
    float g = boundary(last);
    float positionLeft = 0.0f;
    float rotationLeft = 0.0f;
    // Goes backwards so that each row gets the warping time of the rows after it, not its own: the
    // last row gets 0. When a row falls before g it belongs to the previous contact, and the count
    // restarts with the gap to it. With contacts at 1.0 and 1.5, a row at 0.99 restarts at 0.01.
    for (size_t j = table.size(); j-- > 0;)
    {
        Kiv::EventFrameData& frame = table[j];
        if (frame.Time < g)
        {
            positionLeft = rotationLeft = g - frame.Time;
            --last;
            g = boundary(last);
        }
        frame.RemainingWarpTime = positionLeft;
        frame.RemainingRotWarpTime = rotationLeft;
        if (frame.WarpPosThisFrame)
            positionLeft += SixtyHz;
        if (frame.WarpRotThisFrame)
            rotationLeft += SixtyHz;
    }

    const int eventId = GetEventIdByName(a_marker.EventName);
    // An unknown name is only logged; the event is still stored, with id -1.
    if (eventId < 0)
        Engine::Log::Warning("Kiv Pre Processing - An event was processed. However, the event name: '{}' does not "
                             "match any registered events in the pre-process data or any of the animation modules. "
                             "This eventwon't be able to run. Check your event Ids on your Kiv animations.",
                             a_marker.EventName);
    m_eventList.emplace_back(eventId, a_marker.Windup, actions, a_marker.FollowThrough, a_marker.Recovery, startPoseId,
                             rootOffsets, windupOffsets, std::move(table), subOffsets);
    return true;
}
} // namespace KivEditor
