#pragma once

namespace Engine
{
class World;
}

namespace Content
{
// A demonstration of the touch controls: Flat with a "Ping" button in the top right corner that
// logs "Ping" when clicked, and the movement stick's value logged as it changes.
void BuildControls(Engine::World& a_world);
} // namespace Content
