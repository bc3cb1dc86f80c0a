#pragma once

// The key-driven input schemes' common part: five contextual actions (jump now, delayed jump,
// crouch toggle, strafe toggle, sprint hold), the four key processors that run them and the jump
// asked for near the end of a parkour move, performed once the character is back on its feet.
//
// With the default jump list a tap jumps on release, holding the key for
// jumpMaxKeyHoldTimeBeforeJump jumps big at that moment, and a press while sprinting jumps big at
// once. The concrete schemes supply the raw vector and poll their inputs into the processors.

#include "character/character.h"
#include "character/contextual_action.h"
#include "character/input_scheme.h"

#include <memory>
#include <vector>

namespace Vantrel
{
class VZInputSchemeInputDriven : public VZInputSchemeBase
{
public:
    static constexpr const char* ACTION_JUMPIMMEDIATE = "JumpImmediate-Sprint";
    static constexpr const char* ACTION_JUMPDELAYED = "JumpDelayed";
    static constexpr const char* ACTION_CROUCHTOGGLE = "CrouchToggle";
    static constexpr const char* ACTION_STRAFETOGGLE = "StrafeToggle";
    static constexpr const char* ACTION_SPRINTHOLD = "SprintHold";
    // A buffered jump older than this when the character can act again is dropped.
    static constexpr float k_bufferedJumpLifetime = 0.4f; // seconds

    VZInputSchemeInputDriven();
    ~VZInputSchemeInputDriven() override;

    // Settings.
    float jumpMaxKeyHoldTimeBeforeJump = 0.35f; // seconds; 0 or less makes a press jump at once
    bool jumpInstantBigJumpWhenSprinting = true;
    std::vector<ContextualActionTrigger> jumpParkourTriggers;
    std::vector<ContextualActionTrigger> sprintHoldTriggers;
    std::vector<ContextualActionTrigger> crouchToggleTriggers;
    std::vector<ContextualActionTrigger> strafeToggleTriggers;

    // Run-time state.
    Engine::Ref<Engine::Object> camTransform; // copied from the trajectory generator
    bool sprintJoystickInputIsPressed = false;
    bool jumpIgnoreKeyUp = false;
    bool jumpIsBigJump = false;
    bool jumpParkourWantedDuringEndOfEvent = false;
    float jumpParkourWantedDuringEndOfEventTime = -1.0f; // game time, seconds
    // Null until initialised with a camera; the parkour ability edits the jump key's list.
    std::unique_ptr<ContextualActionProcessor> keyProcessorJumpParkour;
    std::unique_ptr<ContextualActionProcessor> keyProcessorSprintHold;
    std::unique_ptr<ContextualActionProcessor> keyProcessorCrouchToggle;
    std::unique_ptr<ContextualActionProcessor> keyProcessorStrafeToggle;

    // Without a camera on the generator it logs an error and stays inert: no actions, no polling,
    // no processors.
    bool Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen) override;
    // Unregisters the polling and the actions and ends the processors with their hold routines.
    void Deactivate() override;
    bool IsInputDriven() const override { return true; }
    // The per-frame step: the buffered jump.
    virtual void CustomUpdate();

    void ConfigureTrajectoryGenerator();
    void InitializeKeyProcessors();
    // The raw vector scaled down near obstacles when that is switched on.
    Engine::Vec3 GetFinalInputVector(const Engine::Vec3& a_rawInput);

    bool Jump_CanPerformAction(TriggeringCondition a_trigger);
    Propagation Jump_PerformAction(TriggeringCondition a_trigger);
    bool CrouchAndStrafe_CanPerformAction(TriggeringCondition a_trigger);
    Propagation CrouchToggle_PerformAction(TriggeringCondition a_trigger);
    Propagation StrafeToggle_PerformAction(TriggeringCondition a_trigger);
    bool SprintHold_CanPerformAction(TriggeringCondition a_trigger);
    Propagation SprintHold_PerformAction(TriggeringCondition a_trigger);

    template <class A>
    void Fields(A& a)
    {
        VZInputSchemeBase::Fields(a);
        a("jumpMaxKeyHoldTimeBeforeJump", jumpMaxKeyHoldTimeBeforeJump);
        a("jumpInstantBigJumpWhenSprinting", jumpInstantBigJumpWhenSprinting);
        a("jumpParkourTriggers", jumpParkourTriggers);
        a("sprintHoldTriggers", sprintHoldTriggers);
        a("crouchToggleTriggers", crouchToggleTriggers);
        a("strafeToggleTriggers", strafeToggleTriggers);
    }

private:
    // The per-frame step as the character's callback; the call is virtual, so it reaches the
    // concrete scheme's polling.
    VZCharacter::CustomUpdateMethod PollingCallback();

    bool m_active = false; // Initialize went through: actions and polling are registered
};
} // namespace Vantrel
