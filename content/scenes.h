#pragma once

// Every scene of the game, registered under its name and, for those the game moves between, its
// build index.

namespace Engine
{
class SceneRegistry;
}

namespace Content
{
void RegisterScenes(Engine::SceneRegistry& a_scenes);
} // namespace Content
