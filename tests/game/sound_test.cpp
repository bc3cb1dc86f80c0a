/*
 * Checks how the sound manager derives its volumes from the stored settings and how it hands out
 * its two pooled sources. The fixture builds a boot scene with the manager and its named sources,
 * each holding a generated tone, so no asset files are needed. Start loads that scene, and tests
 * then reach the manager through its static instance. Volumes stored before Start are applied
 * during start-up; the mute test calls VolumeSetup after it changes the flags.
 */
#include "game_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"

#include <vector>

namespace GameTesting
{
namespace
{
using Wd::Orrindale::GamePlaySoundManager;

// Makes a mono clip of constant level at 8000 samples a second: Tone(0.5f) holds 4000 samples and
// lasts half a second.
std::shared_ptr<Engine::AudioClip> Tone(float a_seconds)
{
    const std::vector<float> samples(static_cast<std::size_t>(a_seconds * 8000.0f), 0.1f);
    return Engine::AudioClip::FromSamples("tone", samples, 1, 8000);
}

class Sound : public GameTest
{
protected:
    // Differs from every volume the tests store or expect from the settings, so a source still at
    // 0.2 was left alone by the manager.
    static constexpr float k_sceneVolume = 0.2f;

    void Start()
    {
        // Start is called again after Restart within one test, so the scene is added only if it is
        // not registered yet.
        if (!world().Scenes().Contains("Boot"))
            AddScene(
                "Boot", 0,
                [](Engine::World& a_world)
                {
                    Engine::Object& object = a_world.CreateObject("SoundManager");
                    GamePlaySoundManager& sounds = object.AddComponent<GamePlaySoundManager>();
                    const auto source = [&](const char* a_name)
                    {
                        Engine::AudioSource& made =
                            a_world.CreateObject(a_name, &object.GetTransform()).AddComponent<Engine::AudioSource>();
                        made.SetVolume(k_sceneVolume);
                        made.SetClip(Tone(1.0f));
                        return Engine::Ref<Engine::AudioSource>(made);
                    };
                    sounds.MainMenuBG = source("MainMenuBG");
                    sounds.PlayerMusic = source("PlayerMusic");
                    sounds.MissionSuccess = source("MissionSuccess");
                    sounds.buttonClick = source("ButtonClick");
                    sounds.HealthPick = source("HealthPick");
                    sounds.MobileRing = source("MobileRing");
                    for (const char* name : {"Pool0", "Pool1"})
                        sounds.audioSources.push_back(source(name));
                });
        ASSERT_TRUE(runtime->StartIn("Boot"));
        Frames(1);
    }

    // Dereferences the static instance, so it may be used only after Start has loaded the scene.
    GamePlaySoundManager& sounds() { return *GamePlaySoundManager::instance; }
};

TEST_F(Sound, StoredVolumesAreAppliedAtStartAndMissingOnesStoredAsFull)
{
    struct Case
    {
        bool Stored;
        float Music, Effects;
    };
    // The case with nothing stored has to come first: its start writes 1.0 under both keys, so
    // they would no longer be missing afterwards.
    for (const Case c : {Case{false, 1.0f, 1.0f}, Case{true, 0.3f, 0.6f}})
    {
        if (c.Stored)
        {
            settings().SetFloat("BGM", c.Music);
            settings().SetFloat("Sound", c.Effects);
        }
        Start();
        // The default of -1 tells a missing key from one that was stored as full volume.
        EXPECT_EQ(settings().GetFloat("BGM", -1.0f), c.Music);
        EXPECT_EQ(settings().GetFloat("Sound", -1.0f), c.Effects);
        EXPECT_EQ(sounds().backgroundMusic, sounds().MainMenuBG);
        EXPECT_TRUE(sounds().MainMenuBG->IsPlaying());
        EXPECT_EQ(sounds().MainMenuBG->Volume(), c.Music);
        EXPECT_EQ(sounds().PlayerMusic->Volume(), c.Music);
        EXPECT_EQ(sounds().MissionSuccess->Volume(), c.Music);
        EXPECT_EQ(sounds().buttonClick->Volume(), c.Effects);
        EXPECT_EQ(sounds().HealthPick->Volume(), c.Effects);
        EXPECT_EQ(sounds().MobileRing->Volume(), k_sceneVolume) << "the ring keeps its own volume";
        Restart();
    }
}

TEST_F(Sound, TheMuteFlagsSilenceMusicAndEffectsApart)
{
    // A flag of 1 mutes its group and 0 leaves it at full volume. Here music drops to 0 while the
    // button click and the pool stay at 1; the second half swaps the flags and expects the
    // reverse.
    settings().SetInt(GameManager::music, 1);
    settings().SetInt(GameManager::sound, 0);
    Start();
    sounds().VolumeSetup();
    EXPECT_EQ(sounds().backgroundMusic->Volume(), 0.0f);
    EXPECT_EQ(sounds().buttonClick->Volume(), 1.0f);
    EXPECT_EQ(sounds().audioSources[1]->Volume(), 1.0f);

    settings().SetInt(GameManager::music, 0);
    settings().SetInt(GameManager::sound, 1);
    sounds().VolumeSetup();
    sounds().MenuBGMusic();
    EXPECT_EQ(sounds().backgroundMusic->Volume(), 1.0f);
    EXPECT_TRUE(sounds().backgroundMusic->IsPlaying());
    EXPECT_EQ(sounds().buttonClick->Volume(), 0.0f);
    EXPECT_EQ(sounds().audioSources[0]->Volume(), 0.0f);
}

TEST_F(Sound, ThePoolPlaysOnFreeSourcesOnlyAndNothingWhenAllAreBusy)
{
    Start();
    const auto clip = Tone(0.5f);
    Engine::AudioSource& first = *sounds().audioSources[0];
    Engine::AudioSource& second = *sounds().audioSources[1];

    // The first free source is taken, so the one-shot gets Pool0 and the loop after it gets Pool1.
    // With both busy, PlayInLoop returns null.
    sounds().PlayOneShot(clip);
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_FALSE(first.Loop());
    EXPECT_EQ(sounds().PlayInLoop(clip), &second);
    EXPECT_TRUE(second.Loop());

    // Empties the log, so the source names found below come from the two requests made while the
    // pool was full.
    log.Drain();
    sounds().PlayOneShot(Tone(0.1f));
    EXPECT_EQ(first.Clip(), clip) << "a busy source is left alone";
    EXPECT_EQ(sounds().PlayInLoop(clip), nullptr);
    EXPECT_TRUE(log.Contains("Pool0"));
    EXPECT_TRUE(log.Contains("Pool1"));

    Frames(40); // the one-shot has ended; the loop goes on
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    // Pool0 is free again after its clip ended, so it is reused while Pool1 keeps looping.
    EXPECT_EQ(sounds().PlayInLoop(clip), &first);
}
} // namespace
} // namespace GameTesting
