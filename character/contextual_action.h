#pragma once

// Contextual actions: named pairs of a can-perform test and a perform step, registered on the
// character. Input never calls an action directly. Each key or button has a processor holding an
// ordered list of triggers (action name, input event, hold time); a press offers the event to the
// listed actions in order, and each answer says whether the next one is asked, whether the hold and
// release entries of this press still run, or whether nothing more happens until the next press.
// That is how one jump key serves a parkour move first and the jumps after it.
//
// Names compare without regard to letter case. Main thread only.

#include "engine/core/lifetime.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel
{
class VZCharacter;

// One entry of a key's ordered trigger list.
struct ContextualActionTrigger
{
    enum class TriggeringCondition
    {
        InputTriggered = 0,  // the input went down
        InputHeldDown = 1,   // the input stayed down for floatParam seconds
        InputReleased = 2,   // the input went up
        Other = 3,           // fired from code
        TriggerDisabled = 4, // an entry that switches the whole processor off
    };

    std::string actionName; // any letter case
    TriggeringCondition trigger = TriggeringCondition::InputTriggered;
    float floatParam = -1.0f; // seconds; how long InputHeldDown waits, ignored otherwise

    ContextualActionTrigger() = default;
    ContextualActionTrigger(std::string a_actionName, TriggeringCondition a_trigger, float a_floatParam)
        : actionName(std::move(a_actionName)),
          trigger(a_trigger),
          floatParam(a_floatParam)
    {
    }

    template <class A>
    void Fields(A& a)
    {
        a("actionName", actionName);
        a("trigger", trigger);
        a("floatParam", floatParam);
    }
};

using TriggeringCondition = ContextualActionTrigger::TriggeringCondition;

class ContextualAction
{
public:
    // What a perform step tells the processor about the rest of the key's list.
    enum class Propagation
    {
        StopPropagation = 0,                       // ask no further press entry; hold and release still run
        ContinuePropagation = 1,                   // ask the next entry
        StopPropagationForAllSuccessiveEvents = 2, // nothing more runs until the next press
    };

    using CanPerformActionDelegate = std::function<bool(TriggeringCondition)>;
    using PerformActionDelegate = std::function<Propagation(TriggeringCondition)>;
    // For components that name their action after themselves.
    using GetUniqueActionNameDelegate = std::function<std::string()>;

    std::string actionName; // lower-cased by the registry
    CanPerformActionDelegate canPerformAction;
    PerformActionDelegate performAction;

    ContextualAction() = default;
    ContextualAction(std::string pActionName, CanPerformActionDelegate pCanPerformAction,
                     PerformActionDelegate pPerformAction)
        : actionName(std::move(pActionName)),
          canPerformAction(std::move(pCanPerformAction)),
          performAction(std::move(pPerformAction))
    {
    }
};

using Propagation = ContextualAction::Propagation;

// The name as the registry keeps it: ASCII letters lower-cased, nothing else changed.
std::string LowerActionName(std::string_view a_name);
bool ActionNamesMatch(std::string_view a_first, std::string_view a_second);

// The character's ordered list of actions; the same name may be registered more than once and
// lookups take the first. Processors hold what they resolved weakly, so an action that is
// unregistered is never called again, whoever had found it.
class ContextualActionRegistry
{
public:
    // Refuses (with an error) an action without both callbacks.
    void Register(std::string_view a_actionName, ContextualAction::CanPerformActionDelegate a_canPerform,
                  ContextualAction::PerformActionDelegate a_perform);
    // The first action of that name; false when there is none.
    bool Unregister(std::string_view a_actionName);
    // With a_doDebugLog every entry visited prints what it compares.
    std::shared_ptr<ContextualAction> Find(std::string_view a_actionName, bool a_doDebugLog) const;
    // Runs the action with Other when its test allows it; true when it ran, whatever it answered.
    bool Fire(std::string_view a_actionName, bool a_debugMode) const;

    const std::vector<std::shared_ptr<ContextualAction>>& Actions() const { return m_actions; }

private:
    std::vector<std::shared_ptr<ContextualAction>> m_actions;
};

// Runs one key's trigger list: presses, a hold routine on the character, releases.
class ContextualActionProcessor
{
public:
    struct ActionTriggerState
    {
        bool keyIsDown = false;
        bool ignoreKeyUp = false; // skip the hold and release entries of this press
        float timeDown = 0.0f;    // game time of the last press, seconds

        void ResetOnTrigger();
    };

    ContextualActionProcessor() = default;
    ContextualActionProcessor(VZCharacter* pCharacter, std::vector<ContextualActionTrigger> pTriggers);
    // Stops the hold routine: it must not outlive the processor whose list it reads.
    ~ContextualActionProcessor();
    ContextualActionProcessor(const ContextualActionProcessor&) = delete;
    ContextualActionProcessor& operator=(const ContextualActionProcessor&) = delete;

    const std::vector<ContextualActionTrigger>& Triggers() const { return triggers; }
    // Works out the list's hold and release entries again and forgets the resolved actions.
    void SetTriggers(std::vector<ContextualActionTrigger> a_triggers);

    void ProcessEvent_InputTrigger();
    void ProcessEvent_InputRelease();
    // The hold routine; it waits holdDownTimeThreshold, whatever the argument says.
    Engine::Routine HoldDownTimer(float timeThresh);
    // Stops a running hold routine.
    void StopHoldAction();

    bool enabled = true; // false while the list holds a TriggerDisabled entry
    ActionTriggerState state;
    Engine::Ref<VZCharacter> character;
    bool haveHoldDownConditionInList = false;
    int holdDownIndex = -1;             // the last InputHeldDown entry
    float holdDownTimeThreshold = 0.0f; // seconds
    Engine::RoutineHandle currentHoldAction;
    int firstReleaseConditionIndex = -1;

private:
    void ResolveActions();
    // The action of entry a_index, or none (no such entry, nothing resolved, or unregistered since).
    std::shared_ptr<ContextualAction> ActionAt(int a_index) const;

    std::vector<ContextualActionTrigger> triggers;
    // One slot per trigger, resolved at the first press after the list was set.
    std::optional<std::vector<std::weak_ptr<ContextualAction>>> cachedActions;
    // An action may end the scheme that owns this processor; what follows its call checks this.
    Engine::Lifetime m_lifetime;
};
} // namespace Vantrel
