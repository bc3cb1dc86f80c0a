#pragma once

// The listener: the one ear of the game, with the global volume and pause. Scene data puts the
// component on the camera; its settings are global and outlive it.

#include "engine/scene/component.h"

namespace Engine
{
class AudioListener : public Component
{
public:
    // Pauses every source that does not ignore the listener's pause.
    static void SetPaused(bool a_paused);
    static bool Paused();
    // 0..1, over every source; other values are clamped.
    static void SetVolume(float a_volume);
    static float Volume();
};
} // namespace Engine
