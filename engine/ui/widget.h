#pragma once

// The base of everything on a canvas, and the canvas itself.
//
// Widgets draw in hierarchy order (a parent before its children, children in sibling order,
// components in the order they were added) and are hit in the reverse order: a pointer goes to
// the top-most widget under it that catches pointers. That widget, or the nearest widget above it
// in the hierarchy that handles pointers (a button under its label, a slider under its knob),
// takes the press and keeps that pointer until it is lifted. A press on a catching widget with no
// interactable handler is swallowed, so a panel shields what lies behind it.

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace Engine
{
struct PointerEvent
{
    int Pointer = 0;     // 0: the mouse; touches from 1
    Vec2 Position{0.0f}; // pixels from the screen's top left
    Vec2 Delta{0.0f};    // pixels moved since this pointer's last event
};

class Widget : public Component
{
public:
    // Where the widget was last laid out, in pixels, and its canvas's pixels per reference pixel.
    const ScreenRect& Rect() const { return m_rect; }
    float Scale() const { return m_scale; }

    virtual void Draw(Screen& /*a_screen*/) {}
    // Whether pointers over the rect stop here rather than reach what lies behind.
    virtual bool CatchesPointer() const { return false; }

    // Handlers: widgets that respond to pointers caught by themselves or by widgets below them.
    virtual bool HandlesPointer() const { return false; }
    virtual bool Interactable() const { return true; }
    // Returns whether the widget takes the pointer; only then do its moves and lifting follow.
    virtual bool PointerDown(const PointerEvent& /*a_event*/) { return false; }
    virtual void PointerMove(const PointerEvent& /*a_event*/) {}
    // a_over: the pointer was lifted over this widget.
    virtual void PointerUp(const PointerEvent& /*a_event*/, bool /*a_over*/) {}
    // The mouse came over the widget or left it, without a button held.
    virtual void Hover(bool /*a_over*/) {}

private:
    friend class UiLayout;
    ScreenRect m_rect;
    float m_scale = 1.0f;
};

// The root of a screen: its object fills the screen, and offsets and sizes below it are in
// reference pixels. Landscape phones differ mostly in width, so by default the height alone sets
// the scale: at 16:9 and 20:9 a 1080-pixel-high reference fills the height, and widgets anchored
// to the sides move out with them.
class Canvas : public Component
{
public:
    Vec2 ReferenceResolution{1920.0f, 1080.0f};
    // 0: the width sets the scale; 1: the height; between: a blend of the two in proportion.
    float MatchWidthOrHeight = 1.0f;
    int SortOrder = 0; // canvases draw in rising order, then in creation order

    // Pixels per reference pixel on a screen of a_screen pixels.
    float ScaleFor(const Vec2& a_screen) const;

    void OnEnable() override;
    void OnDisable() override;
};
} // namespace Engine
