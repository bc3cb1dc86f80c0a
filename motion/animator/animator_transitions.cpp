// Starting a chosen pose: in a slot of the slot mixer with a sine cross-fade, by a jump, or on
// the all-clips mixer.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/bake/playable_utils.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Kiv
{
namespace
{
// Starts a chosen pose and keeps the running ones blending. TransitionToPose checks the pose,
// announces it and then follows the transition method: inputs of a mixer that holds all clips, a
// newly built node in a free or weak slot, or a jump that gives the first slot everything. In the
// frames after that, UpdateSlotBlend turns slot ages into mixer weights and picks the dominant
// slot, and SwitchCompositeClips moves a composite on to its second clip. These steps share the
// slot records, the playback speed and TimeSinceMotionChosen, which has to be right before a pose
// is set up.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();

void SetTimeTwice(Engine::AnimationNode a_node, float a_time)
{
    a_node.SetTime(a_time);
    a_node.SetTime(a_time);
}

// Ids are plain indices into the database's record lists. An id out of range gives null, so a
// caller can test and use the record in one condition; the pointer is good only while the list is
// unchanged.
template <class T>
const T* Record(const std::vector<T>& a_records, int a_id)
{
    return a_id >= 0 && a_id < static_cast<int>(a_records.size()) ? &a_records[std::size_t(a_id)] : nullptr;
}
} // namespace

void KivAnimator::TransitionToPose(const PoseData& a_pose, float a_speedMod, float a_timeOffset)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data || a_pose.PoseId < 0 || a_pose.PoseId >= static_cast<int>(data->Poses.size()))
        return;
    // Raised before anything starts, so listeners still find the old motion in place. The data is
    // what the PoseChangeData overload takes, so a listener can pass the change on to another
    // animator.
    m_onPoseChanged.Raise(PoseChangeData{a_pose.PoseId, a_speedMod, a_timeOffset});
    switch (m_transitionMethod)
    {
    case ETransitionMethod::Inertialization:
        SetupPose(a_pose, a_speedMod, 0.0f);
        // The dominant pose is copied from ChosenPose and not from the argument, so ChosenPose
        // must be set before this call, as the id overload does.
        m_poses.DominantPose = m_poses.ChosenPose;
        break;
    case ETransitionMethod::Blend: BlendToPose(a_pose, a_speedMod, a_timeOffset); break;
    default: JumpToPose(a_pose, a_speedMod, a_timeOffset); break;
    }
}

void KivAnimator::TransitionToPose(int a_poseId, float a_speedMod, float a_timeOffset)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    // Asking for the pose already chosen raises no event and resets no timer, so the motion runs
    // on undisturbed.
    if (a_poseId == m_poses.CurChosenPoseId)
    {
        Engine::Log::Message("KivAnimator: Manual pose change - No need for correction");
        return;
    }
    if (!data || a_poseId < 0 || a_poseId >= static_cast<int>(data->Poses.size()))
        return;
    PoseData pose = data->Poses[std::size_t(a_poseId)];
    const float interval = data->PoseInterval;
    // Whole intervals in the offset become steps along the NextPoseId chain, and the rest stays as
    // an offset. With an interval of 0.25 and an offset of 0.6, floor gives 2 steps and 0.1 is
    // left. If the chain ends early, the walk stops at its last pose and the steps not taken
    // remain in the offset.
    if (interval > 0.0f && a_timeOffset >= interval)
    {
        const int steps = static_cast<int>(std::floor(a_timeOffset / interval));
        for (int i = 0; i < steps; ++i)
        {
            if (pose.NextPoseId < 0 || pose.NextPoseId >= static_cast<int>(data->Poses.size()))
            {
                Engine::Log::Error("Pose time offset is greater than animation length.");
                break;
            }
            pose = data->Poses[std::size_t(pose.NextPoseId)];
            a_timeOffset -= interval;
        }
    }
    // Reset before the transition, because the setup code adds TimeSinceMotionChosen to the start
    // time; a stale value would start the clip too far in.
    m_timing.TimeSinceMotionChosen = 0.0f;
    m_timing.TimeSinceMotionUpdate = 0.0f;
    // A manual transition plays the pose it chose.
    m_poses.ChosenPose = pose;
    TransitionToPose(pose, a_speedMod, a_timeOffset);
}

