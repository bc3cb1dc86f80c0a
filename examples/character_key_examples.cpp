/*
 * Turns key presses into calls on the player character and its helpers, and keeps a marker on a
 * navigation agent's steering target. The key examples poll for the frame in which a key goes
 * down, so holding it does not repeat the action. The toggles keep their state in a flag of their
 * own component, which nothing here brings back in line when other code changes the character. Two
 * results arrive later through callbacks, a model's animator being set up and a destination being
 * reached, and both are tied to the component's lifetime through Watch().
 */
#include "examples/character_key_examples.h"

#include "character/animation_helper.h"
#include "character/character.h"
#include "character/input_scheme_nav_mesh.h"
#include "character/movement_helper.h"
#include "character/navigation_driver.h"
#include "character/parkour/ability_parkour.h"
#include "character/parkour/parkour_event_def.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/scene/transform.h"
#include "examples/character_example_support.h"
#include "motion/animator/kiv_animator.h"

namespace Vantrel
{
using namespace ExampleSupport;

namespace
{
// A character set in the scene, else the one on a_object or its parent.
void FindCharacterUnlessSet(Engine::Ref<VZCharacter>& a_character, const Engine::Object& a_object)
{
    if (!a_character)
        a_character = CharacterOnSelfOrParent(a_object);
}
} // namespace

// ---- Example_ChangeModelOnKey ----

void Example_ChangeModelOnKey::Start()
{
    character = GetObject().GetComponent<VZCharacter>();
    if (!character)
        return;
    // Inactive objects are included because the models not shown at start have to be found too.
    const std::vector<Kiv::KivAnimator*> animators =
        character->GetObject().GetComponentsInChildren<Kiv::KivAnimator>(/*a_includeInactive=*/true);
    if (models.empty())
        for (Kiv::KivAnimator* animator : animators)
            models.emplace_back(&animator->GetObject());
    // One flag per animator, in the order found. Update reads them by model index, which is why a
    // list set in the scene has to follow the same order.
    isFirstTimeActivating.clear();
    for (Kiv::KivAnimator* animator : animators)
        isFirstTimeActivating.push_back(!animator->IsActiveAndEnabled());
}

void Example_ChangeModelOnKey::Update()
{
    if (!KeyWentDown(activationKey) || models.empty())
        return;
    // The index can be set from outside. With three models, 5 becomes 0, so this press hides model
    // 0 and shows model 1.
    if (currIndex < 0 || currIndex >= static_cast<int>(models.size()))
        currIndex = 0;
    // A model left before its animator was set up is not changed to any more.
    ForgetPendingChange();

    if (Engine::Object* current = models[static_cast<std::size_t>(currIndex)].Get())
        current->SetActive(false);
    // Wraps at the end: with three models, 2 is followed by 0. A single model is switched off and
    // on again and the character is bound to it anew.
    currIndex = (currIndex + 1) % static_cast<int>(models.size());
    Engine::Object* next = models[static_cast<std::size_t>(currIndex)].Get();
    if (next)
        next->SetActive(true);

    const auto index = static_cast<std::size_t>(currIndex);
    // The size check covers a scene list longer than the animators found; models beyond it are
    // bound at once.
    if (index < isFirstTimeActivating.size() && isFirstTimeActivating[index])
    {
        isFirstTimeActivating[index] = false;
        // Bound now, the character would find no animator ready on the model it shows.
        if (auto* animator = next ? next->GetComponentInChildren<Kiv::KivAnimator>() : nullptr)
        {
            // The character keeps its old binding until the listener runs, so the direct
            // ChangeModel below has to be skipped.
            ChangeModelOnceSetUp(*animator, next);
            return;
        }
    }
    if (VZCharacter* owner = character.Get())
        owner->ChangeModel(next);
}

void Example_ChangeModelOnKey::ChangeModelOnceSetUp(Kiv::KivAnimator& a_animator, Engine::Object* a_model)
{
    m_pendingAnimator = &a_animator;
    // The model is held as a Ref and resolved only when the animator reports, since frames may
    // pass before then.
    m_pendingListener = a_animator.OnSetupComplete().Add(Watch(),
                                                         [this, model = Engine::Ref<Engine::Object>(a_model)]
                                                         {
                                                             ForgetPendingChange();
                                                             if (VZCharacter* owner = character.Get())
                                                                 owner->ChangeModel(model.Get());
                                                         });
}

// Drops the wait for an animator's set-up, if there is one. Update calls it before each change and
// OnDestroy at the end, so at most one listener is pending. With nothing pending it has no effect.
void Example_ChangeModelOnKey::ForgetPendingChange()
{
    if (Kiv::KivAnimator* animator = m_pendingAnimator.Get())
        animator->OnSetupComplete().Remove(m_pendingListener);
    m_pendingAnimator = nullptr;
    m_pendingListener = {};
}

// ---- Example_ForceWalkOnKey ----

void Example_ForceWalkOnKey::Start() { FindCharacterUnlessSet(character, GetObject()); }

void Example_ForceWalkOnKey::Update()
{
    if (!KeyWentDown(activationKeyCode))
        return;
    // Looked up before the flag is touched, so a press without a character does not use up a
    // toggle step.
    VZCharacter* owner = character.Get();
    if (!owner)
    {
        Engine::Log::Error("VZCharacter component not found, can't do anything.");
        return;
    }
    // The flag holds the value to pass next. Starting from false, the first press passes false and
    // leaves true, the second passes true and leaves false.
    owner->setCanRun(behaviorEnabled);
    behaviorEnabled = !behaviorEnabled;
}

// ---- Example_KeyToggleBoilerplate ----

void Example_KeyToggleBoilerplate::Start() { character = CharacterOnSelfOrParent(GetObject()); }

void Example_KeyToggleBoilerplate::Update()
{
    if (!KeyWentDown(activationKey))
        return;
    // The return inside this branch matters: without it, the same press would switch the function
    // straight back on.
    if (functionEnabled)
    {
        functionEnabled = false;
        return;
    }
    Engine::Log::Message("Enabling function {}", "Example_KeyToggleBoilerplate");
    functionEnabled = true;
}

// ---- Example_MakeCharacterJumpWhenYouPressGKey ----

void Example_MakeCharacterJumpWhenYouPressGKey::Start() { character = GetObject().GetComponent<VZCharacter>(); }

void Example_MakeCharacterJumpWhenYouPressGKey::Update()
{
    VZCharacter* owner = character.Get();
    // The movement helper is checked as well as the character, as either can be absent.
    if (owner && owner->movement && KeyWentDown(Engine::KeyCode::G))
        owner->movement->DoJump(/*jumpIsBigJump=*/false);
}

// ---- Example_MatchTransformToSteeringTarget ----

void Example_MatchTransformToSteeringTarget::Update()
{
    // Tried again each frame until an agent is found, so one added after the start is picked up.
    if (!agent)
        agent = GetObject().GetComponent<Engine::NavAgent>();
    if (agent && targetObject)
        targetObject->GetTransform().SetPosition(agent->SteeringTarget());
}

// ---- SimpleKeyProcessor and its two examples ----

void SimpleKeyProcessor::Start() { FindCharacterUnlessSet(character, GetObject()); }

// Derived examples supply only HandleKeyDown. One that overrides Update or Start has to call this
// class's version to keep the key check or the character lookup.
void SimpleKeyProcessor::Update()
{
    if (KeyWentDown(keyCode))
        HandleKeyDown();
}

void Example_MoveToDestination::HandleKeyDown()
{
    VZCharacter* owner = character.Get();
    // Null both when the character has no AI object and when that object is of another type; the
    // press is then ignored.
    auto* driver = owner ? dynamic_cast<VZCharacter_AIHelper*>(owner->AI.get()) : nullptr;
    if (!driver)
        return;
    // The driver's own state decides rather than a flag kept here, so the key also cancels a move
    // that other code started.
    if (driver->moveTo_active)
    {
        driver->CancelMoveToDestination(/*complete=*/false);
        return;
    }
    // The callback can outlive this component, so it carries a Watch() token and tests it before
    // using this.
    driver->MoveToDestination(
        target.Get(),
        [alive = Watch(), this]
        {
            if (alive)
                OnComplete();
        },
        nullptr);
}

void Example_MoveToDestination::OnComplete() { Engine::Log::Message("Arrived at destination!"); }

void Example_StrafeTarget::HandleKeyDown()
{
    VZCharacter* owner = character.Get();
    VZCharacter_MovementHelper* movement = owner ? owner->movement.get() : nullptr;
    // The flag is tested before strafeTarget, so a press still clears after strafeTarget itself
    // has been emptied.
    if (strafeTargetSet)
    {
        if (movement)
            movement->ClearStrafeTarget(toggleStrafeEnabledWithTargetToggle);
    }
    else if (strafeTarget)
    {
        if (movement)
            movement->SetStrafeTarget(strafeTarget.Get(), toggleStrafeEnabledWithTargetToggle);
    }
    else
        Engine::Log::Message(
            "Example_StrafeTarget: no strafe target is set, please set Example_StrafeTarget.strafeTarget.");
    // Flipped in every case, so the press after a missing target clears.
    strafeTargetSet = !strafeTargetSet;
}

// ---- Example_SetNavMeshTargetOnLKey ----

void Example_SetNavMeshTargetOnLKey::Update()
{
    if (!KeyWentDown(Engine::KeyCode::L))
        return;
    if (!character)
        character = GetObject().GetComponent<VZCharacter>();
    VZCharacter* owner = character.Get();
    if (!owner)
        return;
    // Checked at each press because the scheme can be switched at run time; under any other scheme
    // the press does nothing.
    if (auto scheme = std::dynamic_pointer_cast<VZInputScheme_NavMesh>(owner->inputScheme))
        scheme->SetTarget(target.Get());
}

// ---- Example_ToggleAnimatorOnKey ----

void Example_ToggleAnimatorOnKey::Start()
{
    // Set in the scene, they stay: a character may carry its host animator on its own object.
    if (!animator)
        animator = GetObject().GetComponent<Engine::Animator>();
    // Only the parent is searched here, unlike in the examples that try their own object first.
    if (!character)
    {
        const Engine::Transform* parent = GetTransform().Parent();
        character = parent ? parent->GetObject().GetComponent<VZCharacter>() : nullptr;
    }
}

void Example_ToggleAnimatorOnKey::Update()
{
    if (!KeyWentDown(activationKey))
        return;
    VZCharacter* owner = character.Get();
    // Without this helper the press still plays wantedState and flips the flag; only the blending
    // is left out.
    VZCharacter_AnimationHelper* blend = owner ? owner->anim.get() : nullptr;
    if (animatorEnabled)
    {
        if (blend)
            blend->BlendFromAnimator(k_blendTime);
    }
    else
    {
        // Started before the blend, so that the blend leads into this state. An empty name leaves
        // the controller in the state it is in.
        if (Engine::Animator* host = animator.Get(); host && !wantedState.empty())
            host->Play(wantedState);
        if (blend)
        {
            // The mask goes in first, so the blend starts with the right part of the body.
            blend->SetControllerMask(bodyMask, 1);
            blend->BlendToAnimator(k_blendTime, /*pauseKiv=*/false);
        }
    }
    animatorEnabled = !animatorEnabled;
}

// ---- Example_FireSpecificParkourEvent ----

void Example_FireSpecificParkourEvent::Start()
{
    character = CharacterOnSelfOrParent(GetObject());
    // Searched on the character's object, which may be the parent of this one.
    parkour = character ? character->GetObject().GetComponent<VZAbilityParkour>() : nullptr;
}

void Example_FireSpecificParkourEvent::Update()
{
    // Both keys going down in the same frame still fire a single event.
    if (KeyWentDown(activationKey) || KeyWentDown(activationKey2))
        FireEvent();
}

void Example_FireSpecificParkourEvent::FireEvent()
{
    VZCharacter* owner = character.Get();
    VZAbilityParkour* ability = parkour.Get();
    // Checked before anything is changed: a press that cannot run the move must not leave the
    // one-shot hard landing set for some later landing.
    if (!owner || !ability || !eventDefinition)
        return;
    Engine::Log::Message("Firing specific event");
    owner->setForceHardLandingOneShot(true);
    // Nothing was detected, so the move plays its own motion with no contacts to reach.
    eventDefinition->ClearContacts();
    ability->ExecuteSpecificParkourEvent(eventDefinition);
}
} // namespace Vantrel
