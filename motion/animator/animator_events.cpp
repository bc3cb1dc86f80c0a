// A playing event: its phases on the event's own clock, the contacts, loops and sequences, the
// way out into matching or idle, and the controls and queries gameplay uses.

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/event_geometry.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory.h"

#include <limits>
#include <numeric>

namespace Kiv
{
using namespace EventGeometry;

namespace
{
// Reads the playback speed of the record with the given id. When Entry yields no record the speed
// is 1, so the event clock keeps running.
template <class T>
float SpeedOf(const std::vector<T>& a_records, int a_id)
{
    const T* record = Entry(a_records, a_id);
    return record ? record->PlaybackSpeed : 1.0f;
}
} // namespace

// The event clock runs at the speed of whatever record the current interpolated pose comes from,
// so that phase times stay in step with the animation on screen. Without animation data, or for a
// pose type not listed here, the rate is 1.
float KivAnimator::EventClockRate() const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data)
        return 1.0f;
    const PoseData& pose = m_poses.CurInterpolatedPose;
    switch (pose.AnimType)
    {
    case EKivAnimtype::Composite: return SpeedOf(data->Composites, pose.AnimId);
    case EKivAnimtype::Clip: return SpeedOf(data->ClipsData, pose.AnimId);
    case EKivAnimtype::BlendSpace: return SpeedOf(data->BlendSpaces, pose.AnimId);
    case EKivAnimtype::BlendClip: return SpeedOf(data->BlendClips, pose.AnimId);
    case EKivAnimtype::IdleSet: return SpeedOf(data->IdleSets, pose.AnimId);
    default: return 1.0f;
    }
}

// Advances the event by at most one phase or contact per call. The phase tests use the clock as
// the previous call left it, and the clock moves only after the switch.
void KivAnimator::UpdateEvent()
{
    if (!m_data.CurrentAnimData)
        return;
    ComputeCurrentPose();
    EventRun& event = m_event;
    const EventData& record = event.CurEvent;
    // Without actions there is no contact to play towards, so the event is left before any phase
    // is tested.
    if (record.Actions.empty())
    {
        ForceExitEvent();
        return;
    }
    // The offset is the part of the record skipped at the start, so each boundary taken from the
    // record moves earlier by it. With a windup of 0.5 and an offset of 0.2, the action phase
    // begins once the clock reaches 0.3.
    const float o = event.EventStartTimeOffset;
    const float t = event.TimeSinceEventTriggered;
    switch (event.CurEventState)
    {
    case EEventState::Windup:
        if (t >= record.Windup - o)
        {
            event.CurEventState = EEventState::Action;
            event.CurEventContactIndex = 0;
            // From here on this is the absolute time of the next contact on the event clock, not a
            // remaining time.
            event.CurEventContactTime = record.TimeToHit - o;
            m_onEventStateChanged.Raise(EEventState::Action);
        }
        break;
    case EEventState::Action:
        // One contact is handled per call. If a long frame passes two contact times, the second is
        // served on the next update, so its own callback is still raised.
        if (t >= event.CurEventContactTime)
            ReachContact();
        break;
    case EEventState::FollowThrough:
        // The contact time still holds that of the last contact, because ReachContact returns
        // before adding another action once no contact follows.
        if (t < event.CurEventContactTime + record.FollowThrough)
            break;
        // A sequence goes back to its action phase here and does not enter recovery, so it repeats
        // until something else, such as ForceExitEvent, ends it.
        if (event.EventType == EKivEventType::Sequence)
        {
            // Back to the last contact, set twice so that the jump yields no motion.
            const float since = t - event.CurEventContactTime;
            const int dominant = m_graph.DominantBlendChannel;
            if (dominant >= 0 && dominant < static_cast<int>(m_graph.AnimationStates.size()))
            {
                KivPlayableState& slot = m_graph.AnimationStates[std::size_t(dominant)];
                // The animation goes back by the time played since the last contact. If that
                // contact was at 1.2 and the clock is at 1.65, a playable at 2.0 is set to 1.55.
                if (slot.TargetPlayable.IsValid())
                    slot.SetTimeX2(slot.TargetPlayable.Time() - since);
            }
            // The clock restarts at the end of the windup, so each contact of the next cycle comes
            // after its own action time.
            event.TimeSinceEventTriggered = record.Windup - o;
            event.CurEventContactIndex = 0;
            event.CurEventState = EEventState::Action;
            event.CurEventContactTime = record.TimeToHit - o;
            m_onEventStateChanged.Raise(EEventState::Action);
        }
        else
        {
            event.CurEventState = EEventState::Recovery;
            m_onEventStateChanged.Raise(EEventState::Recovery);
            // Recovery runs at one priority level lower than the earlier phases. A looping event
            // gets the level back when its next cycle starts.
            --event.CurEventPriority;
        }
        break;
    case EEventState::Recovery:
    {
        const bool ended = t >= event.EventLength - o;
        if (ended && event.EventType == EKivEventType::Loop)
        {
            // The first pose is looked up by the record's id and may be null. The clock and phase
            // restart in that case too, only the jump is left out.
            const PoseData* first = DatabasePose(record.StartPoseId);
            // The overshoot is carried into the next cycle so that the loop does not drift. With a
            // length of 2.4, an offset of 0.4 and a clock of 2.05, the new cycle starts at 0.05.
            event.TimeSinceEventTriggered = t - (event.EventLength - o);
            event.EventStartTimeOffset = 0.0f;
            // The next cycle starts on the first windup pose and skips nothing, so it runs the
            // record's whole length.
            event.EventLength = record.Length;
            event.CurEventState = EEventState::Windup;
            ++event.CurEventPriority;
            if (first)
            {
                m_poses.ChosenPose = *first;
                m_poses.CurChosenPoseId = first->PoseId;
                const ClipReference* clip = Entry(m_data.CurrentAnimData->Clips, first->PrimaryClipId);
                // A clip that loops by itself already runs on into its start, so only a clip that
                // does not loop, or a missing one, needs the jump.
                if (!clip || !clip->IsLooping)
                {
                    // The jump adds the time since the pose was chosen: the new cycle starts now.
                    m_timing.TimeSinceMotionChosen = 0.0f;
                    JumpToPose(*first, 1.0f, 0.0f);
                }
            }
            break;
        }
        IKivTrajectory* generator = LiveTrajectoryGenerator();
        // Movement input can cut an event short only in this phase, and only when
        // ExitEventWithMotion is set. A looping event whose time is up has already taken the
        // branch above.
        if (ended || (event.ExitEventWithMotion && generator && generator->HasMovementInput()))
        {
            // Listeners are told while the event is still the current state. The trajectory
            // hand-over comes before ExitEvent, because the choice between idle and matching asks
            // the generator for movement input.
            m_onEventComplete.Raise();
            ComputeCurrentPose();
            PostEventTrajectoryHandling();
            ExitEvent();
        }
        break;
    }
    }
    // The step combines the record's speed, the animator's speed and the event's own modifier. A
    // rate of 1.5 with a frame of 0.02 and both other factors at 1 moves the clock by 0.03.
    event.LastClockStep = EventClockRate() * m_timing.CurrentDeltaTime * m_playbackSpeed * event.EventSpeedMod;
    event.TimeSinceEventTriggered += event.LastClockStep;
}

