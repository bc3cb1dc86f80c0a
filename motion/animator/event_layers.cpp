/*
 * Plays baked events as overlays on one extra animator layer, several at a time, each in a slot of
 * a layer mixer. BeginEvent picks the best matching record and windup pose, and StartOverlay puts
 * its clip into a slot. UpdatePhase2 then has to run regularly: it derives the fades from clip
 * time, frees finished slots and sets the mixer and layer weights. Cancelling merely brings a
 * slot's end forward and leaves the fade to that update. The mixer's validity stands for the whole
 * layer, so it is checked before the layer or its slots are used.
 */
#include "motion/animator/event_layers.h"

#include "engine/animation/bone_mask.h"
#include "engine/core/log.h"
#include "motion/animator/kiv_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// The smallest positive float, so practically any change of weight counts as a change.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();
constexpr float k_slotStartWeight = 0.001f;
constexpr float k_minStrongestWeight = 0.01f;
constexpr float k_noCancelTime = 99999.0f;

// Every joint of the body, so that an overlay without a mask covers it all.
std::shared_ptr<const Engine::BoneMask> WholeBody(const Engine::Skeleton* a_skeleton)
{
    // Without a skeleton the mask stays empty, and StartOverlay then sets no mask on the slot.
    auto mask = std::make_shared<Engine::BoneMask>();
    for (int joint = 0; a_skeleton && joint < a_skeleton->JointCount(); ++joint)
        mask->Entries.push_back(Engine::BoneMask::Entry{a_skeleton->JointPath(joint), true});
    return mask;
}

// a_elapsed seconds into a rise from 0 to 1 over a_span seconds; a zero span rises at once.
float Rise(float a_elapsed, float a_span)
{
    if (a_span > 0.0f)
        return std::clamp(a_elapsed / a_span, 0.0f, 1.0f);
    return a_elapsed >= 0.0f ? 1.0f : 0.0f;
}

// With a_left seconds to go of a fall to 0 over a_span seconds; a zero span falls at the end.
float Fall(float a_left, float a_span)
{
    if (a_span > 0.0f)
        return std::clamp(a_left / a_span, 0.0f, 1.0f);
    return a_left > 0.0f ? 1.0f : 0.0f;
}
} // namespace

// Needs an animator whose graph already exists, because the mixer is created in that graph. Each
// failure disables the component, so a late graph is not picked up by itself.
void KivEventLayers::Initialize()
{
    CurrentEventId = -1;
    m_kivAnimator = GetObject().GetComponent<KivAnimator>();
    KivAnimator* animator = m_kivAnimator.Get();
    if (!animator)
    {
        Engine::Log::Error("Could not find KivAnimator component, KivEventLayers component disabled");
        SetEnabled(false);
        return;
    }
    Engine::AnimationGraph* graph = animator->LayerMixerPlayable().Graph();
    if (!graph)
    {
        Engine::Log::Error("KivEventLayers: The KivAnimator on '{}' has no animation graph yet. KivEventLayers "
                           "component disabled",
                           GetObject().Name());
        SetEnabled(false);
        return;
    }
    // At least one slot is made, even when the setting is zero or negative.
    const int slots = std::max(m_maxActiveEvents, 1);
    m_layerMixer = graph->CreateLayerMixer(slots);
    m_layerId = animator->AddLayer(m_layerMixer, 0.0f, m_isAdditive, {}, true, false, 2);
    m_baseLayer = m_layerId > 0 ? animator->GetLayer(m_layerId) : nullptr;
    if (!m_baseLayer)
    {
        // The mixer already exists in the graph but no layer took it, so it has to be destroyed
        // here.
        m_layerMixer.Destroy();
        Engine::Log::Error("KivEventLayers: Could not add a layer to the KivAnimator. KivEventLayers component "
                           "disabled");
        SetEnabled(false);
        return;
    }
    // The layer stays silent until an overlay plays; UpdatePhase2 raises the weight.
    m_baseLayer->SetWeight(0.0f);
    m_eventLayers.assign(std::size_t(slots), EventLayerData{});
    m_wholeBody = WholeBody(graph->Body().get());
}

void KivEventLayers::OnDestroy()
{
    // The layer goes with the component, so that no overlay is left frozen on the character.
    if (KivAnimator* animator = m_kivAnimator.Get(); animator && m_layerMixer.IsValid())
        animator->RemoveLayer(m_layerId);
    m_eventLayers.clear();
}

