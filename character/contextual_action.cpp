/*
 * Keeps a character's named actions in a list and runs them in answer to a key's press, hold and
 * release, or directly from code. Firing from code looks the name up and runs the action at once;
 * a processor looks its names up at the first press after its list was set and keeps weak
 * references by list position. A press walks the leading press entries, then may start the hold
 * routine on the character; a release cancels that routine and walks the release entries. The
 * three steps share the press state, where one flag lets an earlier answer silence the later
 * steps. Actions may destroy the processor that runs them, so the code after such a call tests a
 * lifetime watch before touching members.
 */
#include "character/contextual_action.h"

#include "character/character.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <algorithm>

namespace Vantrel
{
std::string LowerActionName(std::string_view a_name)
{
    std::string lower(a_name);
    // The explicit A to Z range keeps the result independent of the locale and leaves bytes
    // outside ASCII alone, so UTF-8 names survive intact.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char a_c) { return a_c >= 'A' && a_c <= 'Z' ? static_cast<char>(a_c - 'A' + 'a') : a_c; });
    return lower;
}

bool ActionNamesMatch(std::string_view a_first, std::string_view a_second)
{
    return LowerActionName(a_first) == LowerActionName(a_second);
}

void ContextualActionRegistry::Register(std::string_view a_actionName,
                                        ContextualAction::CanPerformActionDelegate a_canPerform,
                                        ContextualAction::PerformActionDelegate a_perform)
{
    if (!a_canPerform || !a_perform)
    {
        Engine::Log::Error("ContextualAction[{}] needs both a can-perform test and a perform step; not registered",
                           a_actionName);
        return;
    }
    // Duplicates are accepted and appended. With "Jump" registered twice, lookups return the
    // first; one Unregister removes that one and the second then answers to the name.
    m_actions.push_back(std::make_shared<ContextualAction>(LowerActionName(a_actionName), std::move(a_canPerform),
                                                           std::move(a_perform)));
}

bool ContextualActionRegistry::Unregister(std::string_view a_actionName)
{
    const std::string name = LowerActionName(a_actionName);
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [&name](const auto& a_action) { return a_action->actionName == name; });
    if (found == m_actions.end())
        return false;
    m_actions.erase(found);
    return true;
}

std::shared_ptr<ContextualAction> ContextualActionRegistry::Find(std::string_view a_actionName, bool a_doDebugLog) const
{
    const std::string name = LowerActionName(a_actionName);
    for (const auto& action : m_actions)
    {
        if (a_doDebugLog)
            Engine::Log::Message("registered( {} ) comparing to ( {} )", action->actionName, name);
        if (action->actionName == name)
            return action;
    }
    return nullptr;
}

bool ContextualActionRegistry::Fire(std::string_view a_actionName, bool a_debugMode) const
{
    // Held for the call: the action may unregister itself while it runs.
    const std::shared_ptr<ContextualAction> action = Find(a_actionName, a_debugMode);
    if (!action)
    {
        if (a_debugMode)
            Engine::Log::Message("act( {} ) is null", a_actionName);
        return false;
    }
    // The test always comes before the perform step, and both receive Other, so an action can tell
    // a call from code from one made by a key.
    if (!action->canPerformAction(TriggeringCondition::Other))
    {
        if (a_debugMode)
            Engine::Log::Message("act( {} ) can't perform action", a_actionName);
        return false;
    }
    action->performAction(TriggeringCondition::Other);
    return true;
}

void VZCharacter::RegisterContextualAction(std::string_view actionName,
                                           ContextualAction::CanPerformActionDelegate actionCanPerform,
                                           ContextualAction::PerformActionDelegate actionDoPerform)
{
    registeredContextualActions.Register(actionName, std::move(actionCanPerform), std::move(actionDoPerform));
}

void VZCharacter::UnregisterContextualAction(std::string_view actionName)
{
    registeredContextualActions.Unregister(actionName);
}

