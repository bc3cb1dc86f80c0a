/*
 * Draws images, text and icons into a Screen, turning reference-pixel sizes into screen ones with
 * Scale(). UiImage::Draw picks one way to draw: an icon, a partial radial fan, or a rect that
 * CutStraight may have shortened and that is then painted as a picture or a plain shape.
 * Text::Draw finds an anchor point from the alignment and tries coloured runs before plain text.
 * DrawIcon needs no widget and composes each icon from simple shapes in proportion to the rect it
 * is given.
 */
#include "engine/ui/graphics.h"

#include "engine/ui/colour_tags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine
{
namespace
{
// The part of a_rect left after a straight fill of a_amount, and the matching part of a_uv.
void CutStraight(FillMethod a_method, bool a_fromEnd, float a_amount, ScreenRect& a_rect, Vec4& a_uv)
{
    // Rect and texture range are cut by the same fraction, so the picture is uncovered rather than
    // squeezed. Methods other than the two straight ones leave both as they are.
    if (a_method == FillMethod::Horizontal)
    {
        const float keep = a_rect.Width * a_amount;
        const float uvKeep = (a_uv.z - a_uv.x) * a_amount;
        if (a_fromEnd)
        {
            // Uses the full width, so it has to run before Width is overwritten below. With X 100,
            // Width 200 and an amount of 0.25, the kept part is 50 wide and starts at 250, and a u
            // range of 0 to 1 becomes 0.75 to 1.
            a_rect.X += a_rect.Width - keep;
            a_uv.x = a_uv.z - uvKeep;
        }
        else
            a_uv.z = a_uv.x + uvKeep;
        a_rect.Width = keep;
    }
    else if (a_method == FillMethod::Vertical)
    {
        // Screen y runs down and texture v up: filling from the bottom keeps the rect's lower part
        // and the picture's lower part.
        const float keep = a_rect.Height * a_amount;
        const float uvKeep = (a_uv.w - a_uv.y) * a_amount;
        if (a_fromEnd)
            a_uv.y = a_uv.w - uvKeep;
        else
        {
            a_rect.Y += a_rect.Height - keep;
            a_uv.w = a_uv.y + uvKeep;
        }
        a_rect.Height = keep;
    }
}

// Where a ray from the rect's centre at a_angle (radians clockwise from up) leaves the rect, or
// the ellipse inside it.
Vec2 Rim(const ScreenRect& a_rect, float a_angle, bool a_round)
{
    const Vec2 centre{a_rect.X + a_rect.Width * 0.5f, a_rect.Y + a_rect.Height * 0.5f};
    const Vec2 half{a_rect.Width * 0.5f, a_rect.Height * 0.5f};
    const Vec2 direction{std::sin(a_angle), -std::cos(a_angle)};
    // Scaling the unit direction by the half sizes puts the point on the ellipse.
    if (a_round)
        return centre + direction * half;
    // Distances along the ray to the side edges and to the top or bottom edge; the nearer one is
    // where it leaves. For half sizes 100 and 50 at 45 degrees they are about 141 and 71, so the
    // point lies 50 right and 50 up. A ray parallel to an edge gets a huge distance instead of a
    // division by nearly zero, and so loses the comparison.
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f;
    return centre + direction * std::min(tx, ty);
}
} // namespace

void UiImage::SetFillAmount(float a_amount)
{
    // Infinity and not-a-number both become 0, since clamping alone would not remove a
    // not-a-number.
    m_fillAmount = std::isfinite(a_amount) ? Clamp(a_amount, 0.0f, 1.0f) : 0.0f;
}

void UiImage::Draw(Screen& a_screen)
{
    const Vec4 color = Color * Tint;
    ScreenRect rect = Rect();
    // An icon comes before everything else, so fill, picture and shape play no part when Glyph is
    // set.
    if (Glyph != Icon::None)
    {
        DrawIcon(a_screen, Glyph, rect, color);
        return;
    }
    // A full radial fill does not come this way: it goes on below, where CutStraight leaves the
    // rect whole and the complete picture or shape is drawn.
    if (Fill == FillMethod::Radial && m_fillAmount < 1.0f)
    {
        DrawRadial(a_screen, rect, color);
        return;
    }
    Vec4 uv = Uv;
    if (Fill != FillMethod::None)
        CutStraight(Fill, FillFromEnd, m_fillAmount, rect, uv);
    // An amount of 0 cuts the rect to nothing and ends here.
    if (rect.Width <= 0.0f || rect.Height <= 0.0f)
        return;
    if (Picture)
        a_screen.DrawImage(rect, Picture, color, uv);
    else if (Shape == ImageShape::Rect)
        a_screen.FillRect(rect, color);
    else
    {
        const float radius =
            Shape == ImageShape::Circle ? std::min(rect.Width, rect.Height) * 0.5f : CornerRadius * Scale();
        // The outline takes only the alpha of Tint. A tint that darkens the fill leaves the
        // outline's colour alone, while one that fades the image fades the outline with it.
        a_screen.FillRoundedRect(rect, radius, color, Outline * Scale(), OutlineColor * Vec4{1, 1, 1, Tint.a});
    }
}

// Fills the sector as a fan of triangles about the centre, starting straight up and turning
// clockwise, or anticlockwise with FillFromEnd.
void UiImage::DrawRadial(Screen& a_screen, const ScreenRect& a_rect, const Vec4& a_color) const
{
    if (m_fillAmount <= 0.0f)
        return;
    const float sweep = m_fillAmount * 2.0f * std::numbers::pi_v<float> * (FillFromEnd ? -1.0f : 1.0f);
    // 64 triangles make a full turn, so a quarter takes 16. Very small amounts still get two.
    const int steps = std::max(2, int(std::ceil(m_fillAmount * 64.0f)));
    const bool round = Shape == ImageShape::Circle;
    const Vec2 centre{a_rect.X + a_rect.Width * 0.5f, a_rect.Y + a_rect.Height * 0.5f};
    Vec2 previous = Rim(a_rect, 0.0f, round);
    // Each triangle starts at the rim point where the last one ended, so neighbours share an edge.
    for (int i = 1; i <= steps; ++i)
    {
        const Vec2 next = Rim(a_rect, sweep * float(i) / float(steps), round);
        a_screen.FillTriangle(centre, previous, next, a_color);
        previous = next;
    }
}

TextStyle Text::Style() const
{
    TextStyle style;
    style.Size = FontSize * Scale();
    style.Color = Color;
    style.Bold = Bold;
    style.Horizontal = Horizontal;
    style.Vertical = Vertical;
    // A wrap width of 0 stands for no wrapping.
    style.WrapWidth = Wrap ? Rect().Width : 0.0f;
    return style;
}

void Text::Draw(Screen& a_screen)
{
    if (Value.empty())
        return;
    const ScreenRect& rect = Rect();
    // Gives the start, middle or end of a span: for a start of 100 and a length of 200 that is
    // 100, 200 or 300. The same alignments go into the style, so the text is placed about the
    // matching point.
    const auto along = [](TextAlign a_align, float a_start, float a_length)
    {
        return a_align == TextAlign::Start    ? a_start
               : a_align == TextAlign::Centre ? a_start + a_length * 0.5f
                                              : a_start + a_length;
    };
    const Vec2 anchor{along(Horizontal, rect.X, rect.Width), along(Vertical, rect.Y, rect.Height)};
    // Plain drawing is the fallback for when DrawColouredRuns returns false, with the same anchor
    // and style.
    if (!DrawColouredRuns(a_screen, Value, anchor, Style()))
        a_screen.Text(Value, anchor, Style());
}

void DrawIcon(Screen& a_screen, Icon a_icon, const ScreenRect& a_rect, const Vec4& a_color)
{
    // Icons are laid out on a square of side s centred in the rect; p(x, y) maps 0..1 onto it.
    const float s = std::min(a_rect.Width, a_rect.Height);
    // The shorter side sets the scale, so icons are never stretched: in a 200 by 100 rect the
    // square is 100 wide and starts 50 in from the left.
    const Vec2 origin{a_rect.X + (a_rect.Width - s) * 0.5f, a_rect.Y + (a_rect.Height - s) * 0.5f};
    const auto p = [&](float a_x, float a_y) { return origin + Vec2{a_x, a_y} * s; };
    const float stroke = s * 0.12f;
    switch (a_icon)
    {
    case Icon::None: break;
    case Icon::Pause:
        // The bars span 0.22 to 0.42 and 0.58 to 0.78, leaving equal margins left and right.
        a_screen.FillRoundedRect({p(0.22f, 0.15f).x, p(0.22f, 0.15f).y, s * 0.2f, s * 0.7f}, s * 0.05f, a_color);
        a_screen.FillRoundedRect({p(0.58f, 0.15f).x, p(0.58f, 0.15f).y, s * 0.2f, s * 0.7f}, s * 0.05f, a_color);
        break;
    case Icon::Play: a_screen.FillTriangle(p(0.25f, 0.15f), p(0.85f, 0.5f), p(0.25f, 0.85f), a_color); break;
    case Icon::Close:
        a_screen.Line(p(0.2f, 0.2f), p(0.8f, 0.8f), stroke, a_color);
        a_screen.Line(p(0.8f, 0.2f), p(0.2f, 0.8f), stroke, a_color);
        break;
    case Icon::ArrowUp:
        a_screen.FillTriangle(p(0.5f, 0.1f), p(0.9f, 0.5f), p(0.1f, 0.5f), a_color);
        // The shaft starts at 0.45, inside the head whose base is at 0.5, so no gap shows between
        // them. ArrowDown mirrors this.
        a_screen.Line(p(0.5f, 0.45f), p(0.5f, 0.88f), stroke * 1.6f, a_color);
        break;
    case Icon::ArrowDown:
        a_screen.FillTriangle(p(0.5f, 0.9f), p(0.1f, 0.5f), p(0.9f, 0.5f), a_color);
        a_screen.Line(p(0.5f, 0.12f), p(0.5f, 0.55f), stroke * 1.6f, a_color);
        break;
    case Icon::Home:
        a_screen.FillTriangle(p(0.5f, 0.1f), p(0.92f, 0.48f), p(0.08f, 0.48f), a_color);
        a_screen.FillRect({p(0.22f, 0.46f).x, p(0.22f, 0.46f).y, s * 0.56f, s * 0.42f}, a_color);
        break;
    case Icon::Check:
        // Both strokes meet at (0.42, 0.76), the elbow of the tick.
        a_screen.Line(p(0.18f, 0.52f), p(0.42f, 0.76f), stroke, a_color);
        a_screen.Line(p(0.42f, 0.76f), p(0.84f, 0.26f), stroke, a_color);
        break;
    case Icon::Flag:
        a_screen.Line(p(0.28f, 0.12f), p(0.28f, 0.9f), stroke, a_color);
        a_screen.FillTriangle(p(0.28f, 0.1f), p(0.84f, 0.3f), p(0.28f, 0.52f), a_color);
        break;
    case Icon::Star:
    {
        // Five points on a circle of 0.46 and the notches between them on one of 0.19.
        const Vec2 centre = p(0.5f, 0.53f);
        // Corners are 36 degrees apart, even ones being points and odd ones notches. The last
        // triangle asks for corner 10, a full turn, which lands on corner 0 and closes the star.
        const auto corner = [&](int a_index)
        {
            const float angle = float(a_index) * std::numbers::pi_v<float> / 5.0f;
            const float radius = (a_index % 2 == 0 ? 0.46f : 0.19f) * s;
            return centre + Vec2{std::sin(angle), -std::cos(angle)} * radius;
        };
        for (int i = 0; i < 10; ++i)
            a_screen.FillTriangle(centre, corner(i), corner(i + 1), a_color);
        break;
    }
    case Icon::Gear:
    {
        // Eight teeth round a hub.
        const Vec2 centre = p(0.5f, 0.5f);
        for (int i = 0; i < 8; ++i)
        {
            const float angle = float(i) * std::numbers::pi_v<float> / 4.0f;
            const Vec2 out{std::sin(angle), -std::cos(angle)};
            a_screen.Line(centre, centre + out * (0.45f * s), stroke * 1.5f, a_color);
        }
        // The hub covers the inner part of the spokes, so only the stretch from 0.32 to 0.45 shows
        // as teeth.
        a_screen.FillCircle(centre, 0.32f * s, a_color);
        break;
    }
    case Icon::Gift:
        // A box and its lid, parted by the ribbon's gap, with a bow on top.
        a_screen.FillRect({p(0.16f, 0.46f).x, p(0.16f, 0.46f).y, s * 0.29f, s * 0.42f}, a_color);
        a_screen.FillRect({p(0.55f, 0.46f).x, p(0.55f, 0.46f).y, s * 0.29f, s * 0.42f}, a_color);
        a_screen.FillRect({p(0.1f, 0.3f).x, p(0.1f, 0.3f).y, s * 0.35f, s * 0.13f}, a_color);
        a_screen.FillRect({p(0.55f, 0.3f).x, p(0.55f, 0.3f).y, s * 0.35f, s * 0.13f}, a_color);
        a_screen.FillTriangle(p(0.5f, 0.27f), p(0.24f, 0.1f), p(0.28f, 0.28f), a_color);
        a_screen.FillTriangle(p(0.5f, 0.27f), p(0.76f, 0.1f), p(0.72f, 0.28f), a_color);
        break;
    case Icon::User:
        a_screen.FillCircle(p(0.5f, 0.3f), 0.2f * s, a_color);
        a_screen.FillRoundedRect({p(0.16f, 0.56f).x, p(0.16f, 0.56f).y, s * 0.68f, s * 0.36f}, s * 0.16f, a_color);
        break;
    case Icon::Cart:
        a_screen.Line(p(0.06f, 0.18f), p(0.22f, 0.18f), stroke, a_color);
        // Two triangles sharing the diagonal from (0.2, 0.3) to (0.8, 0.66) make the four-sided
        // basket.
        a_screen.FillTriangle(p(0.2f, 0.3f), p(0.92f, 0.3f), p(0.8f, 0.66f), a_color);
        a_screen.FillTriangle(p(0.2f, 0.3f), p(0.8f, 0.66f), p(0.32f, 0.66f), a_color);
        a_screen.FillCircle(p(0.36f, 0.82f), 0.09f * s, a_color);
        a_screen.FillCircle(p(0.76f, 0.82f), 0.09f * s, a_color);
        break;
    case Icon::Lock:
        a_screen.Line(p(0.32f, 0.48f), p(0.32f, 0.3f), stroke, a_color);
        a_screen.Line(p(0.68f, 0.48f), p(0.68f, 0.3f), stroke, a_color);
        a_screen.Line(p(0.32f, 0.3f), p(0.42f, 0.16f), stroke, a_color);
        a_screen.Line(p(0.68f, 0.3f), p(0.58f, 0.16f), stroke, a_color);
        a_screen.Line(p(0.42f, 0.16f), p(0.58f, 0.16f), stroke, a_color);
        // The body begins at 0.44, above the shackle's ends at 0.48, which joins the two.
        a_screen.FillRoundedRect({p(0.18f, 0.44f).x, p(0.18f, 0.44f).y, s * 0.64f, s * 0.46f}, s * 0.08f, a_color);
        break;
    case Icon::Video:
        a_screen.FillRoundedRect({p(0.06f, 0.26f).x, p(0.06f, 0.26f).y, s * 0.6f, s * 0.48f}, s * 0.08f, a_color);
        // The tip at 0.62 lies inside the body, which ends at 0.66, so the lens stays attached.
        a_screen.FillTriangle(p(0.62f, 0.5f), p(0.94f, 0.28f), p(0.94f, 0.72f), a_color);
        break;
    }
}
} // namespace Engine
