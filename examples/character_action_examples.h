#pragma once

// Examples of contextual actions on the player character: registering an action of your own,
// putting it at the front of a key's trigger list so that it runs before the key's own actions,
// walking by default and running while a key or an input action is held, strafing while the strafe
// key is held, and pressing the jump key from code.
//
// Each registers its action when it starts and takes it back when destroyed. The key lists belong
// to the scheme in use, which the character replaces with a fresh clone at every scheme switch, so
// the examples listen to VZCharacter::onInputSchemeChanged and put their entries in front again.

#include "character/contextual_action.h"
#include "engine/core/listeners.h"
#include "engine/input/input_actions.h"
#include "engine/input/key_code.h"
#include "engine/input/player_input.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel
{
class VZCharacter;
class VZInputSchemeInputDriven;

// What the action examples share: the character, the action they register under their class name
// and the listener on the character's scheme changes.
class CharacterActionExample : public Engine::Component
{
public:
    Engine::Ref<VZCharacter> character;
    bool initialized = false; // the entries went in front at least once

    // The action's name: the example's class name.
    virtual std::string GetUniqueActionName() const = 0;
    virtual bool CanPerformAction(TriggeringCondition a_trigger);
    virtual Propagation PerformAction(TriggeringCondition a_trigger) = 0;
    // The character put a scheme in use: true at its initialisation, false at a run-time switch.
    virtual void OnInputSchemeChanged(bool a_initial) = 0;

    void OnDestroy() override;

protected:
    // The character on this object or its parent.
    void FindCharacter();
    void RegisterAction(const std::string& a_actionName);
    void ListenToSchemeChanges();

private:
    std::string m_registeredAction;
    Engine::ListenerId m_schemeListener;
};

// A template to start from: an action that logs and lets the key's next entries run.
class Example_ContextualActionBoilerplate : public CharacterActionExample
{
public:
    Engine::KeyCode fireActionKey = Engine::KeyCode::Q;
    bool alsoInsertThisActionIntoJumpActionKey = false;

    std::string GetUniqueActionName() const override { return "Example_ContextualActionBoilerplate"; }
    Propagation PerformAction(TriggeringCondition a_trigger) override;
    void OnInputSchemeChanged(bool a_initial) override;
    void InjectActionIntoJumpKey();

    void Start() override;
    void Update() override;
};

// What both walk-by-default examples share: the character walks until the action runs on a press,
// and walks again on the release. With overrideSprintKey the action goes in front of the sprint
// key, which then runs instead of sprinting.
class WalkByDefaultExample : public CharacterActionExample
{
public:
    bool overrideSprintKey = false;

    // A press allows running, a release takes it back and ends the key's list for this press.
    Propagation PerformAction(TriggeringCondition a_trigger) override;
    void InjectActionIntoSprintKey();

    void Start() override;
};

// Walking unless fireActionKey is held.
class Example_DefaultToWalk_KeyToRun_InputManager : public WalkByDefaultExample
{
public:
    Engine::KeyCode fireActionKey = Engine::KeyCode::Q;

    std::string GetUniqueActionName() const override { return "Example_DefaultToWalk_KeyToRun_InputManager"; }
    void OnInputSchemeChanged(bool a_initial) override;

    void Update() override;
};

// Walking unless the input action fireActionName of the player input on the character's object is
// held. The action has a key list of its own, keyProcessorFire.
class Example_DefaultToWalk_KeyToRun_ActionMaps : public WalkByDefaultExample
{
public:
    std::string fireActionName = "holdToRun";
    Engine::Ref<Engine::PlayerInput> playerInput; // on the character's object, looked up at every scheme change
    std::shared_ptr<Engine::InputAction> actionFire;
    std::unique_ptr<ContextualActionProcessor> keyProcessorFire;
    std::vector<std::pair<std::shared_ptr<Engine::InputAction>, ContextualActionProcessor*>> inputCaps;

    std::string GetUniqueActionName() const override { return "Example_DefaultToWalk_KeyToRun_ActionMaps"; }
    // Finds the input action again on the character and maps it to keyProcessorFire.
    void OnInputSchemeChanged(bool a_initial) override;
    // Maps a_act to a_cap, replacing an earlier mapping of the same action.
    void ConnectCAPToInput(ContextualActionProcessor* a_cap, const std::shared_ptr<Engine::InputAction>& a_act);
    // Presses and releases of the mapped actions into their processors.
    void CheckInputs();

    void Start() override;
    void Update() override;
};

// Strafing while the strafe key is held, in place of the key's toggle.
class Example_OverrideStrafeToBeActiveOnHoldDown : public CharacterActionExample
{
public:
    // Ahead of the character, so that the listener is in place when the character starts.
    static constexpr int k_executionOrder = -100;
    static constexpr const char* StrafeOnHoldActionName = "STRAFE_ON_HOLD";

    std::string GetUniqueActionName() const override { return StrafeOnHoldActionName; }
    // A press needs the character on the ground in locomotion; a release is always taken, so that
    // a key let go in the air never leaves strafing on.
    bool CanPerformAction(TriggeringCondition a_trigger) override;
    Propagation PerformAction(TriggeringCondition a_trigger) override;
    void OnInputSchemeChanged(bool a_initial) override;

    void Start() override;
};

// Presses the jump key from code: bind FireJumpParkour to a screen button, say.
class Example_FireInputButtonFromCode : public Engine::Component
{
public:
    static constexpr int k_executionOrder = -100;

    Engine::Ref<VZCharacter> character;
    ContextualActionProcessor* jumpParkourButton = nullptr; // of the scheme in use, while it is key-driven

    // A press without a release, as a tap of the key would begin.
    void FireJumpParkour();
    void OnInputSchemeChanged(bool a_initial);

    void Start() override;
    void OnDestroy() override;

private:
    // The scheme that owns jumpParkourButton; the processor goes with it.
    std::weak_ptr<VZInputSchemeInputDriven> m_buttonScheme;
    Engine::ListenerId m_schemeListener;
};
} // namespace Vantrel
