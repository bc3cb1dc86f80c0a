/*
 * Example components that hang a named action on the character found on their own object or a
 * parent. Start finds the character and registers the action, and the scheme listener puts the
 * action in front of the entries of one of the character's key processors. That is repeated on
 * scheme changes because the processors belong to the scheme in use. Most examples also trigger
 * their action from a key or input action of their own, and OnDestroy takes the registration and
 * the listener back. The last example registers nothing and fires the character's jump processor
 * from code.
 */
#include "examples/character_action_examples.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_input_driven.h"
#include "character/movement_helper.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "examples/character_example_support.h"
#include "motion/animator/kiv_animator.h"

#include <algorithm>

namespace Vantrel
{
using namespace ExampleSupport;

// ---- What the action examples share ----

bool CharacterActionExample::CanPerformAction(TriggeringCondition /*a_trigger*/) { return true; }

void CharacterActionExample::FindCharacter() { character = CharacterOnSelfOrParent(GetObject()); }

// Needs FindCharacter to have run. Without a character nothing is registered and the remembered
// name stays empty, which OnDestroy reads as nothing to unregister.
void CharacterActionExample::RegisterAction(const std::string& a_actionName)
{
    VZCharacter* owner = character.Get();
    if (!owner)
        return;
    // The callbacks go through a watch: the character may outlive this component.
    const Engine::LifetimeWatch alive = Watch();
    // Once this component is gone, the condition answers false and the action lets propagation
    // continue, so a leftover entry does not hold up the others. The watch is tested before this
    // is touched.
    owner->RegisterContextualAction(
        a_actionName, [this, alive](TriggeringCondition a_trigger) { return alive && CanPerformAction(a_trigger); },
        [this, alive](TriggeringCondition a_trigger)
        { return alive ? PerformAction(a_trigger) : Propagation::ContinuePropagation; });
    m_registeredAction = a_actionName;
}

void CharacterActionExample::ListenToSchemeChanges()
{
    if (VZCharacter* owner = character.Get())
        m_schemeListener =
            owner->onInputSchemeChanged.Add(Watch(), [this](bool a_initial) { OnInputSchemeChanged(a_initial); });
}

void CharacterActionExample::OnDestroy()
{
    // If the character went first, there is nothing left to undo.
    VZCharacter* owner = character.Get();
    if (!owner)
        return;
    owner->onInputSchemeChanged.Remove(m_schemeListener);
    if (!m_registeredAction.empty())
        owner->UnregisterContextualAction(m_registeredAction);
}

// ---- Example_ContextualActionBoilerplate ----

void Example_ContextualActionBoilerplate::Start()
{
    // The character must be found first: both registering and listening read it and do nothing
    // without it.
    FindCharacter();
    RegisterAction(GetUniqueActionName());
    if (alsoInsertThisActionIntoJumpActionKey)
        ListenToSchemeChanges();
}

Propagation Example_ContextualActionBoilerplate::PerformAction(TriggeringCondition /*a_trigger*/)
{
    Engine::Log::Message("action executed: {}", GetUniqueActionName());
    // Continuing lets the jump key's own actions run after this one.
    return Propagation::ContinuePropagation;
}

void Example_ContextualActionBoilerplate::OnInputSchemeChanged(bool /*a_initial*/) { InjectActionIntoJumpKey(); }

void Example_ContextualActionBoilerplate::InjectActionIntoJumpKey()
{
    PutActionInFront(KeyProcessor(character.Get(), &VZInputSchemeInputDriven::keyProcessorJumpParkour),
                     GetUniqueActionName(), {TriggeringCondition::InputTriggered});
}

void Example_ContextualActionBoilerplate::Update()
{
    // The character may have put its scheme in use before this component listened.
    if (!initialized)
    {
        if (alsoInsertThisActionIntoJumpActionKey)
            InjectActionIntoJumpKey();
        initialized = true;
    }
    // This calls the action directly, past CanPerformAction and the character's processors. The
    // trigger value does not matter here because PerformAction ignores it.
    if (KeyWentDown(fireActionKey))
        PerformAction(TriggeringCondition::Other);
}

// ---- The walk-by-default examples ----

void WalkByDefaultExample::Start()
{
    FindCharacter();
    RegisterAction(GetUniqueActionName());
    // Running is switched off from the start, so the character walks until the action's press
    // trigger allows it.
    if (VZCharacter* owner = character.Get())
        owner->setCanRun(false);
    if (overrideSprintKey)
        ListenToSchemeChanges();
}

// A press allows running and a release forbids it again; other triggers change nothing. The press
// lets later entries run as well, while the release stops them.
Propagation WalkByDefaultExample::PerformAction(TriggeringCondition a_trigger)
{
    VZCharacter* owner = character.Get();
    switch (a_trigger)
    {
    case TriggeringCondition::InputTriggered:
        Engine::Log::Message("run started");
        if (owner)
            owner->setCanRun(true);
        return Propagation::ContinuePropagation;
    case TriggeringCondition::InputReleased:
        Engine::Log::Message("run stopped");
        if (owner)
            owner->setCanRun(false);
        // The sprint key's own release entries stay behind this one.
        return Propagation::StopPropagationForAllSuccessiveEvents;
    default: return Propagation::ContinuePropagation;
    }
}

void WalkByDefaultExample::InjectActionIntoSprintKey()
{
    // Both triggers are needed: with the press alone, running would stay allowed after the key is
    // let go.
    PutActionInFront(KeyProcessor(character.Get(), &VZInputSchemeInputDriven::keyProcessorSprintHold),
                     GetUniqueActionName(), {TriggeringCondition::InputTriggered, TriggeringCondition::InputReleased});
}

// No check of overrideSprintKey is needed, since Start listens for scheme changes only when it is
// set.
void Example_DefaultToWalk_KeyToRun_InputManager::OnInputSchemeChanged(bool /*a_initial*/)
{
    InjectActionIntoSprintKey();
}

void Example_DefaultToWalk_KeyToRun_InputManager::Update()
{
    if (!initialized)
    {
        if (overrideSprintKey)
            InjectActionIntoSprintKey();
        initialized = true;
    }
    // The component's own key sends the same two triggers as the sprint key, so both go through
    // the same switch in PerformAction.
    if (KeyWentDown(fireActionKey))
        PerformAction(TriggeringCondition::InputTriggered);
    else if (KeyWentUp(fireActionKey))
        PerformAction(TriggeringCondition::InputReleased);
}

// ---- Example_DefaultToWalk_KeyToRun_ActionMaps ----

void Example_DefaultToWalk_KeyToRun_ActionMaps::Start()
{
    // The base goes first because it finds the character and registers the action that the
    // processor below refers to by name.
    WalkByDefaultExample::Start();
    const std::string name = GetUniqueActionName();
    keyProcessorFire = std::make_unique<ContextualActionProcessor>(
        character.Get(), std::vector<ContextualActionTrigger>{{name, TriggeringCondition::InputTriggered, -1.0f},
                                                              {name, TriggeringCondition::InputReleased, -1.0f}});
}

// Checks overrideSprintKey itself, because Update also calls this when the flag is off and no
// listener was added. The player input and its action are looked up afresh on each call, and
// without a player input the old connections are dropped.
void Example_DefaultToWalk_KeyToRun_ActionMaps::OnInputSchemeChanged(bool /*a_initial*/)
{
    if (overrideSprintKey)
        InjectActionIntoSprintKey();
    VZCharacter* owner = character.Get();
    playerInput = owner ? owner->GetObject().GetComponent<Engine::PlayerInput>() : nullptr;
    if (Engine::PlayerInput* player = playerInput.Get())
    {
        actionFire = player->FindAction(fireActionName);
        ConnectCAPToInput(keyProcessorFire.get(), actionFire);
    }
    else
        inputCaps.clear();
    // Tells Update that the setup is done, whether a scheme change or Update itself brought it
    // about.
    initialized = true;
}

void Example_DefaultToWalk_KeyToRun_ActionMaps::ConnectCAPToInput(ContextualActionProcessor* a_cap,
                                                                  const std::shared_ptr<Engine::InputAction>& a_act)
{
    if (!a_cap || !a_act)
        return;
    // An earlier entry for the same action is replaced, so connecting again on a scheme change
    // does not make one press fire twice. The processor stays owned by keyProcessorFire; the list
    // just points to it.
    std::erase_if(inputCaps, [&a_act](const auto& a_entry) { return a_entry.first == a_act; });
    inputCaps.emplace_back(a_act, a_cap);
}

// Passes the state of each connected input action to its processor as trigger or release events,
// so the action is reached by its name and not by a direct call.
void Example_DefaultToWalk_KeyToRun_ActionMaps::CheckInputs()
{
    for (const auto& [action, processor] : inputCaps)
    {
        if (action->Triggered())
            processor->ProcessEvent_InputTrigger();
        else if (action->Released())
            processor->ProcessEvent_InputRelease();
    }
}

void Example_DefaultToWalk_KeyToRun_ActionMaps::Update()
{
    // Covers the case where no scheme change was reported before the first update, which includes
    // having no listener at all.
    if (!initialized)
        OnInputSchemeChanged(false);
    CheckInputs();
}

// ---- Example_OverrideStrafeToBeActiveOnHoldDown ----

void Example_OverrideStrafeToBeActiveOnHoldDown::Start()
{
    FindCharacter();
    ListenToSchemeChanges();
    RegisterAction(StrafeOnHoldActionName);
}

bool Example_OverrideStrafeToBeActiveOnHoldDown::CanPerformAction(TriggeringCondition a_trigger)
{
    const VZCharacter* owner = character.Get();
    if (!owner)
        return false;
    // A release is accepted in any state as long as the character exists. Otherwise strafing begun
    // on the ground would stay on if the key were let go in the air.
    if (a_trigger == TriggeringCondition::InputReleased)
        return true;
    const auto* wrapper = owner->Wrapper();
    const Kiv::KivAnimator* animator = owner->kivAnimator.Get();
    // A press needs the locomotion state, ground contact and no playing event. A missing wrapper
    // refuses the press, while a missing animator counts as no event playing.
    return owner->currentState == VZCharacter::CharacterState::Locomotion && wrapper && wrapper->IsGrounded() &&
           !(animator && animator->IsEventPlaying());
}

Propagation Example_OverrideStrafeToBeActiveOnHoldDown::PerformAction(TriggeringCondition a_trigger)
{
    VZCharacter* owner = character.Get();
    if (!owner || !owner->movement)
        return Propagation::ContinuePropagation;
    // Strafing is set to a fixed value and not flipped, so a repeated press leaves it on and a
    // repeated release leaves it off.
    switch (a_trigger)
    {
    case TriggeringCondition::InputTriggered:
        owner->movement->SetStrafing(true);
        return Propagation::ContinuePropagation;
    case TriggeringCondition::InputReleased:
        owner->movement->SetStrafing(false);
        // Keeps the strafe key's own entries, which come after this one, from acting on the
        // release.
        return Propagation::StopPropagationForAllSuccessiveEvents;
    default: return Propagation::ContinuePropagation;
    }
}

void Example_OverrideStrafeToBeActiveOnHoldDown::OnInputSchemeChanged(bool /*a_initial*/)
{
    PutActionInFront(KeyProcessor(character.Get(), &VZInputSchemeInputDriven::keyProcessorStrafeToggle),
                     StrafeOnHoldActionName, {TriggeringCondition::InputTriggered, TriggeringCondition::InputReleased});
}

// ---- Example_FireInputButtonFromCode ----

void Example_FireInputButtonFromCode::Start()
{
    // The button is looked up in OnInputSchemeChanged alone, so FireJumpParkour does nothing until
    // a scheme change has been reported.
    character = CharacterOnSelfOrParent(GetObject());
    if (VZCharacter* owner = character.Get())
        m_schemeListener =
            owner->onInputSchemeChanged.Add(Watch(), [this](bool a_initial) { OnInputSchemeChanged(a_initial); });
}

void Example_FireInputButtonFromCode::OnDestroy()
{
    if (VZCharacter* owner = character.Get())
        owner->onInputSchemeChanged.Remove(m_schemeListener);
}

void Example_FireInputButtonFromCode::OnInputSchemeChanged(bool /*a_initial*/)
{
    // The processor belongs to the scheme that was in use, which the switch has ended: it goes
    // whatever the new scheme is.
    jumpParkourButton = nullptr;
    // The raw pointer and the weak reference to its scheme are cleared and set together, since the
    // pointer means nothing without the scheme that owns the processor.
    m_buttonScheme.reset();
    if (const std::shared_ptr<VZInputSchemeInputDriven> scheme = KeyDrivenScheme(character.Get()))
    {
        jumpParkourButton = scheme->keyProcessorJumpParkour.get();
        if (jumpParkourButton)
            m_buttonScheme = scheme;
    }
}

void Example_FireInputButtonFromCode::FireJumpParkour()
{
    // Locking keeps the scheme, and with it the processor, from being destroyed during the call.
    const std::shared_ptr<VZInputSchemeInputDriven> scheme = m_buttonScheme.lock();
    // A scheme taken out of service since drops its processors.
    if (!jumpParkourButton || !scheme || !scheme->Alive() || scheme->keyProcessorJumpParkour.get() != jumpParkourButton)
        return;
    // Reached only if the scheme still holds the very processor remembered earlier; one replaced
    // or dropped since fails the comparison above before the old pointer is used.
    jumpParkourButton->ProcessEvent_InputTrigger();
}
} // namespace Vantrel
