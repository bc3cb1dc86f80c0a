#pragma once

// The player character's authored settings: the six locomotion records at the speeds the motion
// database was synthesised for, the jump with its four events, and the footstep sounds.

#include "character/character_config.h"

#include <memory>

namespace Kiv
{
class KivAnimData;
}

namespace Engine
{
class Object;
}

namespace Content
{
// The full stick's jump, metres, and the held one's.
inline constexpr float k_jumpHeight = 1.2f;
inline constexpr float k_bigJumpHeight = 2.0f;

// A fresh configuration with its jump settings; its event definitions know their events by name
// until BindPlayerEvents finds them in a database.
std::shared_ptr<Vantrel::VZCharacterBaseConfig> PlayerConfig();

// Points the jump's event definitions at the database's events.
void BindPlayerEvents(Vantrel::VZCharacterBaseConfig& a_config, const Kiv::KivAnimData& a_data);

// Footstep events of the animated object a_model play the footstep sounds in turn.
void AddFootstepSounds(Engine::Object& a_model);
} // namespace Content
