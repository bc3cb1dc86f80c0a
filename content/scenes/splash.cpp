#include "content/scenes/splash.h"

#include "engine/scene/world.h"

namespace Content
{
// Empty for now: the game starts here and stays.
void BuildSplash(Engine::World&) {}
} // namespace Content
