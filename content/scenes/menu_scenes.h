#pragma once

// The two screens between the main menu and play, and the gameplay scenes' stand-ins.

namespace Engine
{
class World;
}

namespace Content
{
void BuildModeSelection(Engine::World& a_world);
// The turntable with the chosen character, its price and unlock buttons, its emotes and Play.
void BuildCharacterSelection(Engine::World& a_world);
} // namespace Content
