/*
 * Writes numbers and date-times, and reads date-times back, by the rules held in a Culture's
 * fields. Formatting and parsing share the date separator and the day-month order, so text is
 * meant to be read under the culture that wrote it. Formatting takes the 24-hour clock from
 * DayFirst while parsing asks Clock12, so a culture must set the two to opposite values, as both
 * built-in ones do. Fractions of a second are not written.
 */
#include "game/wheel_culture.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace Brenvale
{
namespace
{
// A copy, not a reference. EnUs builds its culture on first call, so it is ready for this
// initialiser.
Culture g_current = Culture::EnUs();

// Splits a_text at any of a_separators; empty fields are kept, so doubled separators fail later.
std::vector<std::string_view> Fields(std::string_view a_text, std::string_view a_separators)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one step past the last character so that the final field is stored too; an empty text
    // gives one empty field.
    for (std::size_t i = 0; i <= a_text.size(); ++i)
        if (i == a_text.size() || a_separators.find(a_text[i]) != std::string_view::npos)
        {
            fields.push_back(a_text.substr(start, i - start));
            start = i + 1;
        }
    return fields;
}

std::optional<int> Number(std::string_view a_field, std::size_t a_minDigits, std::size_t a_maxDigits)
{
    if (a_field.size() < a_minDigits || a_field.size() > a_maxDigits)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(a_field.data(), a_field.data() + a_field.size(), value);
    // The field must be consumed to its end, so "7x" is refused although it starts with a number.
    if (error != std::errc{} || end != a_field.data() + a_field.size())
        return std::nullopt;
    return value;
}
} // namespace

const Culture& Culture::EnUs()
{
    static const Culture s_culture{"en-US", ',', false, true, '/'};
    return s_culture;
}

const Culture& Culture::DeDe()
{
    static const Culture s_culture{"de-DE", '.', true, false, '.'};
    return s_culture;
}

const Culture& Culture::Current() { return g_current; }

// Assigns into the one current object, so references obtained earlier from Current() show the new
// culture as well.
void Culture::SetCurrent(const Culture& a_culture) { g_current = a_culture; }

std::string Culture::FormatNumber(long long a_value) const
{
    // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude does
    // not fit the signed type.
    const unsigned long long magnitude =
        a_value < 0 ? 0ull - static_cast<unsigned long long>(a_value) : static_cast<unsigned long long>(a_value);
    const std::string digits = std::to_string(magnitude);
    std::string text = a_value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // A separator goes where a multiple of three digits remains: 1234567 gets one with 6 and
        // with 3 left, giving 1,234,567 in en-US. The i > 0 test keeps 123456 from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += GroupSeparator;
        text += digits[i];
    }
    return text;
}

std::string Culture::FormatDateTime(Engine::DateTime a_moment) const
{
    using namespace std::chrono;
    // Rounds down rather than towards zero, so for moments before the epoch the time of day below
    // is still not negative.
    const sys_seconds seconds = floor<std::chrono::seconds>(a_moment);
    const sys_days day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{seconds - day};
    const int y = int(date.year()), m = int(unsigned(date.month())), d = int(unsigned(date.day()));
    const int h = int(time.hours().count()), min = int(time.minutes().count()), s = int(time.seconds().count());
    if (DayFirst)
        return fmt::format("{:02}{}{:02}{}{:04} {:02}:{:02}:{:02}", d, DateSeparator, m, DateSeparator, y, h, min, s);
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return fmt::format("{}{}{}{}{:04} {}:{:02}:{:02} {}", m, DateSeparator, d, DateSeparator, y, h12, min, s,
                       h < 12 ? "AM" : "PM");
}

std::optional<Engine::DateTime> Culture::ParseDateTime(std::string_view a_text) const
{
    using namespace std::chrono;
    const std::vector<std::string_view> parts = Fields(a_text, " ");
    // The 12-hour form has a third part, AM or PM, as in "3/7/2024 1:05:09 PM".
    if (parts.size() != (Clock12 ? 3u : 2u))
        return std::nullopt;
    const std::vector<std::string_view> date = Fields(parts[0], std::string_view(&DateSeparator, 1));
    const std::vector<std::string_view> time = Fields(parts[1], ":");
    if (date.size() != 3 || time.size() != 3)
        return std::nullopt;
    const std::optional<int> d = Number(date[DayFirst ? 0 : 1], 1, 2);
    const std::optional<int> m = Number(date[DayFirst ? 1 : 0], 1, 2);
    const std::optional<int> y = Number(date[2], 4, 4);
    std::optional<int> h = Number(time[0], 1, 2);
    const std::optional<int> min = Number(time[1], 2, 2);
    const std::optional<int> s = Number(time[2], 2, 2);
    if (!d || !m || !y || !h || !min || !s || *min > 59 || *s > 59)
        return std::nullopt;
    if (Clock12)
    {
        if (*h < 1 || *h > 12 || (parts[2] != "AM" && parts[2] != "PM"))
            return std::nullopt;
        // The remainder turns 12 into 0 before the PM shift: 12 AM gives 0, 12 PM gives 12 and 1
        // PM gives 13.
        h = *h % 12 + (parts[2] == "PM" ? 12 : 0);
    }
    else if (*h > 23)
        return std::nullopt;
    const year_month_day ymd{year{*y}, month{unsigned(*m)}, day{unsigned(*d)}};
    // Refuses dates that the calendar lacks, such as 30 February; this has to come before the
    // conversion to days, which would not report them.
    if (!ymd.ok())
        return std::nullopt;
    const sys_seconds moment = sys_days{ymd} + hours{*h} + minutes{*min} + seconds{*s};
    return time_point_cast<Engine::DateTicks>(moment);
}
} // namespace Brenvale
