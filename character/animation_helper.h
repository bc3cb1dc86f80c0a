#pragma once

// Authored animations played over the motion-matched body on event layers: blend spaces whose
// clips sit on a 10 x 10 grid of positions, played on an extra animator layer. Choosing an
// animation moves the layer's position to its clip's cell; playing it blends the layer in and,
// for a one-shot, out again once the clip's length has passed.

#include "character/character.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vantrel
{
class VZCharacter_AnimationHelper : public VZCharacterHelper
{
public:
    // Called when a one-shot's time is up: the layer's name and the animation's.
    using CompletionCallback = std::function<void(const std::string& layerName, const std::string& animName)>;

    explicit VZCharacter_AnimationHelper(VZCharacter* ch) : VZCharacterHelper(ch) {}

    void Initialize() override {}
    // Maps every blend space of the character's blend-space layers to a layer hash.
    void InitializeBlendspaceLayers();
};
} // namespace Vantrel
