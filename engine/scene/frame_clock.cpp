/*
 * Turns the real length of a frame into cut, scaled and fixed-step time; BeginFrame fills the
 * accumulator that BeginFixedStep then draws on until it returns false.
 */
#include "engine/scene/frame_clock.h"

#include <algorithm>

namespace Engine
{
void FrameClock::SetFixedDeltaTime(float a_seconds)
{
    // With a step of 0 the accumulator would never run down and BeginFixedStep would always return
    // true.
    if (a_seconds > 0.0f)
        m_fixedDeltaTime = a_seconds;
}

void FrameClock::SetTimeScale(float a_scale) { m_timeScale = std::max(a_scale, 0.0f); }

void FrameClock::SetMaximumDeltaTime(float a_seconds)
{
    if (a_seconds > 0.0f)
        m_maximumDeltaTime = a_seconds;
}

void FrameClock::BeginFrame(double a_realSeconds)
{
    const double real = std::max(a_realSeconds, 0.0);
    m_realTime += real;
    m_unscaledDeltaTime = static_cast<float>(std::min(real, static_cast<double>(m_maximumDeltaTime)));
    m_deltaTime = m_unscaledDeltaTime * m_timeScale;
    m_unscaledTime += m_unscaledDeltaTime;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
    ++m_frameCount;
}

bool FrameClock::BeginFixedStep()
{
    // A little slack, so that a frame of exactly n steps is not one step short by rounding.
    constexpr double k_slack = 1e-9;
    // At a step of 0.02, 0.05 s of game time gives two steps, and the remaining 0.01 waits for the
    // next frame.
    if (m_fixedAccumulator + k_slack < m_fixedDeltaTime)
        return false;
    m_fixedAccumulator -= m_fixedDeltaTime;
    m_fixedTime += m_fixedDeltaTime;
    m_inFixedStep = true;
    return true;
}
} // namespace Engine
