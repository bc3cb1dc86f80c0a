#pragma once

// The player character's parkour moves. On the character's root object beside the character and
// its controller wrapper, the ability pairs each capability of its settings with the behaviour of
// the same name, registers the contextual action "Parkour" and puts it first on the jump key. A
// check asks the paired behaviours in capability order; the first that can perform writes the
// move's contacts and the move runs: state Parkour, the event begun on the animator, and a routine
// that lets the event's user tags switch gravity and collision until it ends and then puts the
// character back into Locomotion. An older detection, which classifies the obstacle itself, stays
// behind a switch.

#include "character/character.h"
#include "character/parkour/event_behaviors.h"
#include "character/parkour/event_check_cache.h"
#include "character/parkour/parkour_event_def.h"
#include "engine/core/layers.h"
#include "engine/core/listeners.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimator;
class KivTrajectoryGenerator;
class KivRootMotionApplicator;
} // namespace Kiv

namespace Vantrel
{
class TRQEventIKManager;

class VZAbilityParkour : public Engine::Component
{
public:
    enum class PlayerRotationMethod : std::int32_t
    {
        UsePlayerTransform = 0,
        UseFrontAndBackEdges = 1,
    };
    enum class AutoParkourModeEnum : std::int32_t
    {
        Disabled = 0,
        Sprint = 1,
    };
    enum class InputType : std::int32_t
    {
        InjectIntoJumpKey = 0,
        Manual = 1,
    };
    enum class MovementState : std::int32_t
    {
        Standing = 0,
        Running = 1,
    };
    struct ParkourEvent
    {
        TRQEventBehaviorParkour* behavior = nullptr;
        ParkourCapability capability; // a copy: the pairs are fixed at start
    };

    static constexpr const char* ACTIONNAME_PARKOUR = "Parkour";

    std::shared_ptr<VZParkourSettings> config; // required
    PlayerRotationMethod playerRotation = PlayerRotationMethod::UsePlayerTransform;
    Engine::LayerMask layerMask = Engine::k_allLayers;
    bool forceDesiredPlaybackSpeedToOne = true;
    bool forceGravityEnableOnComplete = true;
    bool debugEventsInSlowMotion = false;
    float slowMotionTimeScale = 0.2f;
    bool newDetectionMethod = true;
    float autoParkourCheckInterval = 0.25f; // seconds of game time between automatic checks
    float autoParkourLastCheckTime = 0.0f;  // game time
    InputType inputType = InputType::InjectIntoJumpKey;
    bool debugMode = false;
    std::string parkourCurrentVaultType; // older detection: "vault", "highMantle" or "reallyHighMantle"
    Engine::Ref<Engine::Object> parkourCurrentVaultObject;
    Engine::Listeners<> onStart;
    Engine::Listeners<> onComplete;
    AutoParkourModeEnum autoParkourMode = AutoParkourModeEnum::Disabled;
    std::string AutoParkourIsExtremelyExperimental = "Expect issues, all feedback appreciated!";
    Engine::Ref<Kiv::KivTrajectoryGenerator> kivTrajectoryGenerator;
    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    Engine::Ref<VZCharacter> character;
    Engine::Ref<KivGameplay::VZCharacterControllerWrapper> controllerWrapper;
    Engine::Ref<Kiv::KivRootMotionApplicator> rootMotionApplicator;
    TRQAmbrelWrapper ambrelWrapper;
    Engine::Ref<TRQEventIKManager> eventIKMgr;
    bool canVault = false;
    bool canVaultOn = false;
    bool canHighVault = false;
    bool canHighVaultOn = false;
    bool handleEventUserTags = true;
    float delayGravityTime = 0.1f; // seconds of scaled game time before gravity returns
    Engine::Vec3 frontEdge{0.0f};  // world; at the top height once the edge search found it
    Engine::Vec3 frontEdgeNormal{0.0f};
    Engine::Vec3 backEdge{0.0f}; // world
    Engine::Vec3 groundPoint{0.0f};
    float vaultHeight = 0.0f; // metres of the top above the feet
    bool gravityWasEnabled = false;
    bool sprintWasEnabled = false;
    MovementState movementState = MovementState::Running;
    Engine::Vec3 playerFeetOffsetFromTransform{0.0f}; // only y is recomputed
    Engine::Vec3 playerFeetWorldSpace{0.0f};
    TRQEventCheckCache eventCheckCache;
    Engine::RoutineHandle executionCoroutine;
    std::vector<std::string> activeBehaviors;
    std::map<std::string, std::unique_ptr<TRQEventBehaviorParkour>> availableBehaviors;
    std::vector<ParkourEvent> activeEvents;
    std::optional<ParkourEvent> passingEvent;
    static const int PARKOUR_START_HASH;
    static const int PARKOUR_COMPLETE_HASH;
    float timeScaleWas = 1.0f;

