/*
 * Replaces the character's input scheme when a key goes down. The base class reads the key, finds
 * the character and calls Switch, where each derived class picks its scheme and hands it to Put. A
 * missing scheme is replaced by a default one, except for action maps, where the press is refused.
 */
#include "examples/character_scheme_examples.h"

#include "character/character.h"
#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_nav_mesh.h"
#include "character/input_scheme_touch.h"
#include "engine/core/log.h"
#include "examples/character_example_support.h"

namespace Vantrel
{
void SwitchInputSchemeOnKey::Update()
{
    if (!ExampleSupport::KeyWentDown(ActivationKey()))
        return;
    if (!character)
        character = GetObject().GetComponent<VZCharacter>();
    if (VZCharacter* owner = character.Get())
        Switch(*owner);
}

void SwitchInputSchemeOnKey::Put(VZCharacter& a_character, const std::shared_ptr<VZInputSchemeBase>& a_scheme,
                                 Engine::Object* a_camera)
{
    a_character.SetInputScheme(a_scheme, a_camera, /*destroyOldObject=*/true);
}

void Example_SwitchInputSchemeToInputManagerOnKey::Switch(VZCharacter& a_character)
{
    // A local copy, so targetScheme stays empty and each press without one creates a fresh default
    // scheme.
    std::shared_ptr<VZInputSchemeBase> scheme = targetScheme;
    if (!scheme)
        scheme = Engine::Asset::Create<VZInputScheme_InputManager>("InputManager");
    Put(a_character, scheme, camTransform.Get());
}

void Example_SwitchInputSchemeToActionMapsOnKey::Switch(VZCharacter& a_character)
{
    // Returning before Put leaves the character on the scheme it already has.
    if (!targetScheme)
    {
        Engine::Log::Error("InputScheme not set on Example_SwitchInputSchemeToActionMapsOnKey component.");
        return;
    }
    Put(a_character, targetScheme, camTransform.Get());
}

void Example_SwitchInputSchemeToNavMeshOnKey::Switch(VZCharacter& a_character)
{
    std::shared_ptr<VZInputSchemeBase> scheme = targetScheme;
    if (!scheme)
        scheme = Engine::Asset::Create<VZInputScheme_NavMesh>("NavMesh");
    // A navigation scheme steers without a camera.
    Put(a_character, scheme, nullptr);
    // The target goes to the scheme read back from the character, because the character runs a
    // clone: setting it on the local scheme after Put would not reach the one in use.
    if (auto navigation = std::dynamic_pointer_cast<VZInputScheme_NavMesh>(a_character.inputScheme))
        if (agentTargetTransform)
            navigation->SetTarget(agentTargetTransform.Get());
}
} // namespace Vantrel
