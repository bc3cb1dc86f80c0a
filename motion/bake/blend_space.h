#pragma once

// A blend space: clips placed at points of a 2D parameter space, blended by gradient-band
// weights. The animator plays it as a whole; the bake samples a standard one as one looping
// blend and a scatter one on a grid of positions, each becoming a blend clip.

#include "engine/animation/animation_graph.h"
#include "engine/core/asset.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/kiv_anim.h"
#include "motion/bake/motion_modifier.h"

#include <memory>
#include <string>
#include <vector>

namespace KivEditor
{
enum class EBlendSpaceType : std::int32_t
{
    Standard = 0,
    Scatter = 1,
    ScatterX = 2,
    ScatterY = 3,
};

// Grid values along one axis: 2n + 1 values from -n × spacing to n × spacing clamped to [-1, 1],
// n = ceil(1 / spacing). A spacing of 0 or less (or not a number) gives the single value 0.
std::vector<float> ScatterAxis(float a_spacing);
// Gradient-band weights of clips at a_positions for a_position, summing to 1. Coincident
// positions do not divide by zero: a clip whose neighbour lies on it takes no limit from it.
std::vector<float> GradientBandWeights(const std::vector<Engine::Vec2>& a_positions, const Engine::Vec2& a_position);

class KivBlendSpace : public Engine::AssetOf<KivBlendSpace>, public IKivAnim
{
public:
    static constexpr std::string_view k_assetType = "KivBlendSpace";

    std::string m_blendSpaceName;
    std::vector<ClipFile> m_clips;
    std::vector<Engine::Vec2> m_positions; // parallel to m_clips, normalised units
    Engine::Vec2 m_magnitude{1.0f, 1.0f};
    Engine::Vec2 m_smoothing{0.25f, 0.25f};
    bool m_normalizeTime = true;
    EBlendSpaceType m_scatterSpace = EBlendSpaceType::Standard;
    Engine::Vec2 m_scatterSpacing{0.05f, 1.0f};
    std::vector<Engine::Vec2> m_scatterPositions;
    Kiv::ETags GlobalTags = Kiv::ETags::None;
    Kiv::ETags GlobalFavourTags = Kiv::ETags::None;
    std::vector<TagTrack> TagTracks;
    std::vector<TagTrack> FavourTagTracks;
    StandardTracks Tracks;
    std::vector<std::shared_ptr<TagTrackBase>> UserBoolTracks;
    std::vector<KivCurveTrack> Curves;
    float RuntimePlaybackSpeed = 1.0f;
    bool UseSpeedMods = false;
    std::shared_ptr<MotionModifyData> MotionModifier;
    std::vector<ClipFile> GeneratedClips;
    std::vector<TagTrack> GeneratedTagTracks;
    std::vector<TagTrack> GeneratedFavourTagTracks;
    std::vector<EventMarker> GeneratedEvents;
    StandardTracks GeneratedTracks;
    std::vector<std::shared_ptr<TagTrackBase>> GeneratedUserBoolTracks;
    KivPreProcessData* m_targetPreProcessData = nullptr;
    AnimationModule* m_targetAnimModule = nullptr;
    ModelRef m_targetPrefab;

    std::vector<PoseData> PoseList;
    int m_trackId = -1;
    std::vector<Engine::Vec3> m_rootPosLookupTable;
    std::vector<Engine::Quat> m_rootRotLookupTable;
    std::vector<float> m_rootSpeedLookupTable;

    template <class A>
    void Fields(A& a)
    {
        a("m_blendSpaceName", m_blendSpaceName);
        a("m_clips", m_clips);
        a("m_positions", m_positions);
        a("m_magnitude", m_magnitude);
        a("m_smoothing", m_smoothing);
        a("m_normalizeTime", m_normalizeTime);
        a("m_scatterSpace", m_scatterSpace);
        a("m_scatterSpacing", m_scatterSpacing);
        a("m_scatterPositions", m_scatterPositions);
        a("GlobalTags", GlobalTags);
        a("GlobalFavourTags", GlobalFavourTags);
        a("TagTracks", TagTracks);
        a("FavourTagTracks", FavourTagTracks);
        Tracks.FieldsWithPrefix(a, k_standardTrackFields);
        a("UserBoolTracks", UserBoolTracks);
        a("Curves", Curves);
        a("RuntimePlaybackSpeed", RuntimePlaybackSpeed);
        a("UseSpeedMods", UseSpeedMods);
        a("MotionModifier", MotionModifier);
        a("GeneratedClips", GeneratedClips);
        a("GeneratedTagTracks", GeneratedTagTracks);
        a("GeneratedFavourTagTracks", GeneratedFavourTagTracks);
        a("GeneratedEvents", GeneratedEvents);
        GeneratedTracks.FieldsWithPrefix(a, k_generatedTrackFields);
        a("GeneratedUserBoolTracks", GeneratedUserBoolTracks);
        a("m_targetPrefab", m_targetPrefab);
    }

