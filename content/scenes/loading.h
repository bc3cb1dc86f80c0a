#pragma once

namespace Engine
{
class World;
}

namespace Content
{
// The scene every named scene change passes through: a progress bar, then the scene the game
// manager names.
void BuildLoading(Engine::World& a_world);
} // namespace Content
