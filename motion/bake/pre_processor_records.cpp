// The bake's records, idle sets, footstep tracks, the copy into the database and the pose links.

#include "engine/core/log.h"
#include "motion/bake/playable_utils.h"
#include "motion/bake/pre_processor.h"

#include <algorithm>
#include <numeric>

namespace KivEditor
{
int KivPreProcessor::GetCurveBindingId(const std::string& a_curveName) const
{
    const auto found = std::find(m_curveBindings.begin(), m_curveBindings.end(), a_curveName);
    return found == m_curveBindings.end() ? -1 : static_cast<int>(found - m_curveBindings.begin());
}

// Never returns null: an entry without curves gets empty data. handles[i] names the binding of
// curves[i], so a track without a name, keys or a binding is left out of both lists. A binding
// must be in m_curveBindings before the records are built, or its curve is dropped.
std::shared_ptr<Kiv::MotionCurveData> KivPreProcessor::CurvesOf(const std::vector<KivCurveTrack>* a_curves) const
{
    auto data = std::make_shared<Kiv::MotionCurveData>();
    if (a_curves == nullptr)
        return data;
    std::vector<Kiv::AnimationCurve> curves;
    std::vector<std::int32_t> handles;
    for (const KivCurveTrack& track : *a_curves)
    {
        if (track.CurveName.empty() || track.AnimCurve.Keys.empty())
            continue;
        const int handle = GetCurveBindingId(track.CurveName);
        if (handle < 0)
            continue;
        handles.push_back(handle);
        curves.push_back(track.AnimCurve.ToCurve());
    }
    data->SetCurves(&curves, &handles);
    return data;
}

namespace
{
// First and last pose ids of an entry's baked poses.
std::pair<int, int> PoseSpan(IKivAnim& a_kivAnim)
{
    // The list must hold at least one pose, so entries have to be simulated before their records
    // are built. Both ids are inclusive.
    const std::vector<PoseData>& poses = *a_kivAnim.AnimPoseList();
    return {poses.front().PoseId, poses.back().PoseId};
}
} // namespace

// FinalClip must not be null here, as its looping flag and length are read directly.
Kiv::ClipData KivPreProcessor::ProcessClipData(IKivAnim& a_kivAnim)
{
    const auto [start, end] = PoseSpan(a_kivAnim);
    const ClipRef final = a_kivAnim.FinalClip();
    Kiv::ClipData record(start, end, ClipId(final), final->Looping, final->Length, a_kivAnim.PlaybackSpeed());
    record.CurveData = CurvesOf(a_kivAnim.CurveTracks());
    return record;
}

// The entry's own clip is ClipIdA, the clip FirstClipOf reports for the poses of a composite. If
// no follow-up clip can be resolved, the own clip's id takes its place.
Kiv::CompositeData KivPreProcessor::ProcessCompositeData(IKivAnim& a_kivAnim)
{
    const auto [start, end] = PoseSpan(a_kivAnim);
    const ClipRef final = a_kivAnim.FinalClip();
    const int idA = ClipId(final);
    const std::vector<ClipFile>& after = *a_kivAnim.AnimAfterClips();
    std::vector<int> afterIds;
    for (const ClipFile& clip : after)
        if (const ClipRef ref = ClipOf(clip))
            afterIds.push_back(ClipId(ref));
    const ClipRef first = ClipOf(after.front());
    Kiv::CompositeData record(start, end, idA, afterIds.empty() ? idA : afterIds.front(), final->Length,
                              first ? first->Length : 0.0f, a_kivAnim.PlaybackSpeed());
    record.CurveData = CurvesOf(a_kivAnim.CurveTracks());
    return record;
}

// The cast throws std::bad_cast for another kind of entry; BuildRecord picks this method by
// AnimType. The ids follow the order of FinalClips, next to the blend positions, and the record's
// length is that of the first clip, or 0 without one.
Kiv::BlendSpaceData KivPreProcessor::ProcessBlendSpaceData(IKivAnim& a_kivAnim)
{
    const auto [start, end] = PoseSpan(a_kivAnim);
    auto& blendSpace = dynamic_cast<KivBlendSpace&>(a_kivAnim);
    std::vector<std::int32_t> ids;
    const std::vector<ClipRef> clips = blendSpace.FinalClips();
    for (const ClipRef& clip : clips)
        ids.push_back(ClipId(clip));
    Kiv::BlendSpaceData record(start, end, blendSpace.m_normalizeTime, blendSpace.m_magnitude, blendSpace.m_smoothing,
                               ids, blendSpace.m_positions,
                               clips.empty() || !clips.front() ? 0.0f : clips.front()->Length,
                               blendSpace.RuntimePlaybackSpeed);
    record.CurveData = CurvesOf(&blendSpace.Curves);
    return record;
}

// Unlike a blend space, the record takes its length from the entry's NormalizedLength and not from
// its first clip. The ids keep the order of FinalClips, alongside the weightings.
Kiv::BlendClipData KivPreProcessor::ProcessBlendClipData(IKivAnim& a_kivAnim)
{
    const auto [start, end] = PoseSpan(a_kivAnim);
    auto& blendClip = dynamic_cast<KivBlendClip&>(a_kivAnim);
    std::vector<std::int32_t> ids;
    for (const ClipRef& clip : blendClip.FinalClips())
        ids.push_back(ClipId(clip));
    Kiv::BlendClipData record(start, end, blendClip.NormalizeTime, ids, blendClip.Weightings,
                              blendClip.NormalizedLength, blendClip.RuntimePlaybackSpeed);
    record.CurveData = CurvesOf(blendClip.CurveTracks());
    return record;
}

// Poses find their record by using AnimId as an index into the list for their kind, so entries
// must be recorded in the order their ids were given out. Idle sets fall through to the default,
// since ProcessIdleSets builds their records.
void KivPreProcessor::BuildRecord(IKivAnim& a_kivAnim)
{
    switch (a_kivAnim.AnimType())
    {
    case EKivAnimtype::Clip: m_clipDataList.push_back(ProcessClipData(a_kivAnim)); break;
    case EKivAnimtype::Composite: m_compositeDataList.push_back(ProcessCompositeData(a_kivAnim)); break;
    case EKivAnimtype::BlendSpace:
        m_blendSpaceList.push_back(ProcessBlendSpaceData(a_kivAnim));
        // Only baked blend spaces are named, so that a name's index is its record's.
        m_blendSpaceNames.push_back(dynamic_cast<KivBlendSpace&>(a_kivAnim).m_blendSpaceName);
        break;
    case EKivAnimtype::BlendClip: m_blendClipDataList.push_back(ProcessBlendClipData(a_kivAnim)); break;
    default: break;
    }
}

// Gathers the distinct traits of the settings' idle sets, then those of the modules, in order of
// first appearance; empty names are dropped. Clearing first keeps a repeated call from piling up
// old names. More than 32 traits brings a warning, but the list is not cut.
void KivPreProcessor::CombineIdleSetTraits()
{
    m_combinedIdleTraits.clear();
    m_combinedIdleTraits.reserve(5);
    const auto add = [this](const std::vector<std::shared_ptr<KivAnimationIdleSet>>& a_sets)
    {
        for (const std::shared_ptr<KivAnimationIdleSet>& set : a_sets)
            if (set)
                for (const std::string& trait : set->Traits)
                    if (!trait.empty() && std::find(m_combinedIdleTraits.begin(), m_combinedIdleTraits.end(), trait) ==
                                              m_combinedIdleTraits.end())
                        m_combinedIdleTraits.push_back(trait);
    };
    add(m_data->AnimationIdleSets());
    for (const std::shared_ptr<AnimationModule>& module : m_data->AnimationModules())
        if (module)
            add(module->Entries.m_animIdleSets);
    if (m_combinedIdleTraits.size() > 32)
        Engine::Log::Warning("Pre-Process: You have too many idle set traits. There is a limit of 32. "
                             "Pleaserationalize your idle traits and ensure you don't have any duplicates with "
                             "spelling mistakes.");
}

void KivPreProcessor::ProcessIdleSets()
{
    for (KivAnimationIdleSet* idleSet : m_animIdleSetList)
    {
        // One set that cannot be baked is left out; the sets after it still are baked.
        if (idleSet == nullptr || !ClipOf(idleSet->PrimaryClip))
        {
            Engine::Log::Warning("Kiv Pre Processing - An idle set {}has no primary clip and is skipped.",
                                 idleSet != nullptr && !idleSet->Name().empty() ? "'" + idleSet->Name() + "' " : "");
            continue;
        }
        ProcessIdleSet(*idleSet);
    }
}

// Appends the poses of one idle clip to m_poseList and their ids to a_poseIds, and returns the
// clip's id. A pose's id is its index in m_poseList, which ProcessIdleSet relies on when it looks
// poses up by id. Every pose is tagged DoNotUse on top of the set's own tags.
int KivPreProcessor::SampleIdleClip(const ClipRef& a_clip, KivAnimationIdleSet& a_idleSet, std::vector<int>& a_poseIds)
{
    const int clipId = ClipId(a_clip);
    const float interval = m_data->PoseInterval();
    // Poses are one interval apart in played time, so in clip time they lie further apart at
    // higher speeds: an interval of 0.1 at speed 1.5 steps 0.15 s through the clip. The floor of
    // 0.05 keeps the step positive, without which a speed of 0 would never end the loop below.
    const float step = interval * std::max(a_idleSet.RuntimePlaybackSpeed, 0.05f);
    m_model->PlaceAtOrigin();
    m_model->PlayClip(a_clip, 0.0);
    const size_t jointCount = m_matchPropertyBones.size();
    const size_t trajectoryCount = m_data->TrajectoryPoints().size();
    const Kiv::ETags tags = a_idleSet.Tags | Kiv::ETags::DoNotUse;
    const size_t first = m_poseList.size();
    // The small allowance lets a step that lands on the clip's end still give a pose: length 1.0
    // with step 0.25 gives five, from 0 to 1.0.
    for (float t = 0.0f; t < a_clip->Length + Engine::k_floatEpsilon; t += step)
    {
        const auto poseId = static_cast<int>(m_poseList.size());
        PoseData pose(poseId, clipId, -1, t, Engine::Vec3{0.0f}, static_cast<int>(jointCount),
                      static_cast<int>(trajectoryCount), 1.0f, tags, a_idleSet.FavourTags, Kiv::EGenericTags::None,
                      Kiv::EUserTags::None, EKivAnimtype::IdleSet);
        // Idle poses carry their clip's id as AnimId, not the index of a record. FirstClipOf
        // therefore returns it unchanged, and GeneratePoseSequencing separates the poses of
        // different idle clips by it.
        pose.AnimId = clipId;
        pose.PrimaryClipId = clipId;
        m_frame.Set(m_model->Root.Position, m_model->Root.Rotation);
        for (size_t j = 0; j < jointCount; ++j)
        {
            const int joint = m_matchPropertyBones[j];
            // A joint the model lacks keeps its default data, so the indices of JointsData still
            // match m_matchPropertyBones.
            if (joint < 0)
                continue;
            Kiv::JointData& data = pose.JointsData[j];
            data.Position = m_frame.InverseTransformPoint(m_model->JointPosition(joint));
            // The clip's first pose gets no velocity, because the pose before it in the list
            // belongs to something else. Dividing by the interval rather than by the step gives
            // the speed as played, with the playback speed included.
            if (m_poseList.size() > first)
                data.Velocity = (data.Position - m_poseList.back().JointsData[j].Position) / interval;
        }
        m_poseList.push_back(std::move(pose));
        a_poseIds.push_back(poseId);
        // Moves on only after recording, so the first pose shows the clip at time 0.
        m_model->Evaluate(step);
    }
    return clipId;
}

// The primary clip must exist, which ProcessIdleSets checks. The primary and transition clips hand
// the record all their pose ids, the transitions in one flat list across clips; each secondary
// clip hands over just its first pose. Clips that do not resolve are passed over.
void KivPreProcessor::ProcessIdleSet(KivAnimationIdleSet& a_idleSet)
{
    // The list is cleared so that baking the same set again does not add to the old poses. It ends
    // up holding a copy of the first pose of each secondary clip.
    a_idleSet.PoseList.clear();
    std::vector<int> primaryPoses;
    const int primaryId = SampleIdleClip(ClipOf(a_idleSet.PrimaryClip), a_idleSet, primaryPoses);
    std::vector<int> transitionIds;
    std::vector<int> transitionPoses;
    for (const ClipFile& clip : a_idleSet.TransitionClips)
        if (const ClipRef ref = ClipOf(clip))
            transitionIds.push_back(SampleIdleClip(ref, a_idleSet, transitionPoses));
    std::vector<int> secondaryIds;
    std::vector<int> secondaryPoses;
    for (const ClipFile& clip : a_idleSet.SecondaryClips)
        if (const ClipRef ref = ClipOf(clip))
        {
            std::vector<int> poses;
            secondaryIds.push_back(SampleIdleClip(ref, a_idleSet, poses));
            if (!poses.empty())
            {
                secondaryPoses.push_back(poses.front());
                a_idleSet.PoseList.push_back(m_poseList[static_cast<size_t>(poses.front())]);
            }
        }
    m_idleSetList.emplace_back(a_idleSet.Tags, primaryId, primaryPoses, transitionIds, transitionPoses, secondaryIds,
                               secondaryPoses, a_idleSet.MinLoops, a_idleSet.MaxLoops, a_idleSet.RuntimePlaybackSpeed,
                               m_processedData->IdleTraitFromName(&a_idleSet.Traits));
}

// The place of an entry's pair in the left and right lists is its track id: composites by category
// first, then blend spaces. Changing this order would give entries each other's steps. Null
// entries take no pair.
void KivPreProcessor::ProcessFootStepTracks()
{
    for (CompositeCategory* category : m_allCompositeCategories)
        for (const std::shared_ptr<KivAnimationClipComposite>& composite : category->Composites)
            if (composite)
                AddFootstepTrack(composite.get());
    for (KivBlendSpace* blendSpace : m_allBlendSpaces)
        if (blendSpace != nullptr)
            AddFootstepTrack(blendSpace);
}

void KivPreProcessor::AddFootstepTrack(IKivAnim* a_kivAnim)
{
    const std::vector<TagTrackBase*> tracks = a_kivAnim->FinalGenericTagTracks();
    const auto convert = [](const TagTrackBase* a_track)
    {
        const auto* steps = dynamic_cast<const FootStepTagTrack*>(a_track);
        // A missing track, or one of another type, becomes a track without steps.
        if (steps == nullptr)
            return Kiv::FootstepTagTrackData(0, 0);
        // Sorts indices rather than the steps, so the authored track stays as it is. Steps
        // starting at 0.8, 0.2 and 0.5 give the order 1, 2, 0; the stable sort keeps steps with
        // equal starts in their authored order.
        std::vector<int> order(static_cast<size_t>(steps->StepCount()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(
            order.begin(), order.end(),
            [steps](int a_a, int a_b)
            { return TagComparer(steps->GetFootStepData(a_a).Range, steps->GetFootStepData(a_b).Range) < 0; });
        Kiv::FootstepTagTrackData data(0, steps->StepCount());
        for (size_t i = 0; i < order.size(); ++i)
        {
            const FootStepTagTrack::Step step = steps->GetFootStepData(order[i]);
            data.SetFootStep(static_cast<int>(i), step.Range, step.Data.Pace, step.Data.Type);
        }
        return data;
    };
    // An entry without footstep tracks still takes its pair, so that every later entry's track id
    // finds its own.
    if (tracks.size() <= 2)
    {
        m_leftFootStepTrackData.emplace_back(0, 0);
        m_rightFootStepTrackData.emplace_back(0, 0);
        return;
    }
    m_leftFootStepTrackData.push_back(convert(tracks[0]));
    m_rightFootStepTrackData.push_back(convert(tracks[1]));
}

// Copies the working lists into the database, so the records, idle sets, events and footstep
// tracks must be complete by now. GeneratePoseSequencing works on the copied poses and clips and
// has to come after.
void KivPreProcessor::FinalizeAnimData()
{
    Kiv::KivAnimData& data = *m_processedData;
    data.Clips.clear();
    // Clip ids index this list, so the order of m_clips must be kept.
    for (const ClipRef& clip : m_clips)
        data.Clips.push_back(Kiv::ClipReference::Of(clip));
    data.Poses = m_poseList;
    data.Events = m_eventList;
    data.EventNames = m_combinedEventNames;
    data.TagNames = m_data->TagNames();
    data.FavourTagNames = m_data->FavourTagNames();
    data.UserTagNames = m_data->UserTagNames();
    data.IdleSets = m_idleSetList;
    data.BlendSpaces = m_blendSpaceList;
    data.ClipsData = m_clipDataList;
    data.BlendClips = m_blendClipDataList;
    data.Composites = m_compositeDataList;
    data.BlendSpaceNames = m_blendSpaceNames;
    // The database starts on the first primary pose of the first idle set; without one,
    // StartPoseId keeps the value it had.
    if (!m_idleSetList.empty() && !m_idleSetList.front().PrimaryPoseIds.empty())
        data.StartPoseId = m_idleSetList.front().PrimaryPoseIds.front();
    data.LeftFootSteps = m_leftFootStepTrackData;
    data.RightFootSteps = m_rightFootStepTrackData;
    // Needs the records copied above, because the clip is looked up in the database's lists. With
    // empty lists the poses of those kinds would get clip 0.
    for (PoseData& pose : data.Poses)
        pose.PrimaryClipId = GetPoseClipId(data, pose);
    data.CurveNames = m_curveBindings;
}

namespace
{
// The first clip of the record a pose belongs to; 0 for a kind without records or an id outside them.
int FirstClipOf(const PoseData& a_pose, const std::vector<Kiv::CompositeData>& a_composites,
                const std::vector<Kiv::BlendSpaceData>& a_blendSpaces, const std::vector<Kiv::ClipData>& a_clips,
                const std::vector<Kiv::BlendClipData>& a_blendClips)
{
    // A negative AnimId turns into a huge index here, so it fails the range checks below and gives
    // 0. As 0 is also a valid clip id, a caller cannot tell the two apart.
    const auto id = static_cast<size_t>(a_pose.AnimId);
    const auto firstOf = [id](const auto& a_records)
    { return id < a_records.size() && !a_records[id].ClipIds.empty() ? a_records[id].ClipIds.front() : 0; };
    switch (a_pose.AnimType)
    {
    case EKivAnimtype::Composite: return id < a_composites.size() ? a_composites[id].ClipIdA : 0;
    // An idle pose already holds its clip id in AnimId, so no record is consulted.
    case EKivAnimtype::IdleSet: return a_pose.AnimId;
    case EKivAnimtype::BlendSpace: return firstOf(a_blendSpaces);
    case EKivAnimtype::Clip: return id < a_clips.size() ? a_clips[id].ClipId : 0;
    case EKivAnimtype::BlendClip: return firstOf(a_blendClips);
    default: return 0;
    }
}
} // namespace

int KivPreProcessor::GetPoseClipId(const Kiv::KivAnimData& a_data, const PoseData& a_pose)
{
    return FirstClipOf(a_pose, a_data.Composites, a_data.BlendSpaces, a_data.ClipsData, a_data.BlendClips);
}

// The same lookup on the working lists, for use while the bake is still running and the database
// has not been filled. A pose whose record is not built yet gives 0, unless it is an idle pose.
int KivPreProcessor::GetPoseClipIdPreProcess(const PoseData& a_pose) const
{
    return FirstClipOf(a_pose, m_compositeDataList, m_blendSpaceList, m_clipDataList, m_blendClipDataList);
}

void KivPreProcessor::GeneratePoseSequencing()
{
    std::vector<PoseData>& poses = m_processedData->Poses;
    const std::vector<Kiv::ClipReference>& clips = m_processedData->Clips;
    // The poses of one entry lie together and share their record (AnimId and AnimType). Within a
    // run each pose links to its neighbours; at the run's ends a pose links to itself, or, when
    // its clip loops, to the other end. The other end is taken as the run's own rather than
    // counted off the clip's length in pose intervals: that count can fall one pose short or reach
    // into the next entry by rounding, and misses the end of a blend clip, whose length is not its
    // first clip's.
    for (size_t first = 0; first < poses.size();)
    {
        size_t last = first;
        // Both fields are compared because each kind numbers its records separately: clip record 0
        // and composite record 0 share an AnimId and differ in AnimType alone.
        while (last + 1 < poses.size() && poses[last + 1].AnimId == poses[first].AnimId &&
               poses[last + 1].AnimType == poses[first].AnimType)
            ++last;
        // One clip decides for the whole run: the first clip of the record that the run's first
        // pose belongs to. An id outside the clip list counts as not looping.
        const auto clipId = static_cast<size_t>(GetPoseClipId(*m_processedData, poses[first]));
        const bool looping = clipId < clips.size() && clips[clipId].IsLooping;
        for (size_t i = first; i <= last; ++i)
        {
            PoseData& pose = poses[i];
            // For a run with ids 10 to 14, a looping clip links 10 back to 14 and 14 on to 10;
            // otherwise 10 and 14 link to themselves at those ends. A run of one pose links to
            // itself either way.
            pose.LastPoseId = i > first ? poses[i - 1].PoseId : (looping ? poses[last].PoseId : pose.PoseId);
            pose.NextPoseId = i < last ? poses[i + 1].PoseId : (looping ? poses[first].PoseId : pose.PoseId);
        }
        first = last + 1;
    }
}
} // namespace KivEditor
