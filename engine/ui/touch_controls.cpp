/*
 * Turns pointer events into a stick direction, a held button or a drag distance for game code to
 * read. The shared base lets one pointer own a control from PointerDown to PointerUp, and the
 * derived controls add their own state on top.
 */
#include "engine/ui/touch_controls.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
namespace
{
Vec2 Centre(const ScreenRect& a_rect) { return {a_rect.X + a_rect.Width * 0.5f, a_rect.Y + a_rect.Height * 0.5f}; }
float Radius(const ScreenRect& a_rect) { return std::min(a_rect.Width, a_rect.Height) * 0.5f; }
} // namespace

bool TouchControl::PointerDown(const PointerEvent& a_event)
{
    // A second finger is refused while the first holds the control.
    if (m_pointer >= 0)
        return false;
    m_pointer = a_event.Pointer;
    Pressed(a_event);
    return true;
}

void TouchControl::PointerUp(const PointerEvent& /*a_event*/, bool /*a_over*/)
{
    m_pointer = -1;
    Lifted();
}

void TouchControl::OnDisable()
{
    // Releasing through PointerUp runs Lifted as well, so a control disabled under a finger does
    // not stay pressed.
    if (m_pointer >= 0)
        PointerUp({}, false);
}

Vec2 TouchStick::Value() const
{
    if (glm::length(m_offset) < DeadZone)
        return Vec2{0.0f};
    // Screen y points down, so it is flipped to make pushing up positive.
    return {m_offset.x, -m_offset.y};
}

void TouchStick::PointerMove(const PointerEvent& a_event)
{
    if (Touched())
        Follow(a_event.Position);
}

void TouchStick::Follow(const Vec2& a_position)
{
    const float radius = Radius(Rect());
    if (radius <= 0.0f)
        return;
    // In units of the ring's radius: a finger 120 pixels out on an 80 pixel ring gives 1.5, which
    // is cut to length 1 with its direction kept.
    const Vec2 offset = (a_position - Centre(Rect())) / radius;
    const float length = glm::length(offset);
    m_offset = length > 1.0f ? offset / length : offset;
}

void TouchStick::Draw(Screen& a_screen)
{
    const Vec2 centre = Centre(Rect());
    const float radius = Radius(Rect());
    a_screen.FillCircle(centre, radius, RingColor);
    a_screen.FillCircle(centre, radius - 4.0f * Scale(), BaseColor);
    a_screen.FillCircle(centre + m_offset * radius * 0.6f, radius * 0.42f, KnobColor);
}

bool TouchButton::Held() const
{
    // A tap in frame 100 reads as held in frames 100 and 101, so code that ran before the tap in
    // its frame still sees it in the next.
    return Touched() || (m_tapFrame >= 0 && GetWorld().Time().FrameCount() <= m_tapFrame + 1);
}

void TouchButton::Tap()
{
    if (m_interactable && IsActiveAndEnabled())
        m_tapFrame = GetWorld().Time().FrameCount();
}

void TouchButton::SetInteractable(bool a_interactable)
{
    m_interactable = a_interactable;
    // Drops a current touch and a pending tap, which would otherwise keep Held true.
    if (!a_interactable)
        OnDisable();
}

void TouchButton::OnDisable()
{
    TouchControl::OnDisable();
    m_tapFrame = -1;
}

void TouchButton::Draw(Screen& a_screen)
{
    const ScreenRect& rect = Rect();
    const Vec2 centre = Centre(rect);
    const float radius = Radius(rect);
    const Vec4 dim{1.0f, 1.0f, 1.0f, m_interactable ? 1.0f : 0.45f};
    a_screen.FillCircle(centre, radius, (Held() ? PressedColor : Color) * dim);
    const float side = radius * 1.0f;
    DrawIcon(a_screen, Glyph, {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}, GlyphColor * dim);
}

// Reading empties the total, so movement gathered over several events is handed out once.
Vec2 TouchDragArea::TakeMovement()
{
    const Vec2 movement = m_movement;
    m_movement = Vec2{0.0f};
    return movement;
}

void TouchDragArea::PointerMove(const PointerEvent& a_event)
{
    if (Touched() && Scale() > 0.0f)
        m_movement += Vec2{a_event.Delta.x, -a_event.Delta.y} / Scale() * Sensitivity;
}

void TouchDragArea::OnDisable()
{
    TouchControl::OnDisable();
    m_movement = Vec2{0.0f};
}

void TouchDragArea::Draw(Screen& a_screen)
{
    if (Color.a > 0.0f)
        a_screen.FillRect(Rect(), Color);
}
} // namespace Engine