std::shared_ptr<ContextualAction> VZCharacter::GetContextualAction(std::string_view actionName, bool doDebugLog) const
{
    return registeredContextualActions.Find(actionName, doDebugLog);
}

bool VZCharacter::FireContextualAction(std::string_view actionName) const
{
    return registeredContextualActions.Fire(actionName, debugMode);
}

// Starts a fresh press: clearing ignoreKeyUp lifts the block that an action of the previous press
// may have set.
void ContextualActionProcessor::ActionTriggerState::ResetOnTrigger()
{
    keyIsDown = true;
    ignoreKeyUp = false;
    timeDown = static_cast<float>(Engine::Time::GameTime());
}

ContextualActionProcessor::ContextualActionProcessor(VZCharacter* pCharacter,
                                                     std::vector<ContextualActionTrigger> pTriggers)
    : character(pCharacter)
{
    SetTriggers(std::move(pTriggers));
}

ContextualActionProcessor::~ContextualActionProcessor() { StopHoldAction(); }

void ContextualActionProcessor::SetTriggers(std::vector<ContextualActionTrigger> a_triggers)
{
    triggers = std::move(a_triggers);
    // The slots match the old list by position, so they must go with it. A hold routine still
    // waiting then finds no action through ActionAt, which returns none while nothing is resolved.
    cachedActions.reset();
    haveHoldDownConditionInList = false;
    firstReleaseConditionIndex = -1;
    bool disabled = false;
    // For the list press, press, hold 0.4, release, this leaves holdDownIndex at 2, the threshold
    // at 0.4 and firstReleaseConditionIndex at 3. A TriggerDisabled entry ends the scan, so
    // entries after it are not looked at.
    for (int i = 0; i < static_cast<int>(triggers.size()) && !disabled; ++i)
    {
        switch (triggers[i].trigger)
        {
        case TriggeringCondition::InputHeldDown:
            // A later hold entry replaces an earlier one.
            haveHoldDownConditionInList = true;
            holdDownIndex = i;
            holdDownTimeThreshold = triggers[i].floatParam;
            break;
        case TriggeringCondition::InputReleased:
            if (firstReleaseConditionIndex < 0)
                firstReleaseConditionIndex = i;
            break;
        case TriggeringCondition::TriggerDisabled: disabled = true; break;
        default: break;
        }
    }
    enabled = !disabled;
}

void ContextualActionProcessor::StopHoldAction()
{
    if (currentHoldAction)
        if (VZCharacter* owner = character.Get())
            owner->StopRoutine(currentHoldAction);
}

// Fills one slot per trigger, leaving it empty when the name is unknown or the character is gone.
// An empty slot is not looked up again on later presses; an action registered afterwards is picked
// up only once SetTriggers has cleared the cache.
void ContextualActionProcessor::ResolveActions()
{
    VZCharacter* owner = character.Get();
    std::vector<std::weak_ptr<ContextualAction>> slots(triggers.size());
    for (std::size_t i = 0; i < triggers.size(); ++i)
    {
        std::shared_ptr<ContextualAction> action =
            owner ? owner->GetContextualAction(triggers[i].actionName, false) : nullptr;
        if (!action)
            Engine::Log::Error("character[{}] Can't find ContextualAction[{}]", owner ? owner->Name() : std::string{},
                               triggers[i].actionName);
        slots[i] = action;
    }
    cachedActions = std::move(slots);
}

std::shared_ptr<ContextualAction> ContextualActionProcessor::ActionAt(int a_index) const
{
    if (!cachedActions || a_index < 0 || a_index >= static_cast<int>(cachedActions->size()))
        return nullptr;
    // The lock yields a strong reference that keeps the action alive while the caller runs it,
    // even if it unregisters itself.
    return (*cachedActions)[a_index].lock();
}

