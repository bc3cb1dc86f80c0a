#pragma once

// Colour tags in a label's text: "<color=#RRGGBB>" (or "#RRGGBBAA") starts a run in that colour
// and "</color>" ends it, so that parts of one line differ in colour, such as a counter whose
// leading zeros are grey. Tags do not nest; text outside them keeps the label's own colour, and a
// tag that does not read is text like any other.

#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace Engine
{
class Screen;
struct TextStyle;

struct ColouredRun
{
    std::string_view Text;
    Vec4 Color{1.0f}; // sRGB with alpha
};

// The runs of a_text, those outside tags in a_plain; nothing when a_text holds no colour tag, and
// one empty run when it holds only tags.
std::vector<ColouredRun> ColouredRuns(std::string_view a_text, const Vec4& a_plain);

// Draws a_text on one line with its runs side by side, placed at a_anchor as a_style aligns it;
// false, drawing nothing, when it holds no colour tag.
bool DrawColouredRuns(Screen& a_screen, std::string_view a_text, const Vec2& a_anchor, const TextStyle& a_style);
} // namespace Engine
