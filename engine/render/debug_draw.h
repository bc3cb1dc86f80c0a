#pragma once

// Lines for diagnostics, drawn over the scene by every camera. Any code may add them; a line of
// duration 0 shows in the next frame only.

#include "engine/core/math.h"

#include <vector>

namespace Engine
{
struct DebugLine
{
    Vec3 From{0.0f};
    Vec3 To{0.0f};
    Vec4 Color{1.0f};
    float Remaining = 0.0f; // seconds still to show after the first frame
    bool Shown = false;
};

namespace Debug
{
void DrawLine(const Vec3& a_from, const Vec3& a_to, const Vec4& a_color = Vec4{1.0f}, float a_duration = 0.0f);
// A line from a_origin to a_origin + a_direction (the direction's length is the line's length).
void DrawRay(const Vec3& a_origin, const Vec3& a_direction, const Vec4& a_color = Vec4{1.0f}, float a_duration = 0.0f);

// Ages the lines by a frame of a_deltaTime seconds, dropping those that have been shown and whose
// time is up. The drawing side calls it once a frame.
void AdvanceLines(float a_deltaTime);
// The lines to show now; marks them as shown.
std::vector<DebugLine> TakeLinesToShow();
void ClearLines();
} // namespace Debug
} // namespace Engine
