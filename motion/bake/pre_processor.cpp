/*
 * Bakes the entries of a pre-process asset into a pose database by playing each one on a character
 * model and sampling it at fixed steps. SetupSceneForProcessing must come first, because
 * PreProcessData needs the settings and model it stores and drops the model again on its way out.
 * The entries are gathered into flat lists, then each is laid out as a playlist of lead-in, own
 * clip and follow-up, sampled in world space and turned into poses relative to the root. Clip and
 * pose ids are running counts shared by the entries, so the processing order decides them.
 */
#include "motion/bake/pre_processor.h"

#include "engine/core/log.h"
#include "motion/bake/playable_utils.h"

#include <algorithm>
#include <cmath>

namespace KivEditor
{
namespace
{
// The least playback speed an entry is sampled at.
constexpr float k_minPlaybackSpeed = 0.05f;
constexpr size_t k_initialPoseCapacity = 1000;

bool IsTagged(const TagTrackBase* a_track, float a_time) { return a_track != nullptr && a_track->IsTimeTagged(a_time); }

// Visits the modules in list order and skips empty slots, so a_visit gets a reference and needs no
// null test.
template <class T>
void ForEachModule(KivPreProcessData& a_data, T&& a_visit)
{
    for (const std::shared_ptr<AnimationModule>& module : a_data.AnimationModules())
        if (module)
            a_visit(*module);
}
} // namespace

KivPreProcessor::KivPreProcessor() = default;

KivPreProcessor::~KivPreProcessor() { Teardown(); }

// Resetting an empty pointer does nothing, so both the guard in PreProcessData and the destructor
// may call this.
void KivPreProcessor::Teardown() { m_model.reset(); }

bool KivPreProcessor::SetupSceneForProcessing(KivPreProcessData* a_data)
{
    m_data = a_data;
    if (m_data == nullptr)
    {
        Engine::Log::Error("Kiv Pre Processing - There are no pre-process settings to bake.");
        return false;
    }
    const ModelRef model = m_data->Prefab();
    if (!model || !model->Skeleton || model->Skeleton->JointCount() == 0)
    {
        Engine::Log::Error("Kiv Pre Processing - The pre-process settings '{}' have no character model to bake on.",
                           m_data->Name());
        return false;
    }
    m_model = std::make_unique<BakeModel>(model->Skeleton);
    m_frame = BakeFrame{};
    return true;
}

// Also catches a second bake without a new setup: the first one dropped the model, so m_model is
// empty then. The checks run before a_animData is touched.
bool KivPreProcessor::CheckSettings() const
{
    if (m_data == nullptr || !m_model)
    {
        Engine::Log::Error("Kiv Pre Processing - The bake has no settings or no character model.");
        return false;
    }
    // BuildPose takes front() and back() of this list, which an empty vector does not allow.
    if (m_data->TrajectoryPoints().empty())
    {
        Engine::Log::Error("Kiv Pre Processing - The pre-process settings '{}' have no trajectory times.",
                           m_data->Name());
        return false;
    }
    // The finite test has to come before the range test: a NaN compares false with everything, so
    // it would pass the range test unnoticed.
    for (const float time : m_data->TrajectoryPoints())
        if (!std::isfinite(time))
        {
            Engine::Log::Error("Kiv Pre Processing - The pre-process settings '{}' have a trajectory time that is not "
                               "a number.",
                               m_data->Name());
            return false;
        }
        else if (std::fabs(time) > k_longestTrajectoryTime)
        {
            // Each entry is played out that far on either side, clip after clip.
            Engine::Log::Error("Kiv Pre Processing - The pre-process settings '{}' have a trajectory time of {} s; "
                               "trajectory times lie within {} s of the pose.",
                               m_data->Name(), time, k_longestTrajectoryTime);
            return false;
        }
    // Written as a negated >= so that a NaN interval is refused too; a plain < would let it
    // through. The lower bound also keeps the sampling step above zero.
    if (!(m_data->PoseInterval() >= k_shortestPoseInterval) || !std::isfinite(m_data->PoseInterval()))
    {
        Engine::Log::Error("Kiv Pre Processing - The pose interval of '{}' is {}; it must be at least {} s.",
                           m_data->Name(), m_data->PoseInterval(), k_shortestPoseInterval);
        return false;
    }
    return true;
}

// Runs the whole bake and returns false if the settings are refused or no entry gave a pose. In
// the second case Initialize has already reset a_animData, so its former contents are not kept.
bool KivPreProcessor::PreProcessData(Kiv::KivAnimData* a_animData)
{
    // Drops the model on each way out, early returns and exceptions included. It is declared ahead
    // of the checks, so a refused bake needs SetupSceneForProcessing again as well.
    struct Release
    {
        KivPreProcessor& Processor;
        ~Release() { Processor.Teardown(); }
    } release{*this};
    if (a_animData == nullptr || !CheckSettings())
        return false;
    m_data->AdoptEntries();
    Initialize(a_animData);
    SetupPlayableGraph();
    PrepareDataContainers();
    RunSimulation();
    if (m_poseList.empty())
    {
        Engine::Log::Error("Kiv Pre Processing - The pre-process settings '{}' gave no poses: no entry could be baked.",
                           m_data->Name());
        return false;
    }
    FinalizeAnimData();
    GeneratePoseSequencing();
    // The animator reads the current calibration set: a new database gets one.
    if (m_processedData->CalibrationSets.empty())
    {
        auto calibration = std::make_shared<Kiv::CalibrationData>();
        calibration->Initialize("Calibration 0", m_processedData);
        m_processedData->CalibrationSets.push_back(std::move(calibration));
    }
    else
        for (const std::shared_ptr<Kiv::CalibrationData>& calibration : m_processedData->CalibrationSets)
            if (calibration)
                calibration->Validate(m_processedData);
    return true;
}

// Resets the target database and copies into it the settings the poses depend on. MatchBones,
// MatchBonesGeneric and m_matchPropertyBones are filled in step, so one index means the same joint
// in all three and in the joint data of a pose.
void KivPreProcessor::Initialize(Kiv::KivAnimData* a_animData)
{
    CombineIdleSetTraits();
    m_processedData = a_animData;
    // The reset comes before the assignments below, so it cannot wipe what they set.
    m_processedData->ResetAllData();
    m_processedData->PoseInterval = m_data->PoseInterval();
    m_processedData->PosePredictionTimes = m_data->TrajectoryPoints();
    m_processedData->GetBonesByName = m_data->GetBonesByName();
    m_processedData->MatchBones.clear();
    m_processedData->MatchBonesGeneric.clear();
    m_matchPropertyBones.clear();
    const Engine::Skeleton& skeleton = m_model->Skeleton();
    for (const PoseJoint& joint : m_data->PoseJoints())
    {
        m_processedData->MatchBones.push_back(joint.BoneId);
        // Only the last part of a joint path is stored: "Hips/Spine/Head" gives "Head", and a name
        // without a slash is kept whole. The skeleton lookup below still uses the full path.
        const size_t slash = joint.BoneName.rfind('/');
        m_processedData->MatchBonesGeneric.push_back(slash == std::string::npos ? joint.BoneName
                                                                                : joint.BoneName.substr(slash + 1));
        // A joint that is not found keeps its slot, which stays zero, so that later joints keep theirs.
        const int found = m_data->GetBonesByName() ? skeleton.FindJointByPath(joint.BoneName)
                                                   : skeleton.HumanJoint(static_cast<int>(joint.BoneId));
        if (found < 0)
            Engine::Log::Warning("Kiv Pre Processing - The matched joint '{}' (bone {}) is not on the character "
                                 "model; its values stay zero.",
                                 joint.BoneName, static_cast<int>(joint.BoneId));
        m_matchPropertyBones.push_back(found);
    }
    m_processedData->IdleTraits = m_combinedIdleTraits;
}

void KivPreProcessor::SetupPlayableGraph() { m_model->SetupPlayableGraph(); }

// Keeps the names in the order they are first met and ignores empty ones. The search is linear,
// which suits a short list.
void KivPreProcessor::AddCurveBindingIfItDoesNotExist(const std::string& a_curveName)
{
    if (!a_curveName.empty() &&
        std::find(m_curveBindings.begin(), m_curveBindings.end(), a_curveName) == m_curveBindings.end())
        m_curveBindings.push_back(a_curveName);
}

void KivPreProcessor::AddCurveBindings(const std::vector<KivCurveTrack>* a_curves)
{
    if (a_curves == nullptr)
        return;
    for (const KivCurveTrack& track : *a_curves)
        AddCurveBindingIfItDoesNotExist(track.CurveName);
}

// Flattens the settings and their modules into m_animList, the order in which entries are
// simulated and poses are numbered: single composites, spliced composites, standard blend spaces,
// then blend clips. The lists hold plain pointers into m_data, so its entries must not be added or
// removed while the bake runs.
void KivPreProcessor::PrepareDataContainers()
{
    CombineEventNamingModules();
    const auto gather = [this](EntryLists& a_entries)
    {
        for (CompositeCategory& category : a_entries.m_compositeCategories)
            m_allCompositeCategories.push_back(&category);
        for (const std::shared_ptr<KivBlendSpace>& blendSpace : a_entries.m_blendSpaces)
            m_allBlendSpaces.push_back(blendSpace.get());
        for (const std::shared_ptr<KivAnimationIdleSet>& idleSet : a_entries.m_animIdleSets)
            m_animIdleSetList.push_back(idleSet.get());
    };
    gather(m_data->Entries);
    ForEachModule(*m_data, [&](AnimationModule& a_module) { gather(a_module.Entries); });

    // Composites and blend spaces draw from one counter, so a track id is unique across both. Null
    // entries use up no id.
    int trackId = 0;
    for (CompositeCategory* category : m_allCompositeCategories)
        for (const std::shared_ptr<KivAnimationClipComposite>& composite : category->Composites)
        {
            if (!composite)
                continue;
            // Has to run before AfterClips is tested: a composite that loses its last follow-up
            // clip here belongs in the single list.
            composite->DropMissingClips();
            if (!composite->AfterClips.empty() && composite->RuntimeSplicing)
                m_animCompositeList.push_back(composite.get());
            else
                m_singleCompositeList.push_back(composite.get());
            AddCurveBindings(&composite->Curves);
            composite->m_trackId = trackId++;
        }
    std::vector<KivBlendSpace*> standard;
    for (KivBlendSpace* blendSpace : m_allBlendSpaces)
    {
        if (blendSpace == nullptr)
            continue;
        switch (blendSpace->ScatterSpace())
        {
        // A standard blend space is baked as one entry, whereas a scatter space becomes one blend
        // clip for each of its positions. With nine positions it adds nine entries, which all come
        // from the same blend space.
        case EBlendSpaceType::Standard: standard.push_back(blendSpace); break;
        case EBlendSpaceType::Scatter:
        case EBlendSpaceType::ScatterX:
        case EBlendSpaceType::ScatterY:
            // Missing clips go before the grid's weights are taken.
            blendSpace->VerifyData();
            if (!blendSpace->m_clips.empty())
                for (const Engine::Vec2& position : blendSpace->CalculateScatterPositions())
                    m_animBlendClipList.push_back(std::make_unique<KivBlendClip>(blendSpace, position));
            break;
        }
        AddCurveBindings(&blendSpace->Curves);
        blendSpace->m_trackId = trackId++;
    }
    // These lists do not own their entries, except m_animBlendClipList, which holds the blend
    // clips created above. It must live as long as m_animList is in use.
    for (KivAnimationClipComposite* composite : m_singleCompositeList)
        m_animList.push_back(composite);
    for (KivAnimationClipComposite* composite : m_animCompositeList)
        m_animList.push_back(composite);
    for (KivBlendSpace* blendSpace : standard)
    {
        m_animBlendSpaceList.push_back(blendSpace);
        m_animList.push_back(blendSpace);
    }
    for (const std::unique_ptr<KivBlendClip>& blendClip : m_animBlendClipList)
        m_animList.push_back(blendClip.get());
    for (IKivAnim* entry : m_animList)
        entry->VerifyData();
}

// Lays out the clips to play around the entry's own clip so that the samples cover the earliest
// and latest trajectory times. The first and last times in the list are taken as the extremes.
// LeadCount is the index of the own clip, StartOffset is where the first clip starts and EndTime
// is where the last one stops. An entry without a final clip gives an empty playlist.
ClipPlaylist KivPreProcessor::GenerateClipPlaylist(IKivAnim& a_kivAnim) const
{
    ClipPlaylist playlist;
    const ClipRef final = a_kivAnim.FinalClip();
    if (!final)
        return playlist;
    const std::vector<float>& times = m_data->TrajectoryPoints();
    const float firstTime = times.empty() ? 0.0f : times.front();
    const float lastTime = times.empty() ? 0.0f : times.back();
    playlist.Clips.push_back(final);
    playlist.EndTime = final->Length;
    static const std::vector<ClipFile> k_noClips;
    const std::vector<ClipFile>* beforeList = a_kivAnim.AnimBeforeClips();
    const std::vector<ClipFile>* afterList = a_kivAnim.AnimAfterClips();
    const std::vector<ClipFile>& before = beforeList ? *beforeList : k_noClips;
    const std::vector<ClipFile>& after = afterList ? *afterList : k_noClips;
    const bool looping = a_kivAnim.IsLooping();

    // Works backwards from the own clip until the earliest time is covered. With a first time of
    // -1.0 and a looping clip of 0.4 s, need goes 0.6, 0.2, -0.2: three copies are put in front
    // and StartOffset becomes 0.2, leaving exactly 1.0 s of lead-in.
    float need = std::abs(firstTime);
    while (playlist.LeadCount < static_cast<int>(before.size()) || looping)
    {
        // The before list is read outwards from the own clip: its first element plays directly
        // before it, the second before that. A looping entry ignores the list and repeats itself.
        const ClipRef clip = looping ? final : ClipOf(before[static_cast<size_t>(playlist.LeadCount)]);
        if (!clip)
        {
            playlist.StartOffset = 0.0f;
            break;
        }
        playlist.Clips.insert(playlist.Clips.begin(), clip);
        // The lower bound on the length makes need shrink even for a clip of length zero. Without
        // it a looping entry with such a clip would never leave this loop.
        need -= std::max(clip->Length, SixtyHz);
        ++playlist.LeadCount;
        // The test is strict: if need lands exactly on zero, one more clip is put in front and
        // StartOffset skips its full length.
        if (need < 0.0f)
        {
            playlist.StartOffset = -need;
            break;
        }
    }

    // The first follow-up clip of a composite yields poses of its own, and the last of them still
    // needs its future trajectory. The playlist is therefore longer by that clip's length.
    need = std::abs(lastTime);
    if (a_kivAnim.AnimType() == EKivAnimtype::Composite && !after.empty() && ClipOf(after.front()))
        need += ClipOf(after.front())->Length;
    for (size_t j = 0;; ++j)
    {
        if (!looping && j >= after.size())
        {
            playlist.EndTime = playlist.Clips.back()->Length;
            break;
        }
        const ClipRef clip = looping ? final : ClipOf(after[j]);
        if (!clip)
        {
            playlist.EndTime = playlist.Clips.back()->Length;
            break;
        }
        const float length = std::max(clip->Length, SixtyHz);
        if (clip->Looping)
        {
            // A looping follow-up fills all the remaining time. With need 1.0 and a length of 0.4
            // it is added three times, need ends at -0.2 and EndTime is 0.2, so the copies play
            // 0.4 + 0.4 + 0.2 = 1.0 s. Clips listed after it are not reached.
            const int copies = std::max(1, static_cast<int>(std::ceil(need / length)));
            for (int i = 0; i < copies; ++i)
            {
                playlist.Clips.push_back(clip);
                need -= clip->Length;
            }
            playlist.EndTime = need + clip->Length;
            break;
        }
        playlist.Clips.push_back(clip);
        need -= length;
        if (need < 0.0f)
        {
            // need is negative here by the surplus, so the last clip stops that much before its
            // end.
            playlist.EndTime = need + clip->Length;
            break;
        }
    }
    return playlist;
}

// Returns the index of the clip in m_clips and adds it on first use, so entries that share a clip
// share its id.
int KivPreProcessor::ClipId(const ClipRef& a_clip)
{
    const auto found = std::find(m_clips.begin(), m_clips.end(), a_clip);
    if (found != m_clips.end())
        return static_cast<int>(found - m_clips.begin());
    m_clips.push_back(a_clip);
    return static_cast<int>(m_clips.size()) - 1;
}

// Gives the index the next record of this type will take in its list. It must be asked before the
// entry's own record is appended, which is why SimulateEntry calls it ahead of BuildRecord.
int KivPreProcessor::AnimIdFor(EKivAnimtype a_type) const
{
    switch (a_type)
    {
    case EKivAnimtype::Clip: return static_cast<int>(m_clipDataList.size());
    case EKivAnimtype::Composite: return static_cast<int>(m_compositeDataList.size());
    case EKivAnimtype::BlendSpace: return static_cast<int>(m_blendSpaceList.size());
    case EKivAnimtype::BlendClip: return static_cast<int>(m_blendClipDataList.size());
    default: return 0;
    }
}

// Simulates the entries in list order with one running pose id, so an entry that is skipped leaves
// no gap in the numbering.
void KivPreProcessor::RunSimulation()
{
    m_poseList.reserve(k_initialPoseCapacity);
    int poseId = 0;
    for (IKivAnim* entry : m_animList)
    {
        // The root travels while an entry plays; without this the next entry would start where the
        // last one ended.
        m_model->PlaceAtOrigin();
        if (entry == nullptr || !entry->FinalClip())
        {
            // A dynamic_cast of a null pointer gives null, so a null entry is reported with an
            // empty name. A blend clip is reported under the name of its blend space.
            const auto* asset = dynamic_cast<const Engine::Asset*>(entry);
            const auto* blendClip = dynamic_cast<const KivBlendClip*>(entry);
            if (blendClip != nullptr)
                asset = blendClip->SourceBlendSpace;
            Engine::Log::Warning("Kiv Pre Processing - The entry '{}' has no clip and is skipped.",
                                 asset != nullptr ? asset->Name() : std::string());
            continue;
        }
        SimulateEntry(*entry, poseId);
    }
    ProcessIdleSets();
    ProcessFootStepTracks();
}

// Stores root and joints in world space at one instant. JointPositions runs parallel to
// m_matchPropertyBones, with a zero vector for a joint the model lacks.
void KivPreProcessor::RecordSample(std::vector<GlobalSpacePose>& a_samples, int a_clipId, float a_time,
                                   bool a_trajectoryOnly)
{
    GlobalSpacePose& sample = a_samples.emplace_back();
    sample.Position = m_model->Root.Position;
    sample.Rotation = m_model->Root.Rotation;
    sample.Forward = m_model->Root.Forward();
    sample.JointPositions.reserve(m_matchPropertyBones.size());
    for (const int joint : m_matchPropertyBones)
        sample.JointPositions.push_back(joint >= 0 ? m_model->JointPosition(joint) : Engine::Vec3{0.0f});
    sample.ClipId = a_clipId;
    sample.Time = a_time;
    sample.TrajectoryOnly = a_trajectoryOnly;
}

// Plays the playlist once while recording samples, then builds poses from them. Two passes are
// needed because the trajectory of a pose reads samples both before and after it. a_poseId
// advances only for poses that are stored.
void KivPreProcessor::SimulateEntry(IKivAnim& a_kivAnim, int& a_poseId)
{
    const ClipRef final = a_kivAnim.FinalClip();
    const int clipId = ClipId(final);
    const std::vector<ClipFile>* beforeList = a_kivAnim.AnimBeforeClips();
    const std::vector<ClipFile>* afterList = a_kivAnim.AnimAfterClips();
    const bool hasBefore = beforeList != nullptr && !beforeList->empty();
    const bool hasAfter = afterList != nullptr && !afterList->empty();
    const ClipPlaylist playlist = GenerateClipPlaylist(a_kivAnim);
    if (playlist.Clips.empty())
    {
        Engine::Log::Warning("Kiv Pre Processing - An entry of clip '{}' has nothing to play and is skipped.",
                             final->Name);
        return;
    }
    const bool looping = a_kivAnim.IsLooping();
    const EKivAnimtype type = a_kivAnim.AnimType();
    auto* blendClip = dynamic_cast<KivBlendClip*>(&a_kivAnim);
    // Samples lie half a pose interval apart: the even ones become poses and the odd ones between
    // them supply velocities.
    const float h = m_data->PoseInterval() * 0.5f;
    // step is in clip time. With an interval of 0.1 s and speed 2 it is 0.05 * 2 = 0.1, so poses
    // are 0.2 s apart in the clip but 0.1 s apart in play.
    const float speed = std::max(a_kivAnim.PlaybackSpeed(), k_minPlaybackSpeed);
    const float step = h * speed;
    const int clipCount = static_cast<int>(playlist.Clips.size());
    // What a clip of the playlist really plays: a blend clip lasts its weighted length.
    const auto playedLength = [&](int a_k)
    {
        if (blendClip != nullptr)
            return blendClip->NormalizedLength;
        return a_k > 0 && a_k == clipCount - 1 ? playlist.EndTime : playlist.Clips[static_cast<size_t>(a_k)]->Length;
    };
    // The entry's own clip starts at time 0: sampling starts at minus the lead-in that is played.
    float leadIn = -playlist.StartOffset;
    // Sums what is really played before the own clip. Three copies of 0.4 s with a StartOffset of
    // 0.2 give a lead-in of 1.0, so the first sample has time -1.0.
    for (int k = 0; k < playlist.LeadCount; ++k)
        leadIn += playedLength(k);
    float sampleTime = -std::max(leadIn, 0.0f);

    a_kivAnim.InitPoseDataList();
    std::vector<GlobalSpacePose> samples;
    float carry = 0.0f;
    for (int k = 0; k < clipCount; ++k)
    {
        const ClipRef& clip = playlist.Clips[static_cast<size_t>(k)];
        const float length = clip->Length;
        // Keeps the sample spacing even across a seam. With a step of 0.05, a clip that ends at
        // 0.52 and was last sampled at 0.50 leaves a carry of 0.02, so the next clip is first
        // sampled at 0.03. BuildPose finds samples by dividing time by the spacing and relies on
        // this.
        float d = k == 0 ? playlist.StartOffset : step - carry;
        float c = k == 0 ? length : (k == clipCount - 1 ? playlist.EndTime : length);
        // A clip that follows one that does not loop starts from its beginning and plays the part
        // of the step that falls into it, so that the root moves on without a gap at the seam (the
        // clip before stopped at its end). After a looping clip the step has already wrapped.
        const bool playSeam = k > 0 && d > 0.0f && !playlist.Clips[static_cast<size_t>(k - 1)]->Looping;
        const float start = playSeam ? 0.0f : d;
        // The mixer's children from the previous playlist slot are removed first, so that only one
        // set of blended clips is playing. The blend's weighted length then replaces the end
        // chosen above.
        if (blendClip != nullptr)
        {
            UTIL::PlayableUtils::DestroyChildPlayables(m_model->Mixer());
            blendClip->SetupPlayables(m_model->Graph(), m_model->Mixer(), start);
            m_model->Evaluate(0.0f);
            c = blendClip->NormalizedLength;
        }
        else
            m_model->PlayClip(clip, static_cast<double>(Engine::Clamp(start, 0.0f, length)));
        if (playSeam)
            m_model->Evaluate(d);
        bool trajectoryOnly = k != playlist.LeadCount;
        // A composite that does not loop also gives poses from its first follow-up clip. Samples
        // of other slots serve only as trajectory.
        if (type == EKivAnimtype::Composite && !looping)
            trajectoryOnly = k < playlist.LeadCount || k > playlist.LeadCount + 1;
        float lastSampled = -1.0f;
        while (d <= c)
        {
            // Lead-in and follow-up samples also carry the id of the entry's own clip. Their time
            // runs on over the seams: negative before that clip, greater than its length after it.
            RecordSample(samples, clipId, sampleTime, trajectoryOnly);
            sampleTime += step;
            m_model->Evaluate(step);
            lastSampled = d;
            d += step;
        }
        carry = lastSampled < 0.0f ? c : c - lastSampled;
    }
    // Extrapolation in BuildPose reads the third sample from either end, so fewer than three would
    // index outside the vector.
    if (samples.size() < 3)
    {
        Engine::Log::Warning("Kiv Pre Processing - The entry of clip '{}' gives {} samples, fewer than three, and is "
                             "skipped.",
                             final->Name, samples.size());
        return;
    }
    const int animId = AnimIdFor(type);
    const int firstPose = a_poseId;
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        if (samples[i].TrajectoryOnly)
            continue;
        PoseData pose = BuildPose(a_kivAnim, samples, i, a_poseId, animId, clipId, hasBefore, hasAfter);
        m_poseList.push_back(pose);
        a_kivAnim.AddToPoseList(pose);
        ++a_poseId;
    }
    if (a_poseId == firstPose)
    {
        Engine::Log::Warning("Kiv Pre Processing - The entry of clip '{}' gives no poses and is skipped.", final->Name);
        return;
    }
    BuildRecord(a_kivAnim);
    ProcessEventData(a_kivAnim, final, clipId);
}

