// The ability's set-up, its pairing of capabilities with behaviours, the input hook-up and the
// checks.

#include "character/parkour/ability_parkour.h"

#include "character/character_controller_wrapper.h"
#include "character/input_scheme_input_driven.h"
#include "character/parkour/event_ik_manager.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/clock.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
// The character receives these as named events, the first just after onStart is raised and the
// second just after onComplete. A move that is cut short fires no completion event.
const int VZAbilityParkour::PARKOUR_START_HASH = Engine::StringToHash("PARKOUR_START");
const int VZAbilityParkour::PARKOUR_COMPLETE_HASH = Engine::StringToHash("PARKOUR_COMPLETE");

void VZAbilityParkour::Awake() { eventCheckCache.physics = Physics(); }

// Finds the components first and calls Initialize last, because SetupBehaviorLinks copies plain
// pointers out of character and controllerWrapper. A missing component is logged but does not stop
// the set-up, so later code has to test these references before use.
void VZAbilityParkour::Start()
{
    Engine::Object& object = GetObject();
    character = object.GetComponent<VZCharacter>();
    controllerWrapper = object.GetComponent<KivGameplay::VZCharacterControllerWrapper>();
    if (controllerWrapper)
        kivAnimator = controllerWrapper->GetObject().GetComponentInChildren<Kiv::KivAnimator>();
    if (kivAnimator)
    {
        Engine::Object& animated = kivAnimator->GetObject();
        kivTrajectoryGenerator = animated.GetComponent<Kiv::KivTrajectoryGenerator>();
        ambrelWrapper.SetObjectContainingAmbrel(&animated);
        eventIKMgr = animated.GetComponent<TRQEventIKManager>();
        rootMotionApplicator = animated.GetComponent<Kiv::KivRootMotionApplicator>();
    }
    if (!kivAnimator)
        Engine::Log::Error("Can't find KivAnimator component in children of {}", object.Name());
    if (!controllerWrapper)
        Engine::Log::Error("Can't find GenericControllerWrapper component in children of {}", object.Name());
    if (!rootMotionApplicator)
        Engine::Log::Error("Can't find KivRootMotionApplicator component in children of {}", object.Name());
    if (character)
        m_schemeListener = character->onInputSchemeChanged.Add(Watch(), [this](bool a_isInitial)
                                                               { OnInputSchemeChangedListener(a_isInitial); });
    eventCheckCache.physics = Physics();
    Initialize();
}

