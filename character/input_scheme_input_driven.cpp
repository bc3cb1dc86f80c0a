/*
 * Binds the key-driven actions to the character and decides when each may run. Initialize
 * registers a test and a perform callback for each action, hooks up the per-frame step and builds
 * the processors; Deactivate takes all of that back. A jump refused late in a parkour move is
 * noted by Jump_CanPerformAction and replayed by CustomUpdate. The size of a jump travels from the
 * test to the perform step in jumpIsBigJump, so the two have to be changed together.
 */
#include "character/input_scheme_input_driven.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
namespace
{
using State = VZCharacter::CharacterState;

constexpr const char* k_noCamera =
    "Invalid camera transform reference in the player character's KivTrajectoryGenerator component.";

float Now() { return static_cast<float>(Engine::Time::GameTime()); }

// A character without a controller wrapper counts as airborne, which blocks jumping, crouching and
// strafing.
bool Grounded(const VZCharacter& a_character)
{
    const auto* wrapper = a_character.Wrapper();
    return wrapper && wrapper->IsGrounded();
}

// Without an animator no event counts as playing, so nothing is held back on its account.
bool EventPlaying(const VZCharacter& a_character)
{
    const Kiv::KivAnimator* animator = a_character.kivAnimator.Get();
    return animator && animator->IsEventPlaying();
}
} // namespace

// Press and release of the jump key name the same action, and Jump_CanPerformAction tells them
// apart by the trigger: by default it refuses a plain press, so a tap waits for its release and a
// hold of 0.35 seconds reaches the delayed action. Sprint also uses one action for both, switching
// on at the press and off at the release.
VZInputSchemeInputDriven::VZInputSchemeInputDriven()
    : jumpParkourTriggers{{ACTION_JUMPIMMEDIATE, TriggeringCondition::InputTriggered, -1.0f},
                          {ACTION_JUMPDELAYED, TriggeringCondition::InputHeldDown, 0.35f},
                          {ACTION_JUMPIMMEDIATE, TriggeringCondition::InputReleased, -1.0f}},
      sprintHoldTriggers{{ACTION_SPRINTHOLD, TriggeringCondition::InputTriggered, -1.0f},
                         {ACTION_SPRINTHOLD, TriggeringCondition::InputReleased, -1.0f}},
      crouchToggleTriggers{{ACTION_CROUCHTOGGLE, TriggeringCondition::InputTriggered, -1.0f}},
      strafeToggleTriggers{{ACTION_STRAFETOGGLE, TriggeringCondition::InputTriggered, -1.0f}}
{
}

// Only the processors go with the scheme here: a clone still in use is dropped only by its
// character as that is destroyed, when its lists are already gone.
VZInputSchemeInputDriven::~VZInputSchemeInputDriven() = default;

bool VZInputSchemeInputDriven::Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen)
{
    if (!VZInputSchemeBase::Initialize(pCharacter, pTrajGen))
        return false;
    camTransform = pTrajGen->m_camTransform;
    // The camera is checked before anything is registered, so a failure here leaves no action or
    // polling to undo.
    if (!camTransform)
    {
        Engine::Log::Error(k_noCamera);
        return false;
    }
    ConfigureTrajectoryGenerator();

    // The callbacks capture this scheme by pointer, so they must be unregistered before it is
    // destroyed; Deactivate does that.
    const auto jumpTest = [this](TriggeringCondition a_trigger) { return Jump_CanPerformAction(a_trigger); };
    const auto jump = [this](TriggeringCondition a_trigger) { return Jump_PerformAction(a_trigger); };
    const auto crouchStrafeTest = [this](TriggeringCondition a_trigger)
    { return CrouchAndStrafe_CanPerformAction(a_trigger); };
    // Both jump actions share one test and one perform step; only the trigger passed in decides
    // how they behave.
    pCharacter->RegisterContextualAction(ACTION_JUMPIMMEDIATE, jumpTest, jump);
    pCharacter->RegisterContextualAction(ACTION_JUMPDELAYED, jumpTest, jump);
    pCharacter->RegisterContextualAction(ACTION_CROUCHTOGGLE, crouchStrafeTest,
                                         [this](TriggeringCondition a_trigger)
                                         { return CrouchToggle_PerformAction(a_trigger); });
    pCharacter->RegisterContextualAction(ACTION_STRAFETOGGLE, crouchStrafeTest,
                                         [this](TriggeringCondition a_trigger)
                                         { return StrafeToggle_PerformAction(a_trigger); });
    pCharacter->RegisterContextualAction(
        ACTION_SPRINTHOLD, [this](TriggeringCondition a_trigger) { return SprintHold_CanPerformAction(a_trigger); },
        [this](TriggeringCondition a_trigger) { return SprintHold_PerformAction(a_trigger); });

    pCharacter->RegisterCustomUpdateMethod(PollingCallback());
    InitializeKeyProcessors();
    // Set last, so that Deactivate unregisters only after a complete Initialize.
    m_active = true;
    return true;
}