// The shared gate of the BeginEvent overloads. A result that is not null also means that
// CurrentAnimData is not null and that the layer is alive, so callers dereference the database
// without another test.
KivAnimator* KivEventLayers::LiveAnimator(const char* a_operation)
{
    KivAnimator* animator = m_kivAnimator.Get();
    if (!animator || !animator->CurrentAnimData())
    {
        Engine::Log::Error("KivEventLayers: Trying to {} but there is no KivAnimator with an animation database.",
                           a_operation);
        return nullptr;
    }
    return LayerAlive() ? animator : nullptr;
}

// The layer, and with it every slot's node, goes when the animator's layer is removed or replaced.
bool KivEventLayers::LayerAlive()
{
    if (m_layerMixer.IsValid())
        return true;
    // Reported only while enabled: the component is disabled just below, so repeated calls do not
    // fill the log.
    if (Enabled())
        Engine::Log::Error("KivEventLayers: The event layer of the KivAnimator was removed. KivEventLayers component "
                           "disabled");
    m_baseLayer = nullptr;
    // The slots are only forgotten, not destroyed, because their nodes went with the layer.
    std::fill(m_eventLayers.begin(), m_eventLayers.end(), EventLayerData{});
    m_currentEventSlotId = -1;
    CurrentEventId = -1;
    ActiveEventCount = 0;
    SetEnabled(false);
    return false;
}

// The raw layer pointer can be trusted only as long as the mixer is valid, so use this instead of
// the member.
KivLayer* KivEventLayers::BaseLayer() const { return m_layerMixer.IsValid() ? m_baseLayer : nullptr; }

// Scans every windup pose of every record with the wanted event id and returns the cheapest pair.
// An event can therefore start partway into its windup. A negative Record means nothing matched.
// On equal costs the earlier candidate stays, so with all matching switched off the first eligible
// pose wins.
KivEventLayers::Entry KivEventLayers::ChooseEntry(const KivAnimator& a_animator, const KivAnimData& a_data,
                                                  const Match& a_match) const
{
    Entry best;
    float bestCost = std::numeric_limits<float>::infinity();
    const ETags required = a_animator.RequiredTags();
    for (int record = 0; record < static_cast<int>(a_data.Events.size()); ++record)
    {
        const EventData& event = a_data.Events[std::size_t(record)];
        if (event.EventId != a_match.EventId)
            continue;
        const int windups = static_cast<int>(event.WindupPoseContactOffsets.size());
        for (int j = 0; j < windups; ++j)
        {
            const int poseId = event.StartPoseId + j;
            if (poseId < 0 || poseId >= static_cast<int>(a_data.Poses.size()))
                break;
            const PoseData& pose = a_data.Poses[std::size_t(poseId)];
            // The tags must equal the required ones exactly; extra tags rule a pose out too.
            // DoNotUse is masked off first, so poses carrying it can still start an event.
            if (a_match.RequireTags && (Bits(pose.Tags) & ~Bits(ETags::DoNotUse)) != Bits(required))
                continue;
            float cost = (a_match.Pose ? a_animator.ComputePoseCost(pose) : 0.0f) +
                         (a_match.Trajectory ? a_animator.ComputeTrajectoryCost(pose) : 0.0f);
            // The time left to the hit from windup pose j is TimeToHit - j x PoseInterval. With
            // 0.5 s to the hit, an interval of 0.1 and a wanted delay of 0.3, pose 0 is off by 0.2
            // and pose 2 by nothing.
            if (a_match.Timing)
                cost += a_match.TimingWeight *
                        std::abs(a_match.DesiredDelay - event.TimeToHit + float(j) * a_data.PoseInterval);
            // The favours multiply the cost, so a factor below 1 makes a pose more likely to be
            // chosen and one above 1 less likely.
            cost *= pose.Favour;
            if (pose.FavourTags == a_animator.FavourTags())
                cost *= a_animator.FavourMultiplier();
            // The second test accepts the first eligible pose even at infinite cost, so a match is
            // not lost to the starting value.
            if (cost < bestCost || best.Record < 0)
            {
                bestCost = cost;
                best = Entry{record, j};
            }
        }
    }
    return best;
}