    const std::string& BlendSpaceName() const { return m_blendSpaceName; }
    EBlendSpaceType ScatterSpace() const { return m_scatterSpace; }
    void SetScatterSpace(EBlendSpaceType a_type) { m_scatterSpace = a_type; }
    AnimationModule* AnimModule() const { return m_targetAnimModule; }
    // The same reader under the second name older callers use.
    AnimationModule* AnimMOdule() const { return m_targetAnimModule; }
    // The owner, and its model when it has one; the other owner is cleared. Nothing for none.
    void SetTargetPreProcessor(KivPreProcessData* a_preProcessor);
    void SetTargetAnimModule(AnimationModule* a_animModule);
    void Initialize(const ClipFile& a_clip);
    void SetPrimaryAnim(const ClipFile& a_clip);
    void ValidateBaseData();
    // A deep copy of a_copy's layout, tags and tracks (footsteps change sides when mirrored, each
    // keeping its own name); time normalisation, playback speed, curves, generated variants and
    // the owners stay as they are.
    void CopyData(const KivBlendSpace& a_copy, bool a_mirrored);
    void CopyTagsAndEvents(IKivAnim* a_target, bool a_mirrored) override;
    void InitTagTracks() override {}
    // Root tables of the target clip, one entry per frame of it.
    void GenerateRootLookupTable();
    void GenerateRootLookupTableIfRequired();
    void ClearRootLookupTable();
    RootLookupTable GetRootLookupTable() override;
    std::pair<Engine::Vec3, Engine::Quat> GetRoot(float a_time) override;
    float GetAverageRootSpeed(float a_startTime, float a_endTime) override;
    // The bake's sampling grid, y outer and x inner; also kept in m_scatterPositions.
    std::vector<Engine::Vec2> CalculateScatterPositions();
    std::vector<float> CalculateWeightings(const Engine::Vec2& a_position) const;
    // The generated clips when they are used and one stands for every clip, else the clips.
    std::vector<ClipRef> FinalClips() const;

    // IKivAnim
    KivPreProcessData* TargetPreProcess() const override { return m_targetPreProcessData; }
    AnimationModule* TargetAnimModule() const override { return m_targetAnimModule; }
    ModelRef TargetModel() const override { return m_targetPrefab; }
    float AnimLength() const override;
    EKivAnimtype AnimType() const override { return EKivAnimtype::BlendSpace; }
    ClipRef FinalClip() const override;
    ClipRef TargetClip() const override;
    Kiv::ETags AnimGlobalTags() const override { return GlobalTags; }
    Kiv::ETags AnimGlobalFavourTags() const override { return GlobalFavourTags; }
    std::vector<PoseData>* AnimPoseList() override { return &PoseList; }
    float PlaybackSpeed() const override { return RuntimePlaybackSpeed; }
    void SetPlaybackSpeed(float a_speed) override { RuntimePlaybackSpeed = a_speed; }
    MotionModifyData* AnimMotionModifier() const override { return MotionModifier.get(); }
    std::vector<TagTrack>* AnimTagTracks() override { return &TagTracks; }
    std::vector<TagTrack>* AnimFavourTagTracks() override { return &FavourTagTracks; }
    bool IsLooping() const override { return true; }
    bool UsingSpeedMods() const override { return UseSpeedMods; }
    void SetUsingSpeedMods(bool a_use) override { UseSpeedMods = a_use; }
    std::vector<TagTrack>* FinalTagTracks() override { return UseGenerated() ? &GeneratedTagTracks : &TagTracks; }
    std::vector<TagTrack>* FinalFavourTagTracks() override
    {
        return UseGenerated() ? &GeneratedFavourTagTracks : &FavourTagTracks;
    }
    ClipRef AnimGeneratedClip() const override;
    std::vector<TagTrackBase*> GenericTagTracks() const override { return Tracks.List(); }
    std::vector<TagTrackBase*> FinalGenericTagTracks() const override
    {
        return UseGenerated() ? GeneratedTracks.List() : Tracks.List();
    }
    std::vector<std::shared_ptr<TagTrackBase>>* UserTagTracks() override { return &UserBoolTracks; }
    std::vector<std::shared_ptr<TagTrackBase>>* FinalUserTagTracks() override
    {
        return UseGenerated() ? &GeneratedUserBoolTracks : &UserBoolTracks;
    }
    const std::vector<KivCurveTrack>* CurveTracks() const override { return &Curves; }
    void InitPoseDataList() override { PoseList.clear(); }
    void VerifyData() override;
    void AddToPoseList(const PoseData& a_newPose) override { PoseList.push_back(a_newPose); }
    bool CheckAnimationCompatibility(bool a_useGeneric) const override
    {
        return ClipsCompatible(m_clips, a_useGeneric);
    }
    int GetTrackId() const override { return m_trackId; }
    void SetTrackId(int a_trackId) override { m_trackId = a_trackId; }

protected:
    void OnEnable() override;

private:
    bool UseGenerated() const { return UseSpeedMods && !GeneratedClips.empty(); }
    int TargetIndex() const;
};

// One grid point of a scatter blend space, made by the bake: the source's clips with that point's
// fixed weights.
class KivBlendClip : public IKivAnim
{
public:
    KivBlendClip(KivBlendSpace* a_sourceBlendSpace, const Engine::Vec2& a_position);