void VZAbilityParkour::Initialize()
{
    for (std::unique_ptr<TRQEventBehaviorParkour>& behavior : MakeParkourBehaviors())
    {
        std::string name = behavior->GetBehaviorUniqueName();
        // availableBehaviors owns the behaviours, and activeEvents and passingEvent hold plain
        // pointers into it. If two share a name, the first is kept and the later one dropped, so a
        // second call to Initialize leaves the existing pointers valid.
        availableBehaviors.emplace(std::move(name), std::move(behavior));
    }

    // Both lists are built aside and assigned at the end, so calling Initialize again replaces the
    // pairs instead of appending to them. Their order is that of the capabilities in the settings,
    // which is also the order of testing.
    std::vector<std::string> names;
    std::vector<ParkourEvent> events;
    if (config)
    {
        for (const ParkourCapability& capability : config->capabilities)
        {
            if (TRQEventBehaviorParkour* behavior = FindMatchingBehavior(capability))
            {
                Debug("parkour-add: {}", behavior->GetBehaviorUniqueName());
                names.push_back(behavior->GetBehaviorUniqueName());
                SetupBehaviorLinks(*behavior);
                events.push_back({behavior, capability});
            }
            else
            {
                Engine::Log::Error("parkour-add couldn't find matching TRQEventBehaviorParkour for {}",
                                   capability.GetCapabilityName());
            }
            // These flags follow the settings alone: a capability that found no behaviour above
            // still sets its flag. The two "reallyhigh" types are logged but have no flag of their
            // own.
            switch (capability.eventType)
            {
            case VZAnimationEventType::parkour_vaultlow:
                Debug("PARKOUR-CAPABILITY-ADDED: Vault");
                canVault = true;
                break;
            case VZAnimationEventType::parkour_mantlelow:
                Debug("PARKOUR-CAPABILITY-ADDED: Vault-On");
                canVaultOn = true;
                break;
            case VZAnimationEventType::parkour_vaultfenceclear:
                Debug("PARKOUR-CAPABILITY-ADDED: Fence Clear");
                canHighVault = true;
                break;
            case VZAnimationEventType::parkour_vaultfenceclear_reallyhigh:
                Debug("PARKOUR-CAPABILITY-ADDED: Fence Clear");
                break;
            case VZAnimationEventType::parkour_mantle:
                Debug("PARKOUR-CAPABILITY-ADDED: Mantle");
                canHighVaultOn = true;
                break;
            case VZAnimationEventType::parkour_mantle_reallyhigh:
                Debug("PARKOUR-CAPABILITY-ADDED: MantleReallyHigh");
                break;
            default: break;
            }
        }
    }
    Debug("Added {} behaviors", names.size());
    activeBehaviors = std::move(names);
    activeEvents = std::move(events);

    if (VZCharacter* owner = character.Get())
    {
        owner->RegisterContextualAction(
            ACTIONNAME_PARKOUR,
            [this](TriggeringCondition a_trigger) { return ParkourAction_CanPerformAction(a_trigger); },
            [this](TriggeringCondition a_trigger) { return ParkourAction_PerformAction(a_trigger); });
        // The update method is identified by function and object, so OnDestroy and
        // SetAutoParkourMode can build the same value again to unregister it, with no handle to
        // keep.
        if (autoParkourMode == AutoParkourModeEnum::Sprint)
            owner->RegisterCustomUpdateMethod(
                VZCharacter::CustomUpdateMethod::Of<&VZAbilityParkour::CustomUpdate>(this));
    }
    // Called by hand for the input scheme that is already in place, since the listener added in
    // Start answers to changes.
    OnInputSchemeChangedListener(true);
    if (eventIKMgr)
        LoadIKEvents();
}

void VZAbilityParkour::OnDestroy()
{
    // A move under way gives back gravity, collision, state and time scale before the ability goes,
    // and its routine, which runs on the animator, must not outlive the ability it reads.
    if (Kiv::KivAnimator* animator = kivAnimator.Get(); animator && executionCoroutine)
        animator->StopRoutine(executionCoroutine);
    executionCoroutine = {};
    // Does nothing when no move is under way. FinishExecution acts once per move, so it does not
    // matter whether stopping the routine has already run the routine's own exit guard.
    FinishExecution(m_execution.generation, false);
    if (VZCharacter* owner = character.Get())
    {
        owner->UnregisterContextualAction(ACTIONNAME_PARKOUR);
        owner->UnregisterCustomUpdateMethod(VZCharacter::CustomUpdateMethod::Of<&VZAbilityParkour::CustomUpdate>(this));
        owner->onInputSchemeChanged.Remove(m_schemeListener);
    }
}

// Registers or unregisters CustomUpdate only on a step between Disabled and another mode, so
// setting Sprint twice registers it once. The old mode is needed for that comparison, which is why
// the new one is stored last. Before Start there is no character yet: the mode is just stored, and
// Initialize registers the method for Sprint.
void VZAbilityParkour::SetAutoParkourMode(AutoParkourModeEnum a_mode)
{
    if (VZCharacter* owner = character.Get())
    {
        const auto method = VZCharacter::CustomUpdateMethod::Of<&VZAbilityParkour::CustomUpdate>(this);
        if (autoParkourMode != AutoParkourModeEnum::Disabled && a_mode == AutoParkourModeEnum::Disabled)
            owner->UnregisterCustomUpdateMethod(method);
        else if (autoParkourMode == AutoParkourModeEnum::Disabled && a_mode != AutoParkourModeEnum::Disabled)
            owner->RegisterCustomUpdateMethod(method);
    }
    autoParkourMode = a_mode;
}