void ContextualActionProcessor::ProcessEvent_InputTrigger()
{
    if (!enabled)
    {
        StopHoldAction();
        currentHoldAction = {};
        return;
    }
    state.ResetOnTrigger();
    if (!cachedActions)
        ResolveActions();
    // A second press without a release in between restarts the hold wait from zero instead of
    // leaving two timers running.
    StopHoldAction();
    currentHoldAction = {};
    state.keyIsDown = true;

    // Taken before any action runs, because m_lifetime is itself a member and cannot be read once
    // the processor is gone.
    const Engine::LifetimeWatch alive = m_lifetime.Watch();
    // Only the leading run of press entries answers a press.
    for (int i = 0; i < static_cast<int>(triggers.size()); ++i)
    {
        if (triggers[i].trigger != TriggeringCondition::InputTriggered)
            break;
        const std::shared_ptr<ContextualAction> action = ActionAt(i);
        if (!action || !action->canPerformAction(TriggeringCondition::InputTriggered))
            continue;
        const Propagation result = action->performAction(TriggeringCondition::InputTriggered);
        if (!alive.Alive())
            return;
        if (result == Propagation::StopPropagationForAllSuccessiveEvents)
        {
            // Returning here also skips the start of the hold routine; the flag makes the coming
            // release skip its entries.
            state.ignoreKeyUp = true;
            return;
        }
        if (result == Propagation::StopPropagation)
            break;
    }

    // Reached when the press entries ran out, none applied, or one answered StopPropagation, so a
    // list with only a hold entry still gets its timer.
    if (haveHoldDownConditionInList)
        if (VZCharacter* owner = character.Get())
            currentHoldAction = owner->StartRoutine(HoldDownTimer(holdDownTimeThreshold));
}

Engine::Routine ContextualActionProcessor::HoldDownTimer(float /*timeThresh*/)
{
    Propagation result = Propagation::ContinuePropagation;
    co_await Engine::Seconds(holdDownTimeThreshold);
    // Cleared before the action runs: should the action end this processor, its destructor must
    // not stop the routine that is running.
    currentHoldAction = {};
    // Checked after the wait, since the list may have been replaced by a disabled one in the
    // meantime.
    if (enabled && !state.ignoreKeyUp)
    {
        const Engine::LifetimeWatch alive = m_lifetime.Watch();
        const std::shared_ptr<ContextualAction> action = ActionAt(holdDownIndex);
        if (action && action->canPerformAction(TriggeringCondition::InputHeldDown))
            result = action->performAction(TriggeringCondition::InputHeldDown);
        if (!alive.Alive())
            co_return;
        // A hold that claims the whole press, such as a charged move, thereby keeps the release
        // entries from running when the key comes up.
        if (result == Propagation::StopPropagationForAllSuccessiveEvents)
            state.ignoreKeyUp = true;
    }
    co_await Engine::NextFrame();
}

void ContextualActionProcessor::ProcessEvent_InputRelease()
{
    if (!enabled)
    {
        StopHoldAction();
        currentHoldAction = {};
        return;
    }
    // A release before the hold time cancels the hold entry.
    StopHoldAction();
    if (state.ignoreKeyUp || firstReleaseConditionIndex < 0)
        return;
    const Engine::LifetimeWatch alive = m_lifetime.Watch();
    // Runs only the unbroken run of release entries. In release, press, release, the last entry is
    // never reached because the press entry ends the loop.
    for (int i = firstReleaseConditionIndex; i < static_cast<int>(triggers.size()); ++i)
    {
        if (triggers[i].trigger != TriggeringCondition::InputReleased)
            break;
        const std::shared_ptr<ContextualAction> action = ActionAt(i);
        if (!action || !action->canPerformAction(TriggeringCondition::InputReleased))
            continue;
        // Both stop answers mean the same here, as nothing of this press is left to silence. The
        // action runs first and the lifetime test follows, so a destroyed processor ends the loop
        // before its list is read again.
        if (action->performAction(TriggeringCondition::InputReleased) != Propagation::ContinuePropagation ||
            !alive.Alive())
            break;
    }
}
} // namespace Vantrel
