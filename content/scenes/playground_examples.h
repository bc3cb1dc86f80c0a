#pragma once

// The player character's add-ons and examples, as Playground shows them on its runner and beside
// the course, left of the start line and away from the lanes: strafing while a key is held, facing
// or circling a beacon, walking only, an action of your own in front of the jump key, the jump key
// pressed from a Jump button, a parkour move run on the spot, switching input schemes, blending to
// the host controller's wave, a wardrobe of outfits, and a wall behind the start that turns
// see-through while it hides the runner. A line of help at the top names the keys and a line below
// it says what the keys have done.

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
// Puts the examples on a_runner, which carries the parkour ability, and their props in a_world;
// a_camera follows the runner.
void AddCharacterExamples(Engine::World& a_world, Vantrel::VZCharacter& a_runner, Engine::Object& a_camera);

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
