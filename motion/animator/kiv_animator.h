#pragma once

// The motion-matching animator: one per character. It owns the character's playback graph and
// its pose slots, runs a small state machine through two update phases and a late update (which
// the scene's search manager and the graph's script node call), searches the database for the
// pose that best continues the current one toward the trajectory generator's goal, and hands the
// frame's root motion to its sink.
//
// Its setting enumerations, listener lists and rig interface are in animator_types.h, its run-time
// state, a record for each concern, in animator_state.h. The class is implemented by concern: life
// cycle and graph (kiv_animator.cpp), search job builders (animator_search_jobs.cpp), pose search
// (animator_search.cpp), transitions and slots (animator_transitions.cpp), frame phases and states
// (animator_states.cpp), control and tags (animator_control.cpp), idle (animator_idle.cpp), events
// (animator_event*.cpp), root motion (animator_root_motion.cpp), the blend-space channel
// (animator_blend_space.cpp), extra layers (animator_layers.cpp) and resets (animator_resets.cpp).

#include "engine/animation/animation_graph.h"
#include "engine/animation/animator.h"
#include "engine/core/jobs.h"
#include "engine/core/math.h"
#include "engine/core/persistent_array.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/animator/animator_state.h"
#include "motion/animator/animator_types.h"
#include "motion/animator/fsm.h"
#include "motion/animator/playable_state.h"
#include "motion/database/anim_data.h"
#include "motion/database/motion_settings.h"
#include "motion/database/pose_cost_job.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Engine
{
struct BoneMask;
} // namespace Engine
namespace KivEditor
{
class KivBlendSpace;
}

namespace Kiv
{
// The behaviour of the script node at the head of the graph: runs the animator's second phase
// while the engine evaluates the graph.
class MotionMatchingPlayable
{
public:
    KivAnimator* m_kivAnimator = nullptr;

    void SetKivAnimator(KivAnimator* a_animator) { m_kivAnimator = a_animator; }
    void PrepareFrame(Engine::AnimationNode a_node, float a_deltaTime);
};

class KivAnimator : public Engine::Component
{
public:
    using GenerateTrajectoryJob = AnimatorState::JobBuilder;
    using GeneratePoseJob = AnimatorState::JobBuilder;

    KivAnimator();
    ~KivAnimator() override;

    // Authored settings.
    float m_updateInterval = 0.012f; // seconds, scaled by playback speed, between a choice and the next search
    float m_playbackSpeed = 1.0f;
    float m_playbackSpeedSmoothRate = 1.0f; // speed units per second
    float m_matchBlendTime = 0.3f;          // seconds of a slot cross-fade
    float m_turnInPlaceThreshold = 45.0f;   // degrees
    Engine::Ref<Engine::Object> m_animationRoot;
    std::shared_ptr<const Engine::BoneMask> m_animatorControllerMask;
    int m_animControllerLayer = 1;
    std::vector<std::shared_ptr<KivAnimData>> m_animData; // element 0 is used at start
    std::shared_ptr<CalibrationModule> m_calibrationOverride;
    bool m_doNotSearch = false;
    bool m_debugGoal = true;
    bool m_debugChosenTrajectory = true;
    bool m_debugCurrentPose = true;
    bool m_debugPoses = false;
    bool m_recordAnalytics = false;
    int m_debugPoseId = 0;
    int m_debugAnimDataId = 0;
    EPoseMatchMethod m_poseMatchMethod = EPoseMatchMethod::VelocityCosting;
    EKivRootMotion m_rootMotionMode = EKivRootMotion::On;
    ETransitionMethod m_transitionMethod = ETransitionMethod::Blend;
    EPastTrajectoryMode m_pastTrajectoryMode = EPastTrajectoryMode::ActualHistory;
    bool m_applyHumanoidFootIK = true;
    bool m_applyPlayableIK = true;
    EFavourTagMethod m_favourTagMethod = EFavourTagMethod::Exclusive;
    bool m_applyTrajectoryBlending = false;
    float m_trajectoryBlendingWeight = 0.5f;
    bool m_favourCurrentPose = false;
    bool m_transformGoal = true;
    float m_currentPoseFavour = 0.95f;
    bool m_nextPoseToleranceTest = false;
    float m_nextPoseToleranceDist = 0.2f;  // metres
    float m_nextPoseToleranceAngle = 2.0f; // degrees
    bool m_blendOutEarly = false;
    ETagBlendMethod m_tagBlendMethod = ETagBlendMethod::HighestWeight;
    bool m_priorityUpdate = true;
    float m_maxUpdateDelay = 1.0f; // seconds; past it a search is granted over budget
    std::shared_ptr<WarpModule> m_overrideWarpSettings;
    EAngularErrorWarp m_angularWarpType = EAngularErrorWarp::On;
    EAngularErrorWarpMethod m_angularWarpMethod = EAngularErrorWarpMethod::CurrentHeading;
    float m_angularErrorWarpRate = 45.0f;             // degrees per second
    float m_angularErrorWarpThreshold = 0.5f;         // metres per second of body speed
    float m_angularErrorWarpAngleThreshold = 60.0f;   // degrees
    float m_angularErrorWarpMinAngleThreshold = 0.5f; // degrees
    ELongitudinalErrorWarp m_longErrorWarpType = ELongitudinalErrorWarp::None;
    Engine::Vec2 m_speedWarpLimits{0.0f};
    EBlendSpaceSmoothing m_blendSpaceSmoothing = EBlendSpaceSmoothing::None;
    Engine::Vec2 m_blendSpaceSmoothRate{0.25f};
    int m_maxMixCount = 8; // pose slots
    bool p_DIYPlayableGraph = false;
    bool p_manualInitialize = false;
    bool m_autoCreateAnimatorController = false;
    float m_minFootstepInterval = 0.2f; // seconds between two footsteps of one foot
    bool m_enableIdle = true;

    // Life cycle and run control.
    void Initialize();
    Engine::AnimationNode CreateMotionMatchingPlayable(Engine::AnimationGraph* a_graph);
    void Pause();
    void UnPause();
    void TogglePause() { IsPaused() ? UnPause() : Pause(); }
    void ResetMotion(bool a_applyToAll = false);
    void StopJobs();
    void CacheRiggingIntegration();
    bool CanUpdate() const { return !m_timing.IsPaused && m_graph.AnimMixerConnected; }
    Engine::AnimatorUpdateMode UpdateMode() const;
    void KivUpdate_Phase1(float a_deltaTime);
    void KivUpdate_Phase2();
    void KivLateUpdate();

