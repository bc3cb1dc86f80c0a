/*
 * Turns database names into flags or indices, hands out copies of the records poses belong to, and
 * builds, shares and drops the packed pose sets. InitializeNativeData raises a user count and
 * builds on the first call, grouping usable poses by exact tag value; the lease it returns shares
 * ownership of that build. ReleaseNativeData lowers the count and lets go of the build at zero,
 * while a reset zeroes the count at once. The generation number ties a lease to its build, so one
 * from before a reset cannot disturb a later build's count.
 */
#include "motion/database/anim_data.h"

#include "engine/core/log.h"

#include <algorithm>

namespace Kiv
{
namespace
{
// Bit i for entry i of a_names (the index taken modulo 32); 0 when the name is not there.
std::uint32_t BitFromName(const std::vector<std::string>& a_names, const std::string& a_name)
{
    for (std::size_t i = 0; i < a_names.size(); ++i)
    {
        if (a_names[i] == a_name)
        {
            // The mask keeps the shift within 0 to 31, as shifting a 32-bit value by 32 or more is
            // undefined. Entry 3 gives 8, and entry 35 gives 8 as well, since 35 & 31 is 3.
            return std::uint32_t{1} << (i & 31u);
        }
    }
    return 0;
}

// The first of several equal names wins; -1 means no match.
int IndexOf(const std::vector<std::string>& a_names, const std::string& a_name)
{
    const auto found = std::find(a_names.begin(), a_names.end(), a_name);
    return found == a_names.end() ? -1 : static_cast<int>(found - a_names.begin());
}

template <class Record>
void InitializeCurves(std::vector<Record>& a_records)
{
    for (Record& record : a_records)
    {
        // A record may arrive without curves, so it gets an empty set before the pointer is used
        // below.
        if (!record.CurveData)
        {
            record.CurveData = std::make_shared<MotionCurveData>();
        }
        record.CurveData->InitializeCurvesRuntime();
    }
}

template <class Record>
std::unique_ptr<IComplexAnimData> CopyOf(const std::vector<Record>& a_records, int a_id)
{
    // The test is made on the signed id, so a negative one yields null instead of turning into a
    // huge index in the cast below.
    if (a_id < 0 || a_id >= static_cast<int>(a_records.size()))
    {
        return nullptr;
    }
    return std::make_unique<Record>(a_records[static_cast<std::size_t>(a_id)]);
}
} // namespace

ClipReference ClipReference::Of(const AnimationClipRef& a_clip)
{
    ClipReference reference;
    // A null clip leaves the defaults: empty name, zero length, not looping.
    if (a_clip)
    {
        reference.Name = a_clip->Name;
        reference.Length = a_clip->Length;
        reference.IsLooping = a_clip->Looping;
    }
    reference.Clip = a_clip;
    return reference;
}

const KivNativeAnimData* NativeAnimDataSet::Find(ETags a_tags) const
{
    for (const auto& set : Sets)
    {
        // Tags must be equal, not merely overlap: a set built for value 5 is not found by asking
        // for 1 or 4.
        if (set->Tags == a_tags)
        {
            return set.get();
        }
    }
    return nullptr;
}

int NativeAnimDataSet::MaxPoseUseCount() const
{
    int largest = 0;
    for (const auto& set : Sets)
    {
        largest = std::max(largest, set->PoseCount());
    }
    return largest;
}

ETags KivAnimData::TagFromName(const std::string& a_tagName) const
{
    // An unknown name gives zero flags without a warning, unlike the event and blend-space
    // lookups, which log one and return -1.
    return static_cast<ETags>(BitFromName(TagNames, a_tagName));
}

ETags KivAnimData::FavourTagFromName(const std::string& a_favourTagName) const
{
    return static_cast<ETags>(BitFromName(FavourTagNames, a_favourTagName));
}

EUserTags KivAnimData::UserTagFromName(const std::string& a_userTagName) const
{
    return static_cast<EUserTags>(BitFromName(UserTagNames, a_userTagName));
}

ETags KivAnimData::IdleTraitFromName(const std::string& a_traitName) const
{
    return static_cast<ETags>(BitFromName(IdleTraits, a_traitName));
}

ETags KivAnimData::IdleTraitFromName(const std::vector<std::string>* a_traitNames) const
{
    // Each name adds its bit, so the traits at entries 0 and 2 combine to 1 | 4 = 5. Unknown names
    // add nothing, and a null list gives None.
    ETags traits = ETags::None;
    if (a_traitNames != nullptr)
    {
        for (const std::string& name : *a_traitNames)
        {
            traits |= IdleTraitFromName(name);
        }
    }
    return traits;
}

int KivAnimData::EventIdFromName(const std::string& a_eventName) const
{
    const int id = IndexOf(EventNames, a_eventName);
    if (id < 0)
    {
        Engine::Log::Warning("Trying to get EventIdFrom name from KivAnimData but the event name could not be "
                             "found.Returned event id -1.");
    }
    return id;
}

int KivAnimData::BlendSpaceIdFromName(const std::string& a_blendSpaceName) const
{
    // The position in BlendSpaceNames serves as the id. Validate refuses more names than blend
    // spaces, so in a database that passed it the id also fits BlendSpaces.
    const int id = IndexOf(BlendSpaceNames, a_blendSpaceName);
    if (id < 0)
    {
        Engine::Log::Warning("Trying to get BlendSpaceIdFromName from KivAnimData but the provided name ({}) could "
                             "not be found. Returning blendSpace id -1.",
                             a_blendSpaceName);
    }
    return id;
}

int KivAnimData::CurveIdFromName(const std::string* a_curveName) const
{
    return a_curveName == nullptr ? -1 : IndexOf(CurveNames, *a_curveName);
}

int KivAnimData::MaxPoseUseCount() const { return m_nativeAnimData ? m_nativeAnimData->MaxPoseUseCount() : 0; }

std::unique_ptr<IComplexAnimData> KivAnimData::GetComplexAnim(const PoseData& a_poseData) const
{
    // AnimId means nothing without AnimType, which selects the array it indexes.
    switch (a_poseData.AnimType)
    {
    case EKivAnimtype::Composite: return CopyOf(Composites, a_poseData.AnimId);
    case EKivAnimtype::BlendSpace: return CopyOf(BlendSpaces, a_poseData.AnimId);
    case EKivAnimtype::Clip: return CopyOf(ClipsData, a_poseData.AnimId);
    case EKivAnimtype::BlendClip: return CopyOf(BlendClips, a_poseData.AnimId);
    default: return nullptr;
    }
}

void KivAnimData::ResetAllData()
{
    PosePredictionTimes.clear();
    Clips.clear();
    LeftFootSteps.clear();
    RightFootSteps.clear();
    MatchBones.clear();
    IdleTraits.clear();
}

void KivAnimData::InitializeCalibration(const std::vector<std::shared_ptr<CalibrationData>>& a_sourceCalibration)
{
    CalibrationSets.clear();
    for (const auto& source : a_sourceCalibration)
    {
        if (source)
        {
            // Validate runs on a copy fitted to this database, so the source object itself is not
            // the one passed through it.
            auto copy = std::make_shared<CalibrationData>(*source);
            copy->Validate(this);
            CalibrationSets.push_back(std::move(copy));
        }
    }
    // With no source sets, or only null ones, one default set is made, so the list is never left
    // empty.
    if (CalibrationSets.empty())
    {
        auto set = std::make_shared<CalibrationData>();
        set->Initialize("Calibration 0", this);
        CalibrationSets.push_back(std::move(set));
    }
}

NativeDataLease KivAnimData::InitializeNativeData()
{
    // Counted on every call, not just the building one, so each acquisition needs its own release.
    ++m_refCount;
    if (!m_isInitialized)
    {
        m_isInitialized = true;
        ++m_generation;
        auto built = std::make_shared<NativeAnimDataSet>();
        for (const PoseData& pose : Poses)
        {
            // Poses tagged DoNotUse create no set. Find keeps one set per tag value: poses tagged
            // 1, 4, 1 give two sets, in the order 1, 4.
            if (!Tags::HasTags(pose.Tags, ETags::DoNotUse) && built->Find(pose.Tags) == nullptr)
            {
                built->Sets.push_back(std::make_unique<KivNativeAnimData>(pose.Tags));
            }
        }
        for (auto& set : built->Sets)
        {
            set->Initialize(*this);
        }
        // Published only after every set has been initialized, so NativeAnimData never returns a
        // half-filled set of this build.
        m_nativeAnimData = std::move(built);

        // Blend spaces too: their tracked curves would otherwise read 0.
        InitializeCurves(ClipsData);
        InitializeCurves(BlendClips);
        InitializeCurves(Composites);
        InitializeCurves(BlendSpaces);
    }
    NativeDataLease lease;
    lease.m_data = m_nativeAnimData;
    lease.m_generation = m_generation;
    return lease;
}

void KivAnimData::ReleaseNativeData(NativeDataLease& a_lease)
{
    // Worked out before the lease is cleared, since clearing wipes the generation it compares. An
    // empty lease, or a second release of the same one, fails Valid and leaves the count alone.
    const bool current = a_lease.Valid() && a_lease.m_generation == m_generation && m_isInitialized;
    a_lease = NativeDataLease{};
    if (!current)
    {
        return;
    }
    // With two users the count goes from 2 to 1 and the build stays; the second release brings it
    // to 0 and the asset drops it.
    --m_refCount;
    if (m_refCount <= 0)
    {
        DisposeAll();
        m_isInitialized = false;
    }
}

// Leaves the flag and the count as they are; a caller that wants the next acquisition to rebuild
// must also clear m_isInitialized.
void KivAnimData::DisposeAll() { m_nativeAnimData.reset(); }

const KivNativeAnimData* KivAnimData::NativeAnimData(ETags a_tags) const
{
    return m_nativeAnimData ? m_nativeAnimData->Find(a_tags) : nullptr;
}

void KivAnimData::ResetNativeData()
{
    if (m_isInitialized)
    {
        DisposeAll();
        m_isInitialized = false;
        // Outstanding leases no longer count from here on. Their later release finds either the
        // flag cleared or a newer generation, so it cannot push the count below zero.
        m_refCount = 0;
    }
}

void KivAnimData::OnEnable() { ResetNativeData(); }
void KivAnimData::OnDisable() { ResetNativeData(); }
void KivAnimData::OnDestroy() { DisposeAll(); }
} // namespace Kiv
