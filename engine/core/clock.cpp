#include "engine/core/clock.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace Engine
{
namespace
{
// Fixed steps are due when game time reaches theirs; the margin keeps a step that lands on a frame
// (0.1 s: five steps, six frames of 1/60 s) from slipping to the next frame by rounding.
constexpr double k_fixedStepMargin = 1e-9;

constinit Clock s_builtIn;
} // namespace

constinit Clock* Time::s_clock = &s_builtIn;

void Time::Use(Clock* a_clock) { s_clock = a_clock ? a_clock : &s_builtIn; }

void Clock::BeginFrame(double a_realDelta)
{
    const double real = std::isfinite(a_realDelta) ? std::max(a_realDelta, 0.0) : 0.0;
    const double unscaled = std::min(real, static_cast<double>(m_maximumDeltaTime));
    const double scaled = unscaled * m_timeScale;
    ++m_frameCount;
    m_gameTime += scaled;
    m_unscaledTime += unscaled;
    m_realTime += real;
    m_deltaTime = static_cast<float>(scaled);
    m_unscaledDeltaTime = static_cast<float>(unscaled);
    m_inFixedStep = false;
}

bool Clock::BeginFixedStep()
{
    // Counted from an origin rather than summed, so that step times do not drift from their multiples.
    const double next = m_fixedOrigin + static_cast<double>(m_fixedSteps + 1) * m_fixedDeltaTime;
    m_inFixedStep = next <= m_gameTime + k_fixedStepMargin;
    if (m_inFixedStep)
    {
        m_fixedTime = next;
        ++m_fixedSteps;
    }
    return m_inFixedStep;
}

void Clock::SetFixedDeltaTime(double a_seconds)
{
    if (!(a_seconds > 0.0) || !std::isfinite(a_seconds))
    {
        Log::Warning("The fixed time step must be above 0 seconds; {} refused", a_seconds);
        return;
    }
    // The next step comes one new step after the last one.
    m_fixedOrigin = m_fixedTime;
    m_fixedSteps = 0;
    m_fixedDeltaTime = a_seconds;
}

void Clock::SetTimeScale(float a_scale)
{
    if (!(a_scale >= 0.0f) || !std::isfinite(a_scale))
    {
        Log::Warning("The time scale must be 0 or more; {} refused", a_scale);
        return;
    }
    m_timeScale = a_scale;
}

void Clock::SetMaximumDeltaTime(float a_seconds)
{
    if (!(a_seconds > 0.0f) || !std::isfinite(a_seconds))
    {
        Log::Warning("The maximum frame time must be above 0 seconds; {} refused", a_seconds);
        return;
    }
    m_maximumDeltaTime = a_seconds;
}

DateTime Clock::UtcNow() const
{
    const DateTime base =
        m_dateFixed ? m_fixedDate : std::chrono::time_point_cast<DateTicks>(std::chrono::system_clock::now());
    return base + m_dateOffset;
}

DateTime Clock::LocalNow() const
{
    const DateTime utc = UtcNow();
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(utc));
    std::tm local{};
    localtime_r(&seconds, &local);
    return utc + std::chrono::seconds(local.tm_gmtoff);
}

void Clock::FixDate(DateTime a_moment)
{
    m_fixedDate = a_moment;
    m_dateFixed = true;
}
} // namespace Engine
