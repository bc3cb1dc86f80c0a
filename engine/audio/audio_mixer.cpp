/*
 * Opens and closes the SDL output and plays clips on its mixer channels. One shared state holds
 * the kind of output, a generation that marks which opening a decoding belongs to, and a token per
 * channel that tells a voice from later sounds on the same channel. Playing goes from Ready, which
 * opens a closed output, through Decoded to a channel and a new token. The calls that change a
 * voice check Alive first, so a stale voice has no effect.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine
{
namespace
{
constexpr int k_frequency = 44100;
constexpr int k_initialChannels = 32;
constexpr int k_maximumChannels = 512;

struct OutputState
{
    // Closed means the next Ready opens the output; Silent means an attempt failed, and Ready does
    // not try again until Close or Open is called.
    AudioOutput Kind = AudioOutput::Closed;
    std::string Driver;
    std::uint64_t Generation = 0;             // grows with every open, so that old decodings are not reused
    std::vector<std::uint64_t> ChannelTokens; // the voice that last started on each channel
    // Starts at 1 because 0 marks a channel that has had no voice. Close does not reset it, so a
    // voice from an earlier output cannot match a new one.
    std::uint64_t NextToken = 1;
    bool ChannelsExhausted = false; // warned once
};

OutputState& State()
{
    static OutputState output;
    return output;
}

bool Mixing()
{
    const AudioOutput kind = State().Kind;
    return kind == AudioOutput::Device || kind == AudioOutput::Fallback;
}

// Opens SDL's audio and the mixer on a_driver (empty: SDL's own choice); the reason on failure.
bool TryDriver(const std::string& a_driver, std::string& a_reason)
{
    // The driver is read when the audio subsystem starts, so the hint comes first. The reset
    // removes an override left by an earlier attempt, which would otherwise still decide.
    if (a_driver.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, a_driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        a_reason = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(k_frequency, AUDIO_S16SYS, 2, 1024) != 0)
    {
        a_reason = Mix_GetError();
        // Undoes the init above, so the next attempt starts the subsystem afresh with its own
        // driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG); // WAV needs nothing; without OGG support such files fail to load
    return true;
}

int BytesPerFrame()
{
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
        return 0;
    return SDL_AUDIO_BITSIZE(format) / 8 * channels;
}

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64.
int ToMixerVolume(float a_volume)
{
    return static_cast<int>(std::lround(std::clamp(a_volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

AudioOutput Audio::Open(const AudioSettings& a_settings)
{
    Close();
    OutputState& output = State();
    // Decodings are in the format of the output they were made for; the new number makes Decoded
    // replace them when they are next needed.
    ++output.Generation;

    std::string reason;
    if (TryDriver(a_settings.Driver, reason))
        output.Kind = AudioOutput::Device;
    else
    {
        std::string fallbackReason;
        // Trying the same driver a second time is pointless, so a fallback equal to the first
        // choice counts as none.
        const bool fellBack = !a_settings.FallbackDriver.empty() && a_settings.FallbackDriver != a_settings.Driver &&
                              TryDriver(a_settings.FallbackDriver, fallbackReason);
        output.Kind = fellBack ? AudioOutput::Fallback : AudioOutput::Silent;
        Log::Warning("No sound device could be opened ({}); the game plays silently", reason);
    }
    if (Mixing())
    {
        output.Driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        Mix_AllocateChannels(k_initialChannels);
        output.ChannelTokens.assign(k_initialChannels, 0);
    }
    return output.Kind;
}

void Audio::Close()
{
    OutputState& output = State();
    // A silent output has nothing to shut down, as TryDriver cleans up after its own failures.
    // Clips keep their decodings past this point, until Release.
    if (Mixing())
    {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    output.Kind = AudioOutput::Closed;
    output.Driver.clear();
    output.ChannelTokens.clear();
    output.ChannelsExhausted = false;
}

AudioOutput Audio::Output() { return State().Kind; }

std::string Audio::DriverName() { return State().Driver; }

bool AudioMixer::Ready()
{
    if (State().Kind == AudioOutput::Closed)
        Audio::Open();
    return Mixing();
}

void* AudioMixer::Decoded(const AudioClip& a_clip)
{
    if (!Ready())
        return nullptr;
    if (a_clip.m_decoded && a_clip.m_decodedFor == State().Generation)
        return a_clip.m_decoded;
    // Frees what an earlier output left. A failed decoding leaves null, so the next call tries
    // again.
    Release(a_clip);
    SDL_RWops* bytes = SDL_RWFromConstMem(a_clip.m_encoded.data(), static_cast<int>(a_clip.m_encoded.size()));
    // The 1 makes the mixer close the reader, also on failure. The chunk has its own converted
    // samples.
    a_clip.m_decoded = bytes ? Mix_LoadWAV_RW(bytes, 1) : nullptr;
    a_clip.m_decodedFor = State().Generation;
    return a_clip.m_decoded;
}

void AudioMixer::Release(const AudioClip& a_clip)
{
    // A decoding of an earlier output is freed too: the mixer only halts channels that are open.
    if (a_clip.m_decoded)
        Mix_FreeChunk(static_cast<Mix_Chunk*>(a_clip.m_decoded));
    // Makes a second Release do nothing; Decoded may release a clip long before its destructor
    // does.
    a_clip.m_decoded = nullptr;
}

double AudioMixer::Length(void* a_decoded)
{
    const int frameBytes = BytesPerFrame();
    if (!a_decoded || frameBytes == 0)
        return 0.0;
    int frequency = k_frequency;
    Mix_QuerySpec(&frequency, nullptr, nullptr);
    // The chunk is already in the output's format, so the output's rate and frame size apply, not
    // the file's: 176400 bytes of 16-bit stereo at 44100 Hz are 44100 frames, 1 second.
    return static_cast<double>(static_cast<Mix_Chunk*>(a_decoded)->alen / frameBytes) / frequency;
}

// SDL parses WAV without an open device. Here the file's own format gives the length; a_length is
// untouched on false.
bool AudioMixer::WavLength(std::span<const std::byte> a_bytes, double& a_length)
{
    SDL_RWops* source = SDL_RWFromConstMem(a_bytes.data(), static_cast<int>(a_bytes.size()));
    SDL_AudioSpec wanted{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!source || !SDL_LoadWAV_RW(source, 1, &wanted, &buffer, &length))
        return false;
    const int frameBytes = SDL_AUDIO_BITSIZE(wanted.format) / 8 * wanted.channels;
    a_length = frameBytes > 0 && wanted.freq > 0 ? static_cast<double>(length / frameBytes) / wanted.freq : 0.0;
    SDL_FreeWAV(buffer);
    return true;
}

MixerVoice AudioMixer::Play(const AudioClip& a_clip, bool a_loop, float a_volume, bool a_paused)
{
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(Decoded(a_clip));
    if (!chunk)
        return {};
    OutputState& output = State();
    int channel = Mix_PlayChannel(-1, chunk, a_loop ? -1 : 0);
    // No free channel: double their number and try again, 32, 64 and so on up to 512. A non-null
    // chunk means the output is open, so the count is never 0 here and doubling does grow it.
    while (channel < 0 && static_cast<int>(output.ChannelTokens.size()) < k_maximumChannels)
    {
        const int more = static_cast<int>(output.ChannelTokens.size()) * 2;
        Mix_AllocateChannels(more);
        output.ChannelTokens.resize(more, 0);
        channel = Mix_PlayChannel(-1, chunk, a_loop ? -1 : 0);
    }
    if (channel < 0)
    {
        if (!output.ChannelsExhausted)
            Log::Warning("Sound: all {} mixer channels are busy; further sounds are dropped", k_maximumChannels);
        // Keeps the warning to one per opening; Close clears the flag.
        output.ChannelsExhausted = true;
        return {};
    }
    // Set before the mixer thread mixes a block, so that nothing is heard at the wrong volume.
    Mix_Volume(channel, ToMixerVolume(a_volume));
    if (a_paused)
        Mix_Pause(channel);
    const MixerVoice voice{channel, output.NextToken++};
    output.ChannelTokens[channel] = voice.Token;
    return voice;
}

// The range check catches a voice from before a reopening, when there may have been more channels.
// The token check catches a channel reused by a later sound. A paused channel still counts as
// playing.
bool AudioMixer::Alive(const MixerVoice& a_voice)
{
    const OutputState& output = State();
    return Mixing() && a_voice.Channel >= 0 && a_voice.Channel < static_cast<int>(output.ChannelTokens.size()) &&
           output.ChannelTokens[a_voice.Channel] == a_voice.Token && Mix_Playing(a_voice.Channel) != 0;
}

void AudioMixer::Halt(MixerVoice& a_voice)
{
    if (Alive(a_voice))
        Mix_HaltChannel(a_voice.Channel);
    // The caller's voice is cleared even when it was stale, so it cannot be mistaken for a running
    // one.
    a_voice = {};
}

void AudioMixer::SetPaused(const MixerVoice& a_voice, bool a_paused)
{
    if (Alive(a_voice))
        (a_paused ? Mix_Pause : Mix_Resume)(a_voice.Channel);
}

void AudioMixer::SetVolume(const MixerVoice& a_voice, float a_volume)
{
    if (Alive(a_voice))
        Mix_Volume(a_voice.Channel, ToMixerVolume(a_volume));
}

void AudioMixer::EndAfter(const MixerVoice& a_voice, double a_seconds)
{
    // At least 1 ms, because 0 would remove the time limit instead of ending the sound: 0.0004 s
    // rounds to 0 and becomes 1.
    if (Alive(a_voice))
        Mix_ExpireChannel(a_voice.Channel, std::max(1, static_cast<int>(std::lround(a_seconds * 1000.0))));
}
} // namespace Engine
