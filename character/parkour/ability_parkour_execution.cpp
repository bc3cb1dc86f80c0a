// Running a chosen move: state Parkour, the contacts, the event, and the routine that follows the
// event's user tags and puts everything back when the event is over.

#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "engine/core/clock.h"
#include "engine/scene/scope_exit.h"
#include "motion/animator/kiv_animator.h"

namespace Vantrel
{
// Prefers the event for the given movement and falls back to the other one, so a capability needs
// only one of the two. The result is null when it has neither.
std::shared_ptr<VZKivEventDef> VZAbilityParkour::GetEvent(const ParkourCapability& cap, MovementState a_movementState)
{
    if (a_movementState == MovementState::Running)
        return cap.runningEvent ? cap.runningEvent : cap.standingEvent;
    return cap.standingEvent ? cap.standingEvent : cap.runningEvent;
}

void VZAbilityParkour::ExecuteParkourAction2(const ParkourEvent& evt)
{
    std::shared_ptr<VZKivEventDef> definition = GetEvent(evt.capability, movementState);
    if (!definition)
    {
        // Nothing could be begun, so nothing is changed.
        Engine::Log::Error("Parkour: no event to run for {}", evt.capability.GetCapabilityName());
        return;
    }
    if (!kivAnimator)
        return;
    // From here on the move counts as under way. The tests above come first so that a refused move
    // neither disturbs a running one nor leaves the character in state Parkour.
    BeginExecution();
    if (VZCharacter* owner = character.Get())
        owner->currentState = VZCharacter::CharacterState::Parkour;
    onStart.Raise();
    if (VZCharacter* owner = character.Get())
        owner->FireNamedEvent(PARKOUR_START_HASH);
    // Must come before StartWatching, because the routine may switch gravity off in its first step
    // and the value read after that would be the move's own.
    SaveGravity();
    Debug("Running event: {}", definition->EventName);
    evt.behavior->SetEventContacts(definition);
    if (ambrelWrapper.Enabled())
        ambrelWrapper.DisableSmooth(20.0f);
    if (VZCharacter* owner = character.Get())
        owner->DisableFootPlacement(0.0f);
    evt.behavior->ExecuteEvent(definition, nullptr);
    StartWatching();
}

// Runs a given event without a behaviour. No contacts are written here, so the definition has to
// bring them along.
void VZAbilityParkour::ExecuteSpecificParkourEvent(const std::shared_ptr<VZKivEventDef>& eventToRun)
{
    if (!eventToRun || !kivAnimator)
        return;
    BeginExecution();
    if (VZCharacter* owner = character.Get())
        owner->currentState = VZCharacter::CharacterState::Parkour;
    onStart.Raise();
    if (VZCharacter* owner = character.Get())
        owner->FireNamedEvent(PARKOUR_START_HASH);
    CachePlayerFeetLocation();
    SaveGravity();
    if (ambrelWrapper.Enabled())
        ambrelWrapper.DisableSmooth(20.0f);
    if (VZCharacter* owner = character.Get())
        owner->DisableFootPlacement(0.0f);
    Debug("favour multiplier: {}", kivAnimator->FavourMultiplier());
    kivAnimator->BeginEvent(eventToRun.get(), Kiv::ETags::DoNotUse);
    StartWatching();
}

void VZAbilityParkour::BeginExecution()
{
    // Counted up before the old routine is stopped. If move 1 is replaced, the number is already 2
    // when that routine's exit guard calls FinishExecution with 1, and the call is ignored instead
    // of ending the new move.
    ++m_execution.generation;
    if (m_execution.active)
    {
        // The move under way is replaced: its routine stops without restoring, and the values it
        // saved (gravity and sprint before the first move, the time scale before slow motion) stay.
        if (Kiv::KivAnimator* animator = kivAnimator.Get())
            animator->StopRoutine(executionCoroutine);
        executionCoroutine = {};
        return;
    }
    m_execution = Execution{.active = true, .generation = m_execution.generation};
}

void VZAbilityParkour::SaveGravity()
{
    // The replaced move may have gravity switched off at this moment. Reading it again would save
    // false, and the character's real setting would be lost.
    if (m_execution.gravitySaved)
        return;
    gravityWasEnabled = controllerWrapper && controllerWrapper->gravityEnabled;
    m_execution.gravitySaved = true;
}

void VZAbilityParkour::StartWatching()
{
    const std::uint32_t generation = m_execution.generation;
    Engine::RoutineHandle routine;
    if (Kiv::KivAnimator* animator = kivAnimator.Get())
        routine = animator->StartRoutine(DoTheWork());
    // A move whose event never began has ended within the routine's first step already (and its
    // completion listeners may have begun another).
    if (!m_execution.active || m_execution.generation != generation)
        return;
    executionCoroutine = routine;
    if (!executionCoroutine)
        FinishExecution(m_execution.generation, true);
}

Engine::Routine VZAbilityParkour::DoTheWork()
{
    const std::uint32_t generation = m_execution.generation;
    // The exit guard can run after the ability is gone, so it reaches the ability through this
    // reference and tests it first.
    const Engine::Ref<VZAbilityParkour> self{this};
    bool ended = false;
    // However the routine ends (its animator switched off, hidden or destroyed), the move gives
    // back what it took.
    const Engine::ScopeExit abandon{[self, generation, &ended]
                                    {
                                        if (!ended)
                                            if (VZAbilityParkour* ability = self.Get())
                                                ability->FinishExecution(generation, false);
                                    }};

    // Saved once per chain of moves: a move that replaces another in slow motion would otherwise
    // read 0.2 as the normal time scale and put that back at the end.
    if (debugEventsInSlowMotion && !m_execution.timeScaleSaved)
    {
        timeScaleWas = Engine::Time::TimeScale();
        m_execution.timeScaleSaved = true;
        Engine::Time::SetTimeScale(slowMotionTimeScale);
    }
    if (!m_execution.sprintSaved)
    {
        sprintWasEnabled = character && character->Sprinting();
        m_execution.sprintSaved = true;
    }
    const Engine::Ref<Kiv::KivAnimator> animatorRef = kivAnimator;
    if (forceDesiredPlaybackSpeedToOne && animatorRef)
    {
        animatorRef->DesiredPlaybackSpeed = 1.0f;
        animatorRef->SetPlaybackSpeed(1.0f);
    }
    if (sprintWasEnabled && animatorRef)
        animatorRef->RemoveFavourTag(std::string("Sprint"));

    // An event that did not begin skips the loop, and the routine goes straight on to putting
    // things back.
    while (animatorRef && animatorRef->IsEventPlaying() && !animatorRef->IsEventComplete())
    {
        Kiv::KivAnimator& animator = *animatorRef;
        if (forceDesiredPlaybackSpeedToOne && animator.m_playbackSpeed < 1.0f)
            animator.SetPlaybackSpeed(1.0f);
        if (auto* wrapper = controllerWrapper.Get())
        {
            const bool gravityOffTag = animator.QueryUserTags(Kiv::EUserTags::UserTag1);
            // Equal values mean that tag and gravity disagree: true and true is gravity still on
            // though the tag wants it off, false and false is gravity still off though the tag has
            // gone.
            if (gravityWasEnabled && handleEventUserTags && gravityOffTag == wrapper->gravityEnabled &&
                rootMotionApplicator)
            {
                if (wrapper->gravityEnabled)
                    wrapper->gravityEnabled = false;
                else if (wrapper->CollisionEnabled())
                    wrapper->gravityEnabled = true;
            }
            const bool collisionOffTag = animator.QueryUserTags(Kiv::EUserTags::UserTag2);
            if (handleEventUserTags && collisionOffTag == wrapper->CollisionEnabled())
            {
                wrapper->SetCollisionEnabled(!wrapper->CollisionEnabled());
                if (wrapper->CollisionEnabled())
                    wrapper->BlockNonJumpFlyup(0.5f);
            }
        }
        co_await Engine::NextFrame();
    }

    RestoreBeforeGravity();
    // Waits only if gravity is still off after the event. The delay runs in scaled time, and the
    // time scale is put back later, so 0.1 s at a scale of 0.2 lasts half a second.
    if (const auto* wrapper = controllerWrapper.Get();
        wrapper && gravityWasEnabled && handleEventUserTags && !wrapper->gravityEnabled && delayGravityTime > 0.0f)
        co_await Engine::Seconds(delayGravityTime);
    // Set before the call so that the exit guard has nothing left to do when the routine is taken
    // down.
    ended = true;
    FinishExecution(generation, true);
    co_await Engine::NextFrame();
}

void VZAbilityParkour::RestoreBeforeGravity()
{
    if (auto* wrapper = controllerWrapper.Get(); wrapper && handleEventUserTags)
        wrapper->SetCollisionEnabled(true);
    if (!ambrelWrapper.Enabled())
        ambrelWrapper.EnableSmooth(0.5f);
    if (VZCharacter* owner = character.Get())
    {
        owner->EnableFootPlacement(20.0f);
        // The tag comes back only for a character that still sprints.
        if (sprintWasEnabled && owner->Sprinting())
            if (Kiv::KivAnimator* animator = kivAnimator.Get())
                animator->AddFavourTag(std::string("Sprint"));
    }
}

void VZAbilityParkour::FinishExecution(std::uint32_t a_generation, bool a_raiseListeners)
{
    // Lets each move be finished once, and only under its own number; late calls from a replaced
    // or already finished move end here.
    if (!m_execution.active || a_generation != m_execution.generation)
        return;
    m_execution.active = false;
    // On a normal end the routine has already done this, before the gravity delay.
    if (!a_raiseListeners)
        RestoreBeforeGravity();
    if (auto* wrapper = controllerWrapper.Get())
    {
        if (gravityWasEnabled && handleEventUserTags && rootMotionApplicator)
            wrapper->gravityEnabled = true;
        // This switch outranks the saved value: gravity comes on even if it was off when the move
        // began.
        if (forceGravityEnableOnComplete)
            wrapper->gravityEnabled = true;
        // A move that was cut short must not leave the character floating through the level.
        if (!a_raiseListeners)
        {
            wrapper->SetCollisionEnabled(true);
            if (gravityWasEnabled)
                wrapper->gravityEnabled = true;
        }
    }
    // Handle and state are settled before the listeners run, because one of them may begin the
    // next move, whose own handle and Parkour state must not be overwritten afterwards.
    executionCoroutine = {};
    VZCharacter* owner = character.Get();
    if (owner)
        owner->currentState = VZCharacter::CharacterState::Locomotion;
    if (a_raiseListeners)
    {
        onComplete.Raise();
        if (owner)
            owner->FireNamedEvent(PARKOUR_COMPLETE_HASH);
    }
    if (m_execution.timeScaleSaved)
    {
        Engine::Time::SetTimeScale(timeScaleWas);
        m_execution.timeScaleSaved = false;
    }
}
} // namespace Vantrel
