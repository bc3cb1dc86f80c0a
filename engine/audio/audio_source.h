#pragma once

// A sound source on a scene object. It stops when it is disabled or its object is deactivated.

#include "engine/audio/audio_player.h"
#include "engine/scene/component.h"

namespace Engine
{
class AudioSource : public Component, public AudioPlayer
{
public:
    void OnDisable() override { Stop(); }
};
} // namespace Engine