// The latency simply lengthens the offset, so the id overload moves on by as many pose intervals
// as fit in the sum.
void KivAnimator::TransitionToPose(const PoseChangeData& a_change, float a_latency)
{
    TransitionToPose(a_change.PoseId, a_change.SpeedMod, a_change.TimeOffset + a_latency);
}

void KivAnimator::ClearPlayablesInSlot(KivPlayableState& a_slot)
{
    if (m_collaborators.RiggingIntegration)
        m_collaborators.RiggingIntegration->FixRigTransforms();
    // The node is fetched before the disconnect, since the input is the way to find it, and it is
    // destroyed only once detached. TargetPlayable is cleared as well, or it would go on naming a
    // destroyed node.
    Engine::AnimationNode node = m_graph.AnimationMixer.Input(a_slot.InputIndex());
    if (node.IsValid())
    {
        m_graph.AnimationMixer.Disconnect(a_slot.InputIndex());
        UTIL::PlayableUtils::DestroyPlayableRecursive(node);
    }
    a_slot.TargetPlayable = {};
}

void KivAnimator::JumpToPose(const PoseData& a_pose, float a_speedMod, float a_timeOffset)
{
    const KivAnimData& data = *m_data.CurrentAnimData;
    if (a_pose.PrimaryClipId < 0 || a_pose.PrimaryClipId >= static_cast<int>(data.Clips.size()) ||
        m_graph.AnimationStates.empty())
        return;
    // Busy slots are emptied by record and weight only. Their nodes stay connected at weight zero
    // until the slot is used again and ClearPlayablesInSlot removes them.
    for (KivPlayableState& slot : m_graph.AnimationStates)
    {
        if (slot.BlendStatus == EBlendStatus::None)
            continue;
        slot.Weight = slot.HighestWeight = 0.0f;
        slot.StartPoseId = -1;
        slot.Age = slot.DecayAge = 0.0f;
        slot.BlendStatus = EBlendStatus::None;
        m_graph.AnimationMixer.SetInputWeight(slot.InputIndex(), 0.0f);
    }
    KivPlayableState& first = m_graph.AnimationStates.front();
    ClearPlayablesInSlot(first);
    first.TargetPlayable = CreateClipNode(a_pose.PrimaryClipId);
    first.AnimDataId = m_data.CurrentAnimDataId;
    // The literal 0 relies on the first slot owning mixer input 0, while ClearPlayablesInSlot
    // above goes by the slot's own index.
    m_graph.AnimationMixer.Connect(0, first.TargetPlayable, 1.0f);
    // The clip starts where it would be had it played since the choice: a pose at 1.2 s, chosen
    // 0.03 s ago, with an offset of 0.05 s starts at 1.28 s.
    first.SetTimeX2(a_pose.Time + m_timing.TimeSinceMotionChosen + a_timeOffset);
    first.SetSpeed(m_playbackSpeed * a_speedMod);
    first.Weight = first.HighestWeight = 1.0f;
    first.AnimType = a_pose.AnimType;
    first.AnimId = a_pose.AnimId;
    first.StartPoseId = a_pose.PoseId;
    first.StartTime = a_pose.Time;
    first.DecayAge = 0.0f;
    first.BlendStatus = EBlendStatus::Dominant;
    // An age equal to the whole blend time makes the curve in UpdateSlotBlend read 1, so the jump
    // is not followed by a fade-in.
    first.Age = m_matchBlendTime;
    m_graph.PrimaryBlendChannel = 0;
    m_graph.DominantBlendChannel = 0;
    m_poses.DominantPose = a_pose;
}