    // Properties.
    // The graph holding the animator's nodes: its own, or the user's; none before it is built or
    // once the user's graph is gone.
    Engine::AnimationGraph* KivPlayableGraph() const { return m_graph.MotionMatchPlayable.Graph(); }
    const std::vector<std::shared_ptr<KivAnimData>>& AnimData() const { return m_animData; }
    void SetAnimData(std::vector<std::shared_ptr<KivAnimData>> a_data) { m_animData = std::move(a_data); }
    KivAnimData* CurrentAnimData() const { return m_data.CurrentAnimData.get(); }
    const KivNativeAnimData* CurrentNativeAnimData() const { return m_data.CurrentNativeAnimData; }
    Engine::Animator* HostAnimator() const { return p_animator.Get(); }
    bool IsPaused() const { return m_timing.IsPaused; }
    void SetIsPaused(bool a_paused) { m_timing.IsPaused = a_paused; }
    Engine::AnimationNode MixerPlayable() const { return m_graph.AnimationMixer; }
    Engine::AnimationNode LayerMixerPlayable() const { return m_graph.AnimationLayerMixer; }
    const std::vector<KivPlayableState>& AnimationState() const { return m_graph.AnimationStates; }
    int MaxMixCount() const { return m_maxMixCount; }
    Engine::Object* AnimationRoot() const { return m_animationRoot.Get(); }
    void SetAnimationRoot(Engine::Object* a_root) { m_animationRoot = a_root; }
    EKivRootMotion RootMotion() const { return m_rootMotionMode; }
    void SetRootMotion(EKivRootMotion a_mode) { m_rootMotionMode = a_mode; }
    bool BlendTrajectory() const { return m_applyTrajectoryBlending; }
    void SetBlendTrajectory(bool a_blend) { m_applyTrajectoryBlending = a_blend; }
    float TrajectoryBlendWeight() const { return m_trajectoryBlendingWeight; }
    void SetTrajectoryBlendWeight(float a_weight) { m_trajectoryBlendingWeight = a_weight; }
    EPastTrajectoryMode PastTrajectoryMode() const { return m_pastTrajectoryMode; }
    void SetPastTrajectoryMode(EPastTrajectoryMode a_mode) { m_pastTrajectoryMode = a_mode; }
    EFavourTagMethod FavourTagMode() const { return m_favourTagMethod; }
    void SetFavourTagMode(EFavourTagMethod a_method) { m_favourTagMethod = a_method; }
    EAngularErrorWarp AngularErrorWarpType() const { return m_angularWarpType; }
    void SetAngularErrorWarpType(EAngularErrorWarp a_type) { m_angularWarpType = a_type; }
    EAngularErrorWarpMethod AngularErrorWarpMethod() const { return m_angularWarpMethod; }
    void SetAngularErrorWarpMethod(EAngularErrorWarpMethod a_method) { m_angularWarpMethod = a_method; }
    float AngularErrorWarpRate() const { return m_angularErrorWarpRate; }
    void SetAngularErrorWarpRate(float a_degreesPerSecond) { m_angularErrorWarpRate = a_degreesPerSecond; }
    float AngularErrorWarpThreshold() const { return m_angularErrorWarpThreshold; }
    void SetAngularErrorWarpThreshold(float a_speed) { m_angularErrorWarpThreshold = a_speed; }
    ELongitudinalErrorWarp LongErrorWarpType() const { return m_longErrorWarpType; }
    void SetLongErrorWarpType(ELongitudinalErrorWarp a_type) { m_longErrorWarpType = a_type; }
    IKivRootMotion* RootMotionSink() const { return m_collaborators.RootMotion; }
    float LongErrorWarpScale() const { return m_warp.LongErrorWarpScale; }
    void SetLongErrorWarpScale(float a_scale) { m_warp.LongErrorWarpScale = a_scale; }
    float LatErrorWarpAngle() const { return m_warp.LatErrorWarpAngle; }
    void SetLatErrorWarpAngle(float a_angle) { m_warp.LatErrorWarpAngle = a_angle; }
    std::shared_ptr<const Engine::BoneMask> AnimatorControllerMask() const { return m_animatorControllerMask; }
    void SetAnimatorControllerMask(std::shared_ptr<const Engine::BoneMask> a_mask);
    std::shared_ptr<CalibrationModule> OverrideCalibration() const { return m_calibrationOverride; }
    void SetOverrideCalibration(std::shared_ptr<CalibrationModule> a_module);
    const CalibrationData* CurrentCalibration() const { return m_search.CurCalibData.get(); }
    float PlaybackSpeed() const { return m_playbackSpeed; }
    void SetPlaybackSpeed(float a_speed);
    float DesiredPlaybackSpeed = 1.0f;
    float UserPlaybackSpeedMultiplier = 1.0f;
    float PlaybackSpeedSmoothRate() const { return m_playbackSpeedSmoothRate; }
    void SetPlaybackSpeedSmoothRate(float a_rate) { m_playbackSpeedSmoothRate = a_rate; }
    float UpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(float a_seconds);
    float UpdateRate() const;
    void SetUpdateRate(float a_rate);
    float BlendTime() const { return m_matchBlendTime; }
    void SetBlendTime(float a_seconds);
    bool PriorityUpdate() const { return m_priorityUpdate; }
    void SetPriorityUpdate(bool a_priority) { m_priorityUpdate = a_priority; }
    float MaxUpdateDelay() const { return m_maxUpdateDelay; }
    void SetMaxUpdateDelay(float a_seconds);
    float MinFootstepInterval() const { return m_minFootstepInterval; }
    void SetMinFootstepInterval(float a_seconds) { m_minFootstepInterval = a_seconds; }
    float CurrentDeltaTime() const { return m_timing.CurrentDeltaTime; }
    float TimeSinceMotionChosen() const { return m_timing.TimeSinceMotionChosen; }
    float TimeSinceMotionUpdate() const { return m_timing.TimeSinceMotionUpdate; }
    int ChosenPoseId() const { return m_poses.CurChosenPoseId; }
    int DominantPoseId() const { return m_poses.DominantPose.PoseId; }
    PoseData ChosenPose() const { return m_poses.ChosenPose; }
    PoseData DominantPose() const { return m_poses.DominantPose; }
    PoseData CurrentInterpolatedPose() const { return m_poses.CurInterpolatedPose; }
    Engine::Vec3 BodyVelocity() const { return m_poses.CurInterpolatedPose.LocalVelocity; }
    float ChosenAnimationTime() const { return m_poses.ChosenPose.Time + m_timing.TimeSinceMotionChosen; }
    float ChosenAnimationNormalizedTime() const;
    EKivStates CurrentState() const { return static_cast<EKivStates>(m_fsm.CurrentStateId()); }
    IKivTrajectory* CurrentTrajectoryGenerator() const { return m_collaborators.TrajectoryGenerator; }
    void SetCurrentTrajectoryGenerator(IKivTrajectory* a_generator);
    ETags RequiredTags() const { return m_tags.RequiredTags; }

