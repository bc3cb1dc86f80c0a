#pragma once

// Small examples that drive the player character from a key: switching its model, forcing a walk,
// a normal jump, moving to a destination or strafing around a target, a new target for the
// navigation scheme, blending to the host animation controller and back, running one given
// parkour move, and a template toggle.
// Keys are read from the input state that the touch controls and the keyboard feed.

#include "engine/animation/bone_mask.h"
#include "engine/core/listeners.h"
#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class Animator;
class NavAgent;
} // namespace Engine

namespace Kiv
{
class KivAnimator;
}

namespace Vantrel
{
class VZAbilityParkour;
class VZCharacter;
class VZKivEventDef;

// Makes the next model under the character current and rebinds the character to it. Models are
// the objects of the animators found under the character, unless the scene lists them (in the
// same order as those animators).
class Example_ChangeModelOnKey : public Engine::Component
{
public:
    Engine::Ref<VZCharacter> character; // on this object
    int currIndex = 0;
    std::vector<Engine::Ref<Engine::Object>> models;
    // Per model: it was inactive at start. Its animator sets itself up in the frame after its first
    // activation, and the character is rebound to it once that is done.
    std::vector<bool> isFirstTimeActivating;
    Engine::KeyCode activationKey = Engine::KeyCode::M;

    void Start() override;
    void Update() override;
    void OnDestroy() override { ForgetPendingChange(); }

private:
    void ChangeModelOnceSetUp(Kiv::KivAnimator& a_animator, Engine::Object* a_model);
    void ForgetPendingChange();

    // The animator whose set-up the character waits for, and the listener that rebinds it.
    Engine::Ref<Kiv::KivAnimator> m_pendingAnimator;
    Engine::ListenerId m_pendingListener;
};

// The first press forces walking, the next allows running again.
class Example_ForceWalkOnKey : public Engine::Component
{
public:
    bool behaviorEnabled = false;
    Engine::KeyCode activationKeyCode = Engine::KeyCode::K;
    Engine::Ref<VZCharacter> character; // as set, else on this object, else on its parent

    void Start() override;
    void Update() override;
};

// A template: a key that switches something on and off.
class Example_KeyToggleBoilerplate : public Engine::Component
{
public:
    bool functionEnabled = false;
    Engine::KeyCode activationKey = Engine::KeyCode::Q;
    Engine::Ref<VZCharacter> character; // on this object or its parent

    void ActivateFunction() {}
    void DeactivateFunction() {}

    void Start() override;
    void Update() override;
};

// G jumps, never a big jump.
class Example_MakeCharacterJumpWhenYouPressGKey : public Engine::Component
{
public:
    Engine::Ref<VZCharacter> character; // on this object

    void Start() override;
    void Update() override;
};

// Keeps targetObject on the navigation agent's steering target: a marker of where it heads next.
class Example_MatchTransformToSteeringTarget : public Engine::Component
{
public:
    Engine::Ref<Engine::NavAgent> agent; // none: the agent on this object
    Engine::Ref<Engine::Object> targetObject;

    void Update() override;
};

// Calls HandleKeyDown when keyCode goes down.
class SimpleKeyProcessor : public Engine::Component
{
public:
    Engine::KeyCode keyCode = Engine::KeyCode::None;
    Engine::Ref<VZCharacter> character; // as set, else on this object, else on its parent

    virtual void HandleKeyDown() = 0;

    void Start() override;
    void Update() override;
};

// Starts a move to target over the navigation mesh, or cancels the one under way.
class Example_MoveToDestination : public SimpleKeyProcessor
{
public:
    Engine::Ref<Engine::Object> target;

    void HandleKeyDown() override;
    void OnComplete();
};

// Sets a strafe target, or clears it; with toggleStrafeEnabledWithTargetToggle strafing follows.
class Example_StrafeTarget : public SimpleKeyProcessor
{
public:
    bool toggleStrafeEnabledWithTargetToggle = true;
    Engine::Ref<Engine::Object> strafeTarget;
    bool strafeTargetSet = false;

    void HandleKeyDown() override;
};

// L gives the navigation scheme, while it is in use, the target to follow.
class Example_SetNavMeshTargetOnLKey : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> target;
    Engine::Ref<VZCharacter> character; // found at the first press when not set

    void Update() override;
};

// Blends from motion matching to the host animation controller (playing wantedState) and back.
class Example_ToggleAnimatorOnKey : public Engine::Component
{
public:
    Engine::Ref<Engine::Animator> animator;           // unless set, the one on this object
    Engine::Ref<VZCharacter> character;               // unless set, the one on the parent
    std::shared_ptr<const Engine::BoneMask> bodyMask; // none: the whole body
    std::string wantedState;
    bool animatorEnabled = false;
    Engine::KeyCode activationKey = Engine::KeyCode::Q;

    static constexpr float k_blendTime = 0.25f; // seconds

    void Start() override;
    void Update() override;
};
// Runs one given parkour move where the character stands, without looking for an obstacle, and
// lands it hard.
class Example_FireSpecificParkourEvent : public Engine::Component
{
public:
    Engine::KeyCode activationKey = Engine::KeyCode::Q;
    Engine::KeyCode activationKey2 = Engine::GamepadButtonKey(0, 2); // joystick 1, button 2
    Engine::Ref<VZCharacter> character;                              // on this object or its parent
    Engine::Ref<VZAbilityParkour> parkour;                           // beside the character
    std::shared_ptr<VZKivEventDef> eventDefinition;

    void FireEvent();

    void Start() override;
    void Update() override;
};
} // namespace Vantrel
