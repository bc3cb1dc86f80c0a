// The measurements the parkour tests share: how far ahead to look, the incline probe, the
// obstacle's front and back edges at its top height, the depth a capability clears, the landing
// spot and the contacts of a move.

#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "engine/physics/collider.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Vantrel
{
using Engine::Vec3;

// Turns ground speed into a look-ahead distance: 4.5 or more gives 3.25, 3.0 up to 4.5 gives 2.5,
// above 2.0 gives 2.0, and anything slower 1.5. A speed of exactly 2.0 still gets 1.5, and a
// missing controller wrapper counts as speed 0. The movement state left behind here later selects
// which event's depth limit an obstacle is compared with.
float VZAbilityParkour::GetForwardDistanceAndSetMovementState(bool setState)
{
    const float speed = controllerWrapper ? controllerWrapper->GetCurrentGroundSpeed() : 0.0f;
    if (speed >= 3.0f)
    {
        if (setState)
            movementState = MovementState::Running;
        return speed >= 4.5f ? 3.25f : 2.5f;
    }
    movementState = MovementState::Standing;
    return speed > 2.0f ? 2.0f : 1.5f;
}

// True lets the caller treat the hit as an obstacle; false means it is taken for a slope, or that
// there is no config. The sweep climbs 0.7 for each unit forward, about 35 degrees, so a steep
// face stops it while a gentler slope stays below it.
bool VZAbilityParkour::CheckForObstacle_RampCheck(float distanceToKneecapHit)
{
    if (!config)
        return false;
    const Vec3 origin = playerFeetWorldSpace + Engine::k_up * config->inclineCheckOriginHeightFactor;
    const Vec3 direction = glm::normalize(Forward() + Engine::k_up * 0.7f);
    const float length = config->inclineCheckMaxDist / 0.7071f;
    DebugRay(origin, direction * length);
    // A knee hit beyond this distance is accepted without the sweep, so the slope test decides
    // near hits only.
    if (distanceToKneecapHit > config->parkourCheckMaxDistToKneeCollision)
        return true;
    Engine::PhysicsHit hit;
    return eventCheckCache.SphereCast(CollisionCastEnum::ObstacleRampCheck, origin, config->inclineCheckRadius,
                                      direction, hit, length, layerMask, Engine::QueryTriggers::Ignore);
}

// Finds the far face and the top of the collider that was hit, then lifts both edges to that top.
// The caller must already have stored the new contact in frontEdge, because its x and z place the
// downward probe. On false, backEdge and vaultHeight are left untouched.
bool VZAbilityParkour::PopulateFrontAndBackEdges(const Engine::PhysicsHit& kneecapForwardHit,
                                                 const std::optional<Engine::PhysicsHit>& downwardHit,
                                                 const Vec3& vecPlayerToCover)
{
    const Engine::Collider* collider = kneecapForwardHit.HitCollider;
    if (!collider)
        return false;
    const float length = glm::length(vecPlayerToCover);
    // The ray starts length * reachBack past the hit and is exactly that long, so it ends at the
    // front contact. With a length of 2, reachBack is 100 and the ray covers 200.
    const float reachBack = std::max(length, 5.0f) * 20.0f;
    // The guard avoids dividing by zero when the cast began at the contact itself.
    const Vec3 direction = length > 0.00001f ? -vecPlayerToCover / length : Vec3{0.0f};
    // From far beyond the obstacle back toward the front hit: the first face met is the far one.
    const Vec3 origin = kneecapForwardHit.Point + vecPlayerToCover * reachBack;
    const std::optional<Engine::PhysicsHit> back = collider->Raycast(origin, direction, length * reachBack);
    if (!back)
        return false;
    backEdge = back->Point;

    float top = 0.0f;
    if (downwardHit)
    {
        top = downwardHit->Point.y;
    }
    else
    {
        const Engine::Bounds bounds = collider->GetBounds();
        const Vec3 from{frontEdge.x, bounds.Max.y + 1.0f, frontEdge.z};
        // Starts one unit above the bounds and runs twice the distance to their bottom: for bounds
        // from 0 to 1 it starts at 2 and is 4 long. A miss falls back to the top of the bounds.
        if (auto down = collider->Raycast(from, -Engine::k_up, 2.0f * (bounds.Max.y + 1.0f - bounds.Min.y)))
        {
            top = down->Point.y;
        }
        else
        {
            if (debugMode)
                Engine::Log::Error("RAYCAST MISSED");
            top = bounds.Max.y;
        }
    }
    frontEdge.y = top;
    backEdge.y = top;
    vaultHeight = top - playerFeetWorldSpace.y;
    return true;
}

// Prefers the event matching the movement state, then the running one, then the standing one, so a
// running character with only a standing event gets that event's limit. With neither event the
// result is 0, which admits no obstacle of real depth.
float VZAbilityParkour::GetPlatformDepthFromCapability(const ParkourCapability& cap, MovementState a_movementState)
{
    if (a_movementState == MovementState::Standing && cap.standingEvent)
        return cap.standingEvent->maxPlatformDepth;
    if (a_movementState == MovementState::Running && cap.runningEvent)
        return cap.runningEvent->maxPlatformDepth;
    if (cap.runningEvent)
        return cap.runningEvent->maxPlatformDepth;
    if (cap.standingEvent)
        return cap.standingEvent->maxPlatformDepth;
    return 0.0f;
}

void VZAbilityParkour::DebugRay(const Vec3& a_origin, const Vec3& a_ray) const
{
    if (debugMode)
        Engine::Debug::DrawRay(a_origin, a_ray, Engine::Vec4{1.0f, 0.0f, 0.0f, 1.0f}, 5.0f);
}

// Needs edges already set by PopulateFrontAndBackEdges, as both the start height and the ray
// length come from them. With fewer than two contact infos there is no spacing to read, so the
// back edge itself is the answer.
Vec3 VZAbilityParkour::GetLandingSpot(const VZKivEventDef& eventToRun) const
{
    const std::vector<VZKivEventDef::ContactInfo>& infos = eventToRun.contactInfos;
    if (infos.size() < 2)
        return backEdge;
    // The forward gap between the last two authored contacts is carried past the back edge: z
    // values of 1.2 and 1.8 land 0.6 beyond it.
    const float ahead = infos.back().relativePosition.z - infos[infos.size() - 2].relativePosition.z;
    const Vec3 origin = backEdge + Forward() * ahead;
    // The ray is 1.5 times the obstacle height, so from a top 1.0 above the feet it finds ground
    // as far as 0.5 below them. If nothing is hit, the spot stays at foot height.
    if (Engine::PhysicsScene* physics = Physics())
        if (auto hit = physics->Raycast(origin, -Engine::k_up, (frontEdge.y - playerFeetWorldSpace.y) * 1.5f, layerMask,
                                        Engine::QueryTriggers::Ignore))
            return hit->Point;
    return {origin.x, playerFeetWorldSpace.y, origin.z};
}

void VZAbilityParkour::WriteEventContacts(VZKivEventDef& eventToExecute) const
{
    const int count = std::max(eventToExecute.ContactCountToMatch, eventToExecute.ContactCountToWarp);
    float yaw = controllerWrapper ? Engine::Yaw(controllerWrapper->GetTransform().Rotation()) : 0.0f;
    if (playerRotation == PlayerRotationMethod::UseFrontAndBackEdges)
        yaw = Engine::YawOf(backEdge - frontEdge);
    Vec3 first = frontEdge - playerFeetOffsetFromTransform;
    // The scaled point replaces the offset one rather than adding to it. Scaling is relative to
    // the feet: an edge 1.0 above them with a heightMultiplier of 0.9 gives a contact 0.9 above.
    // The back edge and landing contacts are not scaled.
    if (config && config->applyModelSpecificMultipliers)
        first =
            playerFeetWorldSpace + (frontEdge - playerFeetWorldSpace) *
                                       Vec3{config->gaitMultiplier, config->heightMultiplier, config->gaitMultiplier};
    // Definitions are reused between moves, so contacts from the previous obstacle must go before
    // new ones are added.
    eventToExecute.ClearContacts();
    switch (count)
    {
    case 3:
        eventToExecute.AddEventContact(first, yaw);
        eventToExecute.AddEventContact(backEdge, yaw);
        eventToExecute.AddEventContact(GetLandingSpot(eventToExecute), yaw);
        break;
    case 2:
        eventToExecute.AddEventContact(first, yaw);
        eventToExecute.AddEventContact(GetLandingSpot(eventToExecute), yaw);
        break;
    case 1:
        Debug("eventType: {}", EventTypeName(eventToExecute.VZEventType));
        switch (eventToExecute.VZEventType)
        {
        case VZAnimationEventType::parkour_vaultfenceclear:
        case VZAnimationEventType::parkour_vaultfenceclear_reallyhigh:
        case VZAnimationEventType::parkour_mantle:
        // These kinds turn to face straight into the obstacle, against its surface normal, which
        // overrides either yaw chosen above.
        case VZAnimationEventType::parkour_mantle_reallyhigh: yaw = Engine::YawOf(-frontEdgeNormal); break;
        default: break;
        }
        eventToExecute.AddEventContact(first, yaw);
        break;
    // A count of zero or above three leaves the event with no contacts.
    default: break;
    }
}
} // namespace Vantrel