// Closes the contact just reached and prepares the following one, or starts the follow-through if
// there is none. UpdateEvent calls it when the clock passes the contact time.
void KivAnimator::ReachContact()
{
    EventRun& event = m_event;
    const EventData& record = event.CurEvent;
    event.TimeWarpType = EEventWarpType::None;
    // After the increment k is both the number of contacts reached and the index of the next one.
    const int k = ++event.CurEventContactIndex;
    // The snap has to come before the two steps below: it reads DesiredRootSet and the warp types,
    // and would do nothing once they are cleared.
    SnapToContact();
    // The desired root was the contact's just reached; only a following contact sets a new one.
    event.DesiredRootSet = false;
    // With a ContactCountToWarp of 1, warping ends here at the first contact, where k is 1.
    if (k >= event.ContactCountToWarp)
        event.WarpType = event.RotWarpType = event.TimeWarpType = EEventWarpType::None;
    // A further contact needs both an action duration and a root offset. Three actions with two
    // offsets make two contacts.
    const bool another =
        k < static_cast<int>(record.Actions.size()) && k < static_cast<int>(record.RootContactOffset.size());
    if (!another)
    {
        event.CurEventContactIndex = 0;
        event.CurEventState = EEventState::FollowThrough;
        event.WarpType = event.RotWarpType = event.TimeWarpType = EEventWarpType::None;
        // The last contact is reported as 0 and the earlier ones by the index of the contact that
        // follows. An event with two contacts raises 1 and then 0.
        m_onEventContactReached.Raise(0);
        m_onEventStateChanged.Raise(EEventState::FollowThrough);
        return;
    }
    event.CumActionDuration += record.Actions[std::size_t(k)];
    if (event.WarpType != EEventWarpType::None && k < static_cast<int>(event.CurEventContacts.size()))
    {
        Engine::Transform& root = RootTransform();
        const EventContact& contact = event.CurEventContacts[std::size_t(k)];
        // The sub-contact offset at k - 1 is the root movement the animation itself makes up to
        // contact k. A missing entry counts as no movement.
        const EventContact* sub = Entry(record.SubEventContactOffsets, k - 1);
        const EventContact step = sub ? *sub : EventContact{};
        const EventContact& offset = record.RootContactOffset[std::size_t(k)];
        event.DesiredEventRootWorld.RotationY = contact.RotationY + offset.RotationY;
        // This is the yaw the root would reach without warping. With a root at 10, a step of 20
        // and an offset of 5 it is 35; a contact at 60 wants 65, so a snap has to make up 30.
        event.CurrentEventRootWorld.RotationY = offset.RotationY + step.RotationY + EulerYaw(root);
        if (event.RotWarpType == EEventWarpType::Snap)
            root.Rotate(
                Engine::k_up,
                Engine::DeltaAngle(event.CurrentEventRootWorld.RotationY, event.DesiredEventRootWorld.RotationY),
                Engine::Space::Self);
        event.DesiredEventRootWorld.Position =
            contact.Position + Engine::YawRotation(contact.RotationY) * offset.Position;
        // TransformPoint uses the root's present rotation, so the yaw snap above has to be done
        // first.
        event.CurrentEventRootWorld.Position = root.TransformPoint(step.Position + offset.Position);
        if (event.WarpType == EEventWarpType::Snap)
            root.Translate(event.DesiredEventRootWorld.Position - event.CurrentEventRootWorld.Position,
                           Engine::Space::World);
        event.DesiredRootSet = true;
        if (event.WarpTimeScaling && k < event.ContactCountToTimeScale)
        {
            const Engine::Vec3 here = root.Position();
            const float wanted = glm::length(event.DesiredEventRootWorld.Position - here);
            // The speed is the distance the animation would cover divided by the distance wanted:
            // 2 against 4 gives 0.5, before the limits. A wanted distance near zero is skipped to
            // avoid dividing by it. The inner max keeps the upper limit from falling below the
            // lower one, which std::clamp requires.
            if (wanted > k_epsilon)
                DesiredPlaybackSpeed =
                    std::clamp(glm::length(event.CurrentEventRootWorld.Position - here) / wanted,
                               event.MinWarpTimeScaling, std::max(event.MinWarpTimeScaling, event.MaxWarpTimeScaling));
        }
    }
    // The action time is added to the planned contact time and not to the clock, so lateness does
    // not build up. A contact due at 0.6 but served at 0.63, with an action of 0.4, puts the next
    // at 1.0.
    event.CurEventContactTime += record.Actions[std::size_t(k)];
    m_onEventContactReached.Raise(k);
}

