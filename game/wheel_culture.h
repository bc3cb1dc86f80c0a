#pragma once

// How the wheel writes numbers and dates for the device's culture: whole numbers with the
// culture's digit grouping and no decimals, and a moment as the culture's general date and time
// (short date, then long time), read back with the same culture.

#include "engine/core/clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvale
{
struct Culture
{
    std::string Name;
    char GroupSeparator = ',';
    bool DayFirst = false; // 29.12.2026 rather than 12/29/2026
    bool Clock12 = true;   // 8:05:09 AM rather than 08:05:09
    char DateSeparator = '/';

    static const Culture& EnUs();
    static const Culture& DeDe();
    // The device's culture; en-US until set.
    static const Culture& Current();
    static void SetCurrent(const Culture& a_culture);

    std::string FormatNumber(long long a_value) const;
    // To the second, in UTC.
    std::string FormatDateTime(Engine::DateTime a_moment) const;
    // Only text in this culture's general form, with a real date and time, reads.
    std::optional<Engine::DateTime> ParseDateTime(std::string_view a_text) const;
};
} // namespace Brenvale
