#pragma once

// Driving the character over the navigation mesh. VZInputScheme_NavMesh is an input scheme whose
// vector points from the character to its navigation agent's steering target: the agent plans the
// path to a target and the trajectory generator and the animator turn its next corner into motion
// like any player input. The target is an object it follows or a fixed point; with a separation
// distance the character stops that far short of the target, on its own side.

#include "character/input_scheme.h"
#include "engine/navigation/nav_agent.h"

#include <optional>
#include <string>

namespace Vantrel
{
class VZInputScheme_NavMesh : public Engine::AssetOf<VZInputScheme_NavMesh, VZInputSchemeBase>
{
public:
    static constexpr std::string_view k_assetType = "VZInputScheme_NavMesh";

    float targetCheckInterval = 1.0f; // seconds of game time between two target checks
    bool faceTarget = false;          // strafe while moving, facing the target
    // With a positive value: once arrived, the character stays put until it is this far from the
    // target again (metres; the destination lies minSeparationDistanceBeforeMoving short of it).
    float maxSeparationDistanceBeforeMoving = -1.0f;
    // With a positive value, how far from the target the character stops, metres.
    float minSeparationDistanceBeforeMoving = -1.0f;

    // Run-time state.
    Engine::Ref<Engine::NavAgent> agent;
    float lastTargetCheckTime = 0.0f;
    Engine::Vec3 lastTargetVec{0.0f};       // destination at the last check (target plus offset)
    Engine::Vec3 lastTargetVecActual{0.0f}; // the target itself at the last check
    Engine::Ref<Engine::Object> currentTargetTransform;
    Engine::Ref<Engine::Object> wantedTargetTransform; // taken over at the next check
    Engine::Ref<Engine::Object> debugTargetObj;        // moved to the destination
    Engine::Ref<Engine::Object> debugXForm;            // moved to the target
    bool wasWithinRange = false;
    bool wasStrafingBeforeThisInputSchemeWasActivated = false;

    std::string GetSchemeName() const override { return "NavMesh"; }
    // Adds a navigation agent to the character's object when it has none.
    bool Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen) override;
    Engine::Vec3 GetInputVector() override;
    void Deactivate() override;

    // Follow an object; none stops the agent.
    void SetTarget(Engine::Object* a_targetTransform);
    Engine::Object* currentTarget() const { return currentTargetTransform.Get(); }
    // The agent's destination; none before the scheme has an agent.
    Engine::Vec3 currentTargetVector() const;
    // Go to a fixed point.
    void SetCurrentTargetVector(const Engine::Vec3& a_point);
    void CheckTarget();
    Engine::Vec3 GetOffset(const Engine::Vec3& a_targetPos) const;

    template <class A>
    void Fields(A& a)
    {
        VZInputSchemeBase::Fields(a);
        a("targetCheckInterval", targetCheckInterval);
        a("faceTarget", faceTarget);
        a("maxSeparationDistanceBeforeMoving", maxSeparationDistanceBeforeMoving);
        a("minSeparationDistanceBeforeMoving", minSeparationDistanceBeforeMoving);
    }

private:
    // Where a target without an object lies: the offset is applied to it once, not again at every
    // check. Set from a fixed point, from a followed object's last place, or from the agent's
    // destination at the first check that has neither.
    std::optional<Engine::Vec3> m_fixedTarget;
};
} // namespace Vantrel