// Names must be equal in full. A ByStringName capability brings its own text, and an empty text
// matches nothing; the other types go through the fixed name that EventTypeName gives them.
bool VZAbilityParkour::IsMatch(const std::string& behaviorEventName, const ParkourCapability& cap)
{
    if (cap.eventType == VZAnimationEventType::ByStringName)
        return !cap.eventTypeName.empty() && behaviorEventName == cap.eventTypeName;
    return behaviorEventName == EventTypeName(cap.eventType);
}

bool VZAbilityParkour::IsMatch(const TRQEventBehaviorParkour& behavior, const ParkourCapability& cap)
{
    return IsMatch(behavior.GetBehaviorUniqueName(), cap);
}

TRQEventBehaviorParkour* VZAbilityParkour::FindMatchingBehavior(const ParkourCapability& cap) const
{
    for (const auto& [name, behavior] : availableBehaviors)
        if (IsMatch(name, cap))
            return behavior.get();
    return nullptr;
}

// The reverse of FindMatchingBehavior, and the first match in settings order wins. The result
// points into the settings' own list and is valid only until that list changes, unlike the copy
// kept in a ParkourEvent.
const ParkourCapability* VZAbilityParkour::FindMatchingCapability(const TRQEventBehaviorParkour& behavior) const
{
    if (!config)
        return nullptr;
    for (const ParkourCapability& capability : config->capabilities)
        if (IsMatch(behavior, capability))
            return &capability;
    return nullptr;
}

// All behaviours share the ability's one eventCheckCache, so what one of them stores during a
// check is there for the next. The character and wrapper pointers are taken once and not refreshed
// here, so both must have been found before.
void VZAbilityParkour::SetupBehaviorLinks(TRQEventBehaviorParkour& behavior)
{
    behavior.eventCheckCache = &eventCheckCache;
    behavior.character = character.Get();
    behavior.controllerWrapper = controllerWrapper.Get();
    behavior.parkour = this;
    behavior.config = config;
}

void VZAbilityParkour::LoadIKEvents()
{
    TRQEventIKManager* ik = eventIKMgr.Get();
    if (!ik || !config)
        return;
    int count = 0;
    for (const ParkourCapability& capability : config->capabilities)
    {
        // The running and the standing event are both loaded. With two clips in one and one clip
        // in the other, the count rises by 3; a definition used for both is passed on twice.
        for (const std::shared_ptr<VZKivEventDef>& definition : {capability.runningEvent, capability.standingEvent})
        {
            if (!definition)
                continue;
            for (TRQAnimationClipInfo& info : definition->animationClipInfos)
            {
                ik->AddClipEvents(info.clip.get(), info);
                ++count;
            }
        }
    }
    Debug("{} IK events added.", count);
}

void VZAbilityParkour::OnInputSchemeChangedListener(bool isInitial)
{
    Debug("OnInputSchemeChangeListener called( {} )", isInitial);
    // Repeated on each change of scheme, because the new scheme can come with a jump key processor
    // that does not have the parkour trigger yet. Manual leaves the key bindings alone.
    if (inputType == InputType::InjectIntoJumpKey)
        InjectActionIntoJumpKey();
}

void VZAbilityParkour::InjectActionIntoJumpKey()
{
    VZCharacter* owner = character.Get();
    if (!owner || !owner->inputScheme || !owner->inputScheme->IsInputDriven())
        return;
    auto* scheme = dynamic_cast<VZInputSchemeInputDriven*>(owner->inputScheme.get());
    if (!scheme || !scheme->keyProcessorJumpParkour)
        return;
    // Works on a copy of the trigger list and hands it back whole. A list holding just a jump
    // trigger becomes parkour, then jump; if parkour already leads the list, nothing is added, so
    // repeated calls do not pile up entries.
    std::vector<ContextualActionTrigger> triggers = scheme->keyProcessorJumpParkour->Triggers();
    if (!triggers.empty() && ActionNamesMatch(triggers.front().actionName, ACTIONNAME_PARKOUR))
        return;
    triggers.insert(triggers.begin(),
                    ContextualActionTrigger(ACTIONNAME_PARKOUR, TriggeringCondition::InputTriggered, -1.0f));
    scheme->keyProcessorJumpParkour->SetTriggers(std::move(triggers));
}

