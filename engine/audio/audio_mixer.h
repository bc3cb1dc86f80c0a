#pragma once

// Inside engine/audio only: the mixer that clips and players go through. It keeps the output's
// library out of every other header. Main thread only.

#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine
{
class AudioClip;

// A sound playing on a mixer channel. Stale once the sound ends or the output closes.
struct MixerVoice
{
    int Channel = -1;
    std::uint64_t Token = 0;
};

struct AudioMixer
{
    // Opens the output on first use; false while there is no mixer (silent output).
    static bool Ready();
    // The clip's sound for the current output, decoded when needed; null without a mixer or when it
    // cannot be decoded.
    static void* Decoded(const AudioClip& a_clip);
    static void Release(const AudioClip& a_clip);
    // Seconds of a decoded sound.
    static double Length(void* a_decoded);
    // The length of WAV bytes without a mixer; false when they are no WAV.
    static bool WavLength(std::span<const std::byte> a_bytes, double& a_length);

    // A stale voice when the clip cannot be played.
    static MixerVoice Play(const AudioClip& a_clip, bool a_loop, float a_volume, bool a_paused);
    static bool Alive(const MixerVoice& a_voice);
    static void Halt(MixerVoice& a_voice);
    static void SetPaused(const MixerVoice& a_voice, bool a_paused);
    // 0..1
    static void SetVolume(const MixerVoice& a_voice, float a_volume);
    // Ends the sound a_seconds from now.
    static void EndAfter(const MixerVoice& a_voice, double a_seconds);
};
} // namespace Engine
