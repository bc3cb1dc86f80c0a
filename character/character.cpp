/*
 * Ties a character's parts together: it owns the AI, animation and movement helpers, finds the
 * components of the model in use, and forwards movement state and events. InitializeBehaviors is
 * the centre of it: it binds the helpers, looks up the animator and what hangs on it, and sets
 * isInitialized last. Start calls it unless initialization is manual, and ChangeModel calls it
 * again to move everything to another model. Movement flags live in the movement helper, and the
 * accessors here only pass them through. Per-frame callbacks and named events let other code hook
 * in.
 */
#include "character/character.h"

#include "character/animation_helper.h"
#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "character/navigation_driver.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/decoupler.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>
#include <initializer_list>

namespace Vantrel
{
// Needs a bound helper: character is null from construction until InitializeBehaviors sets it, and
// this does not check.
const std::shared_ptr<VZCharacterBaseConfig>& VZCharacterHelper::config() const { return character->config; }

void VZCharacterHelper::setConfig(std::shared_ptr<VZCharacterBaseConfig> a_config)
{
    // Goes through the character and not straight to the field, so that the settings of the
    // current movement mode are applied at once and a null config is refused.
    character->SetConfig(std::move(a_config));
}

KivGameplay::VZCharacterControllerWrapper* VZCharacterHelper::controllerWrapper() const
{
    return character ? character->Wrapper() : nullptr;
}

void VZCharacterHelper::setControllerWrapper(KivGameplay::VZCharacterControllerWrapper* a_wrapper)
{
    character->controllerWrapper = a_wrapper;
}

VZCharacter::VZCharacter()
    : AI(std::make_unique<VZCharacter_AIHelper>(nullptr)),
      anim(std::make_unique<VZCharacter_AnimationHelper>(nullptr)),
      movement(std::make_unique<VZCharacter_MovementHelper>(nullptr))
{
}

VZCharacter::~VZCharacter() = default;

KivGameplay::VZCharacterControllerWrapper* VZCharacter::Wrapper() const { return controllerWrapper.Get(); }

void VZCharacter::Start()
{
    // With manual initialization somebody else has to call InitializeBehaviors; until then Update
    // runs no callbacks.
    if (!manuallyInitialize)
        InitializeBehaviors(false);
}

void VZCharacter::Update()
{
    if (!isInitialized)
        return;
    // Walk by index over a copy's length: a callback may register another, which runs next frame.
    const std::size_t count = customUpdateMethods.size();
    // The size is tested again on each step because a callback may also unregister one. If the
    // first of three removes another, two are left and the walk ends after index 1 instead of
    // reading past the end.
    for (std::size_t i = 0; i < count && i < customUpdateMethods.size(); ++i)
        customUpdateMethods[i]();
}

void VZCharacter::LateUpdate()
{
    const std::size_t count = customLateUpdateMethods.size();
    for (std::size_t i = 0; i < count && i < customLateUpdateMethods.size(); ++i)
        customLateUpdateMethods[i]();
}

void VZCharacter::ReleaseInitialization()
{
    // The helpers keep their settings and modes; what they registered on the old model goes.
    movement->StopRoutines();
    movement->ClearStrafeTarget(false);
    movement->Release();
}

void VZCharacter::InitializeBehaviors(bool forceReassign)
{
    // Read before anything changes, since the flag stays true through a repeated run. It decides
    // both whether the old model is released first and whether the movement mode is reapplied
    // after the helpers are initialized.
    const bool again = isInitialized;
    if (again)
        ReleaseInitialization();

    // The constructor has already made all three, so these create a helper only where one has been
    // dropped since.
    if (!AI)
        AI = std::make_unique<VZCharacter_AIHelper>(this);
    if (!anim)
        anim = std::make_unique<VZCharacter_AnimationHelper>(this);
    if (!movement)
        movement = std::make_unique<VZCharacter_MovementHelper>(this);
    // Has to come before the Initialize calls below, as the helpers reach the config, the wrapper
    // and the animator through this pointer.
    for (VZCharacterHelper* helper : std::initializer_list<VZCharacterHelper*>{AI.get(), anim.get(), movement.get()})
        helper->character = this;

    // The animator and generator come first, so the helpers bind to the model now in use.
    if (forceReassign || !kivAnimator)
        kivAnimator = FindKivAnimator();
    // The generator is looked for on the animator's own object, so the animator must be settled
    // first. Without force, one that is already set is kept, which lets it be assigned beforehand.
    if (forceReassign || !kivTrajectoryGenerator)
        kivTrajectoryGenerator =
            kivAnimator ? kivAnimator->GetObject().GetComponent<Kiv::KivTrajectoryGenerator>() : nullptr;

    AI->Initialize();
    anim->Initialize();
    movement->Initialize();
    if (again)
        movement->ReapplyMode();

    // Unlike the animator and the generator, these are looked up again on every run, whatever
    // forceReassign says. The root motion applicator is searched for under the wrapper's object,
    // so without a wrapper there is none.
    decoupler = GetObject().GetComponent<Kiv::KivAnimationDecoupler>();
    controllerWrapper = GetObject().GetComponentInChildren<KivGameplay::VZCharacterControllerWrapper>();
    rootMotionApplicator = controllerWrapper
                               ? controllerWrapper->GetObject().GetComponentInChildren<Kiv::KivRootMotionApplicator>()
                               : nullptr;
    ambrelWrapper.SetObjectContainingAmbrel(kivAnimator ? &kivAnimator->GetObject() : nullptr);

    PutSchemeInUseAtInitialization();

    // On a first run this leaves isInitialized false, so Update stays idle and the blend-space
    // layers are not numbered. Set a config and call InitializeBehaviors again to finish.
    if (!config)
    {
        PrintMissingConfig();
        return;
    }
    if (auto* generator = kivTrajectoryGenerator.Get())
        generator->m_faceDirectionOnIdle = config->faceAwayFromCameraOnIdleInNonStrafeModes;

    tagManager.Initialize(kivAnimator.Get());
    if (!tagManager.initialized)
        Engine::Log::Error("User Tags not correct for character {}.  Execution won't stop, but TRQL behavior is "
                           "undefined in this situation.  This is due to either a) AnimData not being processed with "
                           "correct KivTagModule. b) VZCharacter.InitializeBehaviors being called prior to KivAnimator "
                           "setup completion.",
                           Name());
    // Numbers the layers of the model now in place and discards the old numbers. Event layers have
    // to be on the character by now to be found by name.
    anim->InitializeBlendspaceLayers();
    isInitialized = true;
}

void VZCharacter::PrintMissingConfig() const
{
    Engine::Log::Error("config (VZCharacterConfigurationBase) not set in character( {} ), this must be set for proper "
                       "function.",
                       Name());
}

void VZCharacter::ChangeModel(Engine::Object* newModelObject)
{
    Engine::Log::Message("ChangeModel called! - {}", newModelObject ? newModelObject->Name() : std::string{});
    // The argument does not choose the animator: the forced search takes the first active one
    // under the character. The new model must therefore already be attached and active, and the
    // old one's animator removed, disabled or later in the search order.
    InitializeBehaviors(true);
    // The wrapper was looked up again by the call above. It is initialized before the new model's
    // applicator is pointed at it.
    if (auto* wrapper = Wrapper())
    {
        wrapper->Initialize();
        if (newModelObject)
        {
            if (auto* applicator = newModelObject->GetComponent<Kiv::KivRootMotionApplicator>())
                applicator->SetControllerWrapper(wrapper);
        }
    }
}

void VZCharacter::SetCameraTransform(Engine::Object* pCameraTransform)
{
    // The camera is not remembered here. Without a generator the call has no effect, and a
    // generator found later has to be given the camera again.
    if (auto* generator = kivTrajectoryGenerator.Get())
        generator->m_camTransform = pCameraTransform;
}

void VZCharacter::SetInputSchemeProperty(const std::shared_ptr<VZInputSchemeBase>& value)
{
    SetInputScheme(value, nullptr, true);
}

void VZCharacter::SetCharacterState(CharacterState newState)
{
    currentState = newState;
    // The wrapper's flag follows the state: JumpingFalling sets it and every other state clears
    // it.
    if (auto* wrapper = Wrapper())
        wrapper->isJumpingOrFalling = newState == CharacterState::JumpingFalling;
}

void VZCharacter::SetConfig(std::shared_ptr<VZCharacterBaseConfig> newConfig)
{
    // A null config is reported and the one in use stays, so config does not go back to null
    // through here.
    if (!newConfig)
    {
        PrintMissingConfig();
        return;
    }
    config = std::move(newConfig);
    auto& move = *movement;
    // Strafing is tested first and has its own crouched and upright settings. It returns before
    // the idle facing is touched, because that setting is for the modes without strafing.
    if (move.isStrafing)
    {
        move.SetTrajectoryData(move.isCrouching ? config->crouchStrafeSettings : config->strafeSettings,
                               inputProfileStrafe, -1.0f);
        return;
    }
    if (auto* generator = kivTrajectoryGenerator.Get())
        generator->m_faceDirectionOnIdle = config->faceAwayFromCameraOnIdleInNonStrafeModes;
    // The order decides when several flags are set: crouching beats sprinting, and canRun matters
    // only when neither is on. With both crouching and sprinting set, crouchSettings are used.
    if (move.isCrouching)
        move.SetTrajectoryData(config->crouchSettings, inputProfileLocomotion, -1.0f);
    else if (move.isSprinting)
        move.SetTrajectoryData(config->sprintSettings, inputProfileSprint, -1.0f);
    else
        move.SetTrajectoryData(move.canRun ? config->runSettings : config->walkSettings, inputProfileLocomotion, -1.0f);
}

void VZCharacter::DoJump(bool jumpIsBigJump) { movement->DoJump(jumpIsBigJump); }

bool VZCharacter::canRun() const { return movement->canRun; }
// Just stores the flag, as do the other setters for plain fields. Crouching, sprinting and
// strafing go through the helper's methods instead.
void VZCharacter::setCanRun(bool a_value) { movement->canRun = a_value; }
bool VZCharacter::canJump() const { return movement->canJump; }
void VZCharacter::setCanJump(bool a_value) { movement->canJump = a_value; }
float VZCharacter::maxFallSpeed() const { return movement->maxFallSpeed; }
void VZCharacter::setMaxFallSpeed(float a_value) { movement->maxFallSpeed = a_value; }
bool VZCharacter::lastLandingWasFromJump() const { return movement->lastLandingWasFromJump; }
void VZCharacter::setLastLandingWasFromJump(bool a_value) { movement->lastLandingWasFromJump = a_value; }
bool VZCharacter::forceHardLandingOneShot() const { return movement->forceHardLandingOneShot; }
void VZCharacter::setForceHardLandingOneShot(bool a_value) { movement->forceHardLandingOneShot = a_value; }
bool VZCharacter::Crouching() const { return movement->isCrouching; }
void VZCharacter::SetCrouching(bool a_value) { movement->SetCrouching(a_value); }
bool VZCharacter::Sprinting() const { return movement->isSprinting; }
void VZCharacter::SetSprinting(bool a_value) { movement->SetSprinting(a_value); }
bool VZCharacter::Strafing() const { return movement->isStrafing; }
void VZCharacter::SetStrafing(bool a_value) { movement->SetStrafing(a_value); }

namespace
{
bool RemoveFirst(std::vector<VZCharacter::CustomUpdateMethod>& a_list, VZCharacter::CustomUpdateMethod a_method)
{
    // Removes one registration only: a method registered twice needs two calls. The others keep
    // their order.
    const auto found = std::find(a_list.begin(), a_list.end(), a_method);
    if (found == a_list.end())
        return false;
    a_list.erase(found);
    return true;
}
} // namespace

bool VZCharacter::UnregisterCustomUpdateMethod(CustomUpdateMethod meth)
{
    return RemoveFirst(customUpdateMethods, meth);
}

bool VZCharacter::UnregisterCustomLateUpdateMethod(CustomUpdateMethod meth)
{
    return RemoveFirst(customLateUpdateMethods, meth);
}

Engine::ListenerId VZCharacter::RegisterNamedEventHandler(int nameStringHash, std::function<void()> action)
{
    // The first registration for a hash creates its listener list. Keep the returned id, as it is
    // what unregistering takes.
    return namedEventHandlers[nameStringHash].Add(std::move(action));
}

void VZCharacter::UnregisterNamedEventHandler(int nameStringHash, Engine::ListenerId action)
{
    if (auto found = namedEventHandlers.find(nameStringHash); found != namedEventHandlers.end())
        found->second.Remove(action);
}

void VZCharacter::FireNamedEvent(int nameStringHash)
{
    // Uses find and not the subscript, so firing an event nobody has registered for does nothing
    // and adds no empty entry.
    if (auto found = namedEventHandlers.find(nameStringHash); found != namedEventHandlers.end())
        found->second.Raise();
}

Engine::ListenerId VZCharacter::RegisterNamedEventHandler(std::string_view nameString, std::function<void()> action)
{
    // Names are reduced to their hash, so a handler registered by name also answers to an event
    // fired by the matching number.
    return RegisterNamedEventHandler(Engine::StringToHash(nameString), std::move(action));
}

void VZCharacter::UnregisterNamedEventHandler(std::string_view nameString, Engine::ListenerId action)
{
    UnregisterNamedEventHandler(Engine::StringToHash(nameString), action);
}

void VZCharacter::FireNamedEvent(std::string_view nameString) { FireNamedEvent(Engine::StringToHash(nameString)); }

void VZCharacter::EnableFootPlacement(float transitionTime)
{
    // Sent by name to the animator's object. With no animator the request is dropped, not kept for
    // later.
    if (auto* animator = kivAnimator.Get())
        animator->GetObject().SendMessage("EnableFootPlacement", transitionTime, smo);
}

void VZCharacter::DisableFootPlacement(float transitionTime)
{
    if (auto* animator = kivAnimator.Get())
        animator->GetObject().SendMessage("DisableFootPlacement", transitionTime, smo);
}

void VZCharacter::EnableAmbrelIfInUse()
{
    const auto now = static_cast<float>(Engine::Time::GameTime());
    if (now - lastAmbrelToggleTime >= AMBREL_ENABLE_KEEPOUT_TIME)
        lastAmbrelToggleTime = now;
}

Kiv::KivAnimator* VZCharacter::FindKivAnimator() const
{
    // The first enabled animator in search order is taken, so a model whose animator is switched
    // off is passed over. Null when there is none, which callers have to handle.
    for (auto* animator : GetObject().GetComponentsInChildren<Kiv::KivAnimator>())
    {
        if (animator->IsActiveAndEnabled())
            return animator;
    }
    return nullptr;
}
} // namespace Vantrel