void VZAbilityParkour::CachePlayerFeetLocation()
{
    if (const auto* wrapper = controllerWrapper.Get())
    {
        // The capsule's lower end relative to the transform: a centre at y 1.0 and a height of 1.8
        // give 1.0 - 0.9 = 0.1. The offset is added without rotation. With no wrapper the last
        // values stay.
        playerFeetOffsetFromTransform.y = wrapper->Center().y - 0.5f * wrapper->Height();
        playerFeetWorldSpace = wrapper->GetTransform().Position() + playerFeetOffsetFromTransform;
    }
}

// More than a question: with the new detection the check also fills passingEvent, which
// ParkourAction_PerformAction then runs. The two therefore belong together, in this order.
bool VZAbilityParkour::ParkourAction_CanPerformAction(TriggeringCondition /*trigger*/) { return DoParkourCheck(false); }

Propagation VZAbilityParkour::ParkourAction_PerformAction(TriggeringCondition /*trigger*/)
{
    if (passingEvent && newDetectionMethod)
        ExecuteParkourAction2(*passingEvent);
    else
        ExecuteParkourAction();
    // The answer is the same whether or not a move could be started.
    return Propagation::StopPropagationForAllSuccessiveEvents;
}

bool VZAbilityParkour::DoParkourCheck(bool executeParkourActionIfPossible)
{
    if (!newDetectionMethod)
        return DoOlderParkourCheck(executeParkourActionIfPossible);
    return DoParkourCheck2(executeParkourActionIfPossible);
}

bool VZAbilityParkour::DoParkourCheck2(bool executeParkourActionIfPossible)
{
    // The cache holds results for one position of the character, so each check begins with an
    // empty one and with fresh feet coordinates. passingEvent is cleared too, so that a failed
    // check leaves no move from an earlier one behind.
    eventCheckCache.Clear();
    CachePlayerFeetLocation();
    passingEvent.reset();
    for (const ParkourEvent& pair : activeEvents)
    {
        if (pair.behavior->CanPerformEvent())
        {
            Debug("CAN-PARKOUR(true) - {}", pair.behavior->GetBehaviorUniqueName());
            passingEvent = pair;
            if (executeParkourActionIfPossible)
                ExecuteParkourAction2(pair);
            // True means that a behaviour accepted the situation. It does not promise that a move
            // began, since ExecuteParkourAction2 can still return without one.
            return true;
        }
        Debug("CAN-PARKOUR(false) - {}", pair.behavior->GetBehaviorUniqueName());
    }
    return false;
}

void VZAbilityParkour::CustomUpdate()
{
    if (autoParkourMode != AutoParkourModeEnum::Sprint)
        return;
    VZCharacter* owner = character.Get();
    const Kiv::KivAnimator* animator = kivAnimator.Get();
    if (!owner || !animator || animator->IsEventPlaying() ||
        owner->currentState != VZCharacter::CharacterState::Locomotion || !owner->Sprinting())
        return;
    const auto now = static_cast<float>(Engine::Time::GameTime());
    // The time is noted only when a check is really made. With 0.25 s and a last check at 10.0,
    // the next is due from 10.25 on; a character that starts sprinting at 12.0 is checked at once.
    if (now - autoParkourLastCheckTime >= autoParkourCheckInterval)
    {
        autoParkourLastCheckTime = now;
        DoParkourCheck(true);
    }
}

Engine::PhysicsScene* VZAbilityParkour::Physics() const { return Engine::PhysicsScene::For(GetWorld()); }

// The wrapper's transform decides where it exists, and the ability's own is the fallback. In the
// same way, CapsuleHeight gives 0 and Grounded gives false without a wrapper.
Engine::Vec3 VZAbilityParkour::Forward() const
{
    return controllerWrapper ? controllerWrapper->GetTransform().Forward() : GetTransform().Forward();
}

float VZAbilityParkour::CapsuleHeight() const { return controllerWrapper ? controllerWrapper->Height() : 0.0f; }

bool VZAbilityParkour::Grounded() const { return controllerWrapper && controllerWrapper->IsGrounded(); }
} // namespace Vantrel
