#pragma once

// The motion-matching animator's run-time state, one record for each concern of the class. Only
// KivAnimator holds and reads these.

#include "engine/animation/animation_graph.h"
#include "engine/core/jobs.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/persistent_array.h"
#include "engine/scene/routine.h"
#include "motion/animator/animator_types.h"
#include "motion/animator/playable_state.h"
#include "motion/database/anim_data.h"
#include "motion/database/calibration.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Kiv
{
class KivAnimator;
class MotionMatchingPlayable;
class IKivTrajectory;
class IKivRootMotion;
class ILongitudinalWarper;
class IKivExtension;
class KivLayer;
class InertialBlendModule;

namespace AnimatorState
{
// A search job builder: schedules one cost job over the given number of packed poses.
using JobBuilder = Engine::JobHandle (KivAnimator::*)(int a_numPoses);

struct GraphState
{
    std::unique_ptr<Engine::AnimationGraph> Graph; // the animator's own; none with a user-built one
    bool AnimMixerConnected = false;
    Engine::AnimationNode MotionMatchPlayable;
    Engine::AnimationNode AnimationLayerMixer;
    Engine::AnimationNode AnimationMixer;
    Engine::AnimationNode AnimControllerPlayable;
    std::vector<KivPlayableState> AnimationStates;
    int PrimaryBlendChannel = 0;
    int DominantBlendChannel = 0;
    std::vector<int> ActiveSlots; // inertialization only
    KivPlayableState InertializationAnimState;
    std::shared_ptr<MotionMatchingPlayable> Behaviour;
};

struct Collaborators
{
    IKivTrajectory* TrajectoryGenerator = nullptr;
    std::vector<IKivTrajectory*> TrajectoryGenerators;
    Engine::LifetimeWatch TrajectoryGeneratorWatch;
    IKivRootMotion* RootMotion = nullptr;
    IKivRiggingIntegration* RiggingIntegration = nullptr;
    ILongitudinalWarper* LongErrorWarper = nullptr;
    Engine::LifetimeWatch LongErrorWarperWatch;
};

struct DataState
{
    std::shared_ptr<KivAnimData> CurrentAnimData;
    int CurrentAnimDataId = 0;
    const KivNativeAnimData* CurrentNativeAnimData = nullptr;
    int QueueAnimDataSwapId = -1;
    int QueueAnimDataStartPoseId = 0;
    int StartPoseOverride = -1;
    // What each database was acquired as: released exactly, whatever the list holds later.
    std::vector<std::pair<std::shared_ptr<KivAnimData>, NativeDataLease>> Leases;
};

struct Poses
{
    PoseData CurInterpolatedPose;
    PoseData ChosenPose;
    PoseData DominantPose;
    int CurChosenPoseId = 0;
    float PoseInterpolationValue = 0.0f;
    int StartFutureTrajIndex = 0;
    std::vector<TrajectoryPoint> DesiredGoal;
    std::vector<TrajectoryPoint> DesiredGoalBase;
};

struct Timing
{
    float CurrentDeltaTime = 0.0f;
    float TimeSinceMotionUpdate = 0.0f;
    float TimeSinceMotionChosen = 0.0f;
    bool PoseSearchThisFrame = false;
    bool EnforcePoseSearch = false;
    bool IsPaused = false;
    float ClipSpeedMod = 1.0f;
};

struct Footsteps
{
    int CachedLastLeftFootstepId = 0;
    int CachedLastRightFootstepId = 0;
    float TimeSinceLastLeftFootstep = 0.0f;
    float TimeSinceLastRightFootstep = 0.0f;
};

struct Search
{
    Engine::PersistentArray<float> PoseCosts;
    Engine::PersistentArray<float> TrajCosts;
    Engine::PersistentArray<std::int32_t> ChosenPoseIdBuffer;
    JobBuilder TrajJobDelegate = nullptr;
    JobBuilder PoseJobDelegate = nullptr;
    Engine::JobHandle PoseCostJob;
    Engine::JobHandle TrajCostJob;
    Engine::JobHandle MinimaJob;
    std::shared_ptr<CalibrationData> CurCalibData;
};

struct Tags
{
    ETags DesireRequiredTags = ETags::None;
    ETags RequiredTags = ETags::None;
    ETags FavourTags = ETags::None;
    ETags IdleTraits = ETags::None;
    float FavourMultiplier = 1.0f;
};

// Extensions by the point of the frame at which they run; an extension destroyed since is skipped.
struct Extensions
{
    struct Entry
    {
        IKivExtension* Extension = nullptr;
        Engine::LifetimeWatch Watch;
    };
    std::vector<Entry> Phase1;
    std::vector<Entry> Phase2;
    std::vector<Entry> Post;
};

struct Layers
{
    std::map<int, std::unique_ptr<KivLayer>> Layers;
    std::vector<int> Transitioning; // ids of layers whose content cross-fades
    Engine::RoutineHandle ControllerFadeCoroutine;
};

struct Idle
{
    IdleSetData CurIdleSet;
    EIdleState State = EIdleState::Primary;
    int LastIdleGlobalClipId = 0;
    int LastSecondaryIdleClipId = 0;
    float TimeSinceLastIdleStarted = 0.0f; // seconds, scaled by playback speed
    int ChosenIdleLoopCount = 0;
};

struct Warp
{
    float LongErrorWarpScale = 1.0f;
    float LatErrorWarpAngle = 0.0f; // degrees
    Engine::Vec3 PositionWarpThisFrame{0.0f};
    Engine::Quat RotationWarpThisFrame = Engine::QuatIdentity();
};

struct BlendSpaceChannel
{
    Engine::Vec2 Position{0.0f};
    Engine::Vec2 DesiredPosition{0.0f};
    std::vector<float> Weightings;  // one per clip of the blend space last driven
    std::vector<float> ClipLengths; // seconds, of that blend space's clips
    bool NormalizeTime = false;     // as the last loop blend's blend space asks
    float NormalizedLength = 0.0f;  // seconds: the clip lengths weighted
    int CurChannel = 0;             // the slot the latest blend space or blend clip was set up in
    std::map<int, float> CachedCurveValues;
    ECurveBlendType TrackedCurveBlendType = ECurveBlendType::Dominant;
};

struct InertialBlending
{
    std::unique_ptr<InertialBlendModule> Module;
};
} // namespace AnimatorState
} // namespace Kiv
