#pragma once

// Text set in the game's typeface, for screens and for the world.

#include "engine/core/math.h"

#include <string_view>

namespace Engine
{
enum class TextAlign
{
    Start, // left, or top
    Centre,
    End, // right, or bottom
};

struct TextStyle
{
    // The size of the type (its em): pixels on screen, metres in the world.
    float Size = 24.0f;
    Vec4 Color{1.0f}; // sRGB with alpha
    bool Bold = false;
    TextAlign Horizontal = TextAlign::Start;
    TextAlign Vertical = TextAlign::Start;
    // Lines wider than this break between words: pixels on screen, metres in the world; 0 breaks
    // lines only at '\n'. Wrapped lines line up as Horizontal says.
    float WrapWidth = 0.0f;
};

// The size in pixels that a_text takes at a_pixelSize, its lines broken at '\n' and wherever they
// pass a_wrapWidth pixels (0: nowhere else); zero for empty text. Works without a window.
Vec2 MeasureText(std::string_view a_text, float a_pixelSize, bool a_bold = false, float a_wrapWidth = 0.0f);
} // namespace Engine
