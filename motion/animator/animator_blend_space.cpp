// The blend-space channel: the position that the playing blend space's clip weights follow and its
// smoothing, the loop blend that plays one blend space without matching, blend-space mixers, and
// the tracked curves read at the slots' playback times.

#include "engine/core/log.h"
#include "motion/animator/blend_space_state.h"
#include "motion/animator/kiv_animator.h"
#include "motion/bake/blend_space.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// Keeps two positions for the blend space in play: the one asked for and the one in effect.
// Setters clamp the first and then either copy it over at once or leave UpdateBlendSpaces to ease
// towards it over time. When the effective position changes on a blend-space pose,
// BlendSpacePositionChanged turns it into clip weights and lengths in m_blendSpace and writes them
// to the mixer of the slot that plays that blend space. BeginLoopBlend enters the same path with a
// position of its own after picking the cheapest start pose. Curve reads go the other way, from
// the slots' times back to the baked curves of each slot's own database.
constexpr float k_moveThreshold = 0.00001f; // squared normalised units

// An id of -1 or one past the end gives null, so callers test one pointer instead of checking
// ranges. The pointer reaches into the vector and lasts only as long as its storage does.
template <class T>
const T* Record(const std::vector<T>& a_records, int a_id)
{
    return a_id >= 0 && a_id < static_cast<int>(a_records.size()) ? &a_records[std::size_t(a_id)] : nullptr;
}

// An unknown clip counts as length 0, so it adds nothing to a blended length.
float ClipLength(const KivAnimData& a_data, int a_clipId)
{
    const ClipReference* clip = Record(a_data.Clips, a_clipId);
    return clip ? clip->Length : 0.0f;
}

// Into [0, a_length]; a record without length reads its curves at 0.
float Wrap(float a_time, float a_length)
{
    // Written as a negated test so that a NaN length also ends up at 0.
    if (!(a_length > 0.0f))
        return 0.0f;
    // With length 2, a time of 2.5 becomes 0.5 and a time of -0.5 becomes 1.5. The clamp catches
    // results that rounding pushes just outside the range.
    return std::clamp(a_time - a_length * std::floor(a_time / a_length), 0.0f, a_length);
}

// A record without curves reads as 0 for every handle.
float CurveAt(const std::shared_ptr<MotionCurveData>& a_curves, int a_handle, float a_time)
{
    return a_curves ? a_curves->GetCurveValue(a_handle, a_time) : 0.0f;
}
} // namespace

// Goes by the chosen pose, not by what a slot still fades out. Null means no database, a pose of
// another type or an id out of range, and the position setters use that as their gate.
const BlendSpaceData* KivAnimator::ChosenBlendSpace() const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data || m_poses.ChosenPose.AnimType != EKivAnimtype::BlendSpace)
        return nullptr;
    return Record(data->BlendSpaces, m_poses.ChosenPose.AnimId);
}

// Off a blend-space pose the call is dropped entirely, and the position is not kept for later.
// Input outside the unit square is clamped, so an x of 1.7 is stored as 1.
void KivAnimator::SetBlendSpacePosition(float a_x, float a_y, bool a_instant)
{
    if (!ChosenBlendSpace())
        return;
    m_blendSpace.DesiredPosition = {std::clamp(a_x, -1.0f, 1.0f), std::clamp(a_y, -1.0f, 1.0f)};
    // With smoothing on, only the desired position changes here and UpdateBlendSpaces does the
    // moving. With smoothing off, every set acts as an instant one.
    if (!a_instant && m_blendSpaceSmoothing != EBlendSpaceSmoothing::None)
        return;
    m_blendSpace.Position = m_blendSpace.DesiredPosition;
    BlendSpacePositionChanged(m_poses.ChosenPose.AnimId, m_blendSpace.CurChannel);
}

void KivAnimator::SetBlendSpacePositionX(float a_x, bool a_instant) { SetBlendSpaceAxis(0, a_x, a_instant); }

void KivAnimator::SetBlendSpacePositionY(float a_y, bool a_instant) { SetBlendSpaceAxis(1, a_y, a_instant); }

