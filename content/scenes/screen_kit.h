#pragma once

// The look shared by the game's screens: one small palette, rounded panels and labels.

#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

#include <string>

namespace Content::Screens
{
inline const Engine::Vec4 k_night = Engine::Rgb(0x14213d);
inline const Engine::Vec4 k_navy = Engine::Rgb(0x1d2a44, 0.94f);
inline const Engine::Vec4 k_accent = Engine::Rgb(0xfca311);
inline const Engine::Vec4 k_cream = Engine::Rgb(0xfdf0d5);
inline const Engine::Vec4 k_sky = Engine::Rgb(0x8ecae6);

// A screen-filling canvas.
Engine::Object& MakeCanvas(Engine::World& a_world, const std::string& a_name);
// A child of a_parent, laid out by its rect transform, which the caller sets.
Engine::Object& Child(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name);
Engine::UiImage& Rounded(Engine::Object& a_object, const Engine::Vec4& a_color, float a_radius);
// A text filling a_parent.
Engine::Text& Label(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                    const std::string& a_text, float a_size, const Engine::Vec4& a_color);
// A soft disc of light, a_size reference pixels across, behind the centre of the screen.
void Glow(Engine::World& a_world, Engine::Object& a_canvas, float a_size);
// A rounded track with a fill that grows from the left, a_width by a_height reference pixels,
// a_down below the centre of a_parent. Returns the fill.
Engine::UiImage& ProgressBar(Engine::World& a_world, Engine::Object& a_parent, float a_width, float a_height,
                             float a_down);
// A child a_size reference pixels across, a_position from its parent's centre.
Engine::Object& Placed(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                       const Engine::Vec2& a_size, const Engine::Vec2& a_position = Engine::Vec2{0.0f});
// A drawn icon, a_size across, that lets pointers through.
Engine::UiImage& IconImage(Engine::World& a_world, Engine::Object& a_parent, Engine::Icon a_icon, float a_size,
                           const Engine::Vec2& a_position, const Engine::Vec4& a_color);
// A rounded button with an icon on the left and a bold caption, or the icon alone.
Engine::Button& MakeButton(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                           const std::string& a_caption, Engine::Icon a_icon, const Engine::Vec2& a_size,
                           const Engine::Vec2& a_position, const Engine::Vec4& a_color);
// A round button holding an icon, with a caption under it.
Engine::Button& RoundButton(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                            const std::string& a_caption, Engine::Icon a_icon, float a_size,
                            const Engine::Vec2& a_position, const Engine::Vec4& a_color);

// A modal card: a dim backdrop over the whole screen that takes every press, a rounded card of
// a_size in its middle with a title, and a round close button named "Close" on its corner.
struct Modal
{
    Engine::Object* Root = nullptr; // shown and hidden as one
    Engine::Object* Card = nullptr;
    Engine::Button* Close = nullptr;
};
Modal MakeModal(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name, const std::string& a_title,
                const Engine::Vec2& a_size, bool a_closeButton = true);

// A gold coin with a star, a_size across.
Engine::Object& CoinDisc(Engine::World& a_world, Engine::Object& a_parent, float a_size,
                         const Engine::Vec2& a_position);
// The wallet's balance with a coin, a_size wide, anchored to its parent's top right.
Engine::Object& CoinCounter(Engine::World& a_world, Engine::Object& a_parent, const Engine::Vec2& a_margin);

inline const Engine::Vec4 k_gold = Engine::Rgb(0xffc43d);
inline const Engine::Vec4 k_orange = Engine::Rgb(0xe85d04);
inline const Engine::Vec4 k_teal = Engine::Rgb(0x2a9d8f);
inline const Engine::Vec4 k_red = Engine::Rgb(0xd62839);
inline const Engine::Vec4 k_steel = Engine::Rgb(0x33415c);
} // namespace Content::Screens
