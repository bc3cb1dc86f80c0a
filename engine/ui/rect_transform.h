#pragma once

// Anchored layout of screen widgets. Rectangles are in pixels from the screen's top left, y down;
// anchors and pivots are fractions of a rectangle from its top left. Offsets and sizes are in the
// canvas's reference pixels and scale with it, so one layout serves screens of any shape.
//
// A widget's rectangle follows from its parent's: the anchors mark two points of the parent rect,
// the pivot sits at the point between them that the pivot names, moved by Position, and the rect
// spans the anchors' distance plus Size. With both anchors at one point Size is simply the size;
// with AnchorMin (0, 0) and AnchorMax (1, 1) and Size zero the rect fills its parent.
//
// An object with no RectTransform fills its parent's rectangle; a canvas object fills the screen.

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace Engine
{
class Object;

class RectTransform : public Component
{
public:
    Vec2 AnchorMin{0.5f};
    Vec2 AnchorMax{0.5f};
    Vec2 Pivot{0.5f};
    Vec2 Position{0.0f}; // reference pixels from the anchors' point to the pivot
    Vec2 Size{100.0f};   // reference pixels, added to the span between the anchors
    // The object's own one, added when missing.
    static RectTransform& Of(Object& a_object);

    // Anchored at one point of the parent, e.g. {1, 1} for the bottom right corner, with the pivot
    // at the same point of the rect: the rect keeps a_margin reference pixels from that corner.
    RectTransform& Anchor(const Vec2& a_point, const Vec2& a_size, const Vec2& a_margin = Vec2{0.0f});
    // Stretched over the parent, inset by a_inset reference pixels on every side.
    RectTransform& Stretch(float a_inset = 0.0f);

    // The rect within a_parent, at a_scale pixels per reference pixel.
    ScreenRect Place(const ScreenRect& a_parent, float a_scale) const;
};

bool Contains(const ScreenRect& a_rect, const Vec2& a_point);
} // namespace Engine
