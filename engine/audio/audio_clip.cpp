/*
 * Turns sound files and generated samples into clips that keep their encoded bytes, from which the
 * mixer makes a decoding for whichever output is open. Load measures the length through the mixer,
 * or by reading the bytes as WAV when there is no output. FromSamples encodes a WAV in memory, so
 * both kinds of clip take the same decoding path, and it gets the length from the frame count
 * without opening the output.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine
{
namespace
{
// Lowest byte first, as WAV requires: 44100 (0xAC44) in 2 bytes goes out as 0x44, 0xAC.
void PutBytes(std::vector<std::byte>& a_out, std::uint32_t a_value, int a_count)
{
    for (int i = 0; i < a_count; ++i)
        a_out.push_back(static_cast<std::byte>((a_value >> (8 * i)) & 0xffu));
}

void PutTag(std::vector<std::byte>& a_out, const char (&a_tag)[5])
{
    for (int i = 0; i < 4; ++i)
        a_out.push_back(static_cast<std::byte>(a_tag[i]));
}

// A 16-bit PCM WAV file of the samples, which the mixer decodes like any file.
std::vector<std::byte> EncodeWav(std::span<const float> a_samples, int a_channels, int a_sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(a_samples.size() * 2);
    std::vector<std::byte> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes (tag and size): 44 header bytes - 8 + the data.
    PutBytes(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutBytes(out, 16, 4);
    PutBytes(out, 1, 2); // PCM
    PutBytes(out, static_cast<std::uint32_t>(a_channels), 2);
    PutBytes(out, static_cast<std::uint32_t>(a_sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutBytes(out, static_cast<std::uint32_t>(a_sampleRate * a_channels * 2), 4);
    PutBytes(out, static_cast<std::uint32_t>(a_channels * 2), 2);
    PutBytes(out, 16, 2);
    PutTag(out, "data");
    PutBytes(out, dataBytes, 4);
    for (const float sample : a_samples)
    {
        // NaN and infinity become silence before lround, which has no defined result for them.
        // Scaling by 32767 keeps 1.0 inside 16 bits; -1.0 becomes -32767.
        const float clipped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        PutBytes(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}
} // namespace

// m_decoded is a raw pointer, so it has to be given back here.
AudioClip::~AudioClip() { AudioMixer::Release(*this); }

Result<std::shared_ptr<AudioClip>> AudioClip::Load(const std::string& a_path)
{
    std::ifstream file(a_path, std::ios::binary);
    if (!file)
        return LoadError{a_path, "cannot be read"};
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->m_name = std::filesystem::path(a_path).stem().string();
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return LoadError{a_path, "empty file"};
    clip->m_encoded.resize(bytes.size());
    std::transform(bytes.begin(), bytes.end(), clip->m_encoded.begin(), [](char c) { return std::byte(c); });

    // Decoding now makes a bad file fail at load instead of at its first play; the result stays
    // cached in the clip for Play.
    if (AudioMixer::Ready())
    {
        void* decoded = AudioMixer::Decoded(*clip);
        if (!decoded)
            return LoadError{a_path, "not a sound this build can decode"};
        clip->m_length = AudioMixer::Length(decoded);
    }
    else if (!AudioMixer::WavLength(clip->m_encoded, clip->m_length))
        clip->m_length = 0.0; // without output nothing else can be measured; it plays as nothing
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string a_name, std::span<const float> a_samples, int a_channels,
                                                  int a_sampleRate)
{
    if (a_channels < 1 || a_channels > 2 || a_sampleRate <= 0)
    {
        Log::Error("AudioClip {}: {} channels at {} samples a second cannot be played", a_name, a_channels,
                   a_sampleRate);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->m_name = std::move(a_name);
    // Whole frames only: 5 stereo samples make 2 frames, and the fifth sample is dropped.
    const std::size_t frames = a_samples.size() / static_cast<std::size_t>(a_channels);
    clip->m_length = static_cast<double>(frames) / a_sampleRate;
    clip->m_encoded = EncodeWav(a_samples.first(frames * a_channels), a_channels, a_sampleRate);
    return clip;
}
} // namespace Engine