void VZInputSchemeInputDriven::Deactivate()
{
    // Processors go first: their hold routines end with them.
    keyProcessorJumpParkour.reset();
    keyProcessorSprintHold.reset();
    keyProcessorCrouchToggle.reset();
    keyProcessorStrafeToggle.reset();
    // After a failed Initialize or an earlier Deactivate nothing is registered, and the resets
    // above do no harm on null pointers.
    if (!m_active)
        return;
    m_active = false;
    VZCharacter* owner = character.Get();
    if (!owner)
        return;
    owner->UnregisterCustomUpdateMethod(PollingCallback());
    // These names must match the ones registered in Initialize. An action added there but not here
    // would leave the character with a callback into a scheme that may be gone.
    for (const char* name :
         {ACTION_JUMPIMMEDIATE, ACTION_JUMPDELAYED, ACTION_CROUCHTOGGLE, ACTION_SPRINTHOLD, ACTION_STRAFETOGGLE})
        owner->UnregisterContextualAction(name);
}

// Registering and unregistering both build the callback here, so they name the same method on the
// same object.
VZCharacter::CustomUpdateMethod VZInputSchemeInputDriven::PollingCallback()
{
    return VZCharacter::CustomUpdateMethod::Of<&VZInputSchemeInputDriven::CustomUpdate>(this);
}

void VZInputSchemeInputDriven::ConfigureTrajectoryGenerator() { ConfigureUserInputTrajectory(); }

void VZInputSchemeInputDriven::InitializeKeyProcessors()
{
    VZCharacter* owner = character.Get();
    keyProcessorJumpParkour = std::make_unique<ContextualActionProcessor>(owner, jumpParkourTriggers);
    keyProcessorSprintHold = std::make_unique<ContextualActionProcessor>(owner, sprintHoldTriggers);
    keyProcessorCrouchToggle = std::make_unique<ContextualActionProcessor>(owner, crouchToggleTriggers);
    keyProcessorStrafeToggle = std::make_unique<ContextualActionProcessor>(owner, strafeToggleTriggers);
}

// With environment awareness off the vector passes through unchanged and no camera is needed.
// Otherwise it is multiplied by the desired scale: a scale of 0.5 turns (0, 0, 1) into (0, 0,
// 0.5).
Engine::Vec3 VZInputSchemeInputDriven::GetFinalInputVector(const Engine::Vec3& a_rawInput)
{
    if (!doEnvironmentAwareTrajectories)
        return a_rawInput;
    // A camera reference that has become empty is fetched again from the generator before giving
    // up with a zero vector.
    if (!camTransform)
        if (const Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get())
            camTransform = generator->m_camTransform;
    if (!camTransform)
    {
        Engine::Log::Error(k_noCamera);
        return Engine::Vec3{0.0f};
    }
    return a_rawInput * GetDesiredTrajectoryScale(camTransform.Get(), a_rawInput);
}

void VZInputSchemeInputDriven::CustomUpdate()
{
    VZCharacter* owner = character.Get();
    if (!owner || !jumpParkourWantedDuringEndOfEvent)
        return;
    // The buffered jump waits until the character is back in locomotion on the ground, so that a
    // landing or a parkour state that outlasts its event does not swallow it.
    if (!Grounded(*owner) || EventPlaying(*owner) || owner->currentState != State::Locomotion)
        return;
    // Cleared before the age is checked, so a request that is too old is dropped instead of being
    // tried again next frame.
    jumpParkourWantedDuringEndOfEvent = false;
    // With a lifetime of 0.4, a jump asked for at 10.0 is performed if the character is ready at
    // 10.3 and forgotten if that happens at 10.5.
    if (Now() - jumpParkourWantedDuringEndOfEventTime < k_bufferedJumpLifetime)
        Jump_PerformAction(TriggeringCondition::Other);
}