void KivEventLayers::BeginEvent(const KivEventDefinition* a_definition, std::shared_ptr<const Engine::BoneMask> a_mask,
                                float a_blendInTime, float a_blendOutTime, float a_playbackRate)
{
    if (!a_definition)
    {
        Engine::Log::Error("Trying to play a layered event but the passed event definition is null.");
        return;
    }
    KivAnimator* animator = LiveAnimator("play a layered event");
    if (!animator)
        return;
    const KivAnimData& data = *animator->CurrentAnimData();
    const Match match{a_definition->Id,
                      a_definition->MatchRequireTags,
                      a_definition->MatchPose,
                      a_definition->MatchTrajectory,
                      a_definition->MatchTiming,
                      a_definition->TimingWeight,
                      a_definition->DesiredDelay()};
    const Entry entry = ChooseEntry(*animator, data, match);
    if (entry.Record < 0)
    {
        Engine::Log::Warning("Could not find an event to match event definition: {} ({})", a_definition->Name(),
                             a_definition->TypeName());
        return;
    }
    // The last argument leaves the layer weight as it is, so the overlay fades in from the next
    // UpdatePhase2. The overload taking an id passes true instead.
    StartOverlay(*animator, data, entry, std::move(a_mask), a_blendInTime, a_blendOutTime, a_playbackRate, false);
}

void KivEventLayers::BeginEvent(const KivEventDefinition* a_definition, std::shared_ptr<const Engine::BoneMask> a_mask,
                                float a_blendTime)
{
    BeginEvent(a_definition, std::move(a_mask), a_blendTime, a_blendTime);
}

void KivEventLayers::BeginEvent(int a_eventId, std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendInTime,
                                float a_blendOutTime, bool a_matchPose, bool a_matchTrajectory, float a_playbackRate)
{
    KivAnimator* animator = LiveAnimator("play a layered event");
    if (!animator)
        return;
    const KivAnimData& data = *animator->CurrentAnimData();
    // Event ids name events: they run over the event names, whatever records were baked for them.
    if (a_eventId < 0 || a_eventId >= static_cast<int>(data.EventNames.size()))
    {
        Engine::Log::Error("Trying to play a layered event but the Id: {} is out of bounds", a_eventId);
        return;
    }
    const Entry entry = ChooseEntry(*animator, data, Match{a_eventId, true, a_matchPose, a_matchTrajectory});
    if (entry.Record < 0)
    {
        Engine::Log::Warning("Could not find an event to match event Id: {}", a_eventId);
        return;
    }
    StartOverlay(*animator, data, entry, std::move(a_mask), a_blendInTime, a_blendOutTime, a_playbackRate, true);
}

void KivEventLayers::BeginEvent(int a_eventId, std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendTime,
                                bool a_matchPose, bool a_matchTrajectory, float a_playbackRate)
{
    BeginEvent(a_eventId, std::move(a_mask), a_blendTime, a_blendTime, a_matchPose, a_matchTrajectory, a_playbackRate);
}

void KivEventLayers::BeginEvent(const std::string& a_eventName, std::shared_ptr<const Engine::BoneMask> a_mask,
                                float a_blendTime, bool a_matchPose, bool a_matchTrajectory, float a_playbackRate)
{
    KivAnimator* animator = LiveAnimator("play a layered event");
    if (!animator)
        return;
    // The id overload checks the range, so a lookup result outside the event names is reported
    // there.
    BeginEvent(animator->CurrentAnimData()->EventIdFromName(a_eventName), std::move(a_mask), a_blendTime, a_blendTime,
               a_matchPose, a_matchTrajectory, a_playbackRate);
}

