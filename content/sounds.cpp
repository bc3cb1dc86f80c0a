#include "content/sounds.h"

#include "engine/core/random.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Content
{
namespace
{
constexpr int k_rate = 22050;
constexpr float k_tau = 2.0f * std::numbers::pi_v<float>;

float NoteHz(int a_midi) { return 440.0f * std::exp2(static_cast<float>(a_midi - 69) / 12.0f); }

// Adds a note starting a_start seconds into a_samples, wrapping past the end so that the loop has
// no seam. A soft attack and an exponential decay keep it from clicking.
void AddNote(std::vector<float>& a_samples, float a_start, float a_length, int a_midi, float a_gain, float a_decay,
             bool a_warm)
{
    const float hz = NoteHz(a_midi);
    const int first = static_cast<int>(a_start * k_rate);
    const int count = static_cast<int>(a_length * k_rate);
    const int size = static_cast<int>(a_samples.size());
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / k_rate;
        const float attack = std::min(1.0f, t / 0.012f);
        const float release = std::min(1.0f, (a_length - t) / 0.05f);
        const float envelope = attack * release * std::exp(-t * a_decay);
        float wave = std::sin(k_tau * hz * t);
        if (a_warm) // a little of the octave and fifth for a rounder pad
            wave = 0.7f * wave + 0.2f * std::sin(k_tau * 2.0f * hz * t) + 0.1f * std::sin(k_tau * 3.0f * hz * t);
        a_samples[(first + i) % size] += wave * envelope * a_gain;
    }
}
} // namespace

std::shared_ptr<Engine::AudioClip> MenuMusic()
{
    static const std::shared_ptr<Engine::AudioClip> s_clip = []
    {
        constexpr float beat = 60.0f / 100.0f;
        constexpr int bars = 4;
        std::vector<float> samples(static_cast<std::size_t>(bars * 4 * beat * k_rate), 0.0f);
        // C, A minor, F, G: a root, a pad chord and an arpeggio of eighth notes per bar.
        constexpr std::array<std::array<int, 3>, bars> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
        for (int bar = 0; bar < bars; ++bar)
        {
            const float start = static_cast<float>(bar) * 4.0f * beat;
            const auto& chord = chords[bar];
            AddNote(samples, start, 4.0f * beat, chord[0] - 24, 0.22f, 0.6f, true);
            for (int note : chord)
                AddNote(samples, start, 4.0f * beat, note - 12, 0.06f, 0.35f, true);
            for (int step = 0; step < 8; ++step)
            {
                const int note = chord[step % 3] + (step >= 4 ? 12 : 0);
                AddNote(samples, start + step * beat * 0.5f, beat * 0.9f, note, 0.07f, 4.0f, false);
            }
        }
        const float peak =
            std::max(1e-6f, std::abs(*std::max_element(samples.begin(), samples.end(),
                                                       [](float a, float b) { return std::abs(a) < std::abs(b); })));
        for (float& sample : samples)
            sample *= 0.6f / peak;
        return Engine::AudioClip::FromSamples("MenuMusic", samples, 1, k_rate);
    }();
    return s_clip;
}

std::shared_ptr<Engine::AudioClip> ButtonClick()
{
    static const std::shared_ptr<Engine::AudioClip> s_clip = []
    {
        constexpr float length = 0.06f;
        std::vector<float> samples(static_cast<std::size_t>(length * k_rate), 0.0f);
        float phase = 0.0f;
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            const float t = static_cast<float>(i) / k_rate;
            const float envelope = std::min(1.0f, t / 0.002f) * std::exp(-t * 90.0f);
            // A pitch that falls from about 1.3 kHz gives a rounded "tock" rather than a beep.
            const float hz = 700.0f + 600.0f * std::exp(-t * 60.0f);
            phase += k_tau * hz / k_rate;
            samples[i] = 0.5f * envelope * (std::sin(phase) + 0.3f * std::sin(2.0f * phase));
        }
        return Engine::AudioClip::FromSamples("ButtonClick", samples, 1, k_rate);
    }();
    return s_clip;
}
} // namespace Content

namespace Content
{
std::shared_ptr<Engine::AudioClip> WheelTick()
{
    static const std::shared_ptr<Engine::AudioClip> s_clip = []
    {
        // A bright, very short knock: a high partial over a lower body, gone in 40 ms.
        std::vector<float> samples(static_cast<std::size_t>(0.04f * k_rate), 0.0f);
        AddNote(samples, 0.0f, 0.04f, 96, 0.35f, 90.0f, false);
        AddNote(samples, 0.0f, 0.04f, 79, 0.25f, 70.0f, false);
        return Engine::AudioClip::FromSamples("WheelTick", samples, 1, k_rate);
    }();
    return s_clip;
}
} // namespace Content

namespace Content
{
const std::vector<std::shared_ptr<Engine::AudioClip>>& FootstepSounds()
{
    static const std::vector<std::shared_ptr<Engine::AudioClip>> s_clips = []
    {
        std::vector<std::shared_ptr<Engine::AudioClip>> clips;
        // Fixed seeds: the same steps in every run.
        Engine::Random noise(20261229);
        constexpr std::array<float, 4> pitches{92.0f, 104.0f, 86.0f, 98.0f}; // Hz of the heel's thump
        for (std::size_t variant = 0; variant < pitches.size(); ++variant)
        {
            constexpr float length = 0.12f;
            std::vector<float> samples(static_cast<std::size_t>(length * k_rate), 0.0f);
            float grit = 0.0f;
            for (std::size_t i = 0; i < samples.size(); ++i)
            {
                const float t = static_cast<float>(i) / k_rate;
                // A dull thump of the heel, then the scuff of the sole: noise smoothed into a low hiss.
                const float thump = std::sin(k_tau * pitches[variant] * t) * std::exp(-t * 45.0f);
                grit += 0.25f * (noise.Range(-1.0f, 1.0f) - grit);
                const float scuff = grit * std::exp(-t * 30.0f) * std::min(1.0f, t / 0.004f);
                samples[i] = 0.55f * thump + 0.35f * scuff;
            }
            clips.push_back(Engine::AudioClip::FromSamples(fmt::format("Footstep{}", variant + 1), samples, 1, k_rate));
        }
        return clips;
    }();
    return s_clips;
}
} // namespace Content
