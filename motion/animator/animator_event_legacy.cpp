// The older ways to start an event, by id or name: the windup poses are costed by the pose alone,
// optionally with a desired delay and a single contact, and the chosen one starts as a
// definition's would.

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/event_geometry.h"
#include "motion/animator/kiv_animator.h"

#include <cmath>
#include <limits>

namespace Kiv
{
using namespace EventGeometry;

// What an older start form asks for: which costs apply and what happens after the choice.
struct KivAnimator::EventCosting
{
    // A negative value passes the stricter admission test whatever is playing; under the plain
    // test it is compared like any other number.
    int Priority = 0;
    bool ExitWithMotion = false;
    bool InterruptOnEqualPriority = true; // the plain forms; the others need a higher priority
    EKivEventType Type = EKivEventType::Standard;
    bool SetType = false;
    EEventWarpType Warp = EEventWarpType::None;
    EEventWarpType RotWarp = EEventWarpType::None;
    EEventWarpType TimeWarp = EEventWarpType::None;
    // Switches on the timing cost and makes the transition use the animator's playback speed.
    // While it is false, DesiredDelay and DelayWeight are not read.
    bool Delay = false;
    float DesiredDelay = 0.0f; // seconds
    float DelayWeight = 0.0f;
    const EventContact* Contact = nullptr;
    // Both contact pointers are borrowed and used only until BeginLegacyEvent returns. When this
    // one is set it wins over Contact, and its first entry is the contact that gets costed.
    const std::vector<EventContact>* Contacts = nullptr;
    float ContactWeight = 0.0f;

