#pragma once

// The clock of a running world: game time (scaled), unscaled time, the physics step and the frame
// count. The frame loop advances it; everything else reads it.

#include <cstdint>

namespace Engine
{
class FrameClock
{
public:
    static constexpr float k_defaultFixedDeltaTime = 0.02f;         // seconds per physics step
    static constexpr float k_defaultMaximumDeltaTime = 1.0f / 3.0f; // seconds; longer frames are cut

    // Game time in seconds since the start; it stands still at time scale 0. Inside a physics step
    // it is the time of that step.
    double Time() const { return m_inFixedStep ? m_fixedTime : m_time; }
    // Seconds of game time this frame; the physics step length inside a physics step.
    float DeltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    // Time and step that ignore the time scale.
    double UnscaledTime() const { return m_unscaledTime; }
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    // Time of the latest physics step.
    double FixedTime() const { return m_fixedTime; }
    float FixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float a_seconds);
    bool InFixedStep() const { return m_inFixedStep; }

    // Real seconds since the start; in fixed-frame runs each frame counts 1/60 s.
    double RealTime() const { return m_realTime; }

    // 1 is normal speed, 0 stops game time; negative values are taken as 0.
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float a_scale);

    float MaximumDeltaTime() const { return m_maximumDeltaTime; }
    void SetMaximumDeltaTime(float a_seconds);

    // Frames begun so far; the first frame is 1.
    std::int64_t FrameCount() const { return m_frameCount; }

    // Frames per second the loop aims for when it paces itself; -1 runs as fast as it can.
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int a_framesPerSecond) { m_targetFrameRate = a_framesPerSecond; }

    // The frame loop's side.
    void BeginFrame(double a_realSeconds);
    // Whether another physics step is due this frame; when it is, the step begins.
    bool BeginFixedStep();
    void EndFixedStep() { m_inFixedStep = false; }

private:
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_fixedTime = 0.0;
    double m_realTime = 0.0;
    double m_fixedAccumulator = 0.0;
    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    float m_fixedDeltaTime = k_defaultFixedDeltaTime;
    float m_maximumDeltaTime = k_defaultMaximumDeltaTime;
    float m_timeScale = 1.0f;
    std::int64_t m_frameCount = 0;
    int m_targetFrameRate = -1;
    bool m_inFixedStep = false;
};
} // namespace Engine
