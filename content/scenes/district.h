#pragma once

// The two gameplay courses. GamePlay is a rooftop district of about 150 by 150 metres: nine
// buildings of different heights across narrow alleys, lines of vaults, fences, mantles, walls
// and gaps between landmarks, the street far below, and a crowd that walks the roofs and jumps
// the alleys. SecoundMode is a harbour at dusk: container stacks, piers and cranes over the water.

namespace Engine
{
class World;
}

namespace Content
{
void BuildDistrict(Engine::World& a_world);
void BuildHarbour(Engine::World& a_world);
} // namespace Content