    // Pose cost alone; a looped form also sets the event type.
    static EventCosting Plain(int a_priority, bool a_exitWithMotion, bool a_setType = false,
                              EKivEventType a_type = EKivEventType::Standard)
    {
        // Everything not set here keeps its default: no warps, no delay, no contact, and an equal
        // priority may interrupt. The richer forms start from this and then switch on what they
        // need.
        EventCosting request;
        request.Priority = a_priority;
        request.ExitWithMotion = a_exitWithMotion;
        request.SetType = a_setType;
        request.Type = a_type;
        return request;
    }
};

// Runs in three stages: admit the request, search every windup pose of the matching records for
// the lowest cost, then fill m_event and hand the winner to StartEventPose. Nothing in m_event is
// written before a winner exists, so a refused or fruitless request leaves a playing event's data
// alone.
void KivAnimator::BeginLegacyEvent(int a_eventId, const EventCosting& a_request)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data)
        return;
    const int priority = a_request.Priority;
    const bool playing = CurrentState() == EKivStates::Event;
    // With an event of priority 2 playing, a plain request of priority 2 is admitted, while a
    // delay or contact request needs 3 or more, or a negative priority. With no event playing,
    // either kind is admitted.
    const bool admitted = a_request.InterruptOnEqualPriority
                              ? !playing || priority >= m_event.CurEventPriority
                              : priority < 0 || !playing || priority > m_event.CurEventPriority;
    // An empty list gives a null contact, which the next test turns into a refusal; a request with
    // neither pointer set also has a null contact but goes ahead on pose cost.
    const EventContact* contact =
        a_request.Contacts ? (a_request.Contacts->empty() ? nullptr : &a_request.Contacts->front()) : a_request.Contact;
    if (!admitted || (a_request.Contacts && !contact))
        return;
    // Comes after the admission tests, so a refused request does not force running jobs to finish.
    CompleteAllJobs();

    // Kept so that the failure path below can put the timer back; the search itself runs with the
    // timer at zero.
    const float savedTimeSinceChosen = m_timing.TimeSinceMotionChosen;
    m_timing.TimeSinceMotionChosen = 0.0f;
    ComputeCurrentPose();
    Engine::Transform& root = RootTransform();
    const float interval = data->PoseInterval;
    EventCandidate best;
    float bestCost = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(data->Events.size()); ++r)
    {
        const EventData& record = data->Events[std::size_t(r)];
        // Several records may share an id, and the windup poses of all of them compete for the one
        // lowest cost.
        if (record.EventId != a_eventId)
            continue;
        // Windup pose i is the database pose i places after StartPoseId, and its contact offset
        // sits at the same index i, so both lookups must use the same number.
        for (int i = 0; i < static_cast<int>(record.WindupPoseContactOffsets.size()); ++i)
        {
            const PoseData* pose = DatabasePose(record.StartPoseId + i);
            if (!pose)
                continue;
            float cost = ComputePoseCost(*pose);
            // The time left to the hit shrinks by one interval per pose. With TimeToHit 0.8, an
            // interval of 0.1 and i = 3, 0.5 s remain; a desired delay of 0.4 and a weight of 2
            // add 0.2 to the cost.
            if (a_request.Delay)
                cost +=
                    a_request.DelayWeight * std::abs(a_request.DesiredDelay - (record.TimeToHit - float(i) * interval));
            // The windup offsets are relative to the root, so the world contact is brought into
            // root space before the distance is taken. Only position counts here; the contact's
            // yaw adds no cost.
            if (contact)
                cost +=
                    a_request.ContactWeight * glm::distance(root.InverseTransformPoint(contact->Position),
                                                            record.WindupPoseContactOffsets[std::size_t(i)].Position);
            // The strict comparison keeps the earliest candidate when two cost the same.
            if (cost < bestCost)
            {
                bestCost = cost;
                best = EventCandidate{r, i, cost};
            }
        }
    }
    // Reached when no record has the id, or when none of the matching records has a pose in the
    // database.
    if (best.Record < 0)
    {
        m_timing.TimeSinceMotionChosen = savedTimeSinceChosen;
        Engine::Log::Warning("KivAnimator on '{}' found no event {} with a windup pose to begin", Name(), a_eventId);
        return;
    }

    EventRun& event = m_event;
    event.CurEventPriority = priority;
    event.WarpType = a_request.Warp;
    event.RotWarpType = a_request.RotWarp;
    event.TimeWarpType = a_request.TimeWarp;
    event.ExitEventWithMotion = a_request.ExitWithMotion;
    if (a_request.SetType)
        event.EventType = a_request.Type;
    event.CurEventState = EEventState::Windup;
    event.TimeSinceEventTriggered = 0.0f;
    event.LastClockStep = 0.0f;
    event.CurEventContactIndex = 0;
    event.CumActionDuration = 0.0f;
    if (a_request.Contacts)
    {
        // Copied, because the event goes on using its contacts after the caller's list may be
        // gone.
        event.CurEventContacts = *a_request.Contacts;
        event.ContactCountToWarp = static_cast<int>(a_request.Contacts->size());
    }
    else
    {
        event.CurEventContacts = contact ? std::vector<EventContact>{*contact} : std::vector<EventContact>{};
    }

    const EventData& record = data->Events[std::size_t(best.Record)];
    const int i = best.Windup;
    event.CurEvent = record;
    // Entering at a later windup pose skips the start of the clip. With i = 3 and an interval of
    // 0.1 the offset is 0.3 s, so a record 1.5 s long has 1.2 s left to play.
    event.EventStartTimeOffset = float(i) * interval;
    event.EventLength = record.Length - event.EventStartTimeOffset;
    // EventWarpsThisFrame produces no warp while this is false, so an event begun without a
    // contact plays with the clip's own motion.
    event.DesiredRootSet = contact != nullptr;
    if (contact)
    {
        const EventContact windup = record.WindupPoseContactOffsets[std::size_t(i)];
        const EventContact rootOffset = EntryOrZero(record.RootContactOffset, 0);
        // The root offset is stored relative to the contact, so it is turned by the contact's yaw
        // before being added to the contact's position.
        event.DesiredEventRootWorld.Position =
            contact->Position + Engine::YawRotation(contact->RotationY) * rootOffset.Position;
        event.DesiredEventRootWorld.RotationY = contact->RotationY + rootOffset.RotationY;
        if (a_request.Contacts)
        {
            // As a definition's first contact: turn, then move from where the turn left the root.
            if (event.RotWarpType == EEventWarpType::Snap)
                root.Rotate(Engine::k_up,
                            Norm(event.DesiredEventRootWorld.RotationY -
                                 (EulerYaw(root) + windup.RotationY + rootOffset.RotationY)),
                            Engine::Space::Self);
            // Read after the turn, so that both the transformed point and the yaw include it. A
            // position measured earlier would make the translation below miss the desired root.
            event.CurrentEventRootWorld.Position =
                root.TransformPoint(windup.Position) +
                Engine::YawRotation(windup.RotationY + EulerYaw(root)) * rootOffset.Position;
            event.CurrentEventRootWorld.RotationY = EulerYaw(root) + windup.RotationY + rootOffset.RotationY;
            if (event.WarpType == EEventWarpType::Snap)
                root.Translate(event.DesiredEventRootWorld.Position - event.CurrentEventRootWorld.Position,
                               Engine::Space::World);
        }
        else
        {
            // With a single contact, position and yaw are both measured before either snap, and
            // the root offset is added in the root's own axes.
            event.CurrentEventRootWorld.Position = root.TransformPoint(windup.Position + rootOffset.Position);
            event.CurrentEventRootWorld.RotationY = EulerYaw(root) + windup.RotationY + rootOffset.RotationY;
            if (event.WarpType == EEventWarpType::Snap)
                root.Translate(event.DesiredEventRootWorld.Position - event.CurrentEventRootWorld.Position,
                               Engine::Space::World);
            if (event.RotWarpType == EEventWarpType::Snap)
                root.Rotate(Engine::k_up,
                            Norm(event.DesiredEventRootWorld.RotationY - event.CurrentEventRootWorld.RotationY),
                            Engine::Space::Self);
        }
    }

    // Stays at normal speed unless the request carries a delay.
    float speedMod = 1.0f;
    if (a_request.Delay)
    {
        // A delay of zero or less asks for no particular timing.
        if (a_request.TimeWarp != EEventWarpType::None && a_request.DesiredDelay > 0.0f)
            SetPlaybackSpeed((record.TimeToHit - event.EventStartTimeOffset) / a_request.DesiredDelay);
        // Read after SetPlaybackSpeed so that a new speed is picked up. With TimeToHit 0.8, an
        // offset of 0.3 and a delay of 0.25, the speed asked for is 0.5 / 0.25 = 2.
        speedMod = m_playbackSpeed;
    }
    // Comes last because it may switch the state to Event, and by then m_event is filled and the
    // root has been snapped.
    StartEventPose(record, i, speedMod);
}

