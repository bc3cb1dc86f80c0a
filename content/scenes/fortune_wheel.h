#pragma once

namespace Engine
{
class World;
}

namespace Content
{
// The prize wheel: twelve parts, pegs, a light ring and the pointer on the left; the wheel's
// counter, the free-spin timer and the spin button on the right; back at the top left.
void BuildFortuneWheel(Engine::World& a_world);
} // namespace Content