void KivAnimator::BlendToPose(const PoseData& a_pose, float a_speedMod, float a_timeOffset)
{
    auto& slots = m_graph.AnimationStates;
    if (slots.empty())
        return;
    const int primary = std::clamp(m_graph.PrimaryBlendChannel, 0, static_cast<int>(slots.size()) - 1);
    KivPlayableState& current = slots[std::size_t(primary)];
    // The slot keeps the database it was started in, so that it is still read there.
    current.DecayAge = 0.0f;
    // A dominant slot keeps its status while it fades, until UpdateSlotBlend finds a stronger one.
    // The fade itself does not depend on this status: any used slot other than the primary channel
    // decays.
    if (current.BlendStatus != EBlendStatus::Dominant)
        current.BlendStatus = EBlendStatus::Decaying;

    // The first free slot wins, otherwise the one with the lowest weight. Starting at 1.1, above a
    // full weight of 1, lets even a full slot be picked. With weights 0.9, 0.2 and 0.4 and none
    // free, the second slot is taken and its remaining 0.2 is cut off.
    int chosen = -1;
    float lowest = 1.1f;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    {
        if (slots[std::size_t(i)].BlendStatus == EBlendStatus::None)
        {
            chosen = i;
            break;
        }
        if (slots[std::size_t(i)].Weight < lowest)
        {
            lowest = slots[std::size_t(i)].Weight;
            chosen = i;
        }
    }
    if (chosen < 0)
        chosen = 0;
    SetupPoseInSlot(a_pose, slots[std::size_t(chosen)], a_speedMod, a_timeOffset);
    m_graph.PrimaryBlendChannel = chosen;
}

