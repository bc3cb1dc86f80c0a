#pragma once

// What the animator is set up with and speaks through: its setting enumerations, its state ids,
// the lists its listeners are bound to with the records they carry, and the optional rig
// integration it drives.

#include "engine/core/listeners.h"
#include "motion/database/records.h"
#include "motion/database/tags.h"

#include <cstdint>

namespace Engine
{
class Animator;
class AnimationGraph;
} // namespace Engine

namespace Kiv
{
enum class EKivRootMotion : std::int32_t
{
    Off = 0,
    On = 1,
    RootMotionApplicator = 2,
    RootMotionApplicator_AngularErrorWarpingOnly = 3,
};
enum class ETransitionMethod : std::int32_t
{
    None = 0,           // jump
    Blend = 1,          // slot cross-fade
    Inertialization = 2 // all-clips mixer
};
enum class EPastTrajectoryMode : std::int32_t
{
    ActualHistory = 0,
    CopyFromCurrentPose = 1,
};
enum class ETagBlendMethod : std::int32_t
{
    HighestWeight = 0,
    Combine = 1,
    AlwaysFormer = 2,
    AlwaysLater = 3,
};
enum class EBlendSpaceSmoothing : std::int32_t
{
    None = 0,
    Lerp = 1,
    Lerp2D = 2,
    Unique = 3,
    Unique2D = 4,
};
enum class ECurveBlendType : std::int32_t
{
    Dominant = 0,
    Chosen = 1,
    DominantAndChosen = 2,
    All = 3,
};
enum class EKivStates : std::uint32_t
{
    Invalid = 0,
    Matching = 1,
    Event = 2,
    Idle = 3,
    LoopBlend = 4,
};

enum class EIdleState : std::int32_t
{
    Primary = 0,
    Secondary = 1,
    Transition = 2,
};

struct PoseChangeData
{
    int PoseId = 0;
    float SpeedMod = 1.0f;
    float TimeOffset = 0.0f; // seconds
};

using EventStateChangedEvent = Engine::Listeners<EEventState>;
using ContactReachedEvent = Engine::Listeners<int>;
using FootStepEvent = Engine::Listeners<FootStepData>;
using RequiredTagsChangedEvent = Engine::Listeners<ETags>;
using PoseChangeEvent = Engine::Listeners<PoseChangeData>;
using AnimatorEvent = Engine::Listeners<>;

// An optional rig-constraint integration on the animator's object or below it.
class IKivRiggingIntegration
{
public:
    virtual ~IKivRiggingIntegration() = default;
    virtual void Initialize(Engine::AnimationGraph& a_graph, Engine::Animator& a_hostAnimator) = 0;
    virtual void CacheTransforms() = 0;
    virtual void FixRigTransforms() = 0;
};
} // namespace Kiv