// Puts the root exactly on the desired contact root, removing what a linear or dynamic warp left
// over. The Snap type is not handled here, since ReachContact moves the root for it in advance. A
// root motion sink, if present, receives the values in place of the transform.
void KivAnimator::SnapToContact()
{
    const EventRun& event = m_event;
    if (!event.DesiredRootSet)
        return;
    const auto warps = [](EEventWarpType a_type)
    { return a_type == EEventWarpType::Linear || a_type == EEventWarpType::Dynamic; };
    IKivRootMotion* sink = m_collaborators.RootMotion;
    Engine::Transform& root = RootTransform();
    if (warps(event.WarpType))
    {
        if (sink)
            sink->SetPosition(event.DesiredEventRootWorld.Position);
        else
            root.SetPosition(event.DesiredEventRootWorld.Position);
    }
    if (warps(event.RotWarpType))
    {
        const Engine::Quat rotation = Engine::YawRotation(event.DesiredEventRootWorld.RotationY);
        if (sink)
            sink->SetRotation(rotation);
        else
            root.SetRotation(rotation);
    }
}

// Gives movement back to the trajectory generator. Modes other than InheritEvent and Reset leave
// its goal as it is, but the generator is unpaused in each case.
void KivAnimator::PostEventTrajectoryHandling()
{
    IKivTrajectory* generator = LiveTrajectoryGenerator();
    if (!generator)
    {
        Engine::Log::Warning("KivAnimator on '{}' has no trajectory generator to hand the event's end to", Name());
        return;
    }
    switch (m_event.PostEventTrajectoryMode)
    {
    case EPostEventTrajectoryMode::InheritEvent: generator->CopyGoalFromPose(m_poses.CurInterpolatedPose); break;
    case EPostEventTrajectoryMode::Reset: generator->ResetMotion(0.0f); break;
    default: break;
    }
    generator->UnPause();
}

