#include "motion/bake/clip_composite.h"

#include "motion/bake/bake_model.h"
#include "motion/bake/pre_process_data.h"

#include <cmath>

namespace KivEditor
{
ClipRef ClipOf(const ClipFile& a_file) { return a_file ? a_file->Clip() : nullptr; }

bool IsHumanoidClip(const ClipFile& a_clip) { return a_clip && a_clip->Skeleton && a_clip->Skeleton->IsHumanoid(); }

bool ClipsCompatible(const std::vector<ClipFile>& a_clips, bool a_useGeneric)
{
    for (const ClipFile& clip : a_clips)
        if (clip && IsHumanoidClip(clip) == a_useGeneric)
            return false;
    return true;
}

KivCurveTrack::KivCurveTrack(std::string a_curveName, float a_animLength)
    : CurveName(std::move(a_curveName)),
      AnimCurve(
          Kiv::MotionCurve::From(Engine::FloatCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {a_animLength, 0.0f, 0.0f, 0.0f}})))
{
}

void KivAnimationClipComposite::OnEnable()
{
    ValidateBaseData();
    if (Curves.capacity() == 0)
        Curves.reserve(3);
}

float KivAnimationClipComposite::AnimLength() const
{
    const ClipRef clip = UseGenerated() ? ClipOf(GeneratedClip) : ClipOf(PrimaryClip);
    float length = clip ? clip->Length : 0.0f;
    if (!AfterClips.empty())
        if (const ClipRef after = ClipOf(AfterClips.front()))
            length += after->Length;
    return length;
}

EKivAnimtype KivAnimationClipComposite::AnimType() const
{
    return !AfterClips.empty() && RuntimeSplicing ? EKivAnimtype::Composite : EKivAnimtype::Clip;
}

ClipRef KivAnimationClipComposite::FinalClip() const
{
    return UseGenerated() ? ClipOf(GeneratedClip) : ClipOf(PrimaryClip);
}

std::vector<EventMarker>* KivAnimationClipComposite::FinalEventMarkers()
{
    return UseGenerated() ? &GeneratedEvents : &Events;
}

std::vector<TagTrack>* KivAnimationClipComposite::FinalTagTracks()
{
    return UseGenerated() ? &GeneratedTagTracks : &TagTracks;
}

std::vector<TagTrack>* KivAnimationClipComposite::FinalFavourTagTracks()
{
    return UseGenerated() ? &GeneratedFavourTagTracks : &FavourTagTracks;
}

std::vector<TagTrackBase*> KivAnimationClipComposite::FinalGenericTagTracks() const
{
    return UseGenerated() ? GeneratedTracks.List() : Tracks.List();
}

std::vector<std::shared_ptr<TagTrackBase>>* KivAnimationClipComposite::UserTagTracks() { return &UserBoolTracks; }

std::vector<std::shared_ptr<TagTrackBase>>* KivAnimationClipComposite::FinalUserTagTracks()
{
    return UseGenerated() ? &GeneratedUserBoolTracks : &UserBoolTracks;
}

void KivAnimationClipComposite::InitTagTracks() {}

void KivAnimationClipComposite::ValidateBaseData()
{
    if (!MotionModifier)
        MotionModifier = std::make_shared<MotionModifyData>();
    if (const ClipRef primary = ClipOf(PrimaryClip))
        Tracks.Repair(primary->Length, false);
    MotionModifier->OnEnable(this);
}

void KivAnimationClipComposite::VerifyEventMarkers(const std::vector<std::string>* a_eventNames)
{
    for (EventMarker& marker : Events)
        marker.Validate(a_eventNames);
}

void KivAnimationClipComposite::VerifyData()
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return;
    ValidateBaseData();
    for (EventMarker& marker : Events)
        marker.EventTime = std::min(marker.EventTime, primary->Length);
    for (TagTrack& track : TagTracks)
        track.VerifyData(primary.get());
    for (TagTrack& track : FavourTagTracks)
        track.VerifyData(primary.get());
    Tracks.VerifyData(primary.get());
    MotionModifier->VerifyData();
}

bool KivAnimationClipComposite::CheckAnimationCompatibility(bool a_useGeneric) const
{
    return ClipsCompatible({PrimaryClip}, a_useGeneric) && ClipsCompatible(BeforeClips, a_useGeneric) &&
           ClipsCompatible(AfterClips, a_useGeneric);
}

