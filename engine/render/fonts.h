#pragma once

// The game's typeface at the sizes asked for, and lines of text set in it. Private to the render
// library; usable without a window.

#include <cstdint>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace Engine::Fonts
{
// Sizes are whole pixels from 4 to 256. None when the font file cannot be opened (logged once).
_TTF_Font* Get(int a_pixelSize, bool a_bold);

struct Coverage
{
    int Width = 0;
    int Height = 0;                  // the font's line height
    std::vector<std::uint8_t> Alpha; // Width × Height, rows from the top
};
// One line of a_text; empty for empty text or no font.
Coverage Render(std::string_view a_text, int a_pixelSize, bool a_bold);
int ClampSize(float a_pixelSize);
} // namespace Engine::Fonts