void KivAnimator::SetupPoseInSlot(const PoseData& a_pose, KivPlayableState& a_slot, float a_speedMod,
                                  float a_timeOffset)
{
    // A user-built graph may be gone; its nodes, and the slots', went with it.
    Engine::AnimationGraph* graph = KivPlayableGraph();
    if (!graph)
        return;
    if (m_collaborators.RiggingIntegration)
        m_collaborators.RiggingIntegration->FixRigTransforms();
    ClearPlayablesInSlot(a_slot);
    const KivAnimData& data = *m_data.CurrentAnimData;
    const float e = m_timing.TimeSinceMotionChosen;
    const float o = a_timeOffset;
    const float m = a_speedMod;
    const float v = m_playbackSpeed;
    // A reference, not a copy: the record's speed that a case stores in c stays in
    // m_timing.ClipSpeedMod after the return.
    float& c = m_timing.ClipSpeedMod;
    Engine::AnimationNode node;

    const auto clip = [&](int a_clipId, float a_time, float a_speed)
    {
        Engine::AnimationNode created = CreateClipNode(a_clipId);
        SetTimeTwice(created, a_time);
        created.SetSpeed(a_speed);
        return created;
    };
    // An unknown clip counts as length zero. The ratios below divide only by a length above zero
    // and use 1 otherwise.
    const auto clipLength = [&](int a_clipId)
    {
        const ClipReference* reference = Record(data.Clips, a_clipId);
        return reference ? reference->Length : 0.0f;
    };

    switch (a_pose.AnimType)
    {
    case EKivAnimtype::Composite:
        if (const CompositeData* composite = Record(data.Composites, a_pose.AnimId))
        {
            c = composite->PlaybackSpeed;
            // The time already passed, e + o, is scaled by the composite's speed and the modifier
            // to catch up. With a pose at 1.0, c of 2, e + o of 0.1 and m of 1, the start is 1.2.
            // The playback speed is left out here because TimeSinceMotionChosen already counts
            // playback time.
            const float time = a_pose.Time + c * ((e + o) * m);
            // Only a start inside the first clip needs both clips, the second waiting at weight
            // zero for SwitchCompositeClips. A later start plays the second clip alone on its own
            // clock: with a first clip of 2.0 s, a time of 2.5 becomes 0.5.
            if (a_pose.Time < composite->ClipALength)
            {
                node = graph->CreateMixer(2);
                node.Connect(0, clip(composite->ClipIdA, time, v * m * c), 1.0f);
                // The second clip is timed when the first one ends.
                node.Connect(1, clip(composite->ClipIdB, 0.0f, v * m * c), 0.0f);
            }
            else
            {
                node = clip(composite->ClipIdB, time - composite->ClipALength, v * m * c);
            }
        }
        break;
    case EKivAnimtype::IdleSet: node = clip(a_pose.PrimaryClipId, a_pose.Time + (e + o) * m, v * m); break;
    case EKivAnimtype::BlendSpace:
        if (const BlendSpaceData* space = Record(data.BlendSpaces, a_pose.AnimId); space && !space->ClipIds.empty())
        {
            c = space->PlaybackSpeed;
            const float firstLength = clipLength(space->ClipIds.front());
            node = graph->CreateMixer(static_cast<int>(space->ClipIds.size()));
            for (std::size_t i = 0; i < space->ClipIds.size(); ++i)
            {
                // Normalising speeds each clip by its length over the first one's, so that they
                // end together: a clip of 1.2 s beside a first clip of 0.8 s runs at 1.5 times the
                // speed. All the weight starts on the first clip.
                const float d =
                    space->NormalizeTime && firstLength > 0.0f ? clipLength(space->ClipIds[i]) / firstLength : 1.0f;
                node.Connect(static_cast<int>(i),
                             clip(space->ClipIds[i], a_pose.Time + c * (d * ((e + o) * m)), d * (v * m * c)),
                             i == 0 ? 1.0f : 0.0f);
            }
        }
        break;
    case EKivAnimtype::Clip:
        if (const ClipData* record = Record(data.ClipsData, a_pose.AnimId))
            c = record->PlaybackSpeed;
        node = clip(a_pose.PrimaryClipId, a_pose.Time + c * (e + o), v * m * c);
        break;
    case EKivAnimtype::BlendClip:
        if (const BlendClipData* blend = Record(data.BlendClips, a_pose.AnimId); blend && !blend->ClipIds.empty())
        {
            c = blend->PlaybackSpeed;
            // A single clip needs no mixer. This break leaves the switch, so the node is still
            // connected and recorded below.
            if (blend->ClipIds.size() == 1)
            {
                node = clip(blend->ClipIds.front(), a_pose.Time + c * ((e + o) * m), v * m * c);
                break;
            }
            node = graph->CreateMixer(static_cast<int>(blend->ClipIds.size()));
            for (std::size_t i = 0; i < blend->ClipIds.size(); ++i)
            {
                // The ratio is taken against the record's Length, not the first clip's, and it
                // scales the pose time too. With a Length of 1.0 and a clip of 1.5, a pose at 0.4
                // starts that clip at 0.6, the same fraction of the way through.
                const float b =
                    blend->NormalizeTime && blend->Length > 0.0f ? clipLength(blend->ClipIds[i]) / blend->Length : 1.0f;
                const float weight = i < blend->Weightings.size() ? blend->Weightings[i] : 0.0f;
                node.Connect(static_cast<int>(i),
                             clip(blend->ClipIds[i], b * (a_pose.Time + c * ((e + o) * v * m)), b * (v * m * c)),
                             weight);
            }
        }
        break;
    default: break;
    }
    // A missing record, an empty clip list or an unlisted type ends here with no node, and the
    // slot is not marked as chosen.
    if (!node.IsValid())
        return;
    // This weight only lasts until UpdateSlotBlend sets the real one. The added k_epsilon keeps it
    // above zero when the frame time is zero.
    m_graph.AnimationMixer.Connect(a_slot.InputIndex(), node, m_timing.CurrentDeltaTime + k_epsilon);
    if (a_pose.AnimType == EKivAnimtype::BlendSpace || a_pose.AnimType == EKivAnimtype::BlendClip)
        m_blendSpace.CurChannel = a_slot.InputIndex();
    a_slot.SetAsChosenWithPose(a_pose, e);
    // The slot's ids mean something only in the database it was started from, so SlotData needs
    // this to read them after a swap.
    a_slot.AnimDataId = m_data.CurrentAnimDataId;
    a_slot.TargetPlayable = node;
}

