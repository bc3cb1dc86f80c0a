#pragma once

// Playground: Flat with the runner as the player character and a course of every kind of
// obstacle ahead of it, in lanes side by side: low boxes to vault or mount, fences to clear, walls
// to climb, each at both ends of its range of heights, one lane turned off the straight.

namespace Engine
{
class World;
}

namespace Content
{
void BuildPlayground(Engine::World& a_world);
} // namespace Content
