#pragma once

// CharacterExamples: Flat with a runner that wears every character add-on and example a key can
// show. A line of help at the top names the keys, a line below it says what the keys have done,
// and an on-screen Jump button presses the jump key from code.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <string>

namespace Engine
{
class MeshRenderer;
class Text;
class World;
} // namespace Engine

namespace Vantrel
{
class VZCharacter;
class StrafeDirectionSetter;
class Example_StrafeTarget;
class Example_ToggleAnimatorOnKey;
class SwapModel;
} // namespace Vantrel

namespace Content
{
void BuildCharacterExamples(Engine::World& a_world);

// Shows, and logs when it changes, the state the examples switch: "Runner: walks, strafes, in the
// air, faces the beacon, outfit Ada, wall see-through, input InputManager".
class CharacterExamplesReadout : public Engine::Component
{
public:
    Engine::Ref<Vantrel::VZCharacter> Runner;
    Engine::Ref<Vantrel::StrafeDirectionSetter> FaceBeacon;
    Engine::Ref<Vantrel::Example_StrafeTarget> AroundBeacon;
    Engine::Ref<Vantrel::Example_ToggleAnimatorOnKey> Wave;
    Engine::Ref<Vantrel::SwapModel> Wardrobe;
    Engine::Ref<Engine::MeshRenderer> Wall;
    Engine::Ref<Engine::Text> Label;

    // After the examples have acted on the frame's keys.
    static constexpr int k_executionOrder = 100;

    std::string Describe() const;
    void Update() override;

private:
    std::string m_shown;
};
} // namespace Content
