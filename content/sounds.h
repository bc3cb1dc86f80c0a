#pragma once

// The game's sounds, synthesised: made once on first use and shared.

#include "engine/audio/audio_clip.h"

#include <memory>
#include <vector>

namespace Content
{
// A calm loop for the menus, 9.6 seconds (four bars at 100 beats a minute) that join seamlessly.
std::shared_ptr<Engine::AudioClip> MenuMusic();
// A soft, short tick for buttons.
std::shared_ptr<Engine::AudioClip> ButtonClick();
// The knock of a wheel's peg on its pointer.
std::shared_ptr<Engine::AudioClip> WheelTick();
} // namespace Content

namespace Content
{
// Four soft footfalls on hard ground, each a little different, to be played in turn.
const std::vector<std::shared_ptr<Engine::AudioClip>>& FootstepSounds();
} // namespace Content
