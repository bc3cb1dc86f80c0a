/*
 * Keeps each player's state and time from the real-time clock and passes them on to the mixer,
 * whose answers never decide whether a clip is playing. Time is a banked sum plus the clock's
 * advance since it was banked. Whatever changes the advance (a pause, the listener's pause, the
 * flag that ignores it) calls Bank first, then makes the change, then calls Apply. The listener's
 * settings are shared by the players, which register themselves so that a change reaches them.
 */
#include "engine/audio/audio_player.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
struct ListenerState
{
    bool Paused = false;
    float Volume = 1.0f;
    std::vector<AudioPlayer*> Players; // every live player, for changes of the listener
};

ListenerState& Listener()
{
    static ListenerState listener;
    return listener;
}

// A value that is not a number reads as 0.
float UnitVolume(float a_value) { return std::isfinite(a_value) ? std::clamp(a_value, 0.0f, 1.0f) : 0.0f; }
} // namespace

AudioPlayer::AudioPlayer() { Listener().Players.push_back(this); }

AudioPlayer::~AudioPlayer()
{
    AudioMixer::Halt(m_voice);
    for (OneShot& shot : m_oneShots)
        AudioMixer::Halt(shot.Voice);
    // The listener walks raw pointers, so a player must leave the list before it is gone.
    std::erase(Listener().Players, this);
}

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> a_clip)
{
    if (a_clip == m_clip)
        return;
    // One-shots go on, and so does a pause: only the clip's own playback is reset.
    m_state = State::Stopped;
    m_banked = 0.0;
    AudioMixer::Halt(m_voice);
    m_clip = std::move(a_clip);
}

void AudioPlayer::SetVolume(float a_volume)
{
    m_volume = UnitVolume(a_volume);
    Apply();
}

void AudioPlayer::SetLoop(bool a_loop)
{
    // Settles under the old flag. Otherwise a clip that had already ended would count as playing
    // again once m_loop is true.
    Settle();
    if (a_loop == m_loop)
        return;
    Bank();
    m_loop = a_loop;
    if (m_state != State::Playing || !m_clip || m_clip->Length() <= 0.0)
        return;
    const double length = m_clip->Length();
    // Leaves only the position in the current round: 7 s of a 2 s clip become 1 s. With 7 kept,
    // turning looping off would end the clip at once instead of after the remaining 1 s.
    m_banked = std::fmod(m_banked, length);
    if (!a_loop)
        AudioMixer::EndAfter(m_voice, length - m_banked);
    else
    {
        // The mixer cannot turn a sound that ends into one that loops: start it again, looping.
        AudioMixer::Halt(m_voice);
        m_voice = AudioMixer::Play(*m_clip, true, OutputVolume(1.0f), Held());
    }
}

void AudioPlayer::SetIgnoreListenerPause(bool a_ignore)
{
    Bank();
    m_ignoreListenerPause = a_ignore;
    Apply();
}

void AudioPlayer::Play()
{
    AudioMixer::Halt(m_voice);
    // Cleared before Held is asked below, or the new voice would start paused.
    m_paused = false;
    m_banked = 0.0;
    m_bankedAt = Time::RealTime();
    // The state is Playing even if the mixer returns no voice, so a silent machine reports the
    // same as one with sound.
    m_state = m_clip ? State::Playing : State::Stopped;
    if (m_clip)
        m_voice = AudioMixer::Play(*m_clip, m_loop, OutputVolume(1.0f), Held());
    Apply(); // one-shots held by the pause just lifted
}

void AudioPlayer::Stop()
{
    AudioMixer::Halt(m_voice);
    for (OneShot& shot : m_oneShots)
        AudioMixer::Halt(shot.Voice);
    m_oneShots.clear();
    m_state = State::Stopped;
    m_paused = false;
    m_banked = 0.0;
}

void AudioPlayer::Pause()
{
    Bank();
    m_paused = true;
    Apply();
}

void AudioPlayer::UnPause()
{
    Bank();
    m_paused = false;
    Apply();
}

void AudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& a_clip, float a_volumeScale)
{
    if (!a_clip)
    {
        Log::Warning("PlayOneShot was given no clip");
        return;
    }
    // Drops finished one-shots here, so that the list does not grow with each call.
    std::erase_if(m_oneShots, [](const OneShot& a_shot) { return !AudioMixer::Alive(a_shot.Voice); });
    const float scale = UnitVolume(a_volumeScale);
    const MixerVoice voice = AudioMixer::Play(*a_clip, false, OutputVolume(scale), Held());
    // Without a running voice there is nothing to hold or change later, so the clip is not kept.
    if (AudioMixer::Alive(voice))
        m_oneShots.push_back({a_clip, voice, scale});
}

bool AudioPlayer::IsPlaying() const { return Settled() == State::Playing && !m_paused; }

double AudioPlayer::Time() const
{
    if (Settled() == State::Stopped || !m_clip)
        return 0.0;
    const double played = Played();
    const double length = m_clip->Length();
    if (length <= 0.0)
        return 0.0;
    return m_loop ? std::fmod(played, length) : std::min(played, length);
}

// Decides the end by the clock alone: a 2 s clip that does not loop is stopped once Played reaches
// 2. A clip of length 0 ends at once.
AudioPlayer::State AudioPlayer::Settled() const
{
    if (m_state == State::Playing && !m_loop && m_clip && Played() >= m_clip->Length())
        return State::Stopped;
    return m_state;
}

bool AudioPlayer::Held() const { return m_paused || (Listener().Paused && !m_ignoreListenerPause); }

bool AudioPlayer::Advancing() const { return m_state == State::Playing && !Held(); }

double AudioPlayer::Played() const { return m_banked + (Advancing() ? Time::RealTime() - m_bankedAt : 0.0); }

// Example: played at 10 s and paused at 13 s, 3 s are banked. UnPause at 20 s banks 3 again but
// moves m_bankedAt to 20, so the 7 s of pause are not counted and at 21 s Played is 4.
void AudioPlayer::Bank()
{
    m_banked = Played();
    m_bankedAt = Time::RealTime();
}

// Makes the end that Settled reports lasting, so a later change of looping or pause cannot revive
// the clip.
void AudioPlayer::Settle()
{
    if (Settled() == m_state)
        return;
    m_state = State::Stopped;
    m_banked = 0.0;
    AudioMixer::Halt(m_voice);
}

float AudioPlayer::OutputVolume(float a_scale) const { return UnitVolume(m_volume * a_scale * Listener().Volume); }

void AudioPlayer::Apply()
{
    Settle();
    AudioMixer::SetPaused(m_voice, Held());
    AudioMixer::SetVolume(m_voice, OutputVolume(1.0f));
    std::erase_if(m_oneShots, [](const OneShot& a_shot) { return !AudioMixer::Alive(a_shot.Voice); });
    for (const OneShot& shot : m_oneShots)
    {
        AudioMixer::SetPaused(shot.Voice, Held());
        AudioMixer::SetVolume(shot.Voice, OutputVolume(shot.VolumeScale));
    }
}

void AudioListener::SetPaused(bool a_paused)
{
    ListenerState& listener = Listener();
    if (listener.Paused == a_paused)
        return;
    // All players bank under the old pause before it changes, because Held reads the shared flag.
    // Banking after the change would lose the time since the last bank, or count the pause as
    // played.
    for (AudioPlayer* player : listener.Players)
        player->Bank();
    listener.Paused = a_paused;
    for (AudioPlayer* player : listener.Players)
        player->Apply();
}

bool AudioListener::Paused() { return Listener().Paused; }

void AudioListener::SetVolume(float a_volume)
{
    // No banking is needed, since volume does not affect the time.
    Listener().Volume = UnitVolume(a_volume);
    for (AudioPlayer* player : Listener().Players)
        player->Apply();
}

float AudioListener::Volume() { return Listener().Volume; }
} // namespace Engine
