#pragma once

#include <string_view>

namespace Engine
{
class World;
}

namespace Content
{
// The first scene of the build order: the title over a filling bar, then the main menu. It also
// makes the objects that live through every scene (game manager, wallet, sound manager); later
// copies of them remove themselves.
void BuildSplash(Engine::World& a_world);

// For a run that starts in a_startScene rather than in the splash: the objects that the splash makes
// and that live through every scene (the ad facade and manager, the game manager, the wallet and the
// sound manager). A loading scene started this way leads to the main menu.
void BuildKeptObjects(Engine::World& a_world, std::string_view a_startScene);
} // namespace Content
