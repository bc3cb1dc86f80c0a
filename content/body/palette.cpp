/*
 * Keeps one packed colour per PaletteColor and gives it out as a number, as a texel of a one-row
 * RGBA image, or as that texel's coordinate.
 */
#include "content/body/palette.h"

#include <array>

namespace Content
{
namespace
{
// Indexed by enumerator value, so rows must keep the enum's order; a missing row would compile and
// leave a black entry at the end.
constexpr std::array<std::uint32_t, k_paletteCount> k_rgb = {
    0xf1c9a5, // SkinLight
    0xc68a5e, // SkinMedium
    0x7a4e33, // SkinDark
    0x3b2a20, // Hair
    0x25262b, // Ink
    0x5d6b7a, // Slate
    0x2f4a7a, // Navy
    0x2a9d8f, // Teal
    0xe76f51, // Coral
    0xe9c46a, // Sand
    0xf4f1e8, // Cream
    0xff9f1c, // Accent
};
} // namespace

std::uint32_t PaletteRgb(PaletteColor a_color) { return k_rgb[static_cast<size_t>(a_color)]; }

Engine::Image PaletteStrip()
{
    Engine::Image image;
    image.Width = k_paletteCount;
    image.Height = 1;
    image.Pixels.reserve(static_cast<size_t>(k_paletteCount) * 4);
    for (const std::uint32_t rgb : k_rgb)
    {
        image.Pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
        image.Pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
        image.Pixels.push_back(static_cast<std::uint8_t>(rgb));
        image.Pixels.push_back(255);
    }
    return image;
}

Engine::Vec2 PaletteUv(PaletteColor a_color)
{
    // With twelve colours Accent, value 11, gets u = 11.5 / 12 = 0.958.
    return Engine::Vec2{(static_cast<float>(a_color) + 0.5f) / static_cast<float>(k_paletteCount), 0.5f};
}
} // namespace Content
