#pragma once

// The game's sound sources, kept across scenes: the music in use, the click and pickup sounds, the
// phone ring of a mission offer, and a small pool of sources for one-shot and looping clips. The
// stored volumes "BGM" (music) and "Sound" (effects), 0..1, are applied when it starts.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <vector>

namespace Wd::Orrindale
{
class GamePlaySoundManager : public Engine::Component
{
public:
    static inline Engine::Ref<GamePlaySoundManager> instance;

    static constexpr const char* k_musicVolumeKey = "BGM";
    static constexpr const char* k_effectsVolumeKey = "Sound";

    std::vector<Engine::Ref<Engine::AudioSource>> audioSources; // the pool
    Engine::Ref<Engine::AudioSource> buttonClick;
    Engine::Ref<Engine::AudioSource> backgroundMusic; // MainMenuBG or PlayerMusic
    Engine::Ref<Engine::AudioSource> PlayerMusic;
    Engine::Ref<Engine::AudioSource> MainMenuBG;
    Engine::Ref<Engine::AudioSource> MobileRing;
    Engine::Ref<Engine::AudioSource> MissionSuccess;
    Engine::Ref<Engine::AudioSource> HealthPick;

    std::shared_ptr<Engine::AudioClip> _Success;
    std::shared_ptr<Engine::AudioClip> smallSuccess;
    std::shared_ptr<Engine::AudioClip> _windowPopup;
    std::shared_ptr<Engine::AudioClip> _coinPick;
    std::shared_ptr<Engine::AudioClip> _speedCamera;
    std::shared_ptr<Engine::AudioClip> _getinCar;
    std::shared_ptr<Engine::AudioClip> _getOutCar;

    // Plays a_clip once on the first pool source that is free; nothing when all are busy.
    void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip);
    // Loops a_clip on the first free pool source and returns it; null when all are busy.
    Engine::AudioSource* PlayInLoop(const std::shared_ptr<Engine::AudioClip>& clip);
    // The mute flags "Music" and "Sounds" (1 mutes), applied to the music and the effects.
    void MenuBGMusic();
    void VolumeSetup();

    void Awake() override;
    void Start() override;

private:
    Engine::AudioSource* FreeSource(bool a_logBusy) const;
};
} // namespace Wd::Orrindale