namespace
{
// The -1 for a missing database is never matched against a record, since BeginLegacyEvent returns
// early on the same missing database.
int EventIdOf(const KivAnimData* a_data, const std::string& a_name)
{
    return a_data ? a_data->EventIdFromName(a_name) : -1;
}
} // namespace

void KivAnimator::BeginEvent(const std::string& a_eventName, int a_priority, bool a_exitWithMotion)
{
    BeginEvent(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_priority, a_exitWithMotion);
}

// Goes through the plain admission test, so calling it again with the same priority restarts the
// event.
void KivAnimator::BeginEvent(int a_eventId, int a_priority, bool a_exitWithMotion)
{
    BeginLegacyEvent(a_eventId, EventCosting::Plain(a_priority, a_exitWithMotion));
}

void KivAnimator::BeginLoopedEvent(const std::string& a_eventName, int a_priority, bool a_exitWithMotion)
{
    BeginLoopedEvent(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_priority, a_exitWithMotion);
}

void KivAnimator::BeginLoopedEvent(int a_eventId, int a_priority, bool a_exitWithMotion)
{
    // The two trailing arguments make the start overwrite the event type, which the other legacy
    // forms leave untouched.
    BeginLegacyEvent(a_eventId, EventCosting::Plain(a_priority, a_exitWithMotion, true, EKivEventType::Loop));
}

void KivAnimator::BeginLoopedSequence(const std::string& a_eventName, int a_priority, bool a_exitWithMotion)
{
    BeginLoopedSequence(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_priority, a_exitWithMotion);
}

void KivAnimator::BeginLoopedSequence(int a_eventId, int a_priority, bool a_exitWithMotion)
{
    BeginLegacyEvent(a_eventId, EventCosting::Plain(a_priority, a_exitWithMotion, true, EKivEventType::Sequence));
}

