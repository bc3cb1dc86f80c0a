#pragma once

// A character as a scene object: the shared skeleton's bones as child objects, the character's
// skinned mesh on the root, and an animator that plays a_controller on the bones.

#include "content/body/characters.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/world.h"

#include <memory>

namespace Content
{
Engine::Prefab CharacterFigure(const CharacterLook& a_look,
                               std::shared_ptr<const Engine::AnimatorController> a_controller);
} // namespace Content
