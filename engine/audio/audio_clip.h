#pragma once

// Sound clips: decoded sound that sources play. Loaded from WAV or OGG files, or made from samples
// (the game synthesises most of its sounds). Shared: every source that plays a clip holds it.

#include "engine/core/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine
{
class AudioClip
{
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Opens the output when it is not open. Without any output, a WAV file still gets its length
    // and another file a length of 0.
    static Result<std::shared_ptr<AudioClip>> Load(const std::string& a_path);
    // Interleaved samples in -1..1 (others are clipped), 1 or 2 channels, at a_sampleRate per second.
    // Null, with an error, for another channel count or a rate of 0 or less.
    static std::shared_ptr<AudioClip> FromSamples(std::string a_name, std::span<const float> a_samples, int a_channels,
                                                  int a_sampleRate);

    const std::string& Name() const { return m_name; }
    double Length() const { return m_length; } // seconds

private:
    friend struct AudioMixer;
    AudioClip() = default;

    std::string m_name;
    double m_length = 0.0;
    std::vector<std::byte> m_encoded;       // the file's bytes, decoded for each output that opens
    mutable void* m_decoded = nullptr;      // owned by the mixer
    mutable std::uint64_t m_decodedFor = 0; // the output generation it was decoded for
};
} // namespace Engine
