#pragma once

// The game's typeface at the sizes asked for, and lines of text set in it. Private to the render
// library; usable without a window.

#include "engine/core/math.h"
#include "engine/render/text.h"

#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;

namespace Engine::Fonts
{
// Sizes are whole pixels from 4 to 256. None when the font file cannot be opened (logged once).
_TTF_Font* Get(int a_pixelSize, bool a_bold);

// A piece of text as set: one line unless it holds line breaks or a wrap width is given.
struct TextRequest
{
    std::string Text;
    int Size = 16; // pixels, 4 to 256
    bool Bold = false;
    int Wrap = 0;  // pixels; 0: lines break only at '\n'
    int Align = 0; // of wrapped lines: 0 left, 1 centre, 2 right
    bool operator==(const TextRequest&) const = default;
};

struct Coverage
{
    int Width = 0;
    int Height = 0;                  // the font's line height
    std::vector<std::uint8_t> Alpha; // Width × Height, rows from the top
};
// Empty for empty text or no font.
Coverage Render(const TextRequest& a_request);
// The size in pixels Render would give.
Vec2 Measure(const TextRequest& a_request);
int ClampSize(float a_pixelSize);
// The TextRequest alignment of wrapped lines for a horizontal alignment.
int WrapAlign(TextAlign a_align);
} // namespace Engine::Fonts
