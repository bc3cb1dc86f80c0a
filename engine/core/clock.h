#pragma once

// The clock: frame time, game time, fixed physics steps, real time, the global time scale and the
// date. The frame loop advances it once a frame by the real time that passed (exactly 1/60 s in
// headless and scripted runs), so that a run is repeatable; nothing here reads a system clock but
// the date, and a test can fix that too.
//
// Game code reads the running clock through Time's static functions:
//     position += velocity * Time::DeltaTime();

#include "engine/core/math.h"

#include <chrono>
#include <cstdint>

namespace Engine
{
// A moment in UTC, in ticks of 100 ns since 1970-01-01.
using DateTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, DateTicks>;

class Clock
{
public:
    static constexpr double k_defaultFixedDeltaTime = 0.02; // seconds of game time per physics step
    static constexpr float k_defaultMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr int k_unlimitedFrameRate = -1;
    static constexpr int k_neverSleep = -1;  // sleep timeout: the screen stays on
    static constexpr int k_systemSleep = -2; // sleep timeout: the device's own setting

    constexpr Clock() = default;

    // Starts a frame a_realDelta seconds of real time after the last one. A frame's game delta is the
    // real delta, at most MaximumDeltaTime (so that a stall does not pile up physics steps), times the
    // time scale; the times below include the current frame's delta.
    void BeginFrame(double a_realDelta);
    // True while a physics step is due in this frame, each call starting the next one; false once
    // the steps have caught up with game time, which also ends the last step. Steps fall at whole
    // multiples of FixedDeltaTime() of game time. During a step DeltaTime() is FixedDeltaTime() and
    // GameTime() is FixedTime().
    bool BeginFixedStep();
    void EndFixedStep() { m_inFixedStep = false; }
    bool InFixedStep() const { return m_inFixedStep; }

    // Seconds of game time: scaled, and standing still at time scale 0.
    float DeltaTime() const { return m_inFixedStep ? static_cast<float>(m_fixedDeltaTime) : m_deltaTime; }
    double GameTime() const { return m_inFixedStep ? m_fixedTime : m_gameTime; }
    // Seconds of the same frames, not scaled (still capped at MaximumDeltaTime).
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double UnscaledTime() const { return m_unscaledTime; }
    // Seconds of real time since the first frame, as the frame loop reported them.
    double RealTime() const { return m_realTime; }
    // Frames begun so far: 1 during the first.
    std::int64_t FrameCount() const { return m_frameCount; }

    float FixedDeltaTime() const { return static_cast<float>(m_fixedDeltaTime); }
    // Above 0; anything else is refused with a warning.
    void SetFixedDeltaTime(double a_seconds);
    // The game time of the current or last physics step.
    double FixedTime() const { return m_fixedTime; }

    float TimeScale() const { return m_timeScale; }
    // 0 pauses game time; negative or non-finite values are refused with a warning.
    void SetTimeScale(float a_scale);
    float MaximumDeltaTime() const { return m_maximumDeltaTime; }
    void SetMaximumDeltaTime(float a_seconds);

    // Settings the window and the device follow.
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int a_framesPerSecond) { m_targetFrameRate = a_framesPerSecond; }
    int SleepTimeout() const { return m_sleepTimeout; }
    void SetSleepTimeout(int a_seconds) { m_sleepTimeout = a_seconds; }

    // Now, in UTC and in the device's time zone; shifted by the date offset.
    DateTime UtcNow() const;
    DateTime LocalNow() const;
    // From now on UtcNow() is a_moment (plus the offset) until the date is freed.
    void FixDate(DateTime a_moment);
    void FreeDate() { m_dateFixed = false; }
    // Added to every date read, fixed or not; a test moves a day ahead by adding 24 hours.
    void SetDateOffset(DateTicks a_offset) { m_dateOffset = a_offset; }
    DateTicks DateOffset() const { return m_dateOffset; }

private:
    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    double m_gameTime = 0.0;
    double m_unscaledTime = 0.0;
    double m_realTime = 0.0;
    std::int64_t m_frameCount = 0;

    double m_fixedDeltaTime = k_defaultFixedDeltaTime;
    double m_fixedTime = 0.0;
    double m_fixedOrigin = 0.0;    // the time of the last step before the step length was last set
    std::int64_t m_fixedSteps = 0; // steps taken since then
    bool m_inFixedStep = false;

    float m_timeScale = 1.0f;
    float m_maximumDeltaTime = k_defaultMaximumDeltaTime;
    int m_targetFrameRate = k_unlimitedFrameRate;
    int m_sleepTimeout = k_systemSleep;

    bool m_dateFixed = false;
    DateTime m_fixedDate{};
    DateTicks m_dateOffset{0};
};

// The running clock, for game code. The runtime points it at the clock it owns; until then (and in
// tests that do not) it reads a built-in one.
class Time
{
public:
    static Clock& Current() { return *s_clock; }
    // Null goes back to the built-in clock.
    static void Use(Clock* a_clock);

    static float DeltaTime() { return s_clock->DeltaTime(); }
    static float UnscaledDeltaTime() { return s_clock->UnscaledDeltaTime(); }
    static double GameTime() { return s_clock->GameTime(); }
    static double UnscaledTime() { return s_clock->UnscaledTime(); }
    static double RealTime() { return s_clock->RealTime(); }
    static float FixedDeltaTime() { return s_clock->FixedDeltaTime(); }
    static double FixedTime() { return s_clock->FixedTime(); }
    static std::int64_t FrameCount() { return s_clock->FrameCount(); }
    static float TimeScale() { return s_clock->TimeScale(); }
    static void SetTimeScale(float a_scale) { s_clock->SetTimeScale(a_scale); }
    static DateTime UtcNow() { return s_clock->UtcNow(); }
    static DateTime LocalNow() { return s_clock->LocalNow(); }

private:
    static Clock* s_clock;
};
} // namespace Engine
