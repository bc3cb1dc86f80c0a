#pragma once

// The drawn widgets: images (a picture, a plain or rounded shape, or a drawn icon, optionally
// filled only in part) and text.

#include "engine/render/material.h"
#include "engine/render/text.h"
#include "engine/ui/widget.h"

#include <string>

namespace Engine
{
enum class ImageShape
{
    Rect,
    RoundedRect,
    Circle, // a circle in a square rect; rounded ends otherwise
};

enum class FillMethod
{
    None,
    Horizontal, // from the left (from the right with FillFromEnd)
    Vertical,   // from the bottom (from the top with FillFromEnd)
    Radial,     // clockwise from the top (anticlockwise with FillFromEnd)
};

// Icons drawn with strokes and triangles in the image's colour, fitted to its rect.
enum class Icon
{
    None,
    Pause,
    Play,
    Close,
    ArrowUp,
    ArrowDown,
    Home,
    Check,
    Flag,
    Star,
    Gear,
    Gift,
    User,
    Cart,
    Lock,
    Video,
};

class UiImage : public Widget
{
public:
    Vec4 Color{1.0f}; // sRGB with alpha; multiplies the picture
    TexturePtr Picture;
    Vec4 Uv{0.0f, 0.0f, 1.0f, 1.0f}; // left, bottom, right, top of the picture's part to show
    ImageShape Shape = ImageShape::Rect;
    float CornerRadius = 16.0f; // reference pixels, for RoundedRect
    float Outline = 0.0f;       // reference pixels drawn inside the edge, for RoundedRect
    Vec4 OutlineColor{0.0f};
    Icon Glyph = Icon::None; // when set, the icon is drawn in place of the shape
    FillMethod Fill = FillMethod::None;
    bool FillFromEnd = false;
    bool RaycastTarget = true; // catches pointers

    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float a_amount);
    // Set by the button or slider that shows its state through this image; multiplies Color.
    Vec4 Tint{1.0f};

    void Draw(Screen& a_screen) override;
    bool CatchesPointer() const override { return RaycastTarget; }

private:
    void DrawRadial(Screen& a_screen, const ScreenRect& a_rect, const Vec4& a_color) const;
    float m_fillAmount = 1.0f;
};

class Text : public Widget
{
public:
    std::string Value;
    float FontSize = 36.0f; // reference pixels
    Vec4 Color{1.0f};
    bool Bold = false;
    TextAlign Horizontal = TextAlign::Centre;
    TextAlign Vertical = TextAlign::Centre;
    bool Wrap = true;           // lines break at the rect's width
    bool RaycastTarget = false; // labels let pointers through to their button

    void Draw(Screen& a_screen) override;
    bool CatchesPointer() const override { return RaycastTarget; }
    // The style it is drawn with at its current scale.
    TextStyle Style() const;
};

// Draws a_icon fitted into a_rect; shared with the widgets that carry their own icons.
void DrawIcon(Screen& a_screen, Icon a_icon, const ScreenRect& a_rect, const Vec4& a_color);
} // namespace Engine