// Even off a blend-space pose an instant set brings the position onto the desired one.
void KivAnimator::SetBlendSpaceAxis(int a_axis, float a_value, bool a_instant)
{
    // Asked once because it decides two things: whether the desired axis may change, and whether
    // there are weights to refresh afterwards.
    const bool blendSpace = ChosenBlendSpace() != nullptr;
    if (blendSpace)
        m_blendSpace.DesiredPosition[a_axis] = std::clamp(a_value, -1.0f, 1.0f);
    if (!a_instant && m_blendSpaceSmoothing != EBlendSpaceSmoothing::None)
        return;
    m_blendSpace.Position = m_blendSpace.DesiredPosition;
    if (blendSpace)
        BlendSpacePositionChanged(m_poses.ChosenPose.AnimId, m_blendSpace.CurChannel);
}

// Follows the same rules as setting an axis, with the centre (0, 0) as the target: smoothing
// delays the move unless it is instant, and off a blend-space pose the desired position stays as
// it was.
void KivAnimator::ResetBlendSpacePositions(bool a_instant)
{
    const bool blendSpace = ChosenBlendSpace() != nullptr;
    if (blendSpace)
        m_blendSpace.DesiredPosition = Engine::Vec2{0.0f};
    if (!a_instant && m_blendSpaceSmoothing != EBlendSpaceSmoothing::None)
        return;
    m_blendSpace.Position = m_blendSpace.DesiredPosition;
    if (blendSpace)
        BlendSpacePositionChanged(m_poses.ChosenPose.AnimId, m_graph.PrimaryBlendChannel);
}

// The smoothed half of the setters, run with the current delta time. It does nothing unless the
// chosen pose is a blend space.
void KivAnimator::UpdateBlendSpaces()
{
    const BlendSpaceData* space = ChosenBlendSpace();
    if (!space)
        return;
    // Without smoothing the setters move the position themselves.
    const std::optional<Engine::Vec2> rate =
        BlendSmoothingRates(m_blendSpaceSmoothing, m_blendSpaceSmoothRate, space->Smoothing);
    if (!rate)
        return;
    // Kept so that the size of this step can be measured after the position is overwritten.
    const Engine::Vec2 before = m_blendSpace.Position;
    m_blendSpace.Position =
        SmoothBlendPosition(before, m_blendSpace.DesiredPosition, *rate, m_timing.CurrentDeltaTime, m_playbackSpeed);
    const Engine::Vec2 step = m_blendSpace.Position - before;
    // The threshold is compared with a squared length, so steps shorter than about 0.0032 units
    // skip the weight refresh. The position itself has already moved, and the next larger step
    // computes its weights from the full new place.
    if (glm::dot(step, step) < k_moveThreshold)
        return;
    BlendSpacePositionChanged(m_poses.ChosenPose.AnimId, m_graph.PrimaryBlendChannel);
}

// Leaves the result in m_blendSpace.Weightings, one entry per clip and in clip order. Callers read
// it straight after, so the job is executed here and not queued.
void KivAnimator::CalculateBlendSpaceWeightings(const BlendSpaceData& a_space)
{
    std::vector<float>& weights = m_blendSpace.Weightings;
    // A different clip count means another blend space, whose weights must not start from the old
    // ones.
    if (weights.size() != a_space.ClipIds.size())
        weights.assign(a_space.ClipIds.size(), 0.0f);
    // Clips and positions may differ in number. With 5 clips and 4 positions the job sees 4
    // positions, so it is never given a position that has no clip.
    const std::size_t placed = std::min(a_space.ClipIds.size(), a_space.Positions.size());
    const CalculateBlendSpaceWeightingsJob job{m_blendSpace.Position, std::span(a_space.Positions).first(placed),
                                               std::span(weights)};
    job.Execute();
}