void KivAnimationClipComposite::GenerateRootLookupTable()
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return;
    if (!m_targetPrefab)
    {
        if (m_targetPreProcessData != nullptr)
            m_targetPrefab = m_targetPreProcessData->Prefab();
        else if (m_targetAnimModule != nullptr)
            m_targetPrefab = m_targetAnimModule->Prefab();
    }
    if (!m_targetPrefab || !m_targetPrefab->Skeleton)
        return;
    m_rootPosLookupTable.clear();
    m_rootRotLookupTable.clear();
    m_rootSpeedLookupTable.clear();
    {
        BakeModel model(m_targetPrefab->Skeleton);
        model.PlayClip(primary, 0.0);
        model.PlaceAtOrigin();
        model.Evaluate(0.0f);
        for (double t = 0.0; t <= static_cast<double>(primary->Length); t += static_cast<double>(k_sixtyHz))
        {
            m_rootPosLookupTable.push_back(model.Root.Position);
            m_rootRotLookupTable.push_back(model.Root.Rotation);
            model.Evaluate(k_sixtyHz);
        }
    }
    const size_t n = m_rootPosLookupTable.size();
    if (n > 1)
        for (size_t i = 0; i + 1 < n; ++i)
            m_rootSpeedLookupTable.push_back(glm::length(m_rootPosLookupTable[i + 1] - m_rootPosLookupTable[i]) /
                                             k_sixtyHz);
    else
        m_rootSpeedLookupTable.push_back(0.0f);
    m_rootSpeedLookupTable.insert(m_rootSpeedLookupTable.begin(), m_rootSpeedLookupTable.front());
}

void KivAnimationClipComposite::GenerateRootLookupTableIfRequired()
{
    if (!PrimaryClip || (!m_rootPosLookupTable.empty() && !m_rootRotLookupTable.empty()))
        return;
    GenerateRootLookupTable();
}

void KivAnimationClipComposite::ClearRootLookupTable()
{
    m_rootPosLookupTable.clear();
    m_rootRotLookupTable.clear();
    m_rootSpeedLookupTable.clear();
}

RootLookupTable KivAnimationClipComposite::GetRootLookupTable()
{
    if (!ClipOf(PrimaryClip))
        return {nullptr, nullptr};
    GenerateRootLookupTableIfRequired();
    return {&m_rootPosLookupTable, &m_rootRotLookupTable};
}

std::optional<KivAnimationClipComposite::TablePlace> KivAnimationClipComposite::Locate(float a_time)
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return std::nullopt;
    GenerateRootLookupTableIfRequired();
    // Without a model no table is built: the answers are then the neutral ones.
    if (m_rootPosLookupTable.empty() || m_rootSpeedLookupTable.size() < m_rootPosLookupTable.size())
        return std::nullopt;
    const float a = Engine::Clamp(a_time, 0.0f, primary->Length);
    const size_t last = m_rootPosLookupTable.size() - 1;
    const size_t i = std::min(static_cast<size_t>(std::floor(a / k_sixtyHz)), last);
    return TablePlace{i, std::min(i + 1, last), Engine::Clamp01(std::fmod(a, k_sixtyHz) / k_sixtyHz)};
}

float KivAnimationClipComposite::GetRootSpeed(float a_time)
{
    const std::optional<TablePlace> place = Locate(a_time);
    if (!place)
        return 0.0f;
    const float a = m_rootSpeedLookupTable[place->I];
    return a + place->F * (m_rootSpeedLookupTable[place->J] - a);
}

std::pair<Engine::Vec3, Engine::Quat> KivAnimationClipComposite::GetRoot(float a_time)
{
    const std::optional<TablePlace> place = Locate(a_time);
    if (!place)
        return {Engine::Vec3{0.0f}, Engine::QuatIdentity()};
    const Engine::Vec3& a = m_rootPosLookupTable[place->I];
    return {a + place->F * (m_rootPosLookupTable[place->J] - a),
            Engine::Slerp(m_rootRotLookupTable[place->I], m_rootRotLookupTable[place->J], place->F)};
}

float KivAnimationClipComposite::GetAverageRootSpeed(float a_startTime, float a_endTime)
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary || !Locate(0.0f))
        return 0.0f;
    const float a = Engine::Clamp(a_startTime, 0.0f, primary->Length);
    const float b = Engine::Clamp(a_endTime, 0.0f, primary->Length);
    const size_t last = m_rootSpeedLookupTable.size() - 1;
    const size_t i0 = std::min(static_cast<size_t>(std::floor(std::min(a, b) / k_sixtyHz)), last);
    const size_t i1 = std::min(static_cast<size_t>(std::floor(std::max(a, b) / k_sixtyHz)), last + 1);
    // A range within one step has no steps to average: 0.
    if (i1 <= i0)
        return 0.0f;
    float sum = 0.0f;
    for (size_t i = i0; i < i1; ++i)
        sum += m_rootSpeedLookupTable[i];
    return sum / static_cast<float>(i1 - i0);
}
} // namespace KivEditor
