/*
 * Turns anchors, pivot and reference-pixel offsets into a pixel rectangle inside a parent's;
 * Anchor and Stretch only fill in the fields that Place later reads.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/object.h"

namespace Engine
{
RectTransform& RectTransform::Of(Object& a_object)
{
    if (RectTransform* rect = a_object.GetComponent<RectTransform>())
        return *rect;
    return a_object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Anchor(const Vec2& a_point, const Vec2& a_size, const Vec2& a_margin)
{
    // A point of 1 gives a margin factor of -1, 0 gives +1 and 0.5 gives 0, so a centred axis
    // ignores its margin.
    AnchorMin = AnchorMax = Pivot = a_point;
    Size = a_size;
    // The margin pushes the rect inward from whichever edges the point lies on.
    Position = a_margin * (Vec2{1.0f} - a_point * 2.0f);
    return *this;
}

RectTransform& RectTransform::Stretch(float a_inset)
{
    AnchorMin = Vec2{0.0f};
    AnchorMax = Vec2{1.0f};
    Pivot = Vec2{0.5f};
    Position = Vec2{0.0f};
    Size = Vec2{-2.0f * a_inset};
    return *this;
}

ScreenRect RectTransform::Place(const ScreenRect& a_parent, float a_scale) const
{
    const Vec2 origin{a_parent.X, a_parent.Y};
    const Vec2 extent{a_parent.Width, a_parent.Height};
    const Vec2 low = origin + AnchorMin * extent;
    const Vec2 high = origin + AnchorMax * extent;
    // Stretched with an inset of 10 at scale 2, a 1000 pixel parent gives 1000 - 40 = 960. Insets
    // wider than the parent stop at zero.
    const Vec2 size = glm::max(high - low + Size * a_scale, Vec2{0.0f});
    const Vec2 pivot = low + (high - low) * Pivot + Position * a_scale;
    const Vec2 topLeft = pivot - Pivot * size;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

// Right and bottom edges are excluded, so a point on the edge shared by two adjoining rects
// belongs to one.
bool Contains(const ScreenRect& a_rect, const Vec2& a_point)
{
    return a_point.x >= a_rect.X && a_point.x < a_rect.X + a_rect.Width && a_point.y >= a_rect.Y &&
           a_point.y < a_rect.Y + a_rect.Height;
}
} // namespace Engine
