#pragma once

// The game's colours: one small palette that every authored surface takes its colour from.
// Accent is kept for what the runner can vault or climb, and nothing else uses it.

#include "engine/render/material.h"

#include <cstdint>

namespace Content
{
enum class PaletteColor : int
{
    SkinLight,
    SkinMedium,
    SkinDark,
    Hair,
    Ink,   // near black: shoes, dark cloth
    Slate, // blue grey
    Navy,
    Teal,
    Coral,
    Sand,
    Cream,
    Accent,
    Count
};

inline constexpr int k_paletteCount = static_cast<int>(PaletteColor::Count);

// 0xRRGGBB, sRGB.
std::uint32_t PaletteRgb(PaletteColor a_color);
inline Engine::Vec4 PaletteColour(PaletteColor a_color) { return Engine::Rgb(PaletteRgb(a_color)); }

// The palette as a strip one texel high, a texel per colour, for meshes that pick their colours
// by texture coordinate; PaletteUv gives the coordinate of a colour's texel centre.
Engine::Image PaletteStrip();
Engine::Vec2 PaletteUv(PaletteColor a_color);
} // namespace Content