    AutoParkourModeEnum AutoParkourMode() const { return autoParkourMode; }
    void SetAutoParkourMode(AutoParkourModeEnum a_mode);
    const Engine::Vec3& FrontEdge() const { return frontEdge; }
    const Engine::Vec3& BackEdge() const { return backEdge; }
    const Engine::Vec3& FrontEdgeNormal() const { return frontEdgeNormal; }

    void Initialize();
    bool DoParkourCheck(bool executeParkourActionIfPossible);
    bool DoParkourCheck2(bool executeParkourActionIfPossible);
    void ExecuteParkourIfPossible() { DoParkourCheck(true); }
    bool ParkourAction_CanPerformAction(TriggeringCondition trigger);
    Propagation ParkourAction_PerformAction(TriggeringCondition trigger);
    void CustomUpdate();
    void OnInputSchemeChangedListener(bool isInitial);
    void InjectActionIntoJumpKey();
    void CachePlayerFeetLocation();
    void ClearEventCheckCache() { eventCheckCache.Clear(); }
    static bool IsMatch(const TRQEventBehaviorParkour& behavior, const ParkourCapability& cap);
    static bool IsMatch(const std::string& behaviorEventName, const ParkourCapability& cap);
    TRQEventBehaviorParkour* FindMatchingBehavior(const ParkourCapability& cap) const;
    const ParkourCapability* FindMatchingCapability(const TRQEventBehaviorParkour& behavior) const;
    void SetupBehaviorLinks(TRQEventBehaviorParkour& behavior);
    void LoadIKEvents();

    // Execution.
    void ExecuteParkourAction2(const ParkourEvent& evt);
    void ExecuteSpecificParkourEvent(const std::shared_ptr<VZKivEventDef>& eventToRun);
    static std::shared_ptr<VZKivEventDef> GetEvent(const ParkourCapability& cap, MovementState a_movementState);
    Engine::Routine DoTheWork();
    // Whether a move is under way (from its start until the character is back in Locomotion).
    bool IsExecuting() const { return m_execution.active; }

    // The older detection.
    bool DoOlderParkourCheck(bool executeParkourActionIfPossible);
    bool CheckForward();
    float GetForwardDistance() const;
    void ExecuteParkourAction();
    std::shared_ptr<VZKivEventDef> SetupContactsAndPickSpecificEventToExecute();
    std::shared_ptr<VZKivEventDef> GetEvent(VZAnimationEventType parkourType, MovementState a_movementState) const;
    void SetupContacts(std::shared_ptr<VZKivEventDef>& eventToRun);

    // The geometry the tests share.
    float GetForwardDistanceAndSetMovementState(bool setState);
    bool CheckForObstacle_RampCheck(float distanceToKneecapHit);
    bool PopulateFrontAndBackEdges(const Engine::PhysicsHit& kneecapForwardHit,
                                   const std::optional<Engine::PhysicsHit>& downwardHit,
                                   const Engine::Vec3& vecPlayerToCover);
    static float GetPlatformDepthFromCapability(const ParkourCapability& cap, MovementState a_movementState);
    Engine::Vec3 GetLandingSpot(const VZKivEventDef& eventToRun) const;
    // The contact writing shared by the behaviours and the older execution.
    void WriteEventContacts(VZKivEventDef& eventToExecute) const;

    // The scene the parkour casts go to, or null.
    Engine::PhysicsScene* Physics() const;
    Engine::Vec3 Forward() const;
    float CapsuleHeight() const;
    bool Grounded() const;
    // In debug mode, a red line along a probe (a_ray long) shown for 5 s.
    void DebugRay(const Engine::Vec3& a_origin, const Engine::Vec3& a_ray) const;
    template <class... Args>
    void Debug(fmt::format_string<Args...> a_format, Args&&... a_args) const
    {
        if (debugMode)
            Engine::Log::Message(a_format, std::forward<Args>(a_args)...);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // What one move saved when it began, so that it can put it back; a move that replaces a
    // running one inherits the saved values of the first.
    struct Execution
    {
        bool active = false;
        std::uint32_t generation = 0;
        // Whether gravityWasEnabled, sprintWasEnabled and timeScaleWas hold this move's values.
        bool gravitySaved = false;
        bool sprintSaved = false;
        bool timeScaleSaved = false;
    };

    // Begins the move's bookkeeping, or takes over that of a move still under way.
    void BeginExecution();
    // Notes whether gravity was on, unless the move took that over from the one it replaced.
    void SaveGravity();
    // Collision, foot placement and the sprint tag, as the move found them.
    void RestoreBeforeGravity();
    // Puts back everything the move changed, once; the listeners are raised only on a normal end.
    void FinishExecution(std::uint32_t a_generation, bool a_raiseListeners);
    void StartWatching();

    Execution m_execution;
    Engine::ListenerId m_schemeListener;
};
} // namespace Vantrel
