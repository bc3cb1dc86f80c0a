// The older detection: the ability casts ahead itself, classifies the obstacle as a vault or a
// high mantle, and at execution measures it again and picks the kind of move from its height and
// depth.

#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
using Engine::Vec3;

namespace
{
constexpr auto k_ignoreTriggers = Engine::QueryTriggers::Ignore;
constexpr float k_predictionTime = 0.333f; // seconds ahead of the predicted motion
} // namespace

// True means an obstacle was found; with execution requested it does not tell whether a move
// actually started, since ExecuteParkourAction can still give up. The feet position has to be
// refreshed before CheckForward, which measures its casts from it.
bool VZAbilityParkour::DoOlderParkourCheck(bool executeParkourActionIfPossible)
{
    Debug("Old Parkour check!");
    eventCheckCache.Clear();
    CachePlayerFeetLocation();
    Vec3 motion{0.0f};
    if (Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get())
        motion = generator->ExtractMotion(k_predictionTime).first;
    if (!Grounded())
    {
        Debug("ParkourCheck early-out, because not grounded.");
        return false;
    }
    const Vec3 velocity = motion / k_predictionTime;
    // Direction counts only when there is real motion: a predicted 0.05 over 0.333 seconds is a
    // speed of 0.15 and passes at any angle, while 0.1 gives 0.3 and must lie within 50 degrees of
    // forward. Without a generator the motion is zero, so the angle is not tested.
    if (glm::length(velocity) >= 0.25f && std::abs(Engine::SignedAngle(velocity, Forward(), Engine::k_up)) > 50.0f)
        return false;
    const bool found = CheckForward();
    if (found && executeParkourActionIfPossible)
    {
        ExecuteParkourAction();
        return true;
    }
    return found;
}

// Leaves movementState alone, unlike GetForwardDistanceAndSetMovementState, and uses different
// steps. At speed 3.5 detection looks 2.0 ahead here, while the measurement at execution looks
// 2.5.
float VZAbilityParkour::GetForwardDistance() const
{
    const float speed = controllerWrapper ? controllerWrapper->GetCurrentGroundSpeed() : 0.0f;
    if (speed > 4.0f)
        return 2.5f;
    return speed > 2.0f ? 2.0f : 1.5f;
}

// Classifies by which heights are blocked. Knee only gives "vault"; knee and chest with a free
// line higher up gives "highMantle"; a hit on that higher line rejects the obstacle. The strings
// stored here choose the cast heights and event kinds when the move is set up.
bool VZAbilityParkour::CheckForward()
{
    Engine::PhysicsScene* physics = Physics();
    if (!physics || !config)
        return false;
    const float reach = GetForwardDistance();
    const Vec3 forward = Forward();
    const float height = CapsuleHeight();
    const Vec3& feet = playerFeetWorldSpace;
    const auto knee = physics->SphereCast(feet + Engine::k_up * height * config->kneeLevelObstacleCheckHeightFactor,
                                          0.2f, forward, reach, layerMask, k_ignoreTriggers);
    if (!knee)
        return false;
    if (!CheckForObstacle_RampCheck(knee->Distance))
    {
        Debug("Parkour Check: Skipping (incline): distToKneeHit( {} )", knee->Distance);
        return false;
    }
    Debug("Parkour Check: Incline check OK: distToKneeHit( {} )", knee->Distance);
    const auto chest =
        physics->SphereCast(feet + Engine::k_up * height * 0.7f, 0.1f, forward, reach, layerMask, k_ignoreTriggers);
    // An obstacle that ends below 0.7 of the capsule height, 1.26 for a capsule of 1.8, is left to
    // the vault kinds.
    if (!chest)
    {
        parkourCurrentVaultType = "vault";
        parkourCurrentVaultObject = knee->HitCollider ? &knee->HitCollider->GetObject() : nullptr;
        return true;
    }
    const Vec3 high = feet + Engine::k_up * height * config->mantleCheckCharacterHeightFactor;
    DebugRay(high, forward * 2.0f);
    if (physics->Raycast(high, forward, reach, layerMask, k_ignoreTriggers))
        return false;
    parkourCurrentVaultType = "highMantle";
    parkourCurrentVaultObject = chest->HitCollider ? &chest->HitCollider->GetObject() : nullptr;
    return true;
}

