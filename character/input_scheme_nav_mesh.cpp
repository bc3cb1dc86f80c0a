/*
 * Steers the character along an agent's path by returning a unit world direction, or zero when it
 * should stand still. GetInputVector drives the work: when the check interval has passed it runs
 * CheckTarget, which renews the agent's destination, and then it measures how far away that
 * destination is. SetTarget and SetCurrentTargetVector pass a destination to the agent at once,
 * while wantedTargetTransform waits for the next check. The flag wasWithinRange keeps an arrived
 * character still until it is clearly out of range again.
 */
#include "character/input_scheme_nav_mesh.h"

#include "character/character.h"
#include "character/movement_helper.h"
#include "engine/core/clock.h"
#include "engine/scene/transform.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
namespace
{

float Now() { return static_cast<float>(Engine::Time::GameTime()); }

// The markers are optional; an empty reference is skipped.
void MoveMarker(const Engine::Ref<Engine::Object>& a_marker, const Engine::Vec3& a_position)
{
    if (Engine::Object* marker = a_marker.Get())
        marker->GetTransform().SetPosition(a_position);
}
} // namespace

bool VZInputScheme_NavMesh::Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen)
{
    if (!VZInputSchemeBase::Initialize(pCharacter, pTrajGen))
        return false;
    agent = pCharacter->GetObject().GetComponent<Engine::NavAgent>();
    // Has to be read before the first CheckTarget, which may change strafing; Deactivate relies on
    // this value.
    wasStrafingBeforeThisInputSchemeWasActivated = pCharacter->Strafing();
    if (!agent)
    {
        // An agent that only plans: the character's own motion carries it, and it follows.
        Engine::NavAgent& added = pCharacter->GetObject().AddComponent<Engine::NavAgent>();
        added.SetBaseOffset(0.0f);
        added.SetSpeed(0.0f);
        added.SetAngularSpeed(60.0f);
        added.SetAcceleration(0.0f);
        added.SetStoppingDistance(1.0f);
        added.SetRadius(0.5f);
        added.SetHeight(2.0f);
        added.SetAvoidanceQuality(Engine::ObstacleAvoidance::High);
        added.SetAutoTraverseOffMeshLink(true);
        agent = &added;
    }
    ConfigureUserInputTrajectory();
    // The vector is a world direction.
    pTrajGen->m_camTransform = nullptr;
    agent->SetEnabled(true);
    agent->SetStopped(false);
    return true;
}

void VZInputScheme_NavMesh::Deactivate()
{
    SetTarget(nullptr);
    if (Engine::NavAgent* navAgent = agent.Get())
    {
        navAgent->SetStopped(true);
        navAgent->SetEnabled(false);
    }
    // Strafing is taken back only if facing the target called for it and the character was not
    // already strafing beforehand.
    if (VZCharacter* owner = character.Get())
        if (faceTarget && !wasStrafingBeforeThisInputSchemeWasActivated)
            owner->SetStrafing(false);
}

Engine::Vec3 VZInputScheme_NavMesh::GetOffset(const Engine::Vec3& a_targetPos) const
{
    const VZCharacter* owner = character.Get();
    if (minSeparationDistanceBeforeMoving <= 0.0f || !owner)
        return Engine::Vec3{0.0f};
    // Points from the target towards the character: with the target at (0, 0, 0), the character at
    // (10, 0, 0) and a separation of 2, the offset is (2, 0, 0).
    return Engine::SafeNormalize(owner->GetTransform().Position() - a_targetPos) * minSeparationDistanceBeforeMoving;
}

void VZInputScheme_NavMesh::SetTarget(Engine::Object* a_targetTransform)
{
    currentTargetTransform = a_targetTransform;
    // Zero makes the next GetInputVector run a check as soon as game time itself exceeds the
    // interval.
    lastTargetCheckTime = 0.0f;
    Engine::NavAgent* navAgent = agent.Get();
    if (!a_targetTransform)
    {
        if (navAgent)
            navAgent->SetStopped(true);
        return;
    }
    const Engine::Vec3 target = a_targetTransform->GetTransform().Position();
    // Kept for a followed object too, as the place to fall back on if that object is destroyed.
    m_fixedTarget = target;
    const Engine::Vec3 destination = target + GetOffset(target);
    MoveMarker(debugTargetObj, destination);
    if (navAgent)
        navAgent->SetDestination(destination);
}

