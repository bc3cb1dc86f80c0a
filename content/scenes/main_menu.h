#pragma once

namespace Engine
{
class World;
}

namespace Content
{
// The main menu over the stage, with its panels: privacy, settings, profile, store, the rewarded
// pop-up, exit and the daily rewards.
void BuildMainMenu(Engine::World& a_world);
} // namespace Content
