#pragma once

// One source of sound: a clip with its volume, looping and pause, and one-shot sounds over it.
// Its state (playing, paused, time) follows the engine's real-time clock, so it is the same with
// a sound device, without one and in a scripted run. The audio source component is one of these.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

#include <memory>
#include <vector>

namespace Engine
{
class AudioPlayer
{
public:
    AudioPlayer();
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> a_clip);
    float Volume() const { return m_volume; }
    // 0..1; other values are clamped.
    void SetVolume(float a_volume);
    bool Loop() const { return m_loop; }
    void SetLoop(bool a_loop);
    // Silent while set; everything else goes on.
    // Keeps playing while the listener is paused (menu music, a ringing phone).
    bool IgnoreListenerPause() const { return m_ignoreListenerPause; }
    void SetIgnoreListenerPause(bool a_ignore);

    // Plays the clip from its start, also when it was playing or paused.
    void Play();
    // Stops the clip and every one-shot; the time goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are, until UnPause (or Play or Stop).
    void Pause();
    void UnPause();
    // Plays a_clip once over whatever plays, at a_volumeScale of the source's volume. It does not
    // count as playing and does not loop. A missing clip is a warning.
    void PlayOneShot(const std::shared_ptr<AudioClip>& a_clip, float a_volumeScale = 1.0f);

    // The clip was started and has not ended, been stopped or paused. A pause of the listener does
    // not change it.
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // Seconds into the clip; 0 when stopped.
    double Time() const;

private:
    friend class AudioListener;
    enum class State
    {
        Stopped,
        Playing,
    };
    struct OneShot
    {
        std::shared_ptr<AudioClip> Clip; // kept while it may play
        MixerVoice Voice;
        float VolumeScale = 1.0f;
    };

    // The state with a clip's natural end taken into account.
    State Settled() const;
    bool Advancing() const;
    // Seconds played, loops included.
    double Played() const;
    // Banks the time played so far before a change of what advances it.
    void Bank();
    void Settle();
    // Brings the mixer in line with the state.
    void Apply();
    // Frozen by a pause of its own or of the listener.
    bool Held() const;
    float OutputVolume(float a_scale) const;

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_ignoreListenerPause = false;

    State m_state = State::Stopped;
    bool m_paused = false;
    double m_banked = 0.0;   // seconds played until m_bankedAt
    double m_bankedAt = 0.0; // real time of the clock
    MixerVoice m_voice;
    std::vector<OneShot> m_oneShots;
};
} // namespace Engine
