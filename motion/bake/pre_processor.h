#pragma once

// The bake: turns a settings asset into a complete motion database. It instances the character
// model, plays every authored entry on it through a manually evaluated graph in steps of half the
// pose interval, and makes every second sample a pose with its tags, body velocity, joints and
// trajectory; then it builds the per-entry records, idle sets, footstep tracks and events, copies
// everything into the database and links each pose to its neighbours. One object serves one run.

#include "motion/bake/bake_model.h"
#include "motion/bake/pre_process_data.h"
#include "motion/database/anim_data.h"

#include <memory>
#include <string>
#include <vector>

namespace KivEditor
{
// One sample of the simulation, in world space.
struct GlobalSpacePose
{
    Engine::Vec3 Position{0.0f};
    Engine::Quat Rotation = Engine::QuatIdentity();
    Engine::Vec3 Forward{0.0f, 0.0f, 1.0f};
    std::vector<Engine::Vec3> JointPositions;
    int ClipId = 0;
    float Time = 0.0f; // entry time of the sample
    bool TrajectoryOnly = false;
};

// The clips an entry plays one after another so that every pose of its clip has samples for its
// whole trajectory span.
struct ClipPlaylist
{
    std::vector<ClipRef> Clips;
    float StartOffset = 0.0f; // seconds into the first clip
    float EndTime = 0.0f;     // seconds into the last clip
    int LeadCount = 0;        // index of the entry's own clip
};

class KivPreProcessor
{
public:
    static constexpr float SixtyHz = 1.0f / 60.0f;
    // Bounds on the settings that keep a bake's work in proportion to its clips.
    static constexpr float k_longestTrajectoryTime = 60.0f; // seconds before or after a pose
    static constexpr float k_shortestPoseInterval = 0.001f; // seconds between two sampled poses

    KivPreProcessor();
    ~KivPreProcessor();
    KivPreProcessor(const KivPreProcessor&) = delete;
    KivPreProcessor& operator=(const KivPreProcessor&) = delete;

    // Keeps the settings and instances their model. False (logged) without settings or a model.
    bool SetupSceneForProcessing(KivPreProcessData* a_data);
    // The whole bake into a_animData. False (logged) when the settings cannot be baked: no model,
    // no trajectory times, a pose interval of 0 or less, or no pose at all. The model instance,
    // the frame and the graph are gone when it returns, whatever the outcome.
    bool PreProcessData(Kiv::KivAnimData* a_animData);

