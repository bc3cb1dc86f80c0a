#pragma once

// Delays are floats and game time is a sum of frame steps; neither is exact in binary. A moment
// counts as reached within a microsecond, so that a wait of 0.05 s ends after three frames of
// 1/60 s rather than four.

namespace Engine
{
inline constexpr double k_timeMargin = 1e-6; // seconds

inline bool TimeReached(double a_now, double a_due) { return a_now + k_timeMargin >= a_due; }
} // namespace Engine