// Measures the obstacle afresh, because the character may have moved since detection, and only
// then changes state and starts the animation.
void VZAbilityParkour::ExecuteParkourAction()
{
    CachePlayerFeetLocation();
    // Measured before anything changes: a move that finds no obstacle or no event starts nothing.
    std::shared_ptr<VZKivEventDef> definition = SetupContactsAndPickSpecificEventToExecute();
    if (!definition || !kivAnimator)
        return;
    BeginExecution();
    if (VZCharacter* owner = character.Get())
        owner->currentState = VZCharacter::CharacterState::Parkour;
    onStart.Raise();
    // Looked up again because the onStart handlers have just run and the earlier pointer may no
    // longer hold.
    if (VZCharacter* owner = character.Get())
        owner->FireNamedEvent(PARKOUR_START_HASH);
    SaveGravity();
    if (ambrelWrapper.Enabled())
        ambrelWrapper.DisableSmooth(20.0f);
    if (VZCharacter* owner = character.Get())
        owner->DisableFootPlacement(0.0f);
    // The animator receives a raw pointer. The local shared pointer ends with this method, while
    // the capability in the config keeps its own reference to the definition.
    kivAnimator->BeginEvent(definition.get(), Kiv::ETags::DoNotUse);
    StartWatching();
}

// Repeats the forward casts, finds the top and the edges, and chooses between a move that crosses
// the obstacle (baseKind) and one that climbs onto it (alternativeKind). Null means no config or
// physics, no knee hit, no far face or no matching event, and the caller then starts nothing.
std::shared_ptr<VZKivEventDef> VZAbilityParkour::SetupContactsAndPickSpecificEventToExecute()
{
    Engine::PhysicsScene* physics = Physics();
    if (!physics || !config)
        return nullptr;
    float kneeFactor = config->kneeLevelObstacleCheckHeightFactor;
    float downFactor = config->mantleCheckCharacterHeightFactor;
    VZAnimationEventType baseKind = VZAnimationEventType::parkour_vaultlow;
    VZAnimationEventType alternativeKind = VZAnimationEventType::parkour_mantlelow;
    if (parkourCurrentVaultType == "highMantle")
    {
        kneeFactor = 0.6f;
        baseKind = VZAnimationEventType::parkour_vaultfenceclear;
        alternativeKind = VZAnimationEventType::parkour_mantle;
    }
    else if (parkourCurrentVaultType == "vault")
    {
        downFactor = 1.0f;
    }

    const float reach = GetForwardDistanceAndSetMovementState(true);
    const Vec3 forward = Forward();
    const float height = CapsuleHeight();
    const Vec3& feet = playerFeetWorldSpace;
    const Vec3 kneeOrigin = feet + Engine::k_up * height * kneeFactor;
    const auto knee = physics->SphereCast(kneeOrigin, 0.2f, forward, reach, layerMask, k_ignoreTriggers);
    const Vec3 headOrigin = feet + Engine::k_up * height * config->headLevelObstacleCheckHeightFactor;
    const auto head = physics->SphereCast(headOrigin, 0.15f, forward, reach * 1.25f, layerMask, k_ignoreTriggers);
    Debug("DEBUG - RAY HIT: KNEE( {} ) HEAD( {} )", knee.has_value(), head.has_value());
    if (!knee)
        return nullptr;
    // With the head blocked the start must clear a taller obstacle. For a height of 2 and a
    // downFactor of 1.0 it lies 3.0 above the feet, and the sweep then descends 1.6. With the head
    // free, 0.2 above head level is enough.
    const float downY = head ? feet.y + height * downFactor * 1.5f : headOrigin.y + 0.2f;
    // Moved 0.15 past the front contact so the sphere comes down on the top instead of along the
    // face.
    const Vec3 downOrigin{knee->Point.x + forward.x * 0.15f, downY, knee->Point.z + forward.z * 0.15f};
    const auto down =
        physics->SphereCast(downOrigin, 0.15f, -Engine::k_up, height * downFactor * 0.8f, layerMask, k_ignoreTriggers);
    if (down)
    {
        const Engine::Object* previous = parkourCurrentVaultObject.Get();
        Debug("PARKOUR_DEBUG: Object hit by down ray {} (prior hit object was {}",
              down->HitCollider ? down->HitCollider->GetObject().Name() : std::string{},
              previous ? previous->Name() : std::string{});
        // The height is taken from the feet, not from the world origin. Reaching the threshold
        // replaces both kinds, whatever CheckForward had classified.
        if (down->Point.y - feet.y >= config->mantleReallyHighThreshold)
        {
            Debug("Really High Mantle");
            parkourCurrentVaultType = "reallyHighMantle";
            baseKind = VZAnimationEventType::parkour_vaultfenceclear_reallyhigh;
            alternativeKind = VZAnimationEventType::parkour_mantle_reallyhigh;
        }
        parkourCurrentVaultObject = down->HitCollider ? &down->HitCollider->GetObject() : nullptr;
    }
    else
    {
        // A miss is not a failure: the top is then taken from the collider during edge finding.
        Debug("PARKOUR_DEBUG: DOWNHIT MISSED: mult( {} )", downFactor);
    }
    // Must precede the edge search, which reads frontEdge to place its probe and then raises it to
    // the top.
    frontEdge = knee->Point;
    frontEdgeNormal = knee->Normal;
    // Without the far face the edges would be those of an earlier obstacle.
    if (!PopulateFrontAndBackEdges(*knee, down, knee->Point - kneeOrigin))
        return nullptr;

    // Both edges now share the same height, so this is the horizontal depth of the obstacle.
    const float depth = glm::length(frontEdge - backEdge);
    bool fits = false;
    // One capability of the crossing kind with a large enough limit is sufficient. A limit of 0.5
    // accepts a depth of 0.4, but at 0.8 the climbing kind is used.
    for (const ParkourCapability& capability : config->capabilities)
        if (capability.eventType == baseKind && GetPlatformDepthFromCapability(capability, movementState) >= depth)
            fits = true;
    VZAnimationEventType kind = alternativeKind;
    // Even a shallow obstacle is climbed rather than crossed if something stands on it; the ray
    // runs from front to back edge, 0.3 above the top.
    if (fits && !physics->Raycast(frontEdge + Engine::k_up * 0.3f, Engine::SafeNormalize(backEdge - frontEdge), depth,
                                  layerMask, k_ignoreTriggers))
        kind = baseKind;
    std::shared_ptr<VZKivEventDef> definition = GetEvent(kind, movementState);
    if (!definition)
    {
        Engine::Log::Error("Parkour: no event for {}", EventTypeName(kind));
        return nullptr;
    }
    // This writes into the definition shared with the config, so the contacts stay there until the
    // next setup clears them.
    SetupContacts(definition);
    return definition;
}

// An event for the requested movement state wins even when it sits in a later capability. For
// running, a first entry with only a standing event is remembered, and a second entry with a
// running event is still returned. The remembered one is used only if no entry has the wanted
// event; null means neither exists.
std::shared_ptr<VZKivEventDef> VZAbilityParkour::GetEvent(VZAnimationEventType parkourType,
                                                          MovementState a_movementState) const
{
    if (!config)
        return nullptr;
    std::shared_ptr<VZKivEventDef> other;
    for (const ParkourCapability& capability : config->capabilities)
    {
        if (capability.eventType != parkourType)
            continue;
        const bool running = a_movementState == MovementState::Running;
        const std::shared_ptr<VZKivEventDef>& wanted = running ? capability.runningEvent : capability.standingEvent;
        const std::shared_ptr<VZKivEventDef>& fallback = running ? capability.standingEvent : capability.runningEvent;
        if (wanted)
            return wanted;
        if (!other)
            other = fallback;
    }
    return other;
}

void VZAbilityParkour::SetupContacts(std::shared_ptr<VZKivEventDef>& eventToRun)
{
    if (eventToRun)
        WriteEventContacts(*eventToRun);
}
} // namespace Vantrel