// Expects an entry from ChooseEntry on the same database, since its indices are used unchecked;
// the clip is checked here. A null mask means the whole body. The fades are not set here: the slot
// starts at weight 0 and UpdatePhase2 raises it.
void KivEventLayers::StartOverlay(KivAnimator& a_animator, const KivAnimData& a_data, const Entry& a_entry,
                                  std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendIn, float a_blendOut,
                                  float a_rate, bool a_fullLayerWeight)
{
    const EventData& record = a_data.Events[std::size_t(a_entry.Record)];
    const PoseData& pose = a_data.Poses[std::size_t(record.StartPoseId + a_entry.Windup)];
    const PoseData& start = a_data.Poses[std::size_t(record.StartPoseId)];
    const int clipId = pose.PrimaryClipId;
    Engine::AnimationGraph* graph = m_layerMixer.Graph();
    if (clipId < 0 || clipId >= static_cast<int>(a_data.Clips.size()) || !a_data.Clips[std::size_t(clipId)].Clip ||
        !graph)
    {
        Engine::Log::Error("KivEventLayers: The event's pose {} plays no clip of the database. Aborting.", pose.PoseId);
        return;
    }
    Engine::AnimationNode node = graph->CreateClip(a_data.Clips[std::size_t(clipId)].Clip);
    node.SetApplyFootIK(m_applyHumanoidFootIK);

    const int s = FindEmptySlot();
    if (s < 0)
    {
        // Nothing owns the new node yet, so it must be destroyed before leaving.
        node.Destroy();
        return;
    }
    m_currentEventSlotId = s;
    EventLayerData& slot = m_eventLayers[std::size_t(s)];
    // A slot taken over ends without a completion.
    if (slot.ClipPlayable.IsValid())
    {
        m_layerMixer.Disconnect(s);
        slot.ClipPlayable.Destroy();
    }
    const std::shared_ptr<const Engine::BoneMask> mask = a_mask ? std::move(a_mask) : m_wholeBody;
    // Times are clip times. If the first windup pose is at 2.0 s, the interval 0.1 and the length
    // 1.5, entering at windup 3 starts at 2.3 with an offset of 0.3 and ends at 2.3 + 1.5 - 0.3 =
    // 3.5, the same end as from the first pose.
    slot = EventLayerData{EEventLayerStatus::Active,
                          node,
                          pose.Time - start.Time,
                          pose.Time,
                          pose.Time + record.Length - float(a_entry.Windup) * a_data.PoseInterval,
                          k_noCancelTime,
                          a_blendIn,
                          a_blendOut,
                          a_rate,
                          0.0f,
                          mask};

    m_layerMixer.Connect(s, node, k_slotStartWeight);
    m_layerMixer.SetLayerAdditive(s, m_isAdditive);
    if (mask && !mask->Empty())
        m_layerMixer.SetLayerMask(s, *mask);
    node.SetTime(slot.StartTime);
    node.SetTime(slot.StartTime);
    // The animator's speed is taken once, at the start of the overlay.
    node.SetSpeed(a_animator.PlaybackSpeed() * a_rate);

    if (KivLayer* layer = BaseLayer())
    {
        layer->SetMask(mask);
        if (a_fullLayerWeight)
            layer->SetWeight(1.0f);
    }
    // This holds the index of the record in Events, not the event id that callers pass in;
    // CurrentEventState uses it as that index.
    CurrentEventId = a_entry.Record;
    // A provisional count: a slot taken over is counted again until UpdatePhase2 recounts.
    ++ActiveEventCount;
}

// A null blend time keeps each slot's own fades. Slots already cancelled are skipped, so a second
// call does not change their ending. The current event is cleared at once, though the overlays go
// on fading and still raise their completion.
void KivEventLayers::Cancel(const float* a_blendTime)
{
    for (EventLayerData& slot : m_eventLayers)
    {
        if (slot.LayerStatus != EEventLayerStatus::Active)
            continue;
        if (a_blendTime)
            slot.BlendInTime = slot.BlendOutTime = *a_blendTime;
        const float now = static_cast<float>(slot.ClipPlayable.Time());
        // The fall begins at the slot's present weight instead of at 1. With a blend-out of 0.4
        // and a weight of 0.5 the end is 0.2 s ahead, and 0.2 / 0.4 is again 0.5. The minimum
        // keeps a cancel from prolonging an overlay that is about to end.
        slot.EndTime = std::min(slot.EndTime, now + slot.BlendOutTime * slot.Weight);
        slot.LayerStatus = EEventLayerStatus::Cancelled;
    }
    m_currentEventSlotId = -1;
    ActiveEventCount = 0;
    CurrentEventId = -1;
}

void KivEventLayers::CancelAllEvents() { Cancel(nullptr); }

void KivEventLayers::CancelAllEvents(float a_blendTime) { Cancel(&a_blendTime); }

void KivEventLayers::FreeSlot(EventLayerData& a_slot, int a_index)
{
    m_layerMixer.SetInputWeight(a_index, 0.0f);
    if (a_slot.ClipPlayable.IsValid())
    {
        m_layerMixer.Disconnect(a_index);
        a_slot.ClipPlayable.Destroy();
    }
    a_slot.ClipPlayable = {};
    a_slot.LayerStatus = EEventLayerStatus::Inactive;
    a_slot.Weight = 0.0f;
    // Only the latest overlay is tracked as current; when it ends, no older one still playing
    // takes its place.
    if (a_index == m_currentEventSlotId)
    {
        CurrentEventId = -1;
        m_currentEventSlotId = -1;
    }
}

