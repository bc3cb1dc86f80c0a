// Starting an event: every windup pose of the event's records is costed against the current pose,
// the goal, the desired timing and the contacts, and the best one starts in a slot.

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/event_geometry.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Kiv
{
using namespace EventGeometry;

namespace
{
// Returns a factor for a cost that is being minimised, so a multiplier below 1 favours a matching
// pose and one above 1 holds it back. Without a match the factor is 1.
float FavourScale(EFavourTagMethod a_method, ETags a_poseTags, ETags a_favourTags, float a_multiplier)
{
    const std::uint32_t shared = Bits(a_poseTags) & Bits(a_favourTags);
    switch (a_method)
    {
    // Needs the two masks to be identical, and two empty masks count as identical. Pose tags 0b011
    // against favoured 0b001 give 1 here but the multiplier under Inclusive.
    case EFavourTagMethod::Exclusive: return a_poseTags == a_favourTags ? a_multiplier : 1.0f;
    case EFavourTagMethod::Inclusive: return shared != 0 ? a_multiplier : 1.0f;
    case EFavourTagMethod::Stacking:
        // Applies the multiplier once per shared tag: two shared tags at 0.5 give 0.25.
        return shared != 0 ? std::pow(a_multiplier, static_cast<float>(std::popcount(shared))) : 1.0f;
    default: return 1.0f;
    }
}
} // namespace

void KivAnimator::BeginEvent(const KivEventDefinition* a_eventDefinition, ETags a_overrideRequireTags)
{
    // A null definition is ignored without a warning. The false marks the form that searches every
    // record of the event instead of those of one clip.
    if (a_eventDefinition)
        BeginEventFrom(*a_eventDefinition, nullptr, false, a_overrideRequireTags);
}

void KivAnimator::BeginEvent(const KivEventDefinition* a_eventDefinition, const Engine::AnimationClip* a_eventClip,
                             ETags a_overrideRequireTags)
{
    if (a_eventDefinition)
        BeginEventFrom(*a_eventDefinition, a_eventClip, true, a_overrideRequireTags);
}

std::pair<AnimationClipRef, float> KivAnimator::SourceAnimationFromKivEvent(const KivEventDefinition*, ETags)
{
    return {nullptr, 0.0f};
}

// Shared by both definition forms. It finds the cheapest windup pose, copies the definition's
// settings into m_event, snaps the root if asked, works out the speed and passes the pose to
// StartEventPose.
void KivAnimator::BeginEventFrom(const KivEventDefinition& a_definition, const Engine::AnimationClip* a_clip,
                                 bool a_clipForm, ETags a_overrideRequireTags)
{
    const int priority = a_definition.Priority;
    // An equal priority does not interrupt: against a playing event of priority 2, a definition
    // needs 3 or more, or a negative priority, which skips the test.
    if (priority >= 0 && CurrentState() == EKivStates::Event && priority <= m_event.CurEventPriority)
        return;
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data)
    {
        Engine::Log::Warning("KivAnimator on '{}' has no database to begin event '{}' from", Name(),
                             a_definition.Name());
        return;
    }
    // Nothing may run on the search buffers, and a search started before is not applied later.
    CompleteAllJobs();

    // Restored on the failure path, so an unsuccessful start does not disturb the timer.
    const float savedTimeSinceChosen = m_timing.TimeSinceMotionChosen;
    m_timing.TimeSinceMotionChosen = 0.0f;
    ComputeCurrentPose();
    Engine::Transform& root = RootTransform();
    // Taken before any snap; the rotation costs and the first estimate of the event root rely on
    // this value, while later steps read the yaw again.
    const float rootYaw = EulerYaw(root);
    const float delay = a_definition.DesiredDelay();
    const std::vector<EventContact>& contacts = a_definition.EventContacts();
    // DoNotUse as the override means that no override was given, and the animator's own required
    // tags apply.
    const ETags requiredTags =
        a_overrideRequireTags != ETags::DoNotUse ? a_overrideRequireTags : m_tags.DesireRequiredTags;
    // The tags must match exactly once the DoNotUse bit is removed, so a pose with an extra tag
    // fails, while the DoNotUse bit by itself does not keep a pose out of an event.
    const auto qualifies = [&](const PoseData& a_pose)
    {
        return !a_definition.MatchRequireTags ||
               static_cast<ETags>(Bits(a_pose.Tags) & ~Bits(ETags::DoNotUse)) == requiredTags;
    };
    const float interval = data->PoseInterval;

    EventCandidate best;
    float bestCost = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(data->Events.size()); ++r)
    {
        const EventData& record = data->Events[std::size_t(r)];
        if (record.EventId != a_definition.Id)
            continue;
        // In the clip form the record's first pose stands for the whole record: its clip and tags
        // are tested here, and the later poses are not tested for tags again.
        if (a_clipForm)
        {
            const PoseData* first = DatabasePose(record.StartPoseId);
            const ClipReference* clip = first ? Entry(data->Clips, first->PrimaryClipId) : nullptr;
            if (!clip || clip->Clip.get() != a_clip || !qualifies(*first))
                continue;
            // The last record of the clip is the one used.
            bestCost = std::numeric_limits<float>::max();
        }
        int count = static_cast<int>(record.WindupPoseContactOffsets.size());
        int start = 0;
        // Narrows the search to the single pose whose remaining time is nearest the delay. With
        // TimeToHit 0.8, a delay of 0.5 and an interval of 0.1, start is 3 and count at most 4. A
        // delay longer than TimeToHit leaves all windup poses in play.
        if (a_definition.ExactTimeMatch && !(delay > record.TimeToHit))
        {
            start = interval > 0.0f
                        ? static_cast<int>(std::nearbyint(std::max(record.TimeToHit - delay, 0.0f) / interval))
                        : 0;
            // If start lies beyond the last windup pose, count ends up no greater than start and
            // the record offers no candidate.
            count = std::min(count, start + 1);
        }
        const int contactCount = static_cast<int>(contacts.size());
        // Sub-event k pairs with contact k + 1, as contact 0 belongs to the windup offset.
        // Matching 4 contacts with 2 sub-event offsets and 5 contacts gives min(3, 2, 4) = 2. A
        // negative result simply skips the loops.
        const int subEvents = std::min({a_definition.ContactCountToMatch - 1,
                                        static_cast<int>(record.SubEventContactOffsets.size()), contactCount - 1});
        for (int i = start; i < count; ++i)
        {
            const PoseData* pose = DatabasePose(record.StartPoseId + i);
            if (!pose || (!a_clipForm && !qualifies(*pose)))
                continue;
            const EventContact& windup = record.WindupPoseContactOffsets[std::size_t(i)];
            float cost = (a_definition.MatchPose ? ComputePoseCost(*pose) : 0.0f) +
                         (a_definition.MatchTrajectory ? ComputeTrajectoryCost(*pose) : 0.0f);
            // Scales only the pose and trajectory costs, so it must come before the timing and
            // contact costs are added; the favour tags further down scale the whole sum.
            cost *= pose->Favour;
            if (a_definition.MatchTiming)
                cost += a_definition.TimingWeight * std::abs(delay - (record.TimeToHit - float(i) * interval));
            if (a_definition.MatchPosition && contactCount > 0)
            {
                // Distances are summed over all matched contacts and weighted once: errors of 0.3
                // and 0.2 at weight 2 add 1.
                float distance = glm::length(root.InverseTransformPoint(contacts[0].Position) - windup.Position);
                for (int k = 0; k < subEvents; ++k)
                    distance += glm::length(root.InverseTransformPoint(contacts[std::size_t(k + 1)].Position) -
                                            record.SubEventContactOffsets[std::size_t(k)].Position);
                cost += a_definition.PositionWeight * distance;
            }
            if (a_definition.MatchRotation && contactCount > 0)
            {
                const float weight = a_definition.RotationWeight;
                // Root yaw plus windup yaw is the facing the contact would have if this pose
                // started now. With 0.2 + 0.3 against a wanted 0.6 the error is 0.1, which costs 1
                // at weight 10.
                cost += std::abs(weight * Norm(rootYaw + windup.RotationY - contacts[0].RotationY));
                for (int k = 0; k < subEvents; ++k)
                    cost += std::abs(weight * Norm(rootYaw + record.SubEventContactOffsets[std::size_t(k)].RotationY -
                                                   contacts[std::size_t(k + 1)].RotationY));
            }
            cost *=
                FavourScale(a_definition.FavourTagMethod, pose->FavourTags, m_tags.FavourTags, m_tags.FavourMultiplier);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = EventCandidate{r, i, cost};
            }
        }
    }
    // No pose passed the id, clip, tag and timing filters.
    if (best.Record < 0)
    {
        m_timing.TimeSinceMotionChosen = savedTimeSinceChosen;
        Engine::Log::Warning("Could not find an event to match event definition: {}", a_definition.Name());
        return;
    }

    // The definition's settings are taken only once a pose was found, so that a start that finds
    // nothing leaves a playing event's record, timers and warping as they were.
    EventRun& event = m_event;
    event.CurEventPriority = priority;
    event.WarpType = a_definition.MotionWarpType;
    event.TimeWarpType = a_definition.TimingWarpType;
    event.RotWarpType = a_definition.RotationWarpType;
    event.ExitEventWithMotion = a_definition.ExitWithMotion;
    event.EventType = a_definition.EventType;
    event.ContactCountToWarp = a_definition.ContactCountToWarp;
    event.CumActionDuration = 0.0f;
    event.CurEventContactIndex = 0;
    event.CurEventState = EEventState::Windup;
    event.TimeSinceEventTriggered = 0.0f;
    event.LastClockStep = 0.0f;
    event.WarpTimeScaling = a_definition.WarpTimeScaling;
    event.ContactCountToTimeScale = a_definition.ContactCountToTimeScale;
    event.MinWarpTimeScaling = a_definition.MinWarpTimeScale;
    event.MaxWarpTimeScaling = a_definition.MaxWarpTimeScale;
    event.PostEventTrajectoryMode = a_definition.PostEventTrajectoryMode;
    // The event keeps its own copy, which the later warping steps can use without the definition.
    event.CurEventContacts = contacts;

    const EventData& record = data->Events[std::size_t(best.Record)];
    const int i = best.Windup;
    event.CurEvent = record;
    event.EventLength = record.Length - float(i) * interval;
    event.EventStartTimeOffset = float(i) * interval;
    // Counted from the chosen pose, not from the start of the record: with TimeToHit 0.8 and an
    // offset of 0.3 the contact is 0.5 s away. FetchEventLookupData adds the offset back to find
    // the contact's row.
    event.CurEventContactTime = record.TimeToHit - event.EventStartTimeOffset;

    const EventContact windup = record.WindupPoseContactOffsets[std::size_t(i)];
    const EventContact rootOffset = EntryOrZero(record.RootContactOffset, 0);
    event.CurrentEventRootWorld.RotationY = rootYaw + windup.RotationY + rootOffset.RotationY;
    // This estimate stands when there are no contacts; otherwise the position is measured again
    // after the turn.
    event.CurrentEventRootWorld.Position = root.TransformPoint(windup.Position + rootOffset.Position);
    // Cleared so that a start without contacts does not keep the goal of an earlier event.
    event.DesiredEventRootWorld = {};
    event.DesiredRootSet = !contacts.empty();
    // When a root motion collaborator is present it receives the snaps; otherwise they go straight
    // to the root. A snap is never sent to both.
    IKivRootMotion* sink = m_collaborators.RootMotion;
    if (event.DesiredRootSet)
    {
        const EventContact& contact = contacts.front();
        event.DesiredEventRootWorld.RotationY = contact.RotationY + rootOffset.RotationY;
        if (event.RotWarpType == EEventWarpType::Snap)
        {
            const float turn = Norm(event.DesiredEventRootWorld.RotationY - event.CurrentEventRootWorld.RotationY);
            if (sink)
                sink->Rotate(Engine::k_up, turn);
            else
                root.Rotate(Engine::k_up, turn, Engine::Space::Self);
        }
        event.DesiredEventRootWorld.Position =
            contact.Position + Engine::YawRotation(contact.RotationY) * rootOffset.Position;
        // Must follow the turn, since it reads the root's yaw and transform again to find where
        // the clip would now put the event root.
        event.CurrentEventRootWorld.Position =
            root.TransformPoint(windup.Position) +
            Engine::YawRotation(windup.RotationY + EulerYaw(root)) * rootOffset.Position;
        if (event.WarpType == EEventWarpType::Snap)
        {
            const Engine::Vec3 shift = event.DesiredEventRootWorld.Position - event.CurrentEventRootWorld.Position;
            if (sink)
                sink->Translate(shift);
            else
                root.Translate(shift, Engine::Space::World);
        }
    }

    event.EventSpeedMod = 1.0f;
    // A time warp takes precedence over scaling by distance. With the contact 0.5 s away and a
    // delay of 0.25 the speed is 2, so the hit comes in half the time.
    if (event.TimeWarpType != EEventWarpType::None)
    {
        // A delay of zero or less asks for no particular timing.
        if (delay > 0.0f)
            event.EventSpeedMod = event.CurEventContactTime / delay;
    }
    else if (event.WarpTimeScaling && event.DesiredRootSet)
    {
        // The speed is the clip's distance over the wanted distance: 2 against 4 gives 0.5, raised
        // to 0.8 if that is the minimum. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires, and the epsilon test avoids dividing by zero.
        const Engine::Vec3 here = root.Position();
        const float wanted = glm::length(event.DesiredEventRootWorld.Position - here);
        if (wanted > k_epsilon)
            event.EventSpeedMod =
                std::clamp(glm::length(event.CurrentEventRootWorld.Position - here) / wanted, event.MinWarpTimeScaling,
                           std::max(event.MinWarpTimeScaling, event.MaxWarpTimeScaling));
    }
    StartEventPose(record, i, event.EventSpeedMod);
}

// The last step of both the legacy and the definition starts: it records the pose as chosen,
// begins the transition and enters the Event state.
void KivAnimator::StartEventPose(const EventData& a_record, int a_windup, float a_speedMod)
{
    const PoseData* pose = DatabasePose(a_record.StartPoseId + a_windup);
    if (!pose)
        return;
    m_poses.ChosenPose = *pose;
    m_poses.CurChosenPoseId = pose->PoseId;
    m_timing.TimeSinceMotionChosen = 0.0f;
    TransitionToPose(*pose, a_speedMod, 0.0f);
    // An event that interrupts another is already in this state, so the state is not entered a
    // second time.
    if (CurrentState() != EKivStates::Event)
        GoToState(EKivStates::Event);
    // Any job begun by the transition or the state change is finished before the caller gets
    // control back.
    CompleteAllJobs();
}

} // namespace Kiv
