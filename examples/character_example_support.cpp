/*
 * Finds the character an example drives, reads key edges and edits the key lists of the
 * character's scheme. KeyProcessor goes through KeyDrivenScheme to reach one key's list, which
 * PutActionInFront can then rewrite. A missing character, scheme, input state or processor ends in
 * null, false or no change, so these calls can be chained without checks in between.
 */
#include "examples/character_example_support.h"

#include "character/character.h"
#include "character/input_scheme_input_driven.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

#include <vector>

namespace Vantrel::ExampleSupport
{
VZCharacter* CharacterOnSelfOrParent(const Engine::Object& a_object)
{
    if (auto* own = a_object.GetComponent<VZCharacter>())
        return own;
    // Looks one level up only: a character on a grandparent is not found.
    const Engine::Transform* parent = a_object.GetTransform().Parent();
    return parent ? parent->GetObject().GetComponent<VZCharacter>() : nullptr;
}

bool KeyWentDown(Engine::KeyCode a_key)
{
    const Engine::InputState* input = Engine::InputState::Current();
    return input && input->KeyWentDown(a_key);
}

bool KeyWentUp(Engine::KeyCode a_key)
{
    const Engine::InputState* input = Engine::InputState::Current();
    return input && input->KeyWentUp(a_key);
}

std::shared_ptr<VZInputSchemeInputDriven> KeyDrivenScheme(const VZCharacter* a_character)
{
    // The static cast below relies on IsInputDriven being true only for schemes derived from
    // VZInputSchemeInputDriven.
    if (!a_character || !a_character->inputScheme || !a_character->inputScheme->IsInputDriven())
        return nullptr;
    return std::static_pointer_cast<VZInputSchemeInputDriven>(a_character->inputScheme);
}

ContextualActionProcessor* KeyProcessor(const VZCharacter* a_character, KeyProcessorField a_which)
{
    const std::shared_ptr<VZInputSchemeInputDriven> scheme = KeyDrivenScheme(a_character);
    // A bare pointer that does not keep the scheme alive, so it has to be fetched again after a
    // scheme switch.
    return scheme ? (scheme.get()->*a_which).get() : nullptr;
}

void PutActionInFront(ContextualActionProcessor* a_processor, std::string_view a_actionName,
                      std::initializer_list<TriggeringCondition> a_conditions)
{
    if (!a_processor)
        return;
    std::vector<ContextualActionTrigger> triggers = a_processor->Triggers();
    if (!triggers.empty() && ActionNamesMatch(triggers.front().actionName, a_actionName))
        return;
    std::vector<ContextualActionTrigger> front;
    for (const TriggeringCondition condition : a_conditions)
        front.emplace_back(std::string(a_actionName), condition, -1.0f);
    // Inserted as one block to keep the given order: conditions A, B ahead of a list X give A, B,
    // X.
    triggers.insert(triggers.begin(), front.begin(), front.end());
    // Through the setter, which works out the hold and release entries of the new list.
    a_processor->SetTriggers(std::move(triggers));
}
} // namespace Vantrel::ExampleSupport
