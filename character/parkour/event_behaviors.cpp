/*
 * Decides which parkour move suits the obstacle ahead, and hands the chosen event to the animator.
 * SetReferences supplies the character, ability, settings and cast cache; the tests then sweep
 * forward and down, have the ability compute the edges, and weigh depth and clearance. Edges,
 * movement state and current obstacle live on the shared ability, so one test overwrites what
 * another measured. Contacts must therefore be written after the test for the chosen move and
 * before another test runs. The tests read the ability's stored feet position without refreshing
 * it, so it has to be current beforehand.
 */
#include "character/parkour/event_behaviors.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "motion/animator/kiv_animator.h"

namespace Vantrel
{
using Engine::Vec3;

void TRQEventBehaviorBase::SetReferences(VZCharacter* pcharacter, KivGameplay::VZCharacterControllerWrapper* pwrapper)
{
    character = pcharacter;
    controllerWrapper = pwrapper;
}

// A forced clip is tried first. If the animator reports no event playing afterwards, the same
// event is begun again without the clip, so a clip that fails to start does not cancel the move. A
// missing animator or event does nothing.
void TRQEventBehaviorBase::ExecuteEvent(std::shared_ptr<VZKivEventDef>& eventToExecute,
                                        const Engine::AnimationClip* forceClip)
{
    Kiv::KivAnimator* animator = character ? character->kivAnimator.Get() : nullptr;
    if (!animator || !eventToExecute)
        return;
    if (forceClip)
    {
        animator->BeginEvent(eventToExecute.get(), forceClip, Kiv::ETags::DoNotUse);
        if (animator->IsEventPlaying())
            return;
    }
    animator->BeginEvent(eventToExecute.get(), Kiv::ETags::DoNotUse);
}

// The controller wrapper is taken from the character, so a null character leaves it null and the
// obstacle tests answer false.
void TRQEventBehaviorParkour::SetReferences(VZCharacter* pcharacter, TRQEventCheckCache* pcache,
                                            VZAbilityParkour* pparkour,
                                            std::shared_ptr<VZParkourSettings> pparkourSettings)
{
    TRQEventBehaviorBase::SetReferences(pcharacter, pcharacter ? pcharacter->controllerWrapper.Get() : nullptr);
    eventCheckCache = pcache;
    parkour = pparkour;
    config = std::move(pparkourSettings);
}

// The ability does the writing, so these behaviours and the older detection place contacts by the
// same rules.
void TRQEventBehaviorParkour::SetEventContacts(std::shared_ptr<VZKivEventDef>& eventToExecute)
{
    if (parkour && eventToExecute)
        parkour->WriteEventContacts(*eventToExecute);
}

// Callers must have checked config and parkour, which are dereferenced here without a test. They
// must also have set the movement state through the forward distance call, because it selects the
// limit. A capability of the right kind but without events has a limit of 0.
bool TRQEventBehaviorParkour::CapabilityAdmitsDepth(VZAnimationEventType a_kind, float a_depth) const
{
    for (const ParkourCapability& capability : config->capabilities)
        if (capability.eventType == a_kind &&
            VZAbilityParkour::GetPlatformDepthFromCapability(capability, parkour->movementState) >= a_depth)
            return true;
    return false;
}

// Has to run before parkourCurrentVaultObject is replaced, or the log would show the new object as
// the prior one.
void TRQEventBehaviorParkour::LogTopHit(const Engine::PhysicsHit& a_hit) const
{
    const Engine::Object* previous = parkour->parkourCurrentVaultObject.Get();
    parkour->Debug("PARKOUR_DEBUG: Object hit by down ray {} (prior hit object was {})",
                   a_hit.HitCollider ? a_hit.HitCollider->GetObject().Name() : std::string{},
                   previous ? previous->Name() : std::string{});
}

namespace
{
Engine::Object* ObjectOf(const Engine::PhysicsHit& a_hit)
{
    return a_hit.HitCollider ? &a_hit.HitCollider->GetObject() : nullptr;
}

constexpr auto k_ignoreTriggers = Engine::QueryTriggers::Ignore;
} // namespace

// Vault and mantle share every measurement, and isVault only selects which outcome counts as
// success. Once the edges are found the two answers are opposites: crossing needs an admitted
// depth and a free line over the top, and failing either makes it a mantle.
bool TRQEventBehaviorParkour_LowVault::CanPerformLowVaultOrMantle(bool isVault)
{
    if (!parkour || !config || !eventCheckCache || !controllerWrapper)
        return false;
    VZAbilityParkour& ability = *parkour;
    if (!controllerWrapper->IsGrounded())
    {
        ability.Debug("ParkourCheck early-out, because not grounded.");
        return false;
    }
    const float reach = ability.GetForwardDistanceAndSetMovementState(true);
    const Vec3 forward = ability.Forward();
    const Vec3& feet = ability.playerFeetWorldSpace;
    const float height = controllerWrapper->Height();
    const Engine::LayerMask mask = ability.layerMask;

    const Vec3 knee = feet + Engine::k_up * height * config->kneeLevelObstacleCheckHeightFactor;
    Engine::PhysicsHit kneeHit;
    if (!eventCheckCache->SphereCast(CollisionCastEnum::KneeLevelFwd, knee, 0.2f, forward, kneeHit, reach, mask,
                                     k_ignoreTriggers))
        return false;
    if (!ability.CheckForObstacle_RampCheck(kneeHit.Distance))
    {
        ability.Debug("Parkour Check: Skipping (incline): distToKneeHit( {} )", kneeHit.Distance);
        return false;
    }
    ability.Debug("Parkour Check: Incline check OK: distToKneeHit( {} )", kneeHit.Distance);

    const Vec3 head = feet + Engine::k_up * height * config->headLevelObstacleCheckHeightFactor;
    Engine::PhysicsHit headHit;
    // An obstacle reaching head level is not a low one, so it is refused. The look is a quarter
    // longer than at the knee, 2.5 for a reach of 2.0, which also catches an upper part set
    // further back.
    if (eventCheckCache->SphereCast(CollisionCastEnum::HeadLevelFwd, head, 0.15f, forward, headHit, reach * 1.25f, mask,
                                    k_ignoreTriggers))
        return false;

    const Vec3 topOrigin{kneeHit.Point.x + forward.x * 0.15f, head.y + 0.2f, kneeHit.Point.z + forward.z * 0.15f};
    Engine::PhysicsHit topHit;
    std::optional<Engine::PhysicsHit> downward;
    if (eventCheckCache->SphereCast(CollisionCastEnum::LowVaultMantleTopOriginDown, topOrigin, 0.15f, -Engine::k_up,
                                    topHit, height * 0.8f, mask, k_ignoreTriggers))
    {
        LogTopHit(topHit);
        // Tops this far above the feet are left to the really high moves.
        if (topHit.Point.y - feet.y >= config->mantleReallyHighThreshold)
            return false;
        ability.parkourCurrentVaultObject = ObjectOf(topHit);
        // Stays empty when the sweep misses, which tells the edge search to find the top from the
        // collider itself.
        downward = topHit;
    }
    else
    {
        ability.Debug("PARKOUR_DEBUG: DOWNHIT MISSED: mult( {} )", 1);
    }

    // Set before the edge search, which uses its x and z and then raises it to the top.
    ability.frontEdge = kneeHit.Point;
    ability.frontEdgeNormal = kneeHit.Normal;
    // Without the far face the edges would be those of an earlier obstacle.
    if (!ability.PopulateFrontAndBackEdges(kneeHit, downward, kneeHit.Point - knee))
        return false;

    const float depth = glm::length(ability.frontEdge - ability.backEdge);
    // Too deep to cross in one move, so the clearance ray is skipped: the mantle is accepted and
    // the vault refused.
    if (!CapabilityAdmitsDepth(VZAnimationEventType::parkour_vaultlow, depth))
        return !isVault;
    Engine::PhysicsHit overHit;
    // Looks 0.3 above the top for anything standing between the two edges.
    const bool blocked = eventCheckCache->Raycast(
        CollisionCastEnum::OneFootOverFwd, ability.frontEdge + Engine::k_up * 0.3f,
        Engine::SafeNormalize(ability.backEdge - ability.frontEdge), overHit, depth, mask, k_ignoreTriggers);
    return isVault ? !blocked : blocked;
}

// The two flags select one of four moves: isReallyHigh requires a hit at head level as well as at
// the chest, and isMantle chooses climbing on over clearing the obstacle. If the edges are found
// and there is headroom, exactly one of mantle and clear succeeds for a given height class, apart
// from an ordinary move refused for a top that is too high.
bool TRQEventBehaviorParkour_Mantle::CanPerformMantleOrReallyHighMantle(bool isReallyHigh, bool isMantle)
{
    if (!parkour || !config || !eventCheckCache || !controllerWrapper)
        return false;
    VZAbilityParkour& ability = *parkour;
    if (!controllerWrapper->IsGrounded())
    {
        ability.Debug("ParkourCheck early-out, because not grounded.");
        return false;
    }
    const float reach = ability.GetForwardDistanceAndSetMovementState(true);
    const Vec3 forward = ability.Forward();
    const Vec3& feet = ability.playerFeetWorldSpace;
    const float height = controllerWrapper->Height();
    const float m = config->mantleCheckCharacterHeightFactor;
    const Engine::LayerMask mask = ability.layerMask;

    const Vec3 chest = feet + Engine::k_up * height * 0.7f;
    Engine::PhysicsHit forwardHit;
    if (!eventCheckCache->SphereCast(CollisionCastEnum::ChestLevelFwd, chest, 0.1f, forward, forwardHit, reach, mask,
                                     k_ignoreTriggers))
        return false;
    Vec3 origin = chest;
    const Vec3 head = feet + Engine::k_up * height * config->headLevelObstacleCheckHeightFactor;
    if (isReallyHigh)
    {
        // The head hit overwrites the chest hit, so the edges are measured from the upper contact.
        // The origin changes with it, since the vector passed to the edge search must start where
        // the cast that made the hit started.
        if (!eventCheckCache->SphereCast(CollisionCastEnum::HeadLevelFwd, head, 0.15f, forward, forwardHit, reach, mask,
                                         k_ignoreTriggers))
            return false;
        origin = head;
    }

    const Vec3 top{forwardHit.Point.x + forward.x * 0.15f, feet.y + m * height * 1.5f,
                   forwardHit.Point.z + forward.z * 0.15f};
    Engine::PhysicsHit topHit;
    std::optional<Engine::PhysicsHit> downward;
    // The sphere centre stops 0.2 above the feet, and with a radius of 0.15 its lowest point is
    // 0.05 above them, so level ground is not mistaken for a top. With a height of 2 and m of 1.2
    // it starts at 3.6 and travels 3.4.
    if (eventCheckCache->SphereCast(CollisionCastEnum::HighVaultMantleTopOriginDown, top, 0.15f, -Engine::k_up, topHit,
                                    m * height * 1.5f - 0.2f, mask, k_ignoreTriggers))
    {
        LogTopHit(topHit);
        // Only the ordinary moves are limited here; the really high ones have already qualified by
        // their head-level hit.
        if (topHit.Point.y - feet.y >= config->mantleReallyHighThreshold && !isReallyHigh)
            return false;
        ability.parkourCurrentVaultObject = ObjectOf(topHit);
        downward = topHit;
    }
    else
    {
        ability.Debug("PARKOUR_DEBUG: DOWNHIT MISSED: mult( {} )", m);
    }

    ability.frontEdge = forwardHit.Point;
    ability.frontEdgeNormal = forwardHit.Normal;
    if (!ability.PopulateFrontAndBackEdges(forwardHit, downward, forwardHit.Point - origin))
        return false;

    const float depth = glm::length(ability.frontEdge - ability.backEdge);
    const VZAnimationEventType fenceKind = isReallyHigh ? VZAnimationEventType::parkour_vaultfenceclear_reallyhigh
                                                        : VZAnimationEventType::parkour_vaultfenceclear;
    // Stays false when the depth is not admitted, which refuses a clear and leaves a mantle
    // possible.
    bool clear = false;
    if (CapabilityAdmitsDepth(fenceKind, depth))
    {
        Engine::PhysicsHit overHit;
        const bool over = eventCheckCache->Raycast(
            CollisionCastEnum::OneFootOverFwdHigh, ability.frontEdge + Engine::k_up * 0.3f,
            Engine::SafeNormalize(ability.backEdge - ability.frontEdge), overHit, depth, mask, k_ignoreTriggers);
        // A clear can stop at the first obstruction. A mantle goes on, because an obstruction only
        // rules out crossing and the ceiling still has to be checked.
        if (over && !isMantle)
            return false;
        Engine::PhysicsHit farHit;
        // Checks the space behind the obstacle, depth plus 0.35 past the front contact. With a
        // height of 2 and m of 1.2 the sphere goes from 3.6 down to 1.68 above the feet, so a hit
        // means something tall stands where the character would come down.
        const bool far = eventCheckCache->SphereCast(CollisionCastEnum::HighVaultMantleTopDownDeepCheck,
                                                     top + forward * (depth + 0.2f), 0.15f, -Engine::k_up, farHit,
                                                     m * height * 0.8f, mask, k_ignoreTriggers);
        if (far && !isMantle)
            return false;
        clear = !over && !far;
    }

    // Stepped back 0.3 toward the character, more than the sphere's radius of 0.15, so the upward
    // sweep does not start against the obstacle's own face.
    const Vec3 headroom{forwardHit.Point.x - forward.x * 0.3f, head.y - forward.y * 0.3f,
                        forwardHit.Point.z - forward.z * 0.3f};
    const Vec3 up = Engine::k_up * (top.y - head.y);
    Engine::PhysicsHit ceilingHit;
    // The body has to rise through this space for either move, so a hit refuses both the mantle
    // and the clear.
    if (eventCheckCache->SphereCast(CollisionCastEnum::CeilingCollisionCheck, headroom, 0.15f,
                                    Engine::SafeNormalize(up), ceilingHit, glm::length(up), mask, k_ignoreTriggers))
    {
        ability.Debug("PARKOUR_DEBUG: ceiling check failed");
        return false;
    }
    return isMantle ? !clear : clear;
}

// Builds one behaviour per move, with low moves before high ones and the crossing move before the
// mantle at each level. The caller owns them and must call SetReferences on each before using its
// tests.
std::vector<std::unique_ptr<TRQEventBehaviorParkour>> MakeParkourBehaviors()
{
    std::vector<std::unique_ptr<TRQEventBehaviorParkour>> behaviors;
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_LowVault>());
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_LowMantle>());
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_FenceClear>());
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_FenceClearReallyHigh>());
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_Mantle>());
    behaviors.push_back(std::make_unique<TRQEventBehaviorParkour_MantleReallyHigh>());
    return behaviors;
}
} // namespace Vantrel