void KivAnimator::ClearActiveSlotWeights()
{
    // The inputs stay connected and only lose their weight. Without this, clips of the previous
    // pose would go on mixing into the new one.
    for (int input : m_graph.ActiveSlots)
        m_graph.AnimationMixer.SetInputWeight(input, 0.0f);
    m_graph.ActiveSlots.clear();
}

namespace
{
// The returned pointer shares ownership, so a caller can hold the clip even if the database lets
// go of it.
std::shared_ptr<const Engine::AnimationClip> ClipOf(const KivAnimData* a_data, const PoseData& a_pose)
{
    if (!a_data || a_pose.PrimaryClipId < 0 || a_pose.PrimaryClipId >= static_cast<int>(a_data->Clips.size()))
        return nullptr;
    return a_data->Clips[static_cast<std::size_t>(a_pose.PrimaryClipId)].Clip;
}
} // namespace

std::shared_ptr<const Engine::AnimationClip> KivAnimator::GetChosenClip() const
{
    return ClipOf(m_data.CurrentAnimData.get(), m_poses.ChosenPose);
}

std::shared_ptr<const Engine::AnimationClip> KivAnimator::GetDominantClip() const
{
    return ClipOf(m_data.CurrentAnimData.get(), m_poses.DominantPose);
}

void KivAnimator::SetupPose(const PoseData& a_pose, float a_speedMod, float a_timeOffset)
{
    // Must come before any play call below, since those fill ActiveSlots again for the new pose.
    ClearActiveSlotWeights();
    const KivAnimData& data = *m_data.CurrentAnimData;
    const float m = a_speedMod;
    const float o = a_timeOffset;
    const float e = m_timing.TimeSinceMotionChosen;
    const float v = m_playbackSpeed;
    float c = 1.0f;
    float startAge = e;
    Engine::AnimationNode first;

    // The all-clips mixer follows the database in use, so clip ids index its inputs.
    const auto play = [&](int a_clipId, float a_weight, float a_time, float a_speed)
    {
        Engine::AnimationNode node = m_graph.AnimationMixer.Input(a_clipId);
        if (!node.IsValid())
            return;
        SetTimeTwice(node, a_time);
        node.SetSpeed(a_speed);
        m_graph.AnimationMixer.SetInputWeight(a_clipId, a_weight);
        m_graph.ActiveSlots.push_back(a_clipId);
        // The first clip with a valid node stands for the whole pose in TargetPlayable; clips
        // without a node are passed over.
        if (!first.IsValid())
            first = node;
    };
    const auto clipLength = [&](int a_clipId)
    {
        const ClipReference* reference = Record(data.Clips, a_clipId);
        return reference ? reference->Length : 0.0f;
    };
    // Length of clip i over the first clip's, when the record normalises time.
    const auto ratio = [&](bool a_normalize, const std::vector<std::int32_t>& a_clips, std::size_t a_i)
    {
        const float firstLength = clipLength(a_clips.front());
        return a_normalize && firstLength > 0.0f ? clipLength(a_clips[a_i]) / firstLength : 1.0f;
    };

    switch (a_pose.AnimType)
    {
    case EKivAnimtype::Composite:
        if (const CompositeData* composite = Record(data.Composites, a_pose.AnimId))
        {
            c = composite->PlaybackSpeed;
            // Only the clip in which the pose lies is played. A pose exactly at ClipALength
            // belongs to the second clip and starts it at 0 plus the offset, the same boundary as
            // in SetupPoseInSlot.
            const bool second = a_pose.Time >= composite->ClipALength;
            // The second clip's time counts from its own start.
            play(second ? composite->ClipIdB : composite->ClipIdA, 1.0f,
                 (second ? a_pose.Time - composite->ClipALength : a_pose.Time) + m * o * c, v * m * c);
        }
        break;
    case EKivAnimtype::BlendSpace:
        if (const BlendSpaceData* space = Record(data.BlendSpaces, a_pose.AnimId); space && !space->ClipIds.empty())
        {
            c = space->PlaybackSpeed;
            for (std::size_t i = 0; i < space->ClipIds.size(); ++i)
            {
                const float d = ratio(space->NormalizeTime, space->ClipIds, i);
                play(space->ClipIds[i], i == 0 ? 1.0f : 0.0f, a_pose.Time + m * o * d * c, c * (d * (v * m)));
            }
        }
        break;
    case EKivAnimtype::Clip:
        if (const ClipData* record = Record(data.ClipsData, a_pose.AnimId))
            c = record->PlaybackSpeed;
        play(a_pose.PrimaryClipId, 1.0f, a_pose.Time + m * o * c, v * m * c);
        break;
    case EKivAnimtype::BlendClip:
        if (const BlendClipData* blend = Record(data.BlendClips, a_pose.AnimId); blend && !blend->ClipIds.empty())
        {
            startAge = o;
            const bool single = blend->ClipIds.size() == 1;
            for (std::size_t i = 0; i < blend->ClipIds.size(); ++i)
            {
                // A lone clip gets full weight and no length scaling, whatever the record says. In
                // a longer list, a clip without an entry in Weightings plays at weight zero but is
                // still listed as active.
                const float weight = single ? 1.0f : (i < blend->Weightings.size() ? blend->Weightings[i] : 0.0f);
                const float f = single ? 1.0f : ratio(blend->NormalizeTime, blend->ClipIds, i);
                play(blend->ClipIds[i], weight, a_pose.Time + e + o, v * m * blend->PlaybackSpeed * f);
            }
        }
        break;
    // Idle sets come this way: one clip, with no speed of a record to apply.
    default: play(a_pose.PrimaryClipId, 1.0f, a_pose.Time + m * o, v * m); break;
    }
    // With no clip started, the inertialization state keeps describing the previous pose.
    if (!first.IsValid())
        return;
    m_graph.InertializationAnimState.SetAsChosenWithPoseNoBlend(a_pose, startAge);
    m_graph.InertializationAnimState.AnimDataId = m_data.CurrentAnimDataId;
    m_graph.InertializationAnimState.TargetPlayable = first;
}