    AnimatorEvent& OnSetupComplete() { return m_onSetupComplete; }
    AnimatorEvent& OnIdleTriggered() { return m_onIdleTriggered; }
    AnimatorEvent& OnIdleEnd() { return m_onIdleEnd; }
    AnimatorEvent& OnEventComplete() { return m_onEventComplete; }
    RequiredTagsChangedEvent& OnRequireTagsChanged() { return m_onRequireTagsChanged; }
    EventStateChangedEvent& OnEventStateChanged() { return m_onEventStateChanged; }
    ContactReachedEvent& OnEventContactReached() { return m_onEventContactReached; }
    FootStepEvent& OnLeftFootStepStart() { return m_onLeftFootStepStart; }
    FootStepEvent& OnRightFootStepStart() { return m_onRightFootStepStart; }
    PoseChangeEvent& OnPoseChange() { return m_onPoseChanged; }

    // The search job builders: each fills a cost job from the current pose, the desired goal and
    // the calibration set and schedules it over a_numPoses packed poses in batches of 64. A
    // builder whose inputs are short or missing schedules nothing and returns the previous handle.
    template <int Points, int JobPoints = Points>
    Engine::JobHandle GenerateTrajectoryJobFor(int a_numPoses);
    template <int Joints, EPoseMatchMethod Method>
    Engine::JobHandle GeneratePoseJobFor(int a_numPoses);
    // Binds both builders for the current database; unsupported counts leave a builder unbound.
    void SetupJobDelegates();
    bool JobDelegatesBound() const { return m_search.TrajJobDelegate && m_search.PoseJobDelegate; }
    // Schedules the pose-cost job and then the trajectory-cost job over the active packed set.
    void ScheduleCostJobs();
    // The costs of the last completed search, by packed index.
    std::span<const float> PoseCosts() const { return m_search.PoseCosts.Span(); }
    std::span<const float> TrajCosts() const { return m_search.TrajCosts.Span(); }
    // The goal the next search uses, one point per prediction time.
    std::vector<TrajectoryPoint>& DesiredGoal() { return m_poses.DesiredGoal; }
    PoseData& CurrentPoseForSearch() { return m_poses.CurInterpolatedPose; }
    void CompleteCostJobs();
    // Completes the cost and minima jobs and drops a pending search.
    void CompleteAllJobs();

    // The pose search.
    void ComputeCurrentPose();
    void GenerateGoalTrajectory(const std::vector<TrajectoryPoint>& a_source);
    void SchedulePoseSearch();
    bool NextPoseToleranceTest(const PoseData& a_next) const;
    int ComputeMinimaJob(int a_currentPoseId, bool a_enforce);
    void GenerateMinimaJob(int a_currentPoseId, bool a_enforce);
    // Applies a search's result, a packed index, unless it continues the motion already playing.
    void FinalizePoseSearch(int a_packedIndex);
    // Costs of one candidate against the current pose, without jobs.
    float ComputePoseCost(const PoseData& a_candidate) const;
    float ComputeTrajectoryCost(const PoseData& a_candidate) const;

    // Transitions.
    void TransitionToPose(const PoseData& a_pose, float a_speedMod = 1.0f, float a_timeOffset = 0.0f);
    void TransitionToPose(int a_poseId, float a_speedMod, float a_timeOffset);
    void TransitionToPose(const PoseChangeData& a_change, float a_latency = 0.0f);
    void JumpToPose(const PoseData& a_pose, float a_speedMod = 1.0f, float a_timeOffset = 0.0f);
    void BlendToPose(const PoseData& a_pose, float a_speedMod = 1.0f, float a_timeOffset = 0.0f);
    void SetupPoseInSlot(const PoseData& a_pose, KivPlayableState& a_slot, float a_speedMod = 1.0f,
                         float a_timeOffset = 0.0f);
    void SetupPose(const PoseData& a_pose, float a_speedMod = 1.0f, float a_timeOffset = 0.0f);
    void ClearPlayablesInSlot(KivPlayableState& a_slot);
    // Inertialization: zeroes the all-clips mixer's active inputs and forgets them.
    void ClearActiveSlotWeights();
    // The clip of the chosen or dominant pose; none when its clip id is out of range.
    std::shared_ptr<const Engine::AnimationClip> GetChosenClip() const;
    std::shared_ptr<const Engine::AnimationClip> GetDominantClip() const;
    int PrimaryBlendChannel() const { return m_graph.PrimaryBlendChannel; }
    int DominantBlendChannel() const { return m_graph.DominantBlendChannel; }

    // Idle: entered when the character stands still, left on movement.
    bool EnableIdle() const { return m_enableIdle; }
    void SetEnableIdle(bool a_enable) { m_enableIdle = a_enable; }
    bool IsIdle() const { return CurrentState() == EKivStates::Idle; }
    void ForceBeginIdle() { BeginIdle(); }
    bool DetectIdle() const;
    // Chooses the idle set for the tags and traits and the entry pose nearest the current pose.
    bool BeginIdle();
    void UpdateIdle();
    void CheckIdleSuitability();
    EIdleState IdleState() const { return m_idle.State; }
    const IdleSetData& CurrentIdleSet() const { return m_idle.CurIdleSet; }