Engine::Vec3 VZInputScheme_NavMesh::currentTargetVector() const
{
    const Engine::NavAgent* navAgent = agent.Get();
    return navAgent ? navAgent->Destination() : Engine::Vec3{0.0f};
}

void VZInputScheme_NavMesh::SetCurrentTargetVector(const Engine::Vec3& a_point)
{
    // The followed object must be let go, because CheckTarget prefers it to the fixed point.
    currentTargetTransform = nullptr;
    m_fixedTarget = a_point;
    const Engine::Vec3 destination = a_point + GetOffset(a_point);
    MoveMarker(debugTargetObj, destination);
    if (Engine::NavAgent* navAgent = agent.Get())
        navAgent->SetDestination(destination);
}

void VZInputScheme_NavMesh::CheckTarget()
{
    // Taken over first, so that this same check already aims at the new object, and cleared so
    // that it happens once.
    if (Engine::Object* wanted = wantedTargetTransform.Get())
    {
        SetTarget(wanted);
        wantedTargetTransform = nullptr;
    }
    // Must come after SetTarget, which zeroes the time; the other way round, the next call would
    // check again without waiting for the interval.
    lastTargetCheckTime = Now();
    Engine::NavAgent* navAgent = agent.Get();
    VZCharacter* owner = character.Get();
    if (!navAgent || !owner)
        return;

    // A followed object that was destroyed leaves its last place as a fixed point.
    if (const Engine::Object* target = currentTargetTransform.Get())
        m_fixedTarget = target->GetTransform().Position();
    else if (!m_fixedTarget)
        m_fixedTarget = navAgent->Destination();
    // Holds a value by now: either the branches above have just set it or it was set before.
    const Engine::Vec3 target = *m_fixedTarget;
    const Engine::Vec3 destination = target + GetOffset(target);
    lastTargetVec = destination;
    lastTargetVecActual = target;
    MoveMarker(debugTargetObj, destination);
    MoveMarker(debugXForm, target);
    navAgent->SetDestination(destination);

    // Each check makes strafing match faceTarget, overriding what other code has set in the
    // meantime.
    if (faceTarget)
    {
        if (!owner->Strafing())
            owner->SetStrafing(true);
        // Uses the target itself and not the destination, which lies behind a character standing
        // closer than the separation distance.
        if (Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get())
            generator->StrafeDirection = Engine::SafeNormalize(target - owner->GetTransform().Position());
    }
    else if (owner->Strafing())
        owner->SetStrafing(false);
}

Engine::Vec3 VZInputScheme_NavMesh::GetInputVector()
{
    // With an interval of 1, a check at 5.0 is followed by the next at the first call after 6.0.
    if (Now() - lastTargetCheckTime > targetCheckInterval)
        CheckTarget();
    const Engine::NavAgent* navAgent = agent.Get();
    const VZCharacter* owner = character.Get();
    const Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get();
    if (!navAgent || !owner || !generator)
        return Engine::Vec3{0.0f};

    const Engine::Vec3 position = owner->GetTransform().Position();
    const Engine::Vec3 toDestination = navAgent->Destination() - position;
    const float distanceSquared = glm::dot(toDestination, toDestination);
    const float stopping = generator->m_stoppingDistance;
    // The destination already lies the minimum short of the target, so that part is taken off: a
    // maximum of 5 and a minimum of 2 give a band of 3 around the destination.
    const float band = maxSeparationDistanceBeforeMoving - minSeparationDistanceBeforeMoving;
    // Without a maximum the band equals the stopping distance, and the character sets off again as
    // soon as it is outside that.
    const float bandSquared = maxSeparationDistanceBeforeMoving > 0.0f ? band * band : stopping * stopping;

    if (distanceSquared < stopping * stopping)
    {
        wasWithinRange = true;
        return Engine::Vec3{0.0f};
    }
    // With a stopping distance of 0.5 and a band of 3, an arrived character stays put at 2, while
    // one still approaching walks on at 2 until it is under 0.5.
    if (distanceSquared < bandSquared && wasWithinRange)
        return Engine::Vec3{0.0f};
    wasWithinRange = false;
    const Engine::Vec3 toSteering = navAgent->SteeringTarget() - position;
    // A corner closer than about 3 centimetres (0.001 is the squared distance) gives no usable
    // direction.
    return glm::dot(toSteering, toSteering) > 0.001f ? Engine::SafeNormalize(toSteering) : Engine::Vec3{0.0f};
}
} // namespace Vantrel