void KivAnimator::UpdateSlotBlend()
{
    auto& slots = m_graph.AnimationStates;
    if (slots.empty())
        return;
    const float step = m_timing.CurrentDeltaTime * m_playbackSpeed;
    // The smallest positive float stands in for a blend time of zero, so the curve never divides
    // by zero, and a slot with a normal positive age gets full weight at once.
    const float blend = std::max(m_matchBlendTime, k_epsilon);
    // A quarter sine that rises fast and flattens out: half the blend time gives sin(45 degrees),
    // about 0.71, and any age past the blend time gives 1.
    const auto curve = [blend](float a_age)
    { return std::sin(std::clamp(a_age / blend, 0.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f); };
    float sum = 0.0f;
    float best = 0.0f;
    // When every slot has faded to nothing the dominant one stays: an empty slot has no pose.
    int strongest = m_graph.DominantBlendChannel;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    {
        KivPlayableState& slot = slots[std::size_t(i)];
        if (slot.BlendStatus == EBlendStatus::None)
            continue;
        float w = 0.0f;
        if (i == m_graph.PrimaryBlendChannel)
        {
            slot.Age += step;
            w = curve(slot.Age);
            // HighestWeight follows the rise, so a slot replaced in mid-blend fades from the level
            // it had reached and does not pop up to 1.
            slot.Weight = slot.HighestWeight = w;
        }
        else
        {
            // A slot replaced at 0.71 and half a blend time into its decay has 0.71 * (1 - 0.71),
            // about 0.21. DecayAge grows only after this line, so the first decaying frame still
            // shows the full level.
            w = slot.HighestWeight * (1.0f - curve(slot.DecayAge));
            // Below this threshold the slot is released, and BlendToPose may take it as free.
            if (w < 0.0001f)
            {
                if (m_collaborators.RiggingIntegration)
                    m_collaborators.RiggingIntegration->FixRigTransforms();
                slot.Weight = slot.HighestWeight = 0.0f;
                slot.Age = slot.DecayAge = 0.0f;
                slot.BlendStatus = EBlendStatus::None;
                w = 0.0f;
            }
            else
            {
                slot.Weight = w;
                slot.Age += step;
                slot.DecayAge += step;
            }
        }
        sum += w;
        // The strict comparison lets the lower slot win a tie.
        if (w > best)
        {
            best = w;
            strongest = i;
        }
    }
    if (strongest != m_graph.DominantBlendChannel && strongest >= 0)
    {
        const int old = m_graph.DominantBlendChannel;
        const bool hasOld = old >= 0 && old < static_cast<int>(slots.size());
        const FeetOnGround before = FeetAtDominanceChange(hasOld ? slots[std::size_t(old)].Time() : 0.0f);
        if (hasOld)
            slots[std::size_t(old)].BlendStatus = EBlendStatus::Decaying;
        m_graph.DominantBlendChannel = strongest;
        KivPlayableState& dominant = slots[std::size_t(strongest)];
        dominant.BlendStatus = EBlendStatus::Dominant;
        // The pose id is looked up in the slot's own database, which after a swap need not be the
        // current one. If it does not resolve, DominantPose stays as it was.
        if (const KivAnimData* data = SlotData(dominant))
            if (dominant.StartPoseId >= 0 && dominant.StartPoseId < static_cast<int>(data->Poses.size()))
                m_poses.DominantPose = data->Poses[std::size_t(dominant.StartPoseId)];
        RaiseFootstepsAfterDominanceChange(before, dominant.Time());
    }
    float factor = 0.0f;
    // With every weight at zero, as when a first slot is still at age 0, the dominant slot gets
    // 0.1 and the factor 10 brings its input to 1, so the mixer still outputs a pose.
    if (sum < k_epsilon)
    {
        slots[std::size_t(m_graph.DominantBlendChannel)].Weight = 0.1f;
        factor = 10.0f;
    }
    else
    {
        // Weights need not sum to one when a slot was replaced in mid-blend. With 0.71 and 0.21
        // the sum is 0.92, and the inputs become about 0.77 and 0.23.
        factor = 1.0f / sum;
    }
    for (const KivPlayableState& slot : slots)
        m_graph.AnimationMixer.SetInputWeight(slot.InputIndex(), factor * slot.Weight);
}

// AnimDataId is a position in m_animData, so reordering or removing entries there while a slot is
// in use would make the slot read another database.
const KivAnimData* KivAnimator::SlotData(const KivPlayableState& a_slot) const
{
    const int id = a_slot.AnimDataId;
    return id >= 0 && id < static_cast<int>(m_animData.size()) ? m_animData[std::size_t(id)].get() : nullptr;
}

void KivAnimator::SwitchCompositeClips()
{
    for (KivPlayableState& slot : m_graph.AnimationStates)
    {
        const KivAnimData* slotData = SlotData(slot);
        if (!slotData)
            continue;
        const KivAnimData& data = *slotData;
        // Only a two-input composite still weighted on its first clip qualifies. After the switch
        // input 0 has weight zero and fails the 0.5 test, so each slot switches once per start.
        if (!slot.TargetPlayable.IsValid() || slot.BlendStatus == EBlendStatus::None ||
            slot.AnimType != EKivAnimtype::Composite || slot.TargetPlayable.InputCount() < 2 ||
            slot.TargetPlayable.InputWeight(0) < 0.5f)
            continue;
        const CompositeData* composite = Record(data.Composites, slot.AnimId);
        // The position along the whole composite: a start of 1.8 and an age of 0.3 give 2.1. With
        // a first clip of 2.0 s the second one then starts at 0.1, so the overshoot of the frame
        // is not lost.
        const float x = slot.Age + slot.StartTime;
        if (!composite || x <= composite->ClipALength)
            continue;
        slot.TargetPlayable.SetInputWeight(0, 0.0f);
        slot.TargetPlayable.SetInputWeight(1, 1.0f);
        SetTimeTwice(slot.TargetPlayable.Input(1), x - composite->ClipALength);
    }
}
} // namespace Kiv