// The weights are those of the blend space the slot really plays: a slot that holds anything else,
// or plays another database, is left alone. Whether clip times are normalised is the last loop
// blend's choice; the lengths are always those of the blend space at hand, whose clips the weights
// belong to.
void KivAnimator::BlendSpacePositionChanged(int a_blendSpaceId, int a_slot)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    const BlendSpaceData* space = data ? Record(data->BlendSpaces, a_blendSpaceId) : nullptr;
    if (!space)
        return;
    // Weights and lengths are refreshed before the slot is checked, so m_blendSpace is up to date
    // even when no mixer can take them yet.
    CalculateBlendSpaceWeightings(*space);
    m_blendSpace.ClipLengths.resize(space->ClipIds.size());
    float length = 0.0f;
    for (std::size_t i = 0; i < space->ClipIds.size(); ++i)
    {
        m_blendSpace.ClipLengths[i] = ClipLength(*data, space->ClipIds[i]);
        // Builds the weighted mean length: clips of 1 and 2 seconds at weights 0.25 and 0.75 give
        // 1.75 seconds.
        length += m_blendSpace.ClipLengths[i] * m_blendSpace.Weightings[i];
    }
    if (m_blendSpace.NormalizeTime)
        m_blendSpace.NormalizedLength = length;

    const KivPlayableState* slot = Record(m_graph.AnimationStates, a_slot);
    if (!slot || slot->AnimType != EKivAnimtype::BlendSpace || slot->AnimId != a_blendSpaceId ||
        SlotData(*slot) != data)
        return;
    Engine::AnimationNode node = m_graph.AnimationMixer.Input(a_slot);
    if (!node.IsValid())
        return;
    // A blended length of 0, for instance when the weighted clips have no length, would divide by
    // zero below, so speeds are then left as they are.
    const bool normalize = m_blendSpace.NormalizeTime && m_blendSpace.NormalizedLength > 0.0f;
    // The mixer was built earlier and may have another number of inputs than there are weights;
    // only the pairs that exist on both sides are written.
    const int inputs = std::min(node.InputCount(), static_cast<int>(m_blendSpace.Weightings.size()));
    for (int i = 0; i < inputs; ++i)
    {
        node.SetInputWeight(i, m_blendSpace.Weightings[std::size_t(i)]);
        // Each clip is sped up or slowed down to last the blended length. At 1.75 seconds and
        // playback speed 1, a 2 second clip runs at about 1.14 and a 1 second clip at about 0.57,
        // so their cycles stay in step.
        if (Engine::AnimationNode clip = node.Input(i); normalize && clip.IsValid())
            clip.SetSpeed(m_playbackSpeed * m_blendSpace.ClipLengths[std::size_t(i)] / m_blendSpace.NormalizedLength);
    }
}

// Both ids are checked before anything is touched, so a false return leaves the animator as it
// was.
bool KivAnimator::BeginLoopBlend(int a_blendSpaceId, float a_x, float a_y)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    const BlendSpaceData* space = data ? Record(data->BlendSpaces, a_blendSpaceId) : nullptr;
    if (!space)
        return false;
    const PoseData* entry = Record(data->Poses, space->StartPoseId);
    if (!entry)
        return false;
    if (m_collaborators.RiggingIntegration)
        m_collaborators.RiggingIntegration->CacheTransforms();
    // Nothing may run on the buffers, and a search started before is not applied over the blend.
    CompleteAllJobs();

    // Compares every pose of the blend space by cost and keeps the cheapest; on a tie the earlier
    // pose wins. The start pose stands in if no cost is below the limit.
    float best = std::numeric_limits<float>::max();
    // EndPoseId is inclusive and is cut to the last pose the database really holds.
    const int last = std::min(space->EndPoseId, static_cast<int>(data->Poses.size()) - 1);
    for (int id = space->StartPoseId; id <= last; ++id)
    {
        const float cost = ComputePoseCost(data->Poses[std::size_t(id)]);
        if (cost < best)
        {
            best = cost;
            entry = &data->Poses[std::size_t(id)];
        }
    }

    // Set before the weights are computed below, since BlendSpacePositionChanged reads this flag
    // to decide on clip speeds.
    m_blendSpace.NormalizeTime = space->NormalizeTime;
    // Both positions start equal, so smoothing has no distance left to cover. Unlike in the
    // setters, the values are taken without clamping.
    m_blendSpace.Position = m_blendSpace.DesiredPosition = {a_x, a_y};

    // A new motion is chosen: its slot fades in from the start.
    m_timing.TimeSinceMotionChosen = 0.0f;
    m_poses.ChosenPose = *entry;
    m_poses.CurChosenPoseId = entry->PoseId;
    if (m_transitionMethod == ETransitionMethod::Inertialization)
    {
        // The all-clips mixer has no slot to set a blend-space mixer up in.
        SetupPose(*entry, 1.0f, 0.0f);
        m_poses.DominantPose = m_poses.ChosenPose;
    }
    else
    {
        BlendToPose(*entry, 1.0f, 0.0f);
    }
    GoToState(EKivStates::LoopBlend);
    // Has to follow the pose setup: weights are only written to a slot that already plays this
    // blend space.
    BlendSpacePositionChanged(a_blendSpaceId, m_graph.PrimaryBlendChannel);
    return true;
}

// An unknown name gives a negative id and returns false without changing anything.
bool KivAnimator::BeginLoopBlend(const std::string& a_blendSpaceName, float a_x, float a_y)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data)
        return false;
    const int id = data->BlendSpaceIdFromName(a_blendSpaceName);
    return id >= 0 && BeginLoopBlend(id, a_x, a_y);
}

