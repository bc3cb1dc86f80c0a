#pragma once

// The motion-matching database: every sampled pose, the records they belong to, the names of
// tags, events, traits and curves, footstep tracks, calibration sets and sampling settings. At run
// time it also builds the packed copies the search reads, one per required-tag value.

#include "engine/core/asset.h"
#include "motion/database/animation_refs.h"
#include "motion/database/calibration.h"
#include "motion/database/event_data.h"
#include "motion/database/native_anim_data.h"
#include "motion/database/pose_mask.h"
#include "motion/database/records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv
{
// One build of a database's packed copies, in order of the first pose of each tag value.
class NativeAnimDataSet
{
public:
    std::vector<std::unique_ptr<KivNativeAnimData>> Sets;

    const KivNativeAnimData* Find(ETags a_tags) const;
    int MaxPoseUseCount() const;
};

// A user's hold on the packed copies it acquired. The copies live while any lease holds them, so
// a user that completes its jobs before dropping its lease never sees them freed under it, even
// when the asset is reset meanwhile.
class NativeDataLease
{
public:
    NativeDataLease() = default;
    NativeDataLease(NativeDataLease&&) noexcept = default;
    NativeDataLease& operator=(NativeDataLease&&) noexcept = default;
    NativeDataLease(const NativeDataLease&) = delete;
    NativeDataLease& operator=(const NativeDataLease&) = delete;

    bool Valid() const { return m_data != nullptr; }
    const NativeAnimDataSet* Data() const { return m_data.get(); }
    // The packed set for a required-tag value; null when no searchable pose carries it.
    const KivNativeAnimData* Find(ETags a_tags) const { return m_data ? m_data->Find(a_tags) : nullptr; }

private:
    friend class KivAnimData;
    std::shared_ptr<const NativeAnimDataSet> m_data;
    std::uint64_t m_generation = 0;
};

// A clip the database plays: the clip itself at run time, and what the stored form keeps of it (its
// name, length and looping), by which the clip is found again.
struct ClipReference
{
    std::string Name;
    float Length = 0.0f; // seconds
    bool IsLooping = false;
    AnimationClipRef Clip; // carried by clones, not stored

    static ClipReference Of(const AnimationClipRef& a_clip);

    template <class A>
    void Fields(A& a)
    {
        a("Name", Name);
        a("Length", Length);
        a("IsLooping", IsLooping);
        a.RunTime("Clip", Clip);
    }
};

class KivAnimData : public Engine::AssetOf<KivAnimData>
{
public:
    static constexpr std::string_view k_assetType = "KivAnimData";

    std::int32_t StartPoseId = 0;
    float PoseInterval = 0.1f;              // seconds between two sampled poses
    std::vector<float> PosePredictionTimes; // seconds, negative for past points
    std::vector<ClipReference> Clips;
    std::vector<HumanBodyBones> MatchBones;
    std::vector<std::string> MatchBonesGeneric;
    std::vector<PoseData> Poses;
    std::vector<EventData> Events;
    std::vector<std::shared_ptr<CalibrationData>> CalibrationSets;
    std::vector<IdleSetData> IdleSets;
    std::vector<BlendSpaceData> BlendSpaces;
    std::vector<ClipData> ClipsData;
    std::vector<CompositeData> Composites;
    std::vector<BlendClipData> BlendClips;
    std::vector<std::string> BlendSpaceNames;
    std::vector<std::string> EventNames;
    std::vector<std::string> TagNames;
    std::vector<std::string> FavourTagNames;
    std::vector<std::string> UserTagNames;
    std::vector<std::string> IdleTraits;
    std::vector<FootstepTagTrackData> LeftFootSteps;
    std::vector<FootstepTagTrackData> RightFootSteps;
    std::vector<std::string> CurveNames;
    std::shared_ptr<PoseMask> poseMask; // none: every pose is usable
    std::int32_t PoseUtilisationLevel = 1;
    bool GetBonesByName = false;

    ETags TagFromName(const std::string& a_tagName) const;
    ETags FavourTagFromName(const std::string& a_favourTagName) const;
    EUserTags UserTagFromName(const std::string& a_userTagName) const;
    ETags IdleTraitFromName(const std::string& a_traitName) const;
    ETags IdleTraitFromName(const std::vector<std::string>* a_traitNames) const;
    int EventIdFromName(const std::string& a_eventName) const;
    int BlendSpaceIdFromName(const std::string& a_blendSpaceName) const;
    int CurveIdFromName(const std::string* a_curveName) const;
    int CurveIdFromName(const std::string& a_curveName) const { return CurveIdFromName(&a_curveName); }

    int MaxPoseUseCount() const;
    // A copy of the record a pose belongs to; none for idle sets, the unbuilt kinds and bad ids.
    std::unique_ptr<IComplexAnimData> GetComplexAnim(const PoseData& a_poseData) const;
    void ResetAllData();
    void InitializeCalibration(const std::vector<std::shared_ptr<CalibrationData>>& a_sourceCalibration);

    // One user's acquisition: the first builds the packed copies and the curve maps.
    NativeDataLease InitializeNativeData();
    // One user's release; the last frees the copies once no lease holds them. A lease from before a
    // reset of the asset only lets go of its own copies and leaves the count alone.
    void ReleaseNativeData(NativeDataLease& a_lease);
    // Lets go of the asset's hold on the packed copies; leases keep theirs.
    void DisposeAll();
    // The packed set of the current build; null when none is built or no pose carries the value.
    const KivNativeAnimData* NativeAnimData(ETags a_tags) const;

    bool IsNativeDataInitialized() const { return m_isInitialized; }
    int NativeDataRefCount() const { return m_refCount; }

    // Checks what the field types cannot: every id in range, parallel arrays of one length and
    // known enumeration values. The message names the first fault; empty when there is none.
    std::string Validate() const;

    // Reads the stored fields and refuses data that fails Validate.
    void ReadFields(Engine::FieldReader& a_reader) override;

    template <class A>
    void Fields(A& a)
    {
        a("StartPoseId", StartPoseId);
        a("PoseInterval", PoseInterval);
        a("PosePredictionTimes", PosePredictionTimes);
        a("Clips", Clips);
        a("MatchBones", MatchBones);
        a("MatchBonesGeneric", MatchBonesGeneric);
        a("Poses", Poses);
        a("Events", Events);
        a("CalibrationSets", CalibrationSets);
        a("IdleSets", IdleSets);
        a("BlendSpaces", BlendSpaces);
        a("ClipsData", ClipsData);
        a("Composites", Composites);
        a("BlendClips", BlendClips);
        a("BlendSpaceNames", BlendSpaceNames);
        a("EventNames", EventNames);
        a("TagNames", TagNames);
        a("FavourTagNames", FavourTagNames);
        a("UserTagNames", UserTagNames);
        a("IdleTraits", IdleTraits);
        a("LeftFootSteps", LeftFootSteps);
        a("RightFootSteps", RightFootSteps);
        a("CurveNames", CurveNames);
        a("poseMask", poseMask);
        a("PoseUtilisationLevel", PoseUtilisationLevel);
        a("GetBonesByName", GetBonesByName);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ResetNativeData();

    std::shared_ptr<NativeAnimDataSet> m_nativeAnimData;
    std::int32_t m_refCount = 0;
    bool m_isInitialized = false;
    std::uint64_t m_generation = 0; // one per build of the packed copies
};
} // namespace Kiv
