#include "character/animation_helper.h"

namespace Vantrel
{
void VZCharacter_AnimationHelper::InitializeBlendspaceLayers() {}
} // namespace Vantrel