    // Extra layers over the base motion; a layer id is the layer-mixer input it occupies.
    int AddLayer(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_weight = 0.0f, bool a_additive = false,
                 std::shared_ptr<const Engine::BoneMask> a_mask = {}, bool a_footIK = true,
                 bool a_beforeController = false, int a_maxClips = 2);
    int AddLayer(Engine::AnimationNode a_node, float a_weight = 0.0f, bool a_additive = false,
                 std::shared_ptr<const Engine::BoneMask> a_mask = {}, bool a_footIK = true,
                 bool a_beforeController = false, int a_maxClips = 2);
    KivLayer* GetLayer(int a_layerId) const;
    int SetLayer(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip, float a_weight = 0.0f,
                 bool a_additive = false, std::shared_ptr<const Engine::BoneMask> a_mask = {}, bool a_footIK = true,
                 float a_playbackSpeed = 1.0f);
    int SetLayer(int a_layerId, Engine::AnimationNode a_node, float a_weight = 0.0f, bool a_additive = false,
                 std::shared_ptr<const Engine::BoneMask> a_mask = {}, bool a_footIK = true,
                 float a_playbackSpeed = 1.0f);
    void SetLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip);
    void SetLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip,
                      std::shared_ptr<const Engine::BoneMask> a_mask, float a_time = 0.0f, float a_weight = 1.0f,
                      bool a_footIK = true, float a_playbackSpeed = 1.0f);
    void SetLayerPlayable(int a_layerId, Engine::AnimationNode a_node, std::shared_ptr<const Engine::BoneMask> a_mask,
                          float a_weight = 1.0f, bool a_footIK = true, float a_playbackSpeed = 1.0f);
    void SetLayerMask(int a_layerId, std::shared_ptr<const Engine::BoneMask> a_mask);
    void TransitionLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip, float a_fadeRate,
                             float a_time = 0.0f);
    void TransitionLayerPlayable(int a_layerId, Engine::AnimationNode a_node, float a_fadeRate, float a_time = 0.0f);
    // Fades: weight per second, scaled by the playback speed.
    void BlendInLayer(int a_layerId, float a_fadeRate, float a_targetWeight = 1.0f);
    void BlendOutLayer(int a_layerId, float a_fadeRate, float a_targetWeight = 0.0f);
    void BlendInLayerWithTime(int a_layerId, float a_blendTime, float a_targetWeight = 1.0f)
    {
        BlendInLayer(a_layerId, 1.0f / a_blendTime, a_targetWeight);
    }
    void BlendOutLayerWithTime(int a_layerId, float a_blendTime, float a_targetWeight = 0.0f)
    {
        BlendOutLayer(a_layerId, 1.0f / a_blendTime, a_targetWeight);
    }
    void BlendInController(float a_fadeRate);
    void BlendOutController(float a_fadeRate);
    void BlendInControllerWithTime(float a_blendTime) { BlendInController(1.0f / a_blendTime); }
    void BlendOutControllerWithTime(float a_blendTime) { BlendOutController(1.0f / a_blendTime); }
    void SetControllerLayerWeight(float a_weight);
    void SetControllerMask(std::shared_ptr<const Engine::BoneMask> a_mask);
    bool RemoveLayer(int a_layerId, bool a_destroyContent = true);
    void RemoveAllLayers(bool a_destroyContent = true);
    void SetLayerSpeed(int a_layerId, float a_playbackSpeed);
    void SetLayerWeight(int a_layerId, float a_weight);
    void SetLayerAdditive(int a_layerId, bool a_additive);
    void ResetLayerWeights();
    int TransitioningLayerCount() const { return static_cast<int>(m_layers.Transitioning.size()); }

    // Motion on the desired goal: the mean future offset in metres, the last facing in degrees.
    bool DetectMovement(float a_minMotion = 0.25f) const;
    bool DetectAngularMovement(float a_minAngle = 10.0f) const;
    bool DetectMotion(float a_minMotion = 0.25f, float a_minAngle = 10.0f) const
    {
        return DetectMovement(a_minMotion) || DetectAngularMovement(a_minAngle);
    }

    void FetchTrajectoryGenerator();
    void SetCalibrationData(int a_calibDataId);
    void SetCalibrationData(const std::string& a_calibDataName);
    // Clamped to [0, largest float]; with smoothing the speed approaches it over the next frames.
    void SetPlaybackSpeed(float a_speed, bool a_smooth);
    void SetAngularErrorWarping(EAngularErrorWarp a_type,
                                EAngularErrorWarpMethod a_method = EAngularErrorWarpMethod::CurrentHeading,
                                float a_compensationRate = 45.0f, float a_distThreshold = 0.5f,
                                float a_angleThreshold = 45.0f, float a_minAngleThreshold = 0.05f);
    void SetLongitudinalErrorWarping(ELongitudinalErrorWarp a_type, const Engine::Vec2& a_speedWarpLimits);
    void SetWarpOverride(std::shared_ptr<WarpModule> a_warp); // kept; a module's settings are copied in
    void SetFavourCurrentPose(bool a_favour, float a_favourMultiplier);
    bool FavourCurrentPose() const { return m_favourCurrentPose; }

    // Database swaps: at once, or after the event playing now.
    void SwapAnimData(int a_animDataId, int a_startPoseId = -1);
    void QueueAnimDataSwap(int a_animDataId, int a_startPoseId = -1);
    void CancelAnimDataSwapQueue() { m_data.QueueAnimDataSwapId = -1; }
    int CurrentAnimDataId() const { return m_data.CurrentAnimDataId; }

    // Required tags are requests, applied at the next first phase.
    ETags DesiredRequiredTags() const { return m_tags.DesireRequiredTags; }
    void SetRequiredTags(ETags a_tags) { m_tags.DesireRequiredTags = a_tags; }
    void SetRequiredTag(int a_id);
    void SetRequiredTag(const std::string& a_name);
    void AddRequiredTags(ETags a_tags);
    void RemoveRequiredTags(ETags a_tags);
    void AddRequiredTag(int a_id);
    void RemoveRequiredTag(int a_id);
    void AddRequiredTag(const std::string& a_name);
    void RemoveRequiredTag(const std::string& a_name);
    void AddAndRemoveRequiredTags(ETags a_add, ETags a_remove);
    void AddAndRemoveRequiredTag(int a_addId, int a_removeId);
    void AddAndRemoveRequiredTags(const std::string& a_add, const std::string& a_remove);
    void ClearRequiredTags() { m_tags.DesireRequiredTags = ETags::None; }
    void SetAppliedRequiredTags(ETags a_tags) { m_tags.RequiredTags = a_tags; }

    // Favour tags weigh the next search.
    ETags FavourTags() const { return m_tags.FavourTags; }
    void SetFavourTagsDirect(ETags a_tags) { m_tags.FavourTags = a_tags; }
    void SetFavourTags(ETags a_tags, float a_favour);
    void SetFavourTag(int a_id, float a_favour);
    void SetFavourTag(const std::string& a_name, float a_favour);
    void SetFavourMultiplier(float a_favour);
    float FavourMultiplier() const { return m_tags.FavourMultiplier; }
    void SetFavourMultiplierUnclamped(float a_favour) { m_tags.FavourMultiplier = a_favour; }
    void AddFavourTags(ETags a_tags);
    void RemoveFavourTags(ETags a_tags);
    void AddFavourTag(int a_id);
    void RemoveFavourTag(int a_id);
    void AddFavourTag(const std::string& a_name);
    void RemoveFavourTag(const std::string& a_name);
    void ClearFavourTags();

    ETags IdleTraits() const { return m_tags.IdleTraits; }
    void SetIdleTraits(ETags a_traits) { m_tags.IdleTraits = a_traits; }
    void SetIdleTrait(int a_id);
    void SetIdleTrait(const std::string& a_name);
    void AddIdleTraits(ETags a_traits) { m_tags.IdleTraits = m_tags.IdleTraits | a_traits; }
    void RemoveIdleTraits(ETags a_traits)
    {
        m_tags.IdleTraits = static_cast<ETags>(Bits(m_tags.IdleTraits) & ~Bits(a_traits));
    }
    void AddIdleTrait(int a_id);
    void RemoveIdleTrait(int a_id);
    void AddIdleTrait(const std::string& a_name);
    void RemoveIdleTrait(const std::string& a_name);
    void ClearIdleTraits() { m_tags.IdleTraits = ETags::None; }

    // The current pose's user tags.
    EUserTags UserTags() const { return m_poses.CurInterpolatedPose.UserTags; }
    EUserTags QueryUserTags() const { return UserTags(); }
    bool QueryUserTags(EUserTags a_mask) const;
    bool QueryUserTag(int a_id) const;
    bool QueryUserTag(const std::string& a_name) const;
    void ClearAllTags(bool a_includingIdleTraits = false);

    // The frame's root motion, with the angular error correction, to the root or the sink.
    void OnAnimatorMove() override;
    bool CanPerformTrajectoryErrorAngularWarping() const;
    // Each matching frame: sets the playback speed from the longitudinal error (speed warping) or
    // hands the scale to the stride warper.
    void ApplyTrajectoryErrorLongWarping();
    ILongitudinalWarper* LongitudinalWarper() const;
    Engine::Quat ApplyTrajectoryErrorAngularWarping(const Engine::Quat& a_deltaRotation, float a_deltaTime);

    // Events: the start at the best windup pose, the phases, contacts, warping and control.
    // Starts the event whose windup pose best fits the current pose, the goal and the
    // definition's contacts; a definition of none, or a lower priority than the playing event's,
    // starts nothing.
    void BeginEvent(const KivEventDefinition* a_eventDefinition, ETags a_overrideRequireTags = ETags::DoNotUse);
    // The same, among the records whose first windup pose plays a_eventClip.
    void BeginEvent(const KivEventDefinition* a_eventDefinition, const Engine::AnimationClip* a_eventClip,
                    ETags a_overrideRequireTags = ETags::DoNotUse);
    // Sources nothing: no clip and 0.
    std::pair<AnimationClipRef, float> SourceAnimationFromKivEvent(const KivEventDefinition* a_eventDefinition,
                                                                   ETags a_overrideRequireTags = ETags::DoNotUse);
    // Older forms by id or name: pose cost, optionally with a delay and a single contact.
    void BeginEvent(const std::string& a_eventName, int a_priority = -1, bool a_exitWithMotion = false);
    void BeginEvent(int a_eventId, int a_priority = 0, bool a_exitWithMotion = false);
    void BeginLoopedEvent(const std::string& a_eventName, int a_priority = -1, bool a_exitWithMotion = false);
    void BeginLoopedEvent(int a_eventId, int a_priority = -1, bool a_exitWithMotion = false);
    void BeginLoopedSequence(const std::string& a_eventName, int a_priority = -1, bool a_exitWithMotion = false);
    void BeginLoopedSequence(int a_eventId, int a_priority = -1, bool a_exitWithMotion = false);
    void BeginEvent(const std::string& a_eventName, float a_desiredDelay, float a_delayWeight, int a_priority = -1,
                    EEventWarpType a_warpTime = EEventWarpType::None);
    void BeginEvent(int a_eventId, float a_desiredDelay, float a_delayWeight, int a_priority = 0,
                    EEventWarpType a_warpTime = EEventWarpType::None, bool a_exitWithMotion = false);
    void BeginEvent(const std::string& a_eventName, const EventContact& a_desiredContact, float a_contactWeight,
                    int a_priority = -1, EEventWarpType a_warp = EEventWarpType::None,
                    EEventWarpType a_warpAngle = EEventWarpType::None);
    void BeginEvent(int a_eventId, const EventContact& a_desiredContact, float a_contactWeight, int a_priority = -1,
                    EEventWarpType a_warp = EEventWarpType::None, EEventWarpType a_warpAngle = EEventWarpType::None,
                    bool a_exitWithMotion = false);
    void BeginEvent(const std::string& a_eventName, float a_desiredDelay, float a_delayWeight,
                    const EventContact& a_desiredContact, float a_contactWeight, int a_priority = 0,
                    EEventWarpType a_warp = EEventWarpType::None, EEventWarpType a_warpTime = EEventWarpType::None);
    void BeginEvent(int a_eventId, float a_desiredDelay, float a_delayWeight, const EventContact& a_desiredContact,
                    float a_contactWeight, int a_priority = 0, EEventWarpType a_warp = EEventWarpType::None,
                    EEventWarpType a_warpAngle = EEventWarpType::None, EEventWarpType a_warpTime = EEventWarpType::None,
                    bool a_exitWithMotion = false);
    void BeginEvent(int a_eventId, const std::vector<EventContact>& a_desiredContacts, float a_contactWeight,
                    int a_priority = -1, EEventWarpType a_warp = EEventWarpType::None,
                    EEventWarpType a_rotWarp = EEventWarpType::None, bool a_exitWithMotion = false);

    // Control of the playing event; the exits and contact changes act only in the Event state.
    void ForceExitEvent();
    void ForceExitEventToIdle();
    void LoopCurrentEvent() { m_event.EventType = EKivEventType::Loop; }
    void EndLoopEvent() { m_event.EventType = EKivEventType::Standard; }
    void LoopEventSequence() { m_event.EventType = EKivEventType::Sequence; }
    void EndEventLoopSequence() { m_event.EventType = EKivEventType::Standard; }
    void ModifyDesiredEventContact(const EventContact& a_desiredContact);
    void ModifyDesiredEventContactPosition(const Engine::Vec3& a_desiredPosition);
    void ModifyDesiredEventContactRotation(float a_desiredRotationY);
    bool CheckEventPlaying(int a_eventId) const;
    bool CheckEventPlaying(const std::string& a_eventName) const;
    // The first record with the id, else the database's first; none without records.
    EventData GetEventData(int a_eventId) const;
    EventData GetEventData(const std::string& a_eventName) const;
    // Where the record's first windup pose puts the first contact, in world space.
    Engine::Vec3 SampleEventContactPoint(int a_eventId) const;
    Engine::Vec3 SampleEventContactPoint(const std::string& a_eventName) const;

    const EventData& CurrentEvent() const { return m_event.CurEvent; }
    EEventState CurrentEventState() const { return m_event.CurEventState; }
    const std::vector<EventContact>& CurEventContacts() const { return m_event.CurEventContacts; }
    void SetCurEventContacts(std::vector<EventContact> a_contacts) { m_event.CurEventContacts = std::move(a_contacts); }
    EPostEventTrajectoryMode PostEventTrajectoryMode() const { return m_event.PostEventTrajectoryMode; }
    void SetPostEventTrajectoryMode(EPostEventTrajectoryMode a_mode) { m_event.PostEventTrajectoryMode = a_mode; }
    // Where the root will be at the next contact if the clip plays on unwarped, and where it must be.
    const EventContact& NextEventContact_Actual_World() const { return m_event.CurrentEventRootWorld; }
    const EventContact& NextEventContactRoot_Actual_World() const { return m_event.CurrentEventRootWorld; }
    const EventContact& NextEventContact_Desired_World() const { return m_event.DesiredEventRootWorld; }
    const EventContact& NextEventContactRoot_Desired_World() const { return m_event.DesiredEventRootWorld; }
    EEventWarpType WarpType() const { return m_event.WarpType; }
    void SetWarpType(EEventWarpType a_type) { m_event.WarpType = a_type; }
    EEventWarpType RotWarpType() const { return m_event.RotWarpType; }
    void SetRotWarpType(EEventWarpType a_type) { m_event.RotWarpType = a_type; }
    EEventWarpType TimeWarpType() const { return m_event.TimeWarpType; }
    void SetTimeWarpType(EEventWarpType a_type) { m_event.TimeWarpType = a_type; }
    EKivEventType EventType() const { return m_event.EventType; }
    int CurrentEventPriority() const { return m_event.CurEventPriority; }
    int CurrentEventContactIndex() const { return m_event.CurEventContactIndex; }
    float EventStartTimeOffset() const { return m_event.EventStartTimeOffset; }
    float TimeSinceEventTriggered() const { return m_event.TimeSinceEventTriggered; } // event-clock seconds
    float EventSpeedMod() const { return m_event.EventSpeedMod; }
    bool IsEventPlaying() const { return CurrentState() == EKivStates::Event; }
    bool IsEventComplete() const { return CurrentState() != EKivStates::Event; }
    float CurrentEventDuration() const;
    float CurrentEventRecovery() const;
    float TimeToLastContact() const;

    // Event warping, each frame of an event: the warp-table frame of this frame, and the position
    // (world metres) and rotation (about up) that bring the root onto the next contact.
    const Engine::Vec3& PosWarpThisFrame() const { return m_warp.PositionWarpThisFrame; }
    void SetPosWarpThisFrame(const Engine::Vec3& a_warp) { m_warp.PositionWarpThisFrame = a_warp; }
    float RotWarpThisFrame() const { return m_event.RotWarpThisFrame; } // yaw, degrees in [0, 360)
    void SetRotWarpThisFrame(float a_yaw) { m_event.RotWarpThisFrame = a_yaw; }
    const Engine::Vec3& LinearWarpRate() const { return m_event.LinearWarpRate; } // metres per second
    float LinearWarpRotRate() const { return m_event.LinearWarpRotRate; }         // degrees per second
    void FetchEventLookupData(EventFrameData& a_lookup) const;
    void UpdateEventWarping(Engine::Vec3& a_warp, const EventFrameData& a_lookup);
    void UpdateEventRotWarping(Engine::Quat& a_warp, const EventFrameData& a_lookup);
    // Remaining warp time in seconds of real time.
    Engine::Vec3 ComputeLinearEventWarping(float a_remainingTime);
    Engine::Vec3 ComputeSimpleDynamicEventWarping(float a_remainingTime);
    Engine::Quat ComputeLinearEventRotationWarping(float a_remainingTime);
    Engine::Quat ComputeSimpleDynamicEventRotationWarping(float a_remainingTime);

    // Blend-space channel, loop blend and tracked curves.
    // The position the clip weights of the playing blend space follow, and the one it moves toward;
    // both in the blend space's normalised units.
    Engine::Vec2 DesiredBlendSpacePosition() const { return m_blendSpace.DesiredPosition; }
    float DesiredBlendSpacePositionX() const { return m_blendSpace.DesiredPosition.x; }
    float DesiredBlendSpacePositionY() const { return m_blendSpace.DesiredPosition.y; }
    Engine::Vec2 BlendSpacePosition() const { return m_blendSpace.Position; }
    float BlendSpacePositionX() const { return m_blendSpace.Position.x; }
    float BlendSpacePositionY() const { return m_blendSpace.Position.y; }
    EBlendSpaceSmoothing DefaultBlendSpaceSmoothType() const { return m_blendSpaceSmoothing; }
    void SetDefaultBlendSpaceSmoothType(EBlendSpaceSmoothing a_type) { m_blendSpaceSmoothing = a_type; }
    Engine::Vec2 DefaultBlendSpaceSmoothRate() const { return m_blendSpaceSmoothRate; }
    void SetDefaultBlendSpaceSmoothRate(const Engine::Vec2& a_rate) { m_blendSpaceSmoothRate = a_rate; }
    // Only while the chosen pose belongs to a blend space: the target, clamped to [-1, 1]. Without
    // smoothing, or when instant, the weights follow at once.
    void SetBlendSpacePosition(float a_x, float a_y, bool a_instant = false);
    void SetBlendSpacePositionX(float a_x, bool a_instant = false);
    void SetBlendSpacePositionY(float a_y, bool a_instant = false);
    void ResetBlendSpacePositions(bool a_instant = false);
    // Plays one blend space without pose matching until EndLoopBlend or another state takes over.
    bool BeginLoopBlend(int a_blendSpaceId, float a_x = 0.0f, float a_y = 0.0f);
    bool BeginLoopBlend(const std::string& a_blendSpaceName, float a_x = 0.0f, float a_y = 0.0f);
    void EndLoopBlend();
    // A mixer of the blend space's clips in the animator's graph, input 0 at full weight; none for a
    // blend space without clips.
    Engine::AnimationNode CreateBlendSpacePlayable(int a_blendSpaceId);
    Engine::AnimationNode CreateBlendSpacePlayable(const KivEditor::KivBlendSpace* a_blendSpace);
    // A registered curve answers its cached value; others are read from the slots as they play.
    void RegisterTrackedCurve(const std::string& a_curveName);
    void RegisterTrackedCurve(int a_curveHandle);
    void RegisterTrackedCurves(const std::vector<std::string>& a_curveNames);
    void RegisterTrackedCurves(const std::vector<int>& a_curveHandles);
    float GetCurveValue(int a_curveHandle, ECurveBlendType a_blendType) const;
    float GetCurveValue(const std::string& a_curveName, ECurveBlendType a_curveBlendType) const;
    int GetCurveHandle(const std::string& a_curveName) const;
    std::map<int, float>& CachedCurveValues() { return m_blendSpace.CachedCurveValues; }
    void SetCachedCurveValues(std::map<int, float> a_values) { m_blendSpace.CachedCurveValues = std::move(a_values); }
    ECurveBlendType TrackedCurveBlendType() const { return m_blendSpace.TrackedCurveBlendType; }
    void SetTrackedCurveBlendType(ECurveBlendType a_type) { m_blendSpace.TrackedCurveBlendType = a_type; }

    // User graphs, pose resets and inertial blending.
    // Back to the database's start pose at once, in the first slot at full weight.
    void ResetPose();
    // Takes every extra layer out of the layer mixer: the base motion plays alone at full weight,
    // the controller's input stays at weight 0 and the input count returns to its first size.
    void ResetPlayableGraph();
    // The cross-fade time under the names its users know it by; all are BlendTime.
    float MatchBlendTime() const { return m_matchBlendTime; }
    void SetMatchBlendTime(float a_seconds) { SetBlendTime(a_seconds); }
    float IdleBlendTime() const { return m_matchBlendTime; }
    void SetIdleBlendTime(float a_seconds) { SetBlendTime(a_seconds); }
    float EventBlendTime() const { return m_matchBlendTime; }
    void SetEventBlendTime(float a_seconds) { SetBlendTime(a_seconds); }

    // The inertial blend node's module: built only for the transition method value 3, none otherwise.
    InertialBlendModule* InertialBlend() const { return m_inertial.Module.get(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    class StateMatching;
    class StateEvent;
    class StateIdle;
    class StateLoopBlend;

    // Event run-time state.
    struct EventRun
    {
        EventData CurEvent; // copy of the playing record
        int CurEventPriority = 0;
        EEventWarpType WarpType = EEventWarpType::None;
        EEventWarpType RotWarpType = EEventWarpType::None;
        EEventWarpType TimeWarpType = EEventWarpType::None;
        bool ExitEventWithMotion = false;
        EKivEventType EventType = EKivEventType::Standard;
        int ContactCountToWarp = 1;
        float CumActionDuration = 0.0f; // seconds
        int CurEventContactIndex = 0;
        EEventState CurEventState = EEventState::Windup;
        float TimeSinceEventTriggered = 0.0f; // event clock, seconds from the chosen windup pose
        bool WarpTimeScaling = false;
        int ContactCountToTimeScale = 1;
        float MinWarpTimeScaling = 1.0f;
        float MaxWarpTimeScaling = 1.0f;
        EPostEventTrajectoryMode PostEventTrajectoryMode = EPostEventTrajectoryMode::Maintain;
        std::vector<EventContact> CurEventContacts; // world space
        float EventLength = 0.0f;                   // seconds from the chosen windup pose to the end
        float EventStartTimeOffset = 0.0f;          // seconds of windup skipped
        float CurEventContactTime = 0.0f;           // event-clock time of the next contact
        EventContact CurrentEventRootWorld;
        EventContact DesiredEventRootWorld;
        float EventSpeedMod = 1.0f;
        Engine::Vec3 LinearWarpRate{0.0f};
        float LinearWarpRotRate = 0.0f;
        float RotWarpThisFrame = 0.0f;
        bool DesiredRootSet = false; // a desired root exists for the next contact
        float LastClockStep = 0.0f;  // seconds the last event update advanced the clock
        // The trajectory generator this event paused, resumed on every way out of the event.
        IKivTrajectory* PausedGenerator = nullptr;
        Engine::LifetimeWatch PausedGeneratorWatch;
    };
    // One windup pose considered at an event start.
    struct EventCandidate
    {
        int Record = -1;
        int Windup = -1;
        float Cost = 0.0f;
    };
    struct EventCosting;
    void BeginEventFrom(const KivEventDefinition& a_definition, const Engine::AnimationClip* a_clip, bool a_clipForm,
                        ETags a_overrideRequireTags);
    void BeginLegacyEvent(int a_eventId, const EventCosting& a_request);
    void StartEventPose(const EventData& a_record, int a_windup, float a_speedMod);
    void UpdateEvent();
    void ReachContact();
    void SnapToContact();
    void PostEventTrajectoryHandling();
    void ExitEvent();
    void ResetEventData();
    // Leaves the Event state for Matching, and then for idle when asked and possible.
    void LeaveEvent(bool a_toIdle);
    void PauseGeneratorForEvent();
    void ResumeGeneratorAfterEvent();
    // The playback speed of the record the current pose belongs to; 1 without one.
    float EventClockRate() const;
    void EventWarpsThisFrame(Engine::Vec3& a_warp, Engine::Quat& a_rotation);

    // The blend-space channel.
    void UpdateBlendSpaces();
    void UpdateLoopBlend() { UpdateBlendSpaces(); }
    const BlendSpaceData* ChosenBlendSpace() const;
    void SetBlendSpaceAxis(int a_axis, float a_value, bool a_instant);
    void BlendSpacePositionChanged(int a_blendSpaceId, int a_slot);
    void CalculateBlendSpaceWeightings(const BlendSpaceData& a_space);
    const KivPlayableState* CurveSlot(int a_slot) const;
    float GetCurveValueFromChannel(int a_curveHandle, const KivPlayableState& a_slot) const;

    // Puts the inertial blend node between the script node and the layer mixer; false without one.
    bool ConnectInertialBlend(Engine::AnimationGraph& a_graph);

    static inline const std::vector<std::string> k_noNames{};

    void SetupAnimator();
    int FindOrCreateLayerSlotToUse(bool a_beforeController);
    template <class Content>
    int AddLayerWith(Content a_content, float a_weight, bool a_additive, std::shared_ptr<const Engine::BoneMask> a_mask,
                     bool a_footIK, bool a_beforeController, int a_maxClips);
    KivLayer* FindLayer(int a_layerId) const;
    void MarkTransitioning(int a_layerId);
    Engine::Routine FadeLayerWeight(int a_input, float a_target, float a_rate, bool a_in);
    void FadeLayer(int a_layerId, float a_rate, float a_target, bool a_in, const char* a_warning);
    void FadeController(float a_rate, bool a_in, const char* a_warning);
    void DropLayer(int a_layerId, KivLayer& a_layer);
    void UpdateLayerTransitions();
    void SetupExtensions();
    static void RunExtensions(const std::vector<AnimatorState::Extensions::Entry>& a_list,
                              void (IKivExtension::*a_update)());
    void RunPhase1Extensions();
    const PoseData* DatabasePose(int a_poseId) const;
    void StartIdlePose(const PoseData& a_pose);
    Engine::Transform& RootTransform() const;
    Engine::Quat AngularErrorWarp();
    void RebuildAllClipsMixer();
    void PerformQueuedSwap();
    // The database a slot plays, which a swap leaves as it was.
    const KivAnimData* SlotData(const KivPlayableState& a_slot) const;
    void SetupStates();
    void GoToState(EKivStates a_state);
    void UpdateMatching_Phase1();
    void UpdateMatching_Phase2();
    void BuildGoal();
    void AdvanceInMotion(const PoseData& a_pose, float a_lastPoseMargin, float& a_elapsed, int& a_id) const;
    void FavourCurrentPose(int a_currentPoseId, bool a_enforce);
    template <class Job>
    Job MinimaInputs() const;
    template <class F>
    void WithMinimaJob(bool a_enforce, F&& a_run);
    bool SameMotion(const PoseData& a_candidate, const PoseData& a_pose) const;
    void UpdateSlotBlend();
    void SwitchCompositeClips();
    void BuildNodes(Engine::AnimationGraph& a_graph, bool a_userGraph);
    void SetupSlots(bool a_blendSlots);
    Engine::AnimationNode CreateClipNode(int a_clipId);
    // False when the database has no packed set for the required tags; the previous one stays.
    bool FetchNativeAnimData();
    void AcquireNativeData();
    void ReleaseNativeData();
    void ChooseCalibration();
    void UpdateRequireTags();
    void SmoothPlaybackSpeed();
    void FootstepScan();
    struct FeetOnGround
    {
        int Left = -1; // step index, -1 for none
        int Right = -1;
    };
    const FootstepTagTrackData* FootTrack(bool a_left, int a_track) const;
    FeetOnGround FeetAtDominanceChange(float a_oldSlotTime);
    void RaiseFootstepsAfterDominanceChange(const FeetOnGround& a_before, float a_newSlotTime);
    IKivTrajectory* LiveTrajectoryGenerator() const;

    Engine::Ref<Engine::Animator> p_animator;
    bool m_initialized = false;
    AnimatorState::GraphState m_graph;
    AnimatorState::Collaborators m_collaborators;
    AnimatorState::DataState m_data;
    AnimatorState::Poses m_poses;
    AnimatorState::Timing m_timing;
    AnimatorState::Footsteps m_footsteps;
    AnimatorState::Search m_search;
    AnimatorState::Tags m_tags;
    AnimatorState::Idle m_idle;
    AnimatorState::Extensions m_extensions;
    AnimatorState::Layers m_layers;
    AnimatorState::Warp m_warp;
    AnimatorState::BlendSpaceChannel m_blendSpace;
    AnimatorState::InertialBlending m_inertial;
    EventRun m_event;

    FSM m_fsm;

    AnimatorEvent m_onSetupComplete;
    AnimatorEvent m_onIdleTriggered;
    AnimatorEvent m_onIdleEnd;
    AnimatorEvent m_onEventComplete;
    RequiredTagsChangedEvent m_onRequireTagsChanged;
    EventStateChangedEvent m_onEventStateChanged;
    ContactReachedEvent m_onEventContactReached;
    FootStepEvent m_onLeftFootStepStart;
    FootStepEvent m_onRightFootStepStart;
    PoseChangeEvent m_onPoseChanged;
};
} // namespace Kiv