// Answers whether a jump may start now, and has two side effects: it marks a big jump for
// Jump_PerformAction, and in the parkour state it may note the request for CustomUpdate. In that
// state the answer is still false, since the jump comes later.
bool VZInputSchemeInputDriven::Jump_CanPerformAction(TriggeringCondition a_trigger)
{
    VZCharacter* owner = character.Get();
    if (!owner)
        return false;
    const bool eventPlaying = EventPlaying(*owner);
    if (owner->currentState == State::Locomotion && !eventPlaying)
    {
        if (!Grounded(*owner) || !owner->canJump() || owner->Crouching())
            return false;
        switch (a_trigger)
        {
        case TriggeringCondition::InputReleased: return true;
        // A key held long enough makes the jump big; the mark stays until Jump_PerformAction uses
        // and clears it.
        case TriggeringCondition::InputHeldDown: jumpIsBigJump = true; return true;
        case TriggeringCondition::InputTriggered:
            if (owner->Sprinting() && jumpInstantBigJumpWhenSprinting)
            {
                jumpIsBigJump = true;
                return true;
            }
            // With the default of 0.35 an ordinary press is refused and the jump is left to the
            // release or the hold; with 0 the press itself jumps.
            return jumpMaxKeyHoldTimeBeforeJump <= 0.0f;
        default: return false;
        }
    }
    if (owner->currentState == State::Parkour)
    {
        const Kiv::KivAnimator* animator = owner->kivAnimator.Get();
        // The fallback phase has no effect: without an animator eventPlaying is false, which
        // already satisfies the condition below.
        const Kiv::EEventState phase = animator ? animator->CurrentEventState() : Kiv::EEventState::Windup;
        // Only the last two phases, or a parkour state whose event has ended, keep the request. A
        // press earlier in the move is lost.
        if (!eventPlaying || phase == Kiv::EEventState::FollowThrough || phase == Kiv::EEventState::Recovery)
        {
            jumpParkourWantedDuringEndOfEvent = true;
            // A further request restarts the lifetime, so the age counts from the latest one.
            jumpParkourWantedDuringEndOfEventTime = Now();
        }
    }
    return false;
}

Propagation VZInputSchemeInputDriven::Jump_PerformAction(TriggeringCondition /*a_trigger*/)
{
    // Any jump uses up the buffered request; otherwise CustomUpdate could follow it with a second
    // one.
    jumpParkourWantedDuringEndOfEvent = false;
    jumpParkourWantedDuringEndOfEventTime = -1.0f;
    jumpIgnoreKeyUp = true;
    if (VZCharacter* owner = character.Get())
        owner->DoJump(jumpIsBigJump);
    // The next jump is small again unless its own test marks it as big.
    jumpIsBigJump = false;
    return Propagation::StopPropagationForAllSuccessiveEvents;
}

// Shared by both toggles, whatever the trigger: they work only on the ground, in locomotion and
// with no event playing.
bool VZInputSchemeInputDriven::CrouchAndStrafe_CanPerformAction(TriggeringCondition /*a_trigger*/)
{
    const VZCharacter* owner = character.Get();
    return owner && owner->currentState == State::Locomotion && Grounded(*owner) && !EventPlaying(*owner);
}

Propagation VZInputSchemeInputDriven::CrouchToggle_PerformAction(TriggeringCondition /*a_trigger*/)
{
    // The new value comes from the character's own state and not from a copy here, so the toggle
    // stays right when other code changes crouching.
    if (VZCharacter* owner = character.Get())
        owner->SetCrouching(!owner->Crouching());
    return Propagation::StopPropagation;
}

Propagation VZInputSchemeInputDriven::StrafeToggle_PerformAction(TriggeringCondition /*a_trigger*/)
{
    if (VZCharacter* owner = character.Get())
        owner->SetStrafing(!owner->Strafing());
    return Propagation::StopPropagation;
}

bool VZInputSchemeInputDriven::SprintHold_CanPerformAction(TriggeringCondition /*a_trigger*/)
{
    const VZCharacter* owner = character.Get();
    if (!owner || !owner->movement)
        return false;
    const auto mode = owner->movement->currentMode;
    // Sprint mode has to pass as well, or the release that ends a sprint would be refused.
    return mode == VZCharacter_MovementHelper::CharacterMode::Locomotion ||
           mode == VZCharacter_MovementHelper::CharacterMode::Sprint;
}

// Switches on at the press and off at the release; another trigger changes nothing but still stops
// propagation.
Propagation VZInputSchemeInputDriven::SprintHold_PerformAction(TriggeringCondition a_trigger)
{
    VZCharacter* owner = character.Get();
    if (owner && a_trigger == TriggeringCondition::InputTriggered)
        owner->SetSprinting(true);
    else if (owner && a_trigger == TriggeringCondition::InputReleased)
        owner->SetSprinting(false);
    return Propagation::StopPropagation;
}
} // namespace Vantrel
