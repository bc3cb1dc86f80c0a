#pragma once

// The look shared by the game's screens: one small palette, rounded panels and labels.

#include "engine/render/material.h"
#include "engine/scene/world.h"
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
} // namespace Content::Screens
