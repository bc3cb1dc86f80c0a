/*
 * Holds debug lines in one mutex-guarded list until they have been shown for their duration.
 * TakeLinesToShow marks lines as shown, and AdvanceLines ages and removes only marked ones, so a
 * line of duration 0 still appears once before the next advance drops it.
 */
#include "engine/render/debug_draw.h"

#include <mutex>

namespace Engine::Debug
{
namespace
{
struct Lines
{
    std::mutex Mutex;
    std::vector<DebugLine> List;
};

Lines& Shared()
{
    static Lines lines;
    return lines;
}
} // namespace

void DrawLine(const Vec3& a_from, const Vec3& a_to, const Vec4& a_color, float a_duration)
{
    Lines& lines = Shared();
    const std::lock_guard lock{lines.Mutex};
    lines.List.push_back({a_from, a_to, a_color, std::max(a_duration, 0.0f), false});
}

void DrawRay(const Vec3& a_origin, const Vec3& a_direction, const Vec4& a_color, float a_duration)
{
    DrawLine(a_origin, a_origin + a_direction, a_color, a_duration);
}

void AdvanceLines(float a_deltaTime)
{
    Lines& lines = Shared();
    const std::lock_guard lock{lines.Mutex};
    for (DebugLine& line : lines.List)
        if (line.Shown)
            line.Remaining -= a_deltaTime;
    std::erase_if(lines.List, [](const DebugLine& a_line) { return a_line.Shown && a_line.Remaining <= 0.0f; });
}

std::vector<DebugLine> TakeLinesToShow()
{
    Lines& lines = Shared();
    const std::lock_guard lock{lines.Mutex};
    for (DebugLine& line : lines.List)
        line.Shown = true;
    // Returns a copy, made while the lock is held, so the caller can read it while other threads
    // add lines.
    return lines.List;
}

void ClearLines()
{
    Lines& lines = Shared();
    const std::lock_guard lock{lines.Mutex};
    lines.List.clear();
}
} // namespace Engine::Debug