// Turns the sample at a_index into a pose in the local space of its root. It reads neighbouring
// samples but changes none; the only state it alters is m_frame. Needs at least three samples and
// one trajectory time.
PoseData KivPreProcessor::BuildPose(IKivAnim& a_kivAnim, const std::vector<GlobalSpacePose>& a_samples, size_t a_index,
                                    int a_poseId, int a_animId, int a_clipId, bool a_hasBefore, bool a_hasAfter)
{
    const std::vector<float>& times = m_data->TrajectoryPoints();
    const float t0 = times.front();
    const float tN = times.back();
    const float interval = m_data->PoseInterval();
    const float speed = std::max(a_kivAnim.PlaybackSpeed(), k_minPlaybackSpeed);
    // Must equal the step SimulateEntry sampled with, including the lower bound on speed, or the
    // trajectory lookup below lands on the wrong samples.
    const float spacing = interval * 0.5f * speed;
    const size_t n = a_samples.size();
    const GlobalSpacePose& cur = a_samples[a_index];
    const GlobalSpacePose& next = a_samples[std::min(a_index + 1, n - 1)];
    const float clipLength = a_kivAnim.FinalClip()->Length;
    const bool looping = a_kivAnim.IsLooping();
    const EKivAnimtype type = a_kivAnim.AnimType();
    const std::vector<ClipFile>* after = a_kivAnim.AnimAfterClips();
    const float firstAfterLength =
        after != nullptr && !after->empty() && ClipOf(after->front()) ? ClipOf(after->front())->Length : 0.0f;

    bool unusable = false;
    // A looping entry continues into itself, so no edge rule applies to it.
    if (!looping)
    {
        // Without neighbouring clips the trajectory near an edge would be made up. With times from
        // -1 to 1 and a 3 s clip, poses before 1.0 s and after 2.0 s are ruled out.
        if (a_kivAnim.UseIgnoreEdges() &&
            ((!a_hasBefore && cur.Time < std::abs(t0)) || (!a_hasAfter && cur.Time > clipLength - tN)))
            unusable = true;
        // The last three pose intervals are ruled out in any case. For a composite the limit moves
        // into its first follow-up clip: with an interval of 0.05, a 3 s clip and a 1 s follow-up,
        // it lies at 3 - (0.15 - 1) = 3.85 s.
        float tail = 3.0f * interval;
        if (type == EKivAnimtype::Composite && a_hasAfter)
            tail -= firstAfterLength;
        if (cur.Time > clipLength - tail)
            unusable = true;
    }

    m_frame.Set(cur.Position, cur.Rotation);
    // Dividing by speed turns clip time into play time, so velocities are those seen during
    // playback. For the very last sample next is cur itself and dt is zero, which the moving flag
    // guards against.
    const float dt = (next.Time - cur.Time) / speed;
    const bool moving = dt > Engine::k_floatEpsilon;
    Engine::Vec3 velocity{0.0f};
    if (moving)
        velocity = m_frame.InverseTransformDirection(next.Position - cur.Position) / dt;
    if (glm::length(velocity) < 1e-4f)
        velocity = m_frame.Forward() * 1e-4f;

    Kiv::ETags tags = Kiv::ETags::None;
    Kiv::ETags favourTags = Kiv::ETags::None;
    // DoNotUse replaces the entry's own tags and favour tags instead of joining them. Generic and
    // user tags are still gathered below.
    if (unusable)
        tags = Kiv::ETags::DoNotUse;
    else
    {
        tags = a_kivAnim.AnimGlobalTags();
        if (const std::vector<TagTrack>* tracks = a_kivAnim.FinalTagTracks())
            for (const TagTrack& track : *tracks)
                if (track.IsTimeTagged(cur.Time))
                    tags |= track.TagId();
        favourTags = a_kivAnim.AnimGlobalFavourTags();
        if (const std::vector<TagTrack>* tracks = a_kivAnim.FinalFavourTagTracks())
            for (const TagTrack& track : *tracks)
                if (track.IsTimeTagged(cur.Time))
                    favourTags |= track.TagId();
    }
    Kiv::EGenericTags genericTags = Kiv::EGenericTags::None;
    float favour = 1.0f;
    const std::vector<TagTrackBase*> generic = a_kivAnim.FinalGenericTagTracks();
    const auto track = [&](StandardTrack a_id) -> const TagTrackBase*
    {
        const auto index = static_cast<size_t>(a_id);
        return index < generic.size() ? generic[index] : nullptr;
    };
    if (IsTagged(track(StandardTrack::Matching), cur.Time))
        genericTags |= Kiv::EGenericTags::DisableMatching;
    if (IsTagged(track(StandardTrack::WarpTrajLat), cur.Time))
        genericTags |= Kiv::EGenericTags::DisableWarp_TrajLat;
    if (IsTagged(track(StandardTrack::WarpTrajLong), cur.Time))
        genericTags |= Kiv::EGenericTags::DisableWarp_TrajLong;
    if (const auto* favourTrack = dynamic_cast<const FloatTagTrack*>(track(StandardTrack::PoseFavour));
        favourTrack != nullptr && favourTrack->IsTimeTagged(cur.Time))
        favour = favourTrack->GetTagValue(cur.Time);
    Kiv::EUserTags userTags = Kiv::EUserTags::None;
    if (std::vector<std::shared_ptr<TagTrackBase>>* users = a_kivAnim.FinalUserTagTracks())
        for (const std::shared_ptr<TagTrackBase>& user : *users)
            if (user && user->IsTimeTagged(cur.Time))
                userTags |= m_data->GetUserTagId(user->Name());

    PoseData pose(a_poseId, a_clipId, a_kivAnim.GetTrackId(), cur.Time, velocity,
                  static_cast<int>(m_matchPropertyBones.size()), static_cast<int>(times.size()), favour, tags,
                  favourTags, genericTags, userTags, type);
    pose.AnimId = a_animId;
    pose.PrimaryClipId = a_clipId;
    pose.NextPoseId = -1;
    pose.LastPoseId = -1;

    const bool bodyDependent =
        m_data->UseGlobalJointVelocity() == EJointVelocityCalculationMethod::BodyVelocityDependent;
    for (size_t j = 0; j < m_matchPropertyBones.size(); ++j)
    {
        // The slot is skipped, not removed, so the joints after it keep their index.
        if (m_matchPropertyBones[j] < 0)
            continue;
        Kiv::JointData& joint = pose.JointsData[j];
        joint.Position = m_frame.InverseTransformPoint(cur.JointPositions[j]);
        if (moving)
        {
            joint.Velocity = m_frame.InverseTransformDirection(next.JointPositions[j] - cur.JointPositions[j]) / dt;
            // Both velocities are in the pose's local space, so they can be subtracted: a hand
            // moving forward at 3.5 on a root moving at 3 is stored as 0.5.
            if (bodyDependent)
                joint.Velocity -= velocity;
        }
    }

    const float curYaw = YawOf(cur.Rotation);
    const float firstTime = a_samples.front().Time;
    for (size_t k = 0; k < times.size(); ++k)
    {
        const float u = times[k] + cur.Time;
        Engine::Vec3 position;
        float facing = 0.0f;
        // Real samples are used wherever the playlist supplies them: inside the clip, in a loop,
        // or on a side that has neighbouring clips. Otherwise the point is held or extrapolated
        // from the nearest end.
        if (looping || (u >= 0.0f && u <= clipLength) || (u < 0.0f && a_hasBefore) || (u > clipLength && a_hasAfter))
        {
            // w is a fractional sample index. With a first time of -1, a spacing of 0.05 and u =
            // 0.52 it is 30.4, so the point lies 0.4 of the way from sample 30 to sample 31. The
            // limits on a and b keep both inside the vector.
            const float w = (u - firstTime) / spacing;
            const auto g = static_cast<long>(std::floor(w));
            const long count = static_cast<long>(n);
            long a = g + 1 < count ? g : count - 2;
            const long b = a < 0 ? 1 : (g + 1 < count ? g + 1 : count - 1);
            a = std::max(a, 0L);
            const float p = Engine::Clamp01(w - static_cast<float>(g));
            const GlobalSpacePose& sa = a_samples[static_cast<size_t>(a)];
            const GlobalSpacePose& sb = a_samples[static_cast<size_t>(b)];
            position = sa.Position + p * (sb.Position - sa.Position);
            const float yawA = YawOf(sa.Rotation);
            // Wrap180 makes the blend turn the short way: from 170 to -170 the difference is 20,
            // not -340, so halfway is 180. The result is relative to the yaw of the pose.
            facing = yawA + p * Wrap180(YawOf(sb.Rotation) - yawA) - curYaw;
        }
        else if (u < 0.0f)
        {
            const GlobalSpacePose& s0 = a_samples[0];
            position = s0.Position;
            // Carries on at the average velocity over the first two steps, backwards in time. If
            // the root covers 0.3 in those steps and they span 0.1 s, the point for u = -0.5 lies
            // 1.5 behind the start. The far end does the same with the last three samples.
            if (a_kivAnim.UseExtrapolateTrajectory())
                position += (-u) * (s0.Position - a_samples[2].Position) / (2.0f * spacing);
            facing = YawOf(s0.Rotation) - curYaw;
        }
        else
        {
            const GlobalSpacePose& sl = a_samples[n - 1];
            position = sl.Position;
            if (a_kivAnim.UseExtrapolateTrajectory())
                position += (u - clipLength) * (sl.Position - a_samples[n - 3].Position) / (2.0f * spacing);
            facing = YawOf(sl.Rotation) - curYaw;
        }
        Engine::Vec3 local = m_frame.InverseTransformPoint(position);
        // Flat trajectories lie in the pose's own ground plane.
        if (a_kivAnim.UseFlattenTrajectory())
            local.y = 0.0f;
        pose.Trajectory[k] = Kiv::TrajectoryPoint(local, facing);
    }
    return pose;
}

