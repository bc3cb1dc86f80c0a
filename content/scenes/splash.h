#pragma once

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
} // namespace Content