// The first pass works out the weights and frees finished slots; the second applies them, because
// the scale needs the strongest weight of all slots.
void KivEventLayers::UpdatePhase2()
{
    if (!m_kivAnimator || !LayerAlive())
        return;
    int counted = 0;
    float strongest = 0.0f;
    for (int i = 0; i < static_cast<int>(m_eventLayers.size()); ++i)
    {
        EventLayerData& slot = m_eventLayers[std::size_t(i)];
        if (slot.LayerStatus == EEventLayerStatus::Inactive)
            continue;
        // A node gone from under the slot counts as finished.
        const float t = slot.ClipPlayable.IsValid() ? static_cast<float>(slot.ClipPlayable.Time()) : slot.EndTime;
        // Taking the smaller of the two fades lets a clip shorter than both blends peak below 1
        // instead of jumping from one to the other.
        const float w = std::min(Rise(t - slot.StartTime, slot.BlendInTime), Fall(slot.EndTime - t, slot.BlendOutTime));
        const int before = counted++;
        strongest = std::max(strongest, w);
        if (slot.EndTime <= t)
        {
            // The slot is freed before the listeners run, so a listener that begins another event
            // can be given it. They receive the number of occupied slots that came before this
            // one: with slots 0 and 2 occupied, the end of slot 2 reports 1.
            FreeSlot(slot, i);
            m_onLayerEventComplete.Raise(before);
        }
        else if (std::abs(w - slot.Weight) > k_epsilon)
            slot.Weight = w;
    }
    ActiveEventCount = counted;
    // The strongest slot is scaled to 1 in the mixer and the layer carries its true weight.
    // Weights of 0.5 and 0.25 become inputs of 1 and 0.5 under a layer weight of 0.5, which
    // multiplies back to the originals. The lower bound avoids dividing by zero.
    const float scale = 1.0f / std::max(strongest, k_minStrongestWeight);
    for (int i = 0; i < static_cast<int>(m_eventLayers.size()); ++i)
        if (m_eventLayers[std::size_t(i)].LayerStatus != EEventLayerStatus::Inactive)
            m_layerMixer.SetInputWeight(i, m_eventLayers[std::size_t(i)].Weight * scale);
    if (KivLayer* layer = BaseLayer())
        layer->SetWeight(counted == 0 ? 0.0f : std::clamp(strongest, 0.0f, 1.0f));
}

// Returns the first free slot, or else the one with the lowest weight, which disturbs the picture
// least when taken over. An overlay begun since the last UpdatePhase2 still has weight 0, so it is
// replaced first. The result is -1 only when there are no slots.
int KivEventLayers::FindEmptySlot() const
{
    int weakest = m_eventLayers.empty() ? -1 : 0;
    for (int i = 0; i < static_cast<int>(m_eventLayers.size()); ++i)
    {
        if (m_eventLayers[std::size_t(i)].LayerStatus == EEventLayerStatus::Inactive)
            return i;
        if (m_eventLayers[std::size_t(i)].Weight < m_eventLayers[std::size_t(weakest)].Weight)
            weakest = i;
    }
    return weakest;
}

EEventState KivEventLayers::CurrentEventState() const
{
    const KivAnimator* animator = m_kivAnimator.Get();
    const KivAnimData* data = animator ? animator->CurrentAnimData() : nullptr;
    // With no current event the answer is Recovery, the same as for an event in its last part. The
    // range tests also cover a database that was swapped for a shorter one.
    if (!data || CurrentEventId < 0 || m_currentEventSlotId < 0 ||
        CurrentEventId >= static_cast<int>(data->Events.size()) ||
        m_currentEventSlotId >= static_cast<int>(m_eventLayers.size()))
        return EEventState::Recovery;
    const EventLayerData& slot = m_eventLayers[std::size_t(m_currentEventSlotId)];
    const EventData& record = data->Events[std::size_t(CurrentEventId)];
    // Time since the first windup pose, not since the overlay began, because the phases are
    // measured from there. With a windup of 0.4, an action of 0.2 and a follow-through of 0.3, an
    // overlay entered 0.3 s in is in Action after 0.2 s, and in Recovery from 0.6 s on.
    const float e = static_cast<float>(slot.ClipPlayable.Time()) - slot.StartTime + slot.StartOffset;
    const float action = record.Windup + record.TotalActionDuration;
    if (e < record.Windup)
        return EEventState::Windup;
    if (e < action)
        return EEventState::Action;
    if (e < action + record.FollowThrough)
        return EEventState::FollowThrough;
    return EEventState::Recovery;
}
} // namespace Kiv
