/*
 * Keeps one quality level for the whole process, starting at the highest, in an atomic that
 * threads may read and write at once; levels are clamped on setting and on lookup, so 9 acts as 3.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <atomic>

namespace Engine
{
namespace
{
std::atomic<int> g_level{k_qualityLevels - 1};
} // namespace

void SetQualityLevel(int a_level) { g_level = std::clamp(a_level, 0, k_qualityLevels - 1); }
int QualityLevel() { return g_level; }
QualitySettings Quality() { return QualityOf(g_level); }

QualitySettings QualityOf(int a_level)
{
    static constexpr QualitySettings k_levels[k_qualityLevels] = {
        {0, 0.0f, 1},
        {1024, 35.0f, 1},
        {2048, 45.0f, 1},
        {2048, 60.0f, 4},
    };
    return k_levels[std::clamp(a_level, 0, k_qualityLevels - 1)];
}
} // namespace Engine