    KivBlendSpace* SourceBlendSpace = nullptr;
    Engine::Vec2 Position{0.0f};
    std::vector<float> Weightings;
    bool NormalizeTime = true;
    float RuntimePlaybackSpeed = 1.0f;
    float NormalizedLength = 0.0f; // seconds: the clips' lengths weighted
    std::vector<PoseData> PoseList;

    std::vector<ClipRef> FinalClips() const { return SourceBlendSpace->FinalClips(); }
    // Gives a_mixer one input per clip, each clip at its weight and, with normalised time, at the
    // speed that makes it last NormalizedLength, from a_startTime of the blend.
    void SetupPlayables(Engine::AnimationGraph& a_graph, Engine::AnimationNode a_mixer, float a_startTime) const;

    KivPreProcessData* TargetPreProcess() const override { return SourceBlendSpace->TargetPreProcess(); }
    AnimationModule* TargetAnimModule() const override { return SourceBlendSpace->TargetAnimModule(); }
    ModelRef TargetModel() const override { return SourceBlendSpace->TargetModel(); }
    float AnimLength() const override { return NormalizeTime ? NormalizedLength : SourceBlendSpace->AnimLength(); }
    EKivAnimtype AnimType() const override { return EKivAnimtype::BlendClip; }
    ClipRef FinalClip() const override { return SourceBlendSpace->TargetClip(); }
    ClipRef TargetClip() const override { return SourceBlendSpace->TargetClip(); }
    Kiv::ETags AnimGlobalTags() const override { return SourceBlendSpace->GlobalTags; }
    Kiv::ETags AnimGlobalFavourTags() const override { return SourceBlendSpace->GlobalFavourTags; }
    std::vector<PoseData>* AnimPoseList() override { return &PoseList; }
    float PlaybackSpeed() const override { return RuntimePlaybackSpeed; }
    void SetPlaybackSpeed(float a_speed) override { RuntimePlaybackSpeed = a_speed; }
    std::vector<TagTrack>* AnimTagTracks() override { return SourceBlendSpace->AnimTagTracks(); }
    std::vector<TagTrack>* AnimFavourTagTracks() override { return SourceBlendSpace->AnimFavourTagTracks(); }
    std::vector<TagTrack>* FinalTagTracks() override { return SourceBlendSpace->AnimTagTracks(); }
    std::vector<TagTrack>* FinalFavourTagTracks() override { return SourceBlendSpace->AnimFavourTagTracks(); }
    bool IsLooping() const override { return true; }
    std::vector<TagTrackBase*> GenericTagTracks() const override { return SourceBlendSpace->GenericTagTracks(); }
    std::vector<TagTrackBase*> FinalGenericTagTracks() const override { return SourceBlendSpace->GenericTagTracks(); }
    std::vector<std::shared_ptr<TagTrackBase>>* UserTagTracks() override { return &SourceBlendSpace->UserBoolTracks; }
    std::vector<std::shared_ptr<TagTrackBase>>* FinalUserTagTracks() override
    {
        return &SourceBlendSpace->UserBoolTracks;
    }
    const std::vector<KivCurveTrack>* CurveTracks() const override { return SourceBlendSpace->CurveTracks(); }
    void InitPoseDataList() override { PoseList.clear(); }
    void AddToPoseList(const PoseData& a_newPose) override { PoseList.push_back(a_newPose); }
    void InitTagTracks() override { SourceBlendSpace->InitTagTracks(); }
    bool CheckAnimationCompatibility(bool a_useGeneric) const override
    {
        return SourceBlendSpace->CheckAnimationCompatibility(a_useGeneric);
    }
    int GetTrackId() const override { return SourceBlendSpace->GetTrackId(); }
};
} // namespace KivEditor
