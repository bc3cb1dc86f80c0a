#pragma once

// A clip composite: one primary clip with optional lead-in clips before it and continuation clips
// after it, the flags that steer how the bake samples it, tags, tag tracks, event markers, curves
// and a motion-timing modifier, with the generated (speed-modified) variants a tool would write.

#include "engine/core/asset.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/bake_model.h"
#include "motion/bake/kiv_anim.h"
#include "motion/bake/motion_modifier.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KivEditor
{
// Seconds between two root samples of the lookup tables: 1/60 s as a float.
inline constexpr float k_sixtyHz = 1.0f / 60.0f;

class KivAnimationClipComposite : public Engine::AssetOf<KivAnimationClipComposite>, public IKivAnim
{
public:
    static constexpr std::string_view k_assetType = "KivAnimationClipComposite";

    std::string CompositeName;
    ClipFile PrimaryClip;
    std::vector<ClipFile> BeforeClips; // nearest the primary clip first
    std::vector<ClipFile> AfterClips;
    bool Looping = false;
    bool IgnoreEdges = false;
    bool ExtrapolateTrajectory = true;
    bool FlattenTrajectory = false;
    bool RuntimeSplicing = false;
    Kiv::ETags GlobalTags = Kiv::ETags::None;
    Kiv::ETags GlobalFavourTags = Kiv::ETags::None;
    std::vector<TagTrack> TagTracks;
    std::vector<TagTrack> FavourTagTracks;
    std::vector<EventMarker> Events;
    StandardTracks Tracks;
    std::vector<std::shared_ptr<TagTrackBase>> UserBoolTracks;
    float RuntimePlaybackSpeed = 1.0f;
    bool UseSpeedMods = false;
    std::shared_ptr<MotionModifyData> MotionModifier;
    ClipFile GeneratedClip;
    std::vector<TagTrack> GeneratedTagTracks;
    std::vector<TagTrack> GeneratedFavourTagTracks;
    std::vector<EventMarker> GeneratedEvents;
    StandardTracks GeneratedTracks;
    std::vector<std::shared_ptr<TagTrackBase>> GeneratedUserBoolTracks;
    std::vector<KivCurveTrack> Curves;
    KivPreProcessData* m_targetPreProcessData = nullptr; // the owner, set when it takes the entry
    AnimationModule* m_targetAnimModule = nullptr;
    ModelRef m_targetPrefab;

    std::vector<PoseData> PoseList;
    std::vector<Engine::Vec3> m_rootPosLookupTable;
    std::vector<Engine::Quat> m_rootRotLookupTable;
    std::vector<float> m_rootSpeedLookupTable;
    int m_trackId = -1;
    int CategoryId = 0;

    template <class A>
    void Fields(A& a)
    {
        a("CompositeName", CompositeName);
        a("PrimaryClip", PrimaryClip);
        a("BeforeClips", BeforeClips);
        a("AfterClips", AfterClips);
        a("Looping", Looping);
        a("IgnoreEdges", IgnoreEdges);
        a("ExtrapolateTrajectory", ExtrapolateTrajectory);
        a("FlattenTrajectory", FlattenTrajectory);
        a("RuntimeSplicing", RuntimeSplicing);
        a("GlobalTags", GlobalTags);
        a("GlobalFavourTags", GlobalFavourTags);
        a("TagTracks", TagTracks);
        a("FavourTagTracks", FavourTagTracks);
        a("Events", Events);
        Tracks.FieldsWithPrefix(a, k_standardTrackFields);
        a("UserBoolTracks", UserBoolTracks);
        a("RuntimePlaybackSpeed", RuntimePlaybackSpeed);
        a("UseSpeedMods", UseSpeedMods);
        a("MotionModifier", MotionModifier);
        a("GeneratedClip", GeneratedClip);
        a("GeneratedTagTracks", GeneratedTagTracks);
        a("GeneratedFavourTagTracks", GeneratedFavourTagTracks);
        a("GeneratedEvents", GeneratedEvents);
        GeneratedTracks.FieldsWithPrefix(a, k_generatedTrackFields);
        a("GeneratedUserBoolTracks", GeneratedUserBoolTracks);
        a("Curves", Curves);
        a("m_targetPrefab", m_targetPrefab);
    }

    // IKivAnim
    KivPreProcessData* TargetPreProcess() const override { return m_targetPreProcessData; }
    AnimationModule* TargetAnimModule() const override { return m_targetAnimModule; }
    ModelRef TargetModel() const override { return m_targetPrefab; }
    float AnimLength() const override;
    EKivAnimtype AnimType() const override;
    ClipRef FinalClip() const override;
    ClipRef TargetClip() const override { return ClipOf(PrimaryClip); }
    Kiv::ETags AnimGlobalTags() const override { return GlobalTags; }
    Kiv::ETags AnimGlobalFavourTags() const override { return GlobalFavourTags; }
    std::vector<PoseData>* AnimPoseList() override { return &PoseList; }
    float PlaybackSpeed() const override { return RuntimePlaybackSpeed; }
    void SetPlaybackSpeed(float a_speed) override { RuntimePlaybackSpeed = a_speed; }
    std::vector<EventMarker>* EventMarkers() override { return &Events; }
    std::vector<EventMarker>* FinalEventMarkers() override;
    std::vector<ClipFile>* AnimBeforeClips() override { return &BeforeClips; }
    std::vector<ClipFile>* AnimAfterClips() override { return &AfterClips; }
    MotionModifyData* AnimMotionModifier() const override { return MotionModifier.get(); }
    std::vector<TagTrack>* AnimTagTracks() override { return &TagTracks; }
    std::vector<TagTrack>* AnimFavourTagTracks() override { return &FavourTagTracks; }
    bool IsLooping() const override { return Looping; }
    bool UseIgnoreEdges() const override { return IgnoreEdges; }
    bool UseExtrapolateTrajectory() const override { return ExtrapolateTrajectory; }
    bool UseFlattenTrajectory() const override { return FlattenTrajectory; }
    bool UseRuntimeSplicing() const override { return RuntimeSplicing; }
    bool UsingSpeedMods() const override { return UseSpeedMods; }
    void SetUsingSpeedMods(bool a_use) override { UseSpeedMods = a_use; }
    std::vector<TagTrack>* FinalTagTracks() override;
    std::vector<TagTrack>* FinalFavourTagTracks() override;
    ClipRef AnimGeneratedClip() const override { return ClipOf(GeneratedClip); }
    std::vector<TagTrackBase*> GenericTagTracks() const override { return Tracks.List(); }
    std::vector<TagTrackBase*> FinalGenericTagTracks() const override;
    std::vector<std::shared_ptr<TagTrackBase>>* UserTagTracks() override;
    std::vector<std::shared_ptr<TagTrackBase>>* FinalUserTagTracks() override;
    const std::vector<KivCurveTrack>* CurveTracks() const override { return &Curves; }
    RootLookupTable GetRootLookupTable() override;
    std::pair<Engine::Vec3, Engine::Quat> GetRoot(float a_time) override;
    float GetAverageRootSpeed(float a_startTime, float a_endTime) override;
    void InitPoseDataList() override { PoseList.clear(); }
    void InitTagTracks() override;
    void VerifyData() override;
    void AddToPoseList(const PoseData& a_newPose) override { PoseList.push_back(a_newPose); }
    bool CheckAnimationCompatibility(bool a_useGeneric) const override;
    int GetTrackId() const override { return m_trackId; }
    void SetTrackId(int a_trackId) override { m_trackId = a_trackId; }

    // Creates every missing list, the standard generic tracks (with a primary clip) and the
    // modifier.
    void ValidateBaseData();
    // Drops missing before- and after-clips, so that the first of each list is a clip.
    void DropMissingClips();
    // A deep copy of a_copy, its footstep tracks changing sides when mirrored (each keeps the name
    // of the side it now stands for). Playback speed, curves, generated variants, the root tables
    // and the track id are not copied.
    void CopyData(const KivAnimationClipComposite& a_copy, bool a_mirrored);
    void CopyTagsAndEvents(IKivAnim* a_target, bool a_mirrored) override;
    // Moves the range ends strictly inside (a_startWarpTime, a_endWarpTime) to
    // (x - start) * a_warpScale + start - a_cumTimeShift.
    static void ShiftTrackTags(TagTrackBase* a_track, float a_startWarpTime, float a_endWarpTime, float a_warpScale,
                               float a_cumTimeShift);
    void VerifyEventMarkers(const std::vector<std::string>* a_eventNames);
    // The root tables: the primary clip's root at 60 Hz on the character model.
    void GenerateRootLookupTable();
    void GenerateRootLookupTableIfRequired();
    void ClearRootLookupTable();
    float GetRootSpeed(float a_time);

protected:
    void OnEnable() override;

private:
    // Generated variants are used when speed mods are on and a generated clip exists.
    bool UseGenerated() const { return GeneratedClip && UseSpeedMods; }
    // Where a time falls in the root tables; none without them.
    std::optional<TablePlace> Locate(float a_time);
};
} // namespace KivEditor
