#pragma once

// What the character examples share: finding the character they drive, reading a key, and putting
// an action at the front of one of the key-driven scheme's key lists.

#include "character/contextual_action.h"
#include "engine/input/key_code.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace Engine
{
class Object;
}

namespace Vantrel
{
class VZCharacter;
class VZInputSchemeInputDriven;

namespace ExampleSupport
{
// The character on a_object, else on its parent; none when neither has one.
VZCharacter* CharacterOnSelfOrParent(const Engine::Object& a_object);

bool KeyWentDown(Engine::KeyCode a_key);
bool KeyWentUp(Engine::KeyCode a_key);

// The character's scheme when it is key-driven; none otherwise.
std::shared_ptr<VZInputSchemeInputDriven> KeyDrivenScheme(const VZCharacter* a_character);

// Puts one entry per condition, in the order given, at the front of a_processor's list, unless the
// list already starts with a_actionName: repeated scheme notices do not stack entries.
void PutActionInFront(ContextualActionProcessor* a_processor, std::string_view a_actionName,
                      std::initializer_list<TriggeringCondition> a_conditions);

// The key processor a_which of the character's key-driven scheme; none without one.
using KeyProcessorField = std::unique_ptr<ContextualActionProcessor> VZInputSchemeInputDriven::*;
ContextualActionProcessor* KeyProcessor(const VZCharacter* a_character, KeyProcessorField a_which);
} // namespace ExampleSupport
} // namespace Vantrel
