#pragma once

namespace Engine
{
class World;
}

namespace Content
{
// The first scene of the build order.
void BuildSplash(Engine::World& a_world);
} // namespace Content