void KivAnimator::BeginEvent(const std::string& a_eventName, float a_desiredDelay, float a_delayWeight, int a_priority,
                             EEventWarpType a_warpTime)
{
    // The name form has no exit parameter and passes false; call the id form to exit with motion.
    BeginEvent(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_desiredDelay, a_delayWeight, a_priority,
               a_warpTime, false);
}

// The delay steers the choice of pose through its weight. It also changes the playback speed, but
// only when a_warpTime is not None and the delay is above zero.
void KivAnimator::BeginEvent(int a_eventId, float a_desiredDelay, float a_delayWeight, int a_priority,
                             EEventWarpType a_warpTime, bool a_exitWithMotion)
{
    EventCosting request = EventCosting::Plain(a_priority, a_exitWithMotion);
    request.InterruptOnEqualPriority = false;
    request.TimeWarp = a_warpTime;
    request.Delay = true;
    request.DesiredDelay = a_desiredDelay;
    request.DelayWeight = a_delayWeight;
    BeginLegacyEvent(a_eventId, request);
}

void KivAnimator::BeginEvent(const std::string& a_eventName, const EventContact& a_desiredContact,
                             float a_contactWeight, int a_priority, EEventWarpType a_warp, EEventWarpType a_warpAngle)
{
    BeginEvent(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_desiredContact, a_contactWeight, a_priority,
               a_warp, a_warpAngle, false);
}

void KivAnimator::BeginEvent(int a_eventId, const EventContact& a_desiredContact, float a_contactWeight, int a_priority,
                             EEventWarpType a_warp, EEventWarpType a_warpAngle, bool a_exitWithMotion)
{
    EventCosting request = EventCosting::Plain(a_priority, a_exitWithMotion);
    request.InterruptOnEqualPriority = false;
    request.Warp = a_warp;
    request.RotWarp = a_warpAngle;
    // Taking the address of the caller's contact is fine because BeginLegacyEvent copies it into
    // the event before returning.
    request.Contact = &a_desiredContact;
    request.ContactWeight = a_contactWeight;
    BeginLegacyEvent(a_eventId, request);
}

void KivAnimator::BeginEvent(const std::string& a_eventName, float a_desiredDelay, float a_delayWeight,
                             const EventContact& a_desiredContact, float a_contactWeight, int a_priority,
                             EEventWarpType a_warp, EEventWarpType a_warpTime)
{
    // Passes None for the angle warp, so the contact's yaw does not turn the root in this form.
    BeginEvent(EventIdOf(m_data.CurrentAnimData.get(), a_eventName), a_desiredDelay, a_delayWeight, a_desiredContact,
               a_contactWeight, a_priority, a_warp, EEventWarpType::None, a_warpTime, false);
}

void KivAnimator::BeginEvent(int a_eventId, float a_desiredDelay, float a_delayWeight,
                             const EventContact& a_desiredContact, float a_contactWeight, int a_priority,
                             EEventWarpType a_warp, EEventWarpType a_warpAngle, EEventWarpType a_warpTime,
                             bool a_exitWithMotion)
{
    EventCosting request = EventCosting::Plain(a_priority, a_exitWithMotion);
    request.InterruptOnEqualPriority = false;
    request.Warp = a_warp;
    request.RotWarp = a_warpAngle;
    request.TimeWarp = a_warpTime;
    request.Delay = true;
    request.DesiredDelay = a_desiredDelay;
    request.DelayWeight = a_delayWeight;
    request.Contact = &a_desiredContact;
    request.ContactWeight = a_contactWeight;
    BeginLegacyEvent(a_eventId, request);
}

void KivAnimator::BeginEvent(int a_eventId, const std::vector<EventContact>& a_desiredContacts, float a_contactWeight,
                             int a_priority, EEventWarpType a_warp, EEventWarpType a_rotWarp, bool a_exitWithMotion)
{
    EventCosting request = EventCosting::Plain(a_priority, a_exitWithMotion);
    request.InterruptOnEqualPriority = false;
    request.Warp = a_warp;
    request.RotWarp = a_rotWarp;
    // Only the first contact affects the choice of pose and the initial snap. The whole list is
    // stored with the event, and its size becomes the number of contacts to warp to.
    request.Contacts = &a_desiredContacts;
    request.ContactWeight = a_contactWeight;
    BeginLegacyEvent(a_eventId, request);
}
} // namespace Kiv