void KivAnimator::ExitEvent()
{
    // Data whose tags differ from the required ones cannot be matched on, so the event then goes
    // to idle without asking DetectIdle.
    const bool ownTags = m_data.CurrentNativeAnimData && m_data.CurrentNativeAnimData->Tags == m_tags.RequiredTags;
    LeaveEvent(!ownTags || DetectIdle());
}

void KivAnimator::LeaveEvent(bool a_toIdle)
{
    // BeginIdle refuses to run while the state is Event, so the state change has to come before
    // it.
    ResetEventData();
    // Through Matching, so that without an idle set to begin the character matches again.
    GoToState(EKivStates::Matching);
    if (a_toIdle)
        BeginIdle();
}

// Clears the run but keeps CurEvent, which is why the queries below test the state as well as the
// record. The paused generator is also kept, for ResumeGeneratorAfterEvent to release.
void KivAnimator::ResetEventData()
{
    EventRun& event = m_event;
    event.CurEventContactIndex = 0;
    event.CurEventContactTime = 0.0f;
    event.CurEventPriority = -1;
    event.WarpType = event.RotWarpType = event.TimeWarpType = EEventWarpType::None;
    event.ExitEventWithMotion = false;
    event.ContactCountToWarp = 0;
    event.CurEventContacts.clear();
    event.EventType = EKivEventType::Standard;
    event.CurEventState = EEventState::Windup;
    event.TimeSinceEventTriggered = 0.0f;
    event.LastClockStep = 0.0f;
    event.EventLength = 0.0f;
    event.EventStartTimeOffset = 0.0f;
    event.LinearWarpRate = Engine::Vec3{0.0f};
    event.LinearWarpRotRate = 0.0f;
    event.CumActionDuration = 0.0f;
    event.WarpTimeScaling = false;
    event.ContactCountToTimeScale = 1;
    event.MinWarpTimeScaling = event.MaxWarpTimeScaling = 1.0f;
    event.DesiredRootSet = false;
}

void KivAnimator::PauseGeneratorForEvent()
{
    if (m_event.PostEventTrajectoryMode != EPostEventTrajectoryMode::Pause)
        return;
    IKivTrajectory* generator = LiveTrajectoryGenerator();
    if (!generator)
    {
        Engine::Log::Warning("KivAnimator on '{}' has no trajectory generator to pause for the event", Name());
        return;
    }
    generator->Pause();
    // The generator is remembered together with a lifetime watch, since it may be destroyed before
    // the event ends.
    m_event.PausedGenerator = generator;
    auto* component = dynamic_cast<Engine::Component*>(generator);
    m_event.PausedGeneratorWatch = component ? component->Watch() : Engine::LifetimeWatch{};
}

// Resumes the generator that was paused, even if another has become the live one. The fields are
// cleared first, so a second call does nothing.
void KivAnimator::ResumeGeneratorAfterEvent()
{
    IKivTrajectory* generator = m_event.PausedGenerator;
    const bool alive = m_event.PausedGeneratorWatch.Alive();
    m_event.PausedGenerator = nullptr;
    m_event.PausedGeneratorWatch = {};
    // A paused animator keeps its generator paused until it resumes itself.
    if (generator && alive && !m_timing.IsPaused)
        generator->UnPause();
}

// Ends the event without raising the completion callback and without PostEventTrajectoryHandling.
// Outside an event it does nothing.
void KivAnimator::ForceExitEvent()
{
    if (CurrentState() == EKivStates::Event)
        ExitEvent();
}

void KivAnimator::ForceExitEventToIdle()
{
    if (CurrentState() != EKivStates::Event)
        return;
    ResetMotion(m_collaborators.TrajectoryGenerators.size() > 1);
    LeaveEvent(true);
}

// Replaces the contact at the current index and recomputes the root that goes with it. The root
// offset turns with the contact's yaw alone: for a contact at 90 with an offset yaw of 10 the root
// faces 100, but the position offset is rotated by 90.
void KivAnimator::ModifyDesiredEventContact(const EventContact& a_desiredContact)
{
    EventRun& event = m_event;
    const int index = event.CurEventContactIndex;
    if (CurrentState() != EKivStates::Event || !Entry(event.CurEventContacts, index))
        return;
    event.CurEventContacts[std::size_t(index)] = a_desiredContact;
    const EventContact* offset = Entry(event.CurEvent.RootContactOffset, index);
    const EventContact root = offset ? *offset : EventContact{};
    event.DesiredEventRootWorld.RotationY = a_desiredContact.RotationY + root.RotationY;
    event.DesiredEventRootWorld.Position =
        a_desiredContact.Position + Engine::YawRotation(a_desiredContact.RotationY) * root.Position;
}