    ClipPlaylist GenerateClipPlaylist(IKivAnim& a_kivAnim) const;
    int GetCurveBindingId(const std::string& a_curveName) const;
    int GetEventIdByName(const std::string& a_eventName) const;
    int GetPoseClipIdPreProcess(const PoseData& a_poseData) const;
    static int GetPoseClipId(const Kiv::KivAnimData& a_data, const PoseData& a_poseData);
    // Orders (start, end) ranges by start alone: -1, 0 or 1.
    static int TagComparer(const Engine::Vec2& a_x, const Engine::Vec2& a_y)
    {
        return a_x.x < a_y.x ? -1 : (a_x.x > a_y.x ? 1 : 0);
    }
    static float WrapAnimationTime(float a_time, const Engine::AnimationClip& a_clip);
    // Cuts every run of unusable poses longer than twice k = ceil(0.3 s / pose interval) down to
    // its first and last k poses. Not a step of the bake; ids are not renumbered.
    static void RemoveEmbededDoNotUsePoses(std::vector<PoseData>& a_poses, float a_poseInterval);

private:
    bool CheckSettings() const;
    void Initialize(Kiv::KivAnimData* a_animData);
    void SetupPlayableGraph();
    void PrepareDataContainers();
    void RunSimulation();
    void SimulateEntry(IKivAnim& a_kivAnim, int& a_poseId);
    void RecordSample(std::vector<GlobalSpacePose>& a_samples, int a_clipId, float a_time, bool a_trajectoryOnly);
    PoseData BuildPose(IKivAnim& a_kivAnim, const std::vector<GlobalSpacePose>& a_samples, size_t a_index, int a_poseId,
                       int a_animId, int a_clipId, bool a_hasBefore, bool a_hasAfter);
    // The entry's record, by its kind, from its baked poses; BuildRecord appends it to its list.
    Kiv::ClipData ProcessClipData(IKivAnim& a_kivAnim);
    Kiv::CompositeData ProcessCompositeData(IKivAnim& a_kivAnim);
    Kiv::BlendSpaceData ProcessBlendSpaceData(IKivAnim& a_kivAnim);
    Kiv::BlendClipData ProcessBlendClipData(IKivAnim& a_kivAnim);
    void BuildRecord(IKivAnim& a_kivAnim);
    void ProcessIdleSets();
    void ProcessIdleSet(KivAnimationIdleSet& a_idleSet);
    int SampleIdleClip(const ClipRef& a_clip, KivAnimationIdleSet& a_idleSet, std::vector<int>& a_poseIds);
    void ProcessFootStepTracks();
    void AddFootstepTrack(IKivAnim* a_kivAnim);
    void FinalizeAnimData();
    void GeneratePoseSequencing();
    void CombineIdleSetTraits();
    void CombineEventNamingModules();
    void ProcessEventData(IKivAnim& a_kivAnim, const ClipRef& a_targetClip, int a_clipId);
    bool ProcessEvent(IKivAnim& a_kivAnim, EventMarker& a_marker, const ClipRef& a_clip, int a_clipId);
    void ResetClipTo(Engine::AnimationNode a_node, double a_time);
    int ClipId(const ClipRef& a_clip);
    int AnimIdFor(EKivAnimtype a_type) const;
    std::shared_ptr<Kiv::MotionCurveData> CurvesOf(const std::vector<KivCurveTrack>* a_curves) const;
    void AddCurveBindingIfItDoesNotExist(const std::string& a_curveName);
    void AddCurveBindings(const std::vector<KivCurveTrack>* a_curves);
    void Teardown();

    KivPreProcessData* m_data = nullptr;
    Kiv::KivAnimData* m_processedData = nullptr;
    std::unique_ptr<BakeModel> m_model;
    BakeFrame m_frame;
    std::vector<int> m_matchPropertyBones; // joints of the model, -1 for one not found

    std::vector<KivAnimationClipComposite*> m_singleCompositeList;
    std::vector<KivAnimationClipComposite*> m_animCompositeList;
    std::vector<KivAnimationIdleSet*> m_animIdleSetList;
    std::vector<KivBlendSpace*> m_animBlendSpaceList;
    std::vector<std::unique_ptr<KivBlendClip>> m_animBlendClipList;
    std::vector<ClipRef> m_clips;
    std::vector<Kiv::FootstepTagTrackData> m_leftFootStepTrackData;
    std::vector<Kiv::FootstepTagTrackData> m_rightFootStepTrackData;
    std::vector<PoseData> m_poseList;
    std::vector<Kiv::EventData> m_eventList;
    std::vector<Kiv::IdleSetData> m_idleSetList;
    std::vector<Kiv::BlendSpaceData> m_blendSpaceList;
    std::vector<Kiv::ClipData> m_clipDataList;
    std::vector<Kiv::BlendClipData> m_blendClipDataList;
    std::vector<Kiv::CompositeData> m_compositeDataList;
    std::vector<std::string> m_blendSpaceNames;
    std::vector<IKivAnim*> m_animList;
    std::vector<std::string> m_curveBindings;
    std::vector<CompositeCategory*> m_allCompositeCategories;
    std::vector<KivBlendSpace*> m_allBlendSpaces;
    std::vector<std::string> m_combinedEventNames;
    std::vector<std::string> m_combinedIdleTraits;
};
} // namespace KivEditor
