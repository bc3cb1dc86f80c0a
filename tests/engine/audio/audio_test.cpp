/*
 * Checks sound playback mainly against a clock that the tests move by hand, so playing positions
 * can be compared closely without waiting. The fixture puts its clock in place of the global one
 * and opens the output; a player's position then follows that clock, while the static listener's
 * pause and volume act from outside the players. Clock, listener and output are shared by the
 * whole process, so the fixture's destructor resets the first two. Later tests write real sound
 * files, open outputs that fail, and drive a source component through the runtime's frame loop.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Engine::AudioClip;
using Engine::AudioListener;
using Engine::AudioOutput;
using Engine::AudioPlayer;

// A sine tone of a_seconds at 8,000 samples a second.
std::shared_ptr<AudioClip> Tone(double a_seconds, int a_channels = 1)
{
    // Rounding keeps a product that falls just short of a whole number from losing a frame. 0.25 s
    // gives 2,000 frames.
    const int frames = static_cast<int>(std::lround(a_seconds * 8000.0));
    // One value per channel in each frame: 0.25 s of stereo is 2,000 frames but 4,000 values.
    std::vector<float> samples(static_cast<std::size_t>(frames * a_channels));
    // The integer division gives all channels of a frame the same value: in stereo, samples 4 and
    // 5 both belong to frame 2.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i / a_channels) * 0.3f);
    return AudioClip::FromSamples("tone", samples, a_channels, 8000);
}

// A clock of our own that the players read, the listener at rest, and the output as the tests'
// environment opens it (the dummy driver).
struct AudioFixture : testing::Test
{
    AudioFixture()
    {
        // Members are constructed before this body runs, so the clock's address can be handed out
        // although it is declared last.
        Engine::Time::Use(&clock);
        Engine::Audio::Open();
    }
    ~AudioFixture() override
    {
        // The listener's state is static and would carry over into the next test; the volume test,
        // for one, ends with it at 0.
        AudioListener::SetPaused(false);
        AudioListener::SetVolume(1.0f);
        // Must happen here, because the clock member is destroyed right after this body and the
        // global pointer would outlive it.
        Engine::Time::Use(nullptr);
    }
    void Advance(double a_seconds) { clock.BeginFrame(a_seconds); }

    Engine::Clock clock;
};

// The test runner sets SDL_AUDIODRIVER=dummy, so that no test depends on the machine's sound.
TEST_F(AudioFixture, TheTestOutputIsADriverThatNeedsNoDevice)
{
    // The dummy driver was asked for by the environment, so it counts as Device. The same driver
    // reports Fallback when it replaces one that would not open.
    EXPECT_EQ(Engine::Audio::Output(), AudioOutput::Device);
    EXPECT_EQ(Engine::Audio::DriverName(), "dummy");
}

TEST_F(AudioFixture, ASourcePlaysPausesAndEndsByTheClock)
{
    AudioPlayer source;
    source.SetClip(Tone(1.0));
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.4);
    EXPECT_NEAR(source.Time(), 0.4, 1e-9);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // Clock time that passes during a pause is not counted: five seconds later the position is
    // still 0.4.
    Advance(5.0);
    EXPECT_NEAR(source.Time(), 0.4, 1e-9);

    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.5);
    EXPECT_NEAR(source.Time(), 0.9, 1e-9);
    // 0.9 + 0.2 runs past the 1.0 s end. An ended source reports position 0, not its length.
    Advance(0.2);
    EXPECT_FALSE(source.IsPlaying()); // the clip ended
    EXPECT_EQ(source.Time(), 0.0);

    source.Play(); // from the start again
    Advance(0.3);
    // Play on a source that is already playing starts it over instead of being ignored.
    source.Play();
    EXPECT_EQ(source.Time(), 0.0);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause(); // nothing to resume
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, ALoopingSourcePlaysOnUntilStopped)
{
    AudioPlayer source;
    source.SetClip(Tone(1.0));
    source.SetLoop(true);
    source.Play();
    // Two whole passes of the 1 s clip and 0.25 s of the third.
    Advance(2.25);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25, 1e-9);

    source.SetLoop(false); // ends at the end of the pass under way
    // The third pass stands at 0.75 after this and is still under way; the next 0.3 s would take
    // it to 1.05, past its end.
    Advance(0.5);
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.3);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, WithoutAClipPlayingDoesNothingAndANewClipStopsTheOldOne)
{
    AudioPlayer source;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(Tone(1.0));
    source.Play();
    source.SetClip(Tone(2.0));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, AListenerPauseHoldsEverySourceButThoseThatIgnoreIt)
{
    AudioPlayer effect;
    AudioPlayer music;
    AudioPlayer ring;
    for (AudioPlayer* source : {&effect, &music, &ring})
    {
        source->SetClip(Tone(10.0));
        source->Play();
    }
    music.SetIgnoreListenerPause(true);

    Advance(1.0);
    AudioListener::SetPaused(true);
    EXPECT_TRUE(AudioListener::Paused());
    Advance(1.0);
    ring.SetIgnoreListenerPause(true); // from now on it plays through the pause
    Advance(1.0);
    // The clock has run 3 s, the last two under the listener's pause. The effect kept its first
    // second, the music ran through, and the ring stood still for the one second before it was
    // told to ignore the pause.
    EXPECT_NEAR(effect.Time(), 1.0, 1e-9);
    EXPECT_NEAR(music.Time(), 3.0, 1e-9);
    EXPECT_NEAR(ring.Time(), 2.0, 1e-9);
    EXPECT_TRUE(effect.IsPlaying()); // held by the listener, not stopped

    AudioListener::SetPaused(false);
    Advance(1.0);
    EXPECT_NEAR(effect.Time(), 2.0, 1e-9);
    EXPECT_NEAR(music.Time(), 4.0, 1e-9);

    effect.Pause(); // a pause of its own outlasts the listener's
    AudioListener::SetPaused(true);
    AudioListener::SetPaused(false);
    Advance(1.0);
    EXPECT_TRUE(effect.IsPaused());
    EXPECT_NEAR(effect.Time(), 2.0, 1e-9);
}

TEST_F(AudioFixture, VolumesStayWithinZeroAndOne)
{
    struct Row
    {
        float Set;
        float Read;
    };
    // Finite values are clamped, but NaN and infinity both read 0: INFINITY gives silence where
    // 2.0 gives full volume.
    const Row rows[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    AudioPlayer source;
    for (const Row& row : rows)
    {
        source.SetVolume(row.Set);
        EXPECT_EQ(source.Volume(), row.Read) << row.Set;
        AudioListener::SetVolume(row.Set);
        EXPECT_EQ(AudioListener::Volume(), row.Read) << row.Set;
    }
}

TEST_F(AudioFixture, OneShotsPlayOverTheSourceWithoutCountingAsPlaying)
{
    AudioPlayer source;
    const auto click = Tone(0.2);
    // No clip has been set on the source; a one-shot brings its own.
    source.PlayOneShot(click, 0.5f);
    source.PlayOneShot(click);
    EXPECT_FALSE(source.IsPlaying());

    Engine::LogCapture capture;
    source.PlayOneShot(nullptr);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "no clip"), 1);
    source.Pause();
    source.Stop();
    EXPECT_FALSE(source.IsPaused());
}

TEST_F(AudioFixture, ClipsFromSamplesHaveTheirLengthAndRefuseWhatCannotPlay)
{
    EXPECT_DOUBLE_EQ(Tone(0.25)->Length(), 0.25);
    // Length counts frames and not values, so twice the samples in stereo still last 0.25 s.
    EXPECT_DOUBLE_EQ(Tone(0.25, 2)->Length(), 0.25);
    const float odd[] = {0.1f, 0.2f, 0.3f}; // half a stereo frame left over
    // Three values in stereo make one whole frame; the third value is dropped, which leaves 1/8000
    // s.
    EXPECT_DOUBLE_EQ(AudioClip::FromSamples("odd", odd, 2, 8000)->Length(), 1.0 / 8000.0);

    Engine::LogCapture capture;
    // Three channels and a rate of 0 are each refused with a null clip and one error that names
    // the clip.
    EXPECT_EQ(AudioClip::FromSamples("bad", odd, 3, 8000), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("bad", odd, 1, 0), nullptr);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "bad"), 2);
}

// ---- Files -----------------------------------------------------------------------------------

struct FileFixture : AudioFixture
{
    // The folder's path is already set here, since member initialisers run before this body.
    FileFixture() { std::filesystem::create_directories(folder); }
    ~FileFixture() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& a_name, const std::vector<std::uint8_t>& a_bytes)
    {
        const std::string path = (folder / a_name).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is handed to a loader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(a_bytes.data()), static_cast<std::streamsize>(a_bytes.size()));
        return path;
    }

    // A 16-bit mono WAV file of a_frames silent frames at a_rate.
    std::string WriteWav(const std::string& a_name, std::uint32_t a_frames, std::uint32_t a_rate)
    {
        std::vector<std::uint8_t> bytes;
        // Appends the lowest byte first, as WAV files require: put(22050, 4) gives 0x22, 0x56, 0,
        // 0.
        const auto put = [&bytes](std::uint32_t a_value, int a_count)
        {
            for (int i = 0; i < a_count; ++i)
                bytes.push_back(static_cast<std::uint8_t>(a_value >> (8 * i)));
        };
        // Byte by byte: g++ 12 misreads a four-byte range insert here as an overflow.
        const auto tag = [&bytes](const char* a_tag)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(a_tag[i]));
        };
        tag("RIFF");
        // The size leaves out the RIFF tag and the size field itself: 36 further header bytes plus
        // two bytes a frame. 11,025 frames give 22,086.
        put(36 + a_frames * 2, 4);
        tag("WAVE");
        tag("fmt ");
        // The format block: its length of 16, PCM, one channel, the frame rate, bytes a second,
        // bytes a frame and bits a sample. The last three have to agree: 16-bit mono is 2 bytes a
        // frame, so a rate of 22,050 needs 44,100 bytes a second.
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(a_rate, 4);
        put(a_rate * 2, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(a_frames * 2, 4);
        // The new bytes are zero, which is silence in signed 16-bit samples.
        bytes.resize(bytes.size() + a_frames * 2, 0);
        return Write(a_name, bytes);
    }

    // The test's name keeps the folders of different tests apart, so one test's cleanup does not
    // delete another's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("parkour_audio_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(FileFixture, AWavFileLoadsWithItsLength)
{
    // 11,025 frames at 22,050 a second last 0.5 s; the playback below is checked at 0.49 s and
    // 0.51 s, just either side of the end.
    const auto clip = AudioClip::Load(WriteWav("step.wav", 11025, 22050));
    ASSERT_TRUE(clip.Ok()) << clip.Error().Message();
    EXPECT_NEAR(clip.Value()->Length(), 0.5, 1e-4);
    EXPECT_EQ(clip.Value()->Name(), "step");

    AudioPlayer source;
    source.SetClip(clip.Value());
    source.Play();
    Advance(0.49);
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.02);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(FileFixture, FilesThatAreMissingEmptyOrNoSoundAreRefusedWithTheReason)
{
    // Filling the array writes the files, so they exist before the loop starts; missing.wav is
    // merely named.
    const struct
    {
        std::string Path;
        const char* Reason;
    } rows[] = {
        {(folder / "missing.wav").string(), "cannot be read"},
        {Write("empty.wav", {}), "empty file"},
        {Write("text.ogg", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'}), "not a sound"},
    };
    for (const auto& row : rows)
    {
        const auto clip = AudioClip::Load(row.Path);
        ASSERT_FALSE(clip.Ok()) << row.Path;
        EXPECT_EQ(clip.Error().File, row.Path);
        EXPECT_NE(clip.Error().Reason.find(row.Reason), std::string::npos) << clip.Error().Reason;
    }
}

// ---- Machines without sound ------------------------------------------------------------------

TEST_F(FileFixture, WhenNoDeviceOpensTheGameFallsBackWithOneWarningAndKeepsPlaying)
{
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    const std::string environment = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    Engine::LogCapture capture;
    const AudioOutput output = Engine::Audio::Open();
    // Put back before the first check, so that a failure below cannot leave later tests with a
    // driver that does not exist.
    setenv("SDL_AUDIODRIVER", environment.c_str(), 1);

    EXPECT_EQ(output, AudioOutput::Fallback);
    EXPECT_EQ(Engine::Audio::DriverName(), "dummy");
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("plays silently"));

    AudioPlayer source;
    source.SetClip(Tone(1.0));
    source.Play();
    source.PlayOneShot(Tone(0.1));
    Advance(0.5);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.5, 1e-9);
}

TEST_F(FileFixture, WithNoDriverAtAllEveryCallStaysValid)
{
    const auto decodedEarlier = Tone(1.0);
    AudioPlayer earlier;
    earlier.SetClip(decodedEarlier);
    earlier.Play(); // decoded for the output that is about to close

    Engine::LogCapture capture;
    // Neither the driver asked for nor its fallback opens, which leaves Silent and an empty driver
    // name, with one warning for both failures together.
    EXPECT_EQ(Engine::Audio::Open({.Driver = "no-such-device", .FallbackDriver = "none-either"}), AudioOutput::Silent);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1);
    EXPECT_EQ(Engine::Audio::DriverName(), "");

    const auto wav = AudioClip::Load(WriteWav("step.wav", 4000, 8000));
    ASSERT_TRUE(wav.Ok());
    EXPECT_NEAR(wav.Value()->Length(), 0.5, 1e-9);

    AudioPlayer source;
    source.SetClip(wav.Value());
    source.SetVolume(0.5f);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(decodedEarlier);
    AudioListener::SetPaused(true);
    source.SetIgnoreListenerPause(true);
    // 0.75 s into a looping 0.5 s clip is 0.25 s into the second pass. The listener's pause does
    // not hold the source, which ignores it.
    Advance(0.75);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25, 1e-9);
    source.Stop();
    // Still the one warning from Open: loading, playing and stopping on a silent output add none.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1);

    // The next output decodes again what the last one had.
    EXPECT_NE(Engine::Audio::Open(), AudioOutput::Silent);
    // The source kept its clip while the output was closed and opened again, so it needs no new
    // SetClip.
    earlier.Play();
    EXPECT_TRUE(earlier.IsPlaying());
}

// ---- Components ------------------------------------------------------------------------------

TEST(AudioComponents, ASourceFollowsTheFrameLoopAndStopsWhenDisabled)
{
    Engine::Runtime runtime{Engine::RuntimeOptions{true}}; // frames of 1/60 s
    Engine::Object& speaker = runtime.GetWorld().CreateObject("Speaker");
    auto& source = speaker.AddComponent<Engine::AudioSource>();
    speaker.AddComponent<AudioListener>();
    source.SetClip(Tone(0.5));
    source.Play();
    // 29 frames are 0.483 s of the 0.5 s clip and 31 are 0.517 s. The end falls on frame 30
    // itself, where rounding could decide either way, so neither check stands there.
    runtime.RunFrames(29);
    EXPECT_TRUE(source.IsPlaying());
    runtime.RunFrames(2);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    speaker.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    speaker.SetActive(true);
    // Played again first, so that the check below tests SetEnabled and not the stop left by
    // SetActive.
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
}
} // namespace
