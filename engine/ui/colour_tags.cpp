/*
 * Splits a label's text into runs of one colour each and draws them next to each other on one
 * line. ColouredRuns scans for opening tags, validates their digits with ReadColour and returns
 * views into the text; DrawColouredRuns measures those runs, works out the left edge and draws
 * from there. An empty result means that no tag was read, which tells the caller to draw the text
 * in the ordinary way.
 */
#include "engine/ui/colour_tags.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace Engine
{
namespace
{
constexpr std::string_view k_open = "<color=#";
constexpr std::string_view k_close = "</color>";

// The colour of an opening tag's hexadecimal digits, six or eight of them.
std::optional<Vec4> ReadColour(std::string_view a_digits)
{
    if (a_digits.size() != 6 && a_digits.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(a_digits.data(), a_digits.data() + a_digits.size(), value, 16);
    // Checking end as well refuses digits that are valid only in part, such as "12G456", where
    // from_chars stops at the G without an error.
    if (error != std::errc{} || end != a_digits.data() + a_digits.size())
        return std::nullopt;
    if (a_digits.size() == 6)
        return Rgb(value);
    // The last two digits are alpha: FF000080 gives colour FF0000 and alpha 128/255, about 0.5.
    return Rgb(value >> 8, float(value & 0xffu) / 255.0f);
}
} // namespace

// The runs view a_text and copy nothing, so its characters must outlive them. In
// "<color=#808080>00</color>7" the tag shuts at 14, the run covers 15 to 17, scanning resumes at
// 25, and "7" becomes a plain run.
std::vector<ColouredRun> ColouredRuns(std::string_view a_text, const Vec4& a_plain)
{
    std::vector<ColouredRun> runs;
    bool tagged = false;
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    const auto plainUpTo = [&](std::size_t a_end)
    {
        if (a_end > plainFrom)
            runs.push_back({a_text.substr(plainFrom, a_end - plainFrom), a_plain});
    };
    while ((at = a_text.find(k_open, at)) != std::string_view::npos)
    {
        const std::size_t digits = at + k_open.size();
        const std::size_t shut = a_text.find('>', digits);
        const std::optional<Vec4> colour =
            shut == std::string_view::npos ? std::nullopt : ReadColour(a_text.substr(digits, shut - digits));
        if (!colour)
        {
            // plainFrom stays put, so the unread tag ends up in the next plain run.
            ++at;
            continue;
        }
        tagged = true;
        plainUpTo(at);
        const std::size_t from = shut + 1;
        // Without a closing tag find gives npos, and the minimum makes the run reach the end of
        // the text.
        const std::size_t end = std::min(a_text.find(k_close, from), a_text.size());
        if (end > from)
            runs.push_back({a_text.substr(from, end - from), *colour});
        at = plainFrom = std::min(end + k_close.size(), a_text.size());
    }
    if (!tagged)
        return {};
    plainUpTo(a_text.size());
    if (runs.empty())
        runs.push_back({a_text.substr(0, 0), a_plain}); // only tags: nothing to show, but no tag either
    return runs;
}

bool DrawColouredRuns(Screen& a_screen, std::string_view a_text, const Vec2& a_anchor, const TextStyle& a_style)
{
    const std::vector<ColouredRun> runs = ColouredRuns(a_text, a_style.Color);
    if (runs.empty())
        return false;
    // All runs are measured before any is drawn, because centre and end alignment need the total
    // width.
    std::vector<float> widths;
    float total = 0.0f;
    for (const ColouredRun& run : runs)
    {
        widths.push_back(MeasureText(run.Text, a_style.Size, a_style.Bold).x);
        total += widths.back();
    }
    // With the anchor at 100 and a total of 40, the line starts at 100, 80 or 60 for start, centre
    // or end.
    float x = a_style.Horizontal == TextAlign::Start    ? a_anchor.x
              : a_style.Horizontal == TextAlign::Centre ? a_anchor.x - total * 0.5f
                                                        : a_anchor.x - total;
    TextStyle style = a_style;
    // x already accounts for the alignment; aligning each run again would shift it off its place.
    style.Horizontal = TextAlign::Start;
    style.WrapWidth = 0.0f;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        style.Color = runs[i].Color;
        a_screen.Text(runs[i].Text, {x, a_anchor.y}, style);
        x += widths[i];
    }
    return true;
}
} // namespace Engine
