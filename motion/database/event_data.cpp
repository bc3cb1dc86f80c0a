/*
 * Computes the timing and blended frames of baked events, and keeps the contact list and event id
 * of a playable request. The two data structs derive their values in their constructors, while a
 * KivEventDefinition changes over time: it is enabled, its contacts are added in order, and its id
 * is matched to the target database's names. The contact adders all end in the single-contact
 * overload, which also marks the list as present.
 */
#include "motion/database/event_data.h"

#include "motion/database/anim_data.h"

#include <numeric>

namespace Kiv
{
EventFrameData::EventFrameData(const EventFrameData& a_start, const EventFrameData& a_end, float a_lerp)
{
    const float t = Engine::Clamp01(a_lerp);
    relativeContactRoot = a_start.relativeContactRoot + (a_end.relativeContactRoot - a_start.relativeContactRoot) * t;
    Time = Engine::LerpUnclamped(a_start.Time, a_end.Time, t);
    RemainingWarpTime = Engine::LerpUnclamped(a_start.RemainingWarpTime, a_end.RemainingWarpTime, t);
    RemainingRotWarpTime = Engine::LerpUnclamped(a_start.RemainingRotWarpTime, a_end.RemainingRotWarpTime, t);
    // Yaw follows the shorter arc: from 170 to -170 it turns 20 degrees through 180, not 340
    // degrees back through 0.
    relativeContactRootRotY = a_start.relativeContactRootRotY +
                              t * ShortestSignedAngle(a_start.relativeContactRootRotY, a_end.relativeContactRootRotY);
    const EventFrameData& flags = a_lerp < 0.5f ? a_start : a_end;
    WarpPosThisFrame = flags.WarpPosThisFrame;
    WarpRotThisFrame = flags.WarpRotThisFrame;
}

EventData::EventData(std::int32_t _eventId, float _windup, std::vector<float> _actions, float _followThrough,
                     float _recovery, std::int32_t _poseId, std::vector<EventContact> _rootOffset,
                     std::vector<EventContact> _offsets, std::vector<EventFrameData> _warpLookupTable,
                     std::vector<EventContact> _subEventOffsets)
    : EventId(_eventId),
      Windup(_windup),
      Actions(std::move(_actions)),
      FollowThrough(_followThrough),
      Recovery(_recovery),
      StartPoseId(_poseId),
      WindupPoseContactOffsets(std::move(_offsets)),
      SubEventContactOffsets(std::move(_subEventOffsets)),
      RootContactOffset(std::move(_rootOffset)),
      WarpingLookupTable(std::move(_warpLookupTable))
{
    // Summed from the member because _actions has been moved from. Windup 0.4, actions {0.2, 0.3},
    // follow-through 0.1 and recovery 0.5 give 0.5 here, a TimeToHit of 0.6 and a Length of 1.5.
    TotalActionDuration = std::accumulate(Actions.begin(), Actions.end(), 0.0f);
    // An event without actions reaches its first contact when the windup ends.
    TimeToHit = _windup + (Actions.empty() ? 0.0f : Actions.front());
    Length = _windup + TotalActionDuration + _followThrough + _recovery;
}

void KivEventDefinition::OnEnable()
{
    m_hasContacts = true;
    if (m_targetAnimData)
    {
        ValidateEventId(m_targetAnimData.get());
    }
}

void KivEventDefinition::SetEventContacts(std::vector<EventContact> a_contacts)
{
    m_eventContacts = std::move(a_contacts);
    m_hasContacts = true;
}

// Leaves m_hasContacts alone: the flag says that a list exists, not that it holds anything.
void KivEventDefinition::ClearContacts() { m_eventContacts.clear(); }

void KivEventDefinition::AddEventContact(const EventContact& a_contact)
{
    m_eventContacts.push_back(a_contact);
    m_hasContacts = true;
}

void KivEventDefinition::AddEventContact(const Engine::Vec3& a_position, float a_rotationY)
{
    AddEventContact(EventContact{a_position, a_rotationY});
}

void KivEventDefinition::AddEventContact(const Engine::Vec3& a_position, const Engine::Quat& a_rotation)
{
    // Only the yaw is kept; pitch and roll are dropped.
    AddEventContact(EventContact{a_position, Engine::EulerAngles(a_rotation).y});
}

void KivEventDefinition::AddEventContacts(std::span<const std::pair<Engine::Vec3, Engine::Quat>> a_contactPoses)
{
    for (const auto& [position, rotation] : a_contactPoses)
    {
        AddEventContact(position, rotation);
    }
}

void KivEventDefinition::AddDummyContacts(int a_dummyContactCount)
{
    for (int i = 0; i < a_dummyContactCount; ++i)
    {
        AddEventContact(EventContact{});
    }
}

void KivEventDefinition::ValidateEventId(const KivAnimData* targetAnimData)
{
    if (targetAnimData == nullptr)
    {
        return;
    }
    const std::vector<std::string>& names = targetAnimData->EventNames;
    if (EventName.empty())
    {
        // Without a name the id is the key and supplies the name; later calls then go by that
        // name.
        if (Id >= 0 && Id < static_cast<int>(names.size()))
        {
            EventName = names[static_cast<std::size_t>(Id)];
        }
        else
        {
            Id = -1;
            EventName.clear();
        }
        return;
    }
    // A name outranks the stored id, so the id follows its event when the database reorders its
    // names. With names {Jump, Roll}, the name Roll and id 0 give id 1. An unknown name leaves -1,
    // and among duplicates the first wins.
    Id = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == EventName)
        {
            Id = static_cast<std::int32_t>(i);
            break;
        }
    }
}
} // namespace Kiv