// Leaves only from the loop-blend state, so a late call during an event or another state does not
// force matching on it.
void KivAnimator::EndLoopBlend()
{
    if (CurrentState() == EKivStates::LoopBlend)
        GoToState(EKivStates::Matching);
}

// Input i of the mixer must hold clip i, because the weights are later written by the same index.
Engine::AnimationNode KivAnimator::CreateBlendSpacePlayable(int a_blendSpaceId)
{
    Engine::AnimationGraph* graph = KivPlayableGraph();
    if (!graph)
    {
        Engine::Log::Error("KivAnimator: Trying to create a blend space playable before the playable graph exists. "
                           "Returning null.");
        return {};
    }
    const KivAnimData* data = m_data.CurrentAnimData.get();
    const BlendSpaceData* space = data ? Record(data->BlendSpaces, a_blendSpaceId) : nullptr;
    if (!space)
        return {};
    Engine::AnimationNode mixer = graph->CreateMixer(static_cast<int>(space->ClipIds.size()));
    // A clip that gives no valid node leaves its input empty instead of shifting the ones after
    // it.
    for (std::size_t i = 0; i < space->ClipIds.size(); ++i)
        if (Engine::AnimationNode clip = CreateClipNode(space->ClipIds[i]); clip.IsValid())
            mixer.Connect(static_cast<int>(i), clip, 0.0f);
    // The first clip carries the mixer until real weights arrive; with every input at 0 nothing
    // would show.
    mixer.SetInputWeight(0, 1.0f);
    return mixer;
}

// Builds the mixer straight from the authored blend space, without the database. There is no
// weighted length here, so normalising uses the first clip as the measure.
Engine::AnimationNode KivAnimator::CreateBlendSpacePlayable(const KivEditor::KivBlendSpace* a_blendSpace)
{
    if (!a_blendSpace || a_blendSpace->m_clips.empty())
        return {};
    Engine::AnimationGraph* graph = KivPlayableGraph();
    if (!graph)
    {
        Engine::Log::Error("KivAnimator: Trying to create a blend space playable before the playable graph exists. "
                           "Returning null.");
        return {};
    }
    const auto& clips = a_blendSpace->m_clips;
    const KivEditor::ClipRef first = KivEditor::ClipOf(clips.front());
    const float firstLength = first ? first->Length : 0.0f;
    Engine::AnimationNode mixer = graph->CreateMixer(static_cast<int>(clips.size()));
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        const KivEditor::ClipRef clip = KivEditor::ClipOf(clips[i]);
        if (!clip)
            continue;
        Engine::AnimationNode node = graph->CreateClip(clip);
        // With a first clip of 1 second, a 2 second clip gets ratio 2 and both finish together. A
        // first clip without length turns this off and leaves the ratio at 1.
        const float ratio = a_blendSpace->m_normalizeTime && firstLength > 0.0f ? clip->Length / firstLength : 1.0f;
        node.SetSpeed(m_playbackSpeed * ratio);
        mixer.Connect(static_cast<int>(i), node, 0.0f);
    }
    mixer.SetInputWeight(0, 1.0f);
    return mixer;
}

// A name the current database does not know is skipped silently.
void KivAnimator::RegisterTrackedCurve(const std::string& a_curveName)
{
    if (const int handle = GetCurveHandle(a_curveName); handle >= 0)
        RegisterTrackedCurve(handle);
}

// A handle registered before keeps its value.
void KivAnimator::RegisterTrackedCurve(int a_curveHandle)
{
    m_blendSpace.CachedCurveValues.emplace(a_curveHandle, 0.0f);
}

// Names are handled one by one, so an unknown one does not stop the rest from being registered.
void KivAnimator::RegisterTrackedCurves(const std::vector<std::string>& a_curveNames)
{
    for (const std::string& name : a_curveNames)
        RegisterTrackedCurve(name);
}

void KivAnimator::RegisterTrackedCurves(const std::vector<int>& a_curveHandles)
{
    for (const int handle : a_curveHandles)
        RegisterTrackedCurve(handle);
}

// Ids come from the current database, so one kept across a swap may stand for another curve.
// Without a database the result is -1.
int KivAnimator::GetCurveHandle(const std::string& a_curveName) const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    return data ? data->CurveIdFromName(a_curveName) : -1;
}

