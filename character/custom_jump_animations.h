#pragma once

// A jump of three authored animations on event layers in place of the motion-matched one: a
// take-off one-shot, a looped mid-air pose and a landing one-shot. It takes over the jump key of
// a key-driven input scheme with a contextual action of its own, launches through the controller
// wrapper, carries half the take-off velocity while airborne, and keeps the movement helper's fall
// detection off from the take-off until the landing animation has played.

#include "character/contextual_action.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <string>

namespace Vantrel
{
class VZCharacter;

class CustomJumpAnimations : public Engine::Component
{
public:
    enum class JumpPhase : int
    {
        None = 0,
        Launch = 1,
        Midair = 2,
        Landing = 3,
    };

    Engine::Ref<VZCharacter> character;
    bool overrideJumpKey = true;    // false: the key E starts the jump
    float landingHeight = 0.0f;     // metres of the landing ray while mid-air; 0 or less: no ray
    float customJumpHeight = -1.0f; // metres; 0 or less: the jump settings' big jump
    bool keepMomentum = true;
    Engine::Vec3 jumpSpeedBoostLocalSpace{0.0f}; // metres per second, in this object's space
    Engine::Vec3 startVelocity{0.0f};            // the wrapper's velocity at take-off
    JumpPhase jumpPhase = JumpPhase::None;
    std::string jumpAndMidairLayer = "Jump";
    std::string landingLayer = "Landing";
    std::string jumpAnimationName = "jump";
    std::string midairAnimationName = "midair";
    std::string landingAnimationName = "landing-soft";
    float blendOutTime = 0.1f; // seconds
    std::string ACTIONNAME_CUSTOMJUMP = "CUSTOMJUMP";

    void DoJump();
    bool CustomJump_CanPerform(TriggeringCondition trigger) const;
    Propagation CustomJump_Perform(TriggeringCondition trigger);
    void OnInputSchemeChangedListener(bool isInitial);
    void OnComplete(const std::string& layerName, const std::string& animName);
    void OnLandingComplete(const std::string& layerName, const std::string& animName);
    void OnLand(int landType);
    Engine::Routine SpeedBoostWorker(float speedToAdd);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetFallDetection(bool a_on) const;
    bool m_registered = false;
};
} // namespace Vantrel