// Thins out long runs of DoNotUse poses by dropping their middle. The order is kept and ids are
// not renumbered, so they can have gaps afterwards. An interval that is not positive leaves the
// list as it is.
void KivPreProcessor::RemoveEmbededDoNotUsePoses(std::vector<PoseData>& a_poses, float a_poseInterval)
{
    if (!(a_poseInterval > 0.0f))
        return;
    // The number of poses that cover 0.3 s, rounded up. An interval of 0.04 gives 7.5 and so 8: a
    // run of up to 16 stays whole, while a run of 20 keeps its first and last 8 and loses 4.
    const auto keep = static_cast<size_t>(std::ceil(0.3f / a_poseInterval));
    std::vector<PoseData> kept;
    kept.reserve(a_poses.size());
    for (size_t i = 0; i < a_poses.size();)
    {
        size_t end = i;
        while (end < a_poses.size() && (a_poses[end].Tags & Kiv::ETags::DoNotUse) != Kiv::ETags::None)
            ++end;
        if (end == i)
        {
            kept.push_back(std::move(a_poses[i++]));
            continue;
        }
        const size_t run = end - i;
        // The run length is tested first, so end - keep is evaluated only for runs longer than 2 *
        // keep and cannot wrap below zero.
        for (size_t j = i; j < end; ++j)
            if (run <= 2 * keep || j < i + keep || j >= end - keep)
                kept.push_back(std::move(a_poses[j]));
        i = end;
    }
    a_poses = std::move(kept);
}

// Brings a time into the range of the clip as if it repeated. A clip without a positive length
// gives 0.
float KivPreProcessor::WrapAnimationTime(float a_time, const Engine::AnimationClip& a_clip)
{
    const float length = a_clip.Length;
    if (!(length > 0.0f))
        return 0.0f;
    // With a length of 2, a time of -5 gives 2 + 4 - 5 = 1, and an exact multiple such as -4 gives
    // 2, the end of the clip. Tiny negative values within the epsilon are returned unchanged.
    if (a_time < -Engine::k_floatEpsilon)
        return length + std::floor(std::abs(a_time) / length) * length + a_time;
    // With a length of 2, a time of 5 gives 1 and a time of 4 gives 0. A time equal to the length
    // is not wrapped, so the last frame can still be reached.
    if (a_time > length)
        return a_time - std::floor(a_time / length) * length;
    return a_time;
}
} // namespace KivEditor