// Looks the name up on each call; for frequent reads, fetch the handle once and use the other
// overload.
float KivAnimator::GetCurveValue(const std::string& a_curveName, ECurveBlendType a_curveBlendType) const
{
    return GetCurveValue(GetCurveHandle(a_curveName), a_curveBlendType);
}

// With the all-clips mixer the one playing state stands for every slot.
const KivPlayableState* KivAnimator::CurveSlot(int a_slot) const
{
    if (m_transitionMethod == ETransitionMethod::Inertialization)
        return &m_graph.InertializationAnimState;
    return Record(m_graph.AnimationStates, a_slot);
}

float KivAnimator::GetCurveValue(int a_curveHandle, ECurveBlendType a_blendType) const
{
    // A tracked curve answers from the cache whatever blend type was asked for, and reads 0 from
    // its registration until the cached value is updated.
    if (const auto cached = m_blendSpace.CachedCurveValues.find(a_curveHandle);
        cached != m_blendSpace.CachedCurveValues.end())
        return cached->second;
    const KivPlayableState* dominant = CurveSlot(m_graph.DominantBlendChannel);
    const KivPlayableState* primary = CurveSlot(m_graph.PrimaryBlendChannel);
    const auto value = [&](const KivPlayableState* a_slot)
    { return a_slot ? GetCurveValueFromChannel(a_curveHandle, *a_slot) : 0.0f; };
    switch (a_blendType)
    {
    case ECurveBlendType::Dominant: return value(dominant);
    case ECurveBlendType::Chosen: return value(primary);
    case ECurveBlendType::DominantAndChosen:
    {
        // One slot in both roles must not be counted twice; with the all-clips mixer that is the
        // usual case, since both pointers are the same state.
        if (dominant == primary || !dominant || !primary)
            return value(dominant);
        const float weights = dominant->Weight + primary->Weight;
        // Two slots without weight: the dominant one speaks for both.
        if (!(weights > 0.0f))
            return value(dominant);
        // Divides by the two weights because other slots may hold the rest. Weights 0.6 and 0.2
        // with values 1 and 0 give 0.75.
        return (value(dominant) * dominant->Weight + value(primary) * primary->Weight) / weights;
    }
    case ECurveBlendType::All:
    {
        if (m_transitionMethod == ETransitionMethod::Inertialization)
            return value(dominant);
        float sum = 0.0f;
        float weights = 0.0f;
        for (const KivPlayableState& slot : m_graph.AnimationStates)
        {
            // An unused slot may still hold an old weight and time, so it is left out of both
            // sums.
            if (slot.BlendStatus == EBlendStatus::None)
                continue;
            sum += GetCurveValueFromChannel(a_curveHandle, slot) * slot.Weight;
            weights += slot.Weight;
        }
        // No slot playing at all: what the dominant slot holds.
        return weights > 0.0f ? sum / weights : value(dominant);
    }
    }
    return 0.0f;
}

// Reads from the slot's own database, because after a swap a fading slot can still play the
// previous one. A missing record, or one without curves, gives 0.
float KivAnimator::GetCurveValueFromChannel(int a_curveHandle, const KivPlayableState& a_slot) const
{
    const KivAnimData* data = SlotData(a_slot);
    if (!data)
        return 0.0f;
    const float t = a_slot.Time();
    switch (a_slot.AnimType)
    {
    case EKivAnimtype::Composite:
        if (const CompositeData* composite = Record(data->Composites, a_slot.AnimId))
            return CurveAt(composite->CurveData, a_curveHandle, t);
        break;
    case EKivAnimtype::BlendSpace:
        if (const BlendSpaceData* space = Record(data->BlendSpaces, a_slot.AnimId))
            return CurveAt(space->CurveData, a_curveHandle, Wrap(t, space->Length));
        break;
    case EKivAnimtype::Clip:
        // Only a looping clip wraps its time; at 2.5 seconds a 2 second loop reads at 0.5, while a
        // one-shot passes 2.5 on unchanged.
        if (const ClipData* clip = Record(data->ClipsData, a_slot.AnimId))
            return CurveAt(clip->CurveData, a_curveHandle, clip->IsLooping ? Wrap(t, clip->Length) : t);
        break;
    case EKivAnimtype::BlendClip:
        if (const BlendClipData* blend = Record(data->BlendClips, a_slot.AnimId))
            return CurveAt(blend->CurveData, a_curveHandle, Wrap(t, blend->Length));
        break;
    default: break;
    }
    return 0.0f;
}
} // namespace Kiv
