#pragma once

// Switching the player character's input scheme at run time, each on a key: to the key and axis
// scheme, to an action-map scheme, or to the navigation scheme with a target to follow. The
// character clones the scheme it is given and ends the one in use.

#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <memory>

namespace Vantrel
{
class VZCharacter;
class VZInputSchemeBase;
class VZInputScheme_ActionMaps;
class VZInputScheme_InputManager;
class VZInputScheme_NavMesh;

// What the three switches share: the key, the character (found at the first press when not set)
// and the switch itself.
class SwitchInputSchemeOnKey : public Engine::Component
{
public:
    Engine::Ref<VZCharacter> character;

    void Update() override;

protected:
    virtual Engine::KeyCode ActivationKey() const = 0;
    virtual void Switch(VZCharacter& a_character) = 0;
    static void Put(VZCharacter& a_character, const std::shared_ptr<VZInputSchemeBase>& a_scheme,
                    Engine::Object* a_camera);
};

class Example_SwitchInputSchemeToInputManagerOnKey : public SwitchInputSchemeOnKey
{
public:
    Engine::KeyCode activationKey = Engine::KeyCode::P;
    std::shared_ptr<VZInputScheme_InputManager> targetScheme; // none: a scheme with its defaults
    Engine::Ref<Engine::Object> camTransform;

protected:
    Engine::KeyCode ActivationKey() const override { return activationKey; }
    void Switch(VZCharacter& a_character) override;
};

class Example_SwitchInputSchemeToActionMapsOnKey : public SwitchInputSchemeOnKey
{
public:
    Engine::KeyCode activationKey = Engine::KeyCode::E;
    std::shared_ptr<VZInputScheme_ActionMaps> targetScheme; // required
    Engine::Ref<Engine::Object> camTransform;

protected:
    Engine::KeyCode ActivationKey() const override { return activationKey; }
    void Switch(VZCharacter& a_character) override;
};

class Example_SwitchInputSchemeToNavMeshOnKey : public SwitchInputSchemeOnKey
{
public:
    Engine::KeyCode activationKey = Engine::KeyCode::O;
    std::shared_ptr<VZInputScheme_NavMesh> targetScheme; // none: a scheme with its defaults
    Engine::Ref<Engine::Object> agentTargetTransform;    // what the new scheme follows, when set

protected:
    Engine::KeyCode ActivationKey() const override { return activationKey; }
    void Switch(VZCharacter& a_character) override;
};
} // namespace Vantrel