void KivAnimator::ModifyDesiredEventContactPosition(const Engine::Vec3& a_desiredPosition)
{
    EventRun& event = m_event;
    const int index = event.CurEventContactIndex;
    if (CurrentState() != EKivStates::Event || !Entry(event.CurEventContacts, index))
        return;
    EventContact& contact = event.CurEventContacts[std::size_t(index)];
    contact.Position = a_desiredPosition;
    const EventContact* offset = Entry(event.CurEvent.RootContactOffset, index);
    event.DesiredEventRootWorld.Position =
        contact.Position + Engine::YawRotation(contact.RotationY) * (offset ? offset->Position : Engine::Vec3{0.0f});
}

void KivAnimator::ModifyDesiredEventContactRotation(float a_desiredRotationY)
{
    EventRun& event = m_event;
    const int index = event.CurEventContactIndex;
    if (CurrentState() != EKivStates::Event || !Entry(event.CurEventContacts, index))
        return;
    event.CurEventContacts[std::size_t(index)].RotationY = a_desiredRotationY;
    const EventContact* offset = Entry(event.CurEvent.RootContactOffset, index);
    event.DesiredEventRootWorld.RotationY = (offset ? offset->RotationY : 0.0f) + a_desiredRotationY;
}

bool KivAnimator::CheckEventPlaying(int a_eventId) const
{
    return CurrentState() == EKivStates::Event && m_event.CurEvent.EventId == a_eventId;
}

bool KivAnimator::CheckEventPlaying(const std::string& a_eventName) const
{
    return m_data.CurrentAnimData && CheckEventPlaying(m_data.CurrentAnimData->EventIdFromName(a_eventName));
}

// Returns a copy. An unknown id yields the first event of the data, so a caller who needs to know
// compares EventId; an empty record comes back only when there are no events.
EventData KivAnimator::GetEventData(int a_eventId) const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data || data->Events.empty())
        return {};
    for (const EventData& record : data->Events)
        if (record.EventId == a_eventId)
            return record;
    return data->Events.front();
}

EventData KivAnimator::GetEventData(const std::string& a_eventName) const
{
    return GetEventData(m_data.CurrentAnimData ? m_data.CurrentAnimData->EventIdFromName(a_eventName) : -1);
}

Engine::Vec3 KivAnimator::SampleEventContactPoint(int a_eventId) const
{
    const EventData record = GetEventData(a_eventId);
    const Engine::Transform& root = RootTransform();
    return record.WindupPoseContactOffsets.empty() ? root.Position()
                                                   : root.TransformPoint(record.WindupPoseContactOffsets[0].Position);
}

Engine::Vec3 KivAnimator::SampleEventContactPoint(const std::string& a_eventName) const
{
    return SampleEventContactPoint(m_data.CurrentAnimData ? m_data.CurrentAnimData->EventIdFromName(a_eventName) : -1);
}

// One pass of the event on its own clock, with no speed applied. For a windup of 0.5, actions of
// 0.3 and 0.4, follow-through 0.2, recovery 0.6 and an offset of 0.1 it is 1.9.
float KivAnimator::CurrentEventDuration() const
{
    if (CurrentState() != EKivStates::Event)
        return 0.0f;
    const EventData& record = m_event.CurEvent;
    return record.Windup + std::accumulate(record.Actions.begin(), record.Actions.end(), 0.0f) + record.FollowThrough +
           record.Recovery - m_event.EventStartTimeOffset;
}

float KivAnimator::CurrentEventRecovery() const
{
    return CurrentState() == EKivStates::Event ? m_event.CurEvent.Recovery : 0.0f;
}

// Counted from the start of the event and not from now. With a length of 2.0, an offset of 0.1,
// recovery 0.6 and follow-through 0.2 it is 1.1.
float KivAnimator::TimeToLastContact() const
{
    if (CurrentState() != EKivStates::Event)
        return 0.0f;
    const EventData& record = m_event.CurEvent;
    return record.Length - m_event.EventStartTimeOffset - record.Recovery - record.FollowThrough;
}
} // namespace Kiv
