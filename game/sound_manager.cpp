/*
 * Keeps one sound manager alive across scene loads and plays clips through a pool of sources.
 * Awake settles which component is the instance; Start relies on that, then starts the menu music
 * and applies the stored volumes. One-shot and looping clips both get their source from
 * FreeSource, which judges by whether a source is playing, so nothing has to be handed back.
 */
#include "game/sound_manager.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/game_manager.h"
#include "game/game_settings.h"

namespace Wd::Orrindale
{
namespace
{
void SetVolume(const Engine::Ref<Engine::AudioSource>& a_source, float a_volume)
{
    if (a_source)
        a_source->SetVolume(a_volume);
}

// A stored volume, written as full when missing.
float StoredVolume(const char* a_key)
{
    Engine::SettingsStore& settings = GameSettings();
    if (!settings.HasKey(a_key))
        settings.SetFloat(a_key, 1.0f);
    return settings.GetFloat(a_key, 1.0f);
}

float UnmutedVolume(const std::string& a_muteKey)
{
    // A missing flag or 0 gives 1.0 and a flag of 1 gives 0.0; the stored volumes play no part, so
    // callers replace the levels that Start applied.
    return 1.0f - static_cast<float>(GameSettings().GetInt(a_muteKey, 0));
}
} // namespace

void GamePlaySoundManager::Awake()
{
    if (instance)
    {
        Destroy(GetObject());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
}

void GamePlaySoundManager::Start()
{
    // Keeps a duplicate from starting a second copy of the menu music.
    if (instance != this)
        return;
    backgroundMusic = MainMenuBG;
    if (backgroundMusic)
        backgroundMusic->Play();

    const float music = StoredVolume(k_musicVolumeKey);
    SetVolume(backgroundMusic, music);
    SetVolume(PlayerMusic, music);
    SetVolume(MissionSuccess, music);
    const float effects = StoredVolume(k_effectsVolumeKey);
    SetVolume(buttonClick, effects);
    SetVolume(HealthPick, effects);
}

// Returns the first idle source in list order, skipping empty references. The pool keeps
// ownership; a_logBusy names the playing sources passed over.
Engine::AudioSource* GamePlaySoundManager::FreeSource(bool a_logBusy) const
{
    for (const Engine::Ref<Engine::AudioSource>& source : audioSources)
    {
        if (!source)
            continue;
        if (!source->IsPlaying())
            return source.Get();
        if (a_logBusy)
            Engine::Log::Message("{}", source->Name());
    }
    return nullptr;
}

void GamePlaySoundManager::PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip)
{
    // The clip takes the source for its length, so the next sound finds the source busy.
    if (Engine::AudioSource* source = FreeSource(false))
    {
        // The source may last have been used by PlayInLoop, so the loop flag has to be cleared.
        source->SetLoop(false);
        source->SetClip(clip);
        source->Play();
    }
}

Engine::AudioSource* GamePlaySoundManager::PlayInLoop(const std::shared_ptr<Engine::AudioClip>& clip)
{
    Engine::AudioSource* source = FreeSource(true);
    if (source)
    {
        source->SetLoop(true);
        source->SetClip(clip);
        source->Play();
    }
    // The loop occupies its pool source until it is stopped, which the caller can do through this
    // pointer.
    return source;
}

void GamePlaySoundManager::MenuBGMusic()
{
    if (!backgroundMusic)
        return;
    backgroundMusic->SetVolume(UnmutedVolume(GameManager::music));
    backgroundMusic->Play();
}

void GamePlaySoundManager::VolumeSetup()
{
    const float effects = UnmutedVolume(GameManager::sound);
    SetVolume(buttonClick, effects);
    SetVolume(backgroundMusic, UnmutedVolume(GameManager::music));
    // The pool gets its volume here; Start does not set it.
    for (const Engine::Ref<Engine::AudioSource>& source : audioSources)
        SetVolume(source, effects);
}
} // namespace Wd::Orrindale
