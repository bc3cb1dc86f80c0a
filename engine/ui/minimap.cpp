/*
 * Keeps navigation markers and draws them on a round or rounded map and over the camera's view.
 * Both Draw methods take a list of ids from the shared MarkerLayer, then ask Find for the marker
 * and Where for its world position, and turn that into pixels with MarkerPoint or ScreenPoint
 * before handing it to DrawMarker. Looking a marker up can erase it once its followed object is
 * gone, so the layer is changed even while drawing. Pixel positions have y down, while map
 * directions use world x and z.
 */
#include "engine/ui/minimap.h"

#include "engine/render/render_components.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine
{
namespace
{
constexpr float k_degrees = std::numbers::pi_v<float> / 180.0f;

// A rounded rectangle about a centre: half extents and the corners' radius, in pixels.
struct RoundedOutline
{
    Vec2 Centre{0.0f};
    Vec2 Half{0.0f};
    float Radius = 0.0f;

    // The radius shrinks with the sides, so the border keeps an even width round the corners: half
    // extents of 100 and a radius of 48, inset by 6, become 94 and 42. An inset larger than the
    // outline collapses it to its centre instead of turning it inside out.
    RoundedOutline Inset(float a_pixels) const
    {
        const Vec2 half = glm::max(Half - Vec2{a_pixels}, Vec2{0.0f});
        return {Centre, half, Clamp(Radius - a_pixels, 0.0f, std::min(half.x, half.y))};
    }

    // Measures the distance to the box left when the radius is taken off each side. With half
    // extents of 100 and a radius of 20, an offset of (95, 95) gives q = (15, 15), about 21.2
    // long, so it is outside although it lies within the plain rectangle. The small tolerance
    // keeps points on the edge inside despite rounding.
    bool Contains(const Vec2& a_point) const
    {
        const Vec2 q = glm::abs(a_point - Centre) - (Half - Vec2{Radius});
        return glm::length(glm::max(q, Vec2{0.0f})) + std::min(std::max(q.x, q.y), 0.0f) <= Radius + 1e-3f;
    }

    // The farthest point from the centre towards a_point that lies inside.
    Vec2 ClampAlongRay(const Vec2& a_point) const
    {
        if (Contains(a_point))
            return a_point;
        // Bisects the segment from the centre, which is inside, to the point, which is not. The
        // outline is convex, so the segment crosses it once and 24 halvings pin the crossing down
        // far below a pixel. Returning the inside bound means the result itself passes Contains.
        float inside = 0.0f;
        float outside = 1.0f;
        for (int i = 0; i < 24; ++i)
        {
            const float t = (inside + outside) * 0.5f;
            (Contains(Centre + (a_point - Centre) * t) ? inside : outside) = t;
        }
        return Centre + (a_point - Centre) * inside;
    }

    // The outline as a convex polygon, clockwise on screen.
    std::vector<Vec2> Polygon() const
    {
        // Eleven points per corner, both ends of the arc included. With a radius of zero they
        // coincide, which ClipConvex tolerates: an edge of no length gives a cross product of zero
        // for every point and cuts nothing.
        constexpr int k_arcSteps = 10;
        const Vec2 core = Half - Vec2{Radius};
        const std::array<Vec2, 4> corners{Vec2{core.x, -core.y}, Vec2{core.x, core.y}, Vec2{-core.x, core.y},
                                          Vec2{-core.x, -core.y}};
        std::vector<Vec2> points;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= k_arcSteps; ++i)
            {
                // Angles clockwise from up: each corner sweeps a quarter turn.
                const float angle = (float(c) + float(i) / float(k_arcSteps)) * std::numbers::pi_v<float> * 0.5f;
                points.push_back(Centre + corners[std::size_t(c)] + Vec2{std::sin(angle), -std::cos(angle)} * Radius);
            }
        return points;
    }
};

float Cross(const Vec2& a_a, const Vec2& a_b) { return a_a.x * a_b.y - a_a.y * a_b.x; }

// a_subject cut to the convex clockwise (on screen, y down) polygon a_clip.
std::vector<Vec2> ClipConvex(std::vector<Vec2> a_subject, const std::vector<Vec2>& a_clip)
{
    // Each pass cuts what is left by the line through one clip edge, so after the last edge only
    // the part inside all of them remains. The loop stops early once nothing is left.
    for (std::size_t e = 0; e < a_clip.size() && !a_subject.empty(); ++e)
    {
        const Vec2 a = a_clip[e];
        const Vec2 edge = a_clip[(e + 1) % a_clip.size()] - a;
        // With y down, clockwise means the inside lies where the cross product is positive.
        const auto side = [&](const Vec2& a_p) { return Cross(edge, a_p - a); };
        std::vector<Vec2> kept;
        for (std::size_t i = 0; i < a_subject.size(); ++i)
        {
            const Vec2 p = a_subject[i];
            const Vec2 q = a_subject[(i + 1) % a_subject.size()];
            const float sp = side(p);
            const float sq = side(q);
            if (sp >= 0.0f)
                kept.push_back(p);
            // The edge from p to q crosses the line, so the crossing is added where the signed
            // distance reaches zero: sp = 3 and sq = -1 put it 3/4 of the way to q. The signs
            // differ here, so the divisor cannot be zero.
            if ((sp >= 0.0f) != (sq >= 0.0f))
                kept.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        a_subject = std::move(kept);
    }
    return a_subject;
}

// A fan from the first point, which is right only for convex polygons. Fewer than three points, as
// when a shape is clipped away entirely, draw nothing.
void FillPolygon(Screen& a_screen, const std::vector<Vec2>& a_points, const Vec4& a_color)
{
    for (std::size_t i = 2; i < a_points.size(); ++i)
        a_screen.FillTriangle(a_points[0], a_points[i - 1], a_points[i], a_color);
}

// The screen direction of a yaw in degrees, with 0 pointing up.
Vec2 Direction(float a_yawDegrees) { return {std::sin(a_yawDegrees * k_degrees), -std::cos(a_yawDegrees * k_degrees)}; }
} // namespace

MarkerId MarkerLayer::Add(const NavigationMarker& a_marker)
{
    // Ids only grow, so the map's key order is also the order of adding, which Ids relies on.
    const MarkerId id = m_nextId++;
    m_markers.emplace(id, Entry{a_marker, bool(a_marker.Target)});
    return id;
}

MarkerId MarkerLayer::Follow(Object& a_target, Icon a_glyph, const Vec4& a_color)
{
    NavigationMarker marker;
    marker.Target = a_target;
    marker.Glyph = a_glyph;
    marker.Color = a_color;
    return Add(marker);
}

bool MarkerLayer::Remove(MarkerId a_id) { return m_markers.erase(a_id) > 0; }

bool MarkerLayer::SetShown(MarkerId a_id, bool a_shown)
{
    NavigationMarker* marker = Find(a_id);
    if (marker)
        marker->Shown = a_shown;
    return marker != nullptr;
}

NavigationMarker* MarkerLayer::Find(MarkerId a_id)
{
    const auto found = m_markers.find(a_id);
    if (found == m_markers.end())
        return nullptr;
    Entry& entry = found->second;
    // Follows latches once a target has been seen, including one assigned later through the
    // returned pointer. That tells a marker whose target has gone, which is erased here, from one
    // that never had a target and stands at Position.
    if (entry.Marker.Target)
        entry.Follows = true;
    else if (entry.Follows)
    {
        m_markers.erase(found);
        return nullptr;
    }
    return &entry.Marker;
}

std::optional<Vec3> MarkerLayer::Where(MarkerId a_id)
{
    const NavigationMarker* marker = Find(a_id);
    if (!marker || !marker->Shown)
        return std::nullopt;
    const Object* target = marker->Target.Get();
    if (!target)
        return marker->Position;
    if (!target->ActiveInHierarchy() || target->IsDestroying())
        return std::nullopt;
    return target->GetTransform().Position() + marker->TargetOffset;
}

std::vector<MarkerId> MarkerLayer::Ids()
{
    std::vector<MarkerId> ids;
    for (const auto& [id, entry] : m_markers)
        ids.push_back(id);
    // The ids are copied out first because Find may erase from m_markers, which would invalidate
    // the iterator of a loop running over it.
    std::erase_if(ids, [this](MarkerId a_id) { return !Find(a_id); });
    return ids;
}

float MarkerLayer::ViewYaw() const
{
    if (const Camera* camera = PlayerCamera.Get())
        return YawOf(camera->GetTransform().Forward());
    if (const Object* player = Player.Get())
        return YawOf(player->GetTransform().Forward());
    return 0.0f;
}

Vec2 Minimap::Centre() const { return {Rect().X + Rect().Width * 0.5f, Rect().Y + Rect().Height * 0.5f}; }

// Half the shorter side is the largest radius that fits, so a Circle in an oblong rect becomes a
// shape with rounded ends, and a large CornerRadius is held to the same limit.
float Minimap::OutlineRadius() const
{
    const float half = std::min(Rect().Width, Rect().Height) * 0.5f;
    return Shape == ImageShape::Circle ? half
           : Shape == ImageShape::Rect ? 0.0f
                                       : std::min(CornerRadius * Scale(), half);
}

// A 200 pixel square with a 6 pixel border at scale 1 leaves 94 pixels for a Range of 40 metres,
// or 2.35 pixels per metre. A Range of zero or less gives 0, which puts every world point at the
// centre.
float Minimap::PixelsPerMetre() const
{
    const float inner = std::min(Rect().Width, Rect().Height) * 0.5f - Border * Scale();
    return Range > 0.0f ? std::max(inner, 0.0f) / Range : 0.0f;
}

Vec3 Minimap::Origin() const
{
    const MarkerLayer* layer = Layer.Get();
    const Object* player = layer ? layer->Player.Get() : nullptr;
    return player ? player->GetTransform().Position() : Vec3{0.0f};
}

float Minimap::Heading() const
{
    const MarkerLayer* layer = Layer.Get();
    return NorthUp || !layer ? 0.0f : layer->ViewYaw();
}

// Projects the ground offset from the player onto the view's right and forward axes; height is
// ignored. At a heading of 90 degrees forward is +x, so a point 10 metres along +x lands straight
// above the centre, the minus sign turning forward into up on a y-down screen.
Vec2 Minimap::MapPoint(const Vec3& a_world) const
{
    const float heading = Heading() * k_degrees;
    const Vec2 offset{a_world.x - Origin().x, a_world.z - Origin().z};
    const Vec2 right{std::cos(heading), -std::sin(heading)};
    const Vec2 forward{std::sin(heading), std::cos(heading)};
    return Centre() + Vec2{glm::dot(offset, right), -glm::dot(offset, forward)} * PixelsPerMetre();
}

std::optional<Vec2> Minimap::MarkerPoint(const Vec3& a_world, bool a_clamp) const
{
    const RoundedOutline outline{Centre(), Vec2{Rect().Width, Rect().Height} * 0.5f, OutlineRadius()};
    const Vec2 point = MapPoint(a_world);
    // The test uses the outer outline, but the result is held to a smaller one: a 46 pixel marker
    // and a 6 pixel border at scale 1 inset it by 23 + 3 = 26 pixels. A marker near the edge is
    // therefore moved inward even when it does not clamp.
    if (!a_clamp && !outline.Contains(point))
        return std::nullopt;
    // The whole disc stays on the map.
    return outline.Inset(MarkerSize * Scale() * 0.5f + Border * Scale() * 0.5f).ClampAlongRay(point);
}

void Minimap::Draw(Screen& a_screen)
{
    const ScreenRect& rect = Rect();
    if (rect.Width <= 0.0f || rect.Height <= 0.0f)
        return;
    const float border = Border * Scale();
    const RoundedOutline outline{Centre(), Vec2{rect.Width, rect.Height} * 0.5f, OutlineRadius()};
    // Painting order matters: the border fills the whole outline, the background covers all but
    // its ring, and then come shapes, markers and the player's arrow on top.
    a_screen.FillRoundedRect(rect, outline.Radius, BorderColor);
    const RoundedOutline inner = outline.Inset(border);
    a_screen.FillRoundedRect(
        {inner.Centre.x - inner.Half.x, inner.Centre.y - inner.Half.y, inner.Half.x * 2.0f, inner.Half.y * 2.0f},
        inner.Radius, Background);

    const std::vector<Vec2> clip = inner.Polygon();
    // Metres from the centre to the corner of the inner rectangle, the farthest the map can show.
    // The lower bound avoids dividing by zero when the map has no scale.
    const float reach = glm::length(inner.Half) / std::max(PixelsPerMetre(), 1e-6f);
    const Vec3 origin = Origin();
    for (const MapShape& shape : Shapes)
    {
        // A cheap test with circles round the map and the shape, done before any clipping. A 6 by
        // 8 metre shape adds its half diagonal of 5 metres, so one that could still touch the map
        // is kept whatever its Yaw.
        if (glm::length(shape.Centre - Vec2{origin.x, origin.z}) > reach + glm::length(shape.Size) * 0.5f)
            continue;
        const float yaw = shape.Yaw * k_degrees;
        const Vec2 xAxis = Vec2{std::cos(yaw), -std::sin(yaw)} * shape.Size.x * 0.5f;
        const Vec2 zAxis = Vec2{std::sin(yaw), std::cos(yaw)} * shape.Size.y * 0.5f;
        std::vector<Vec2> corners;
        // Far right, near right, near left, far left: clockwise seen from above with +z up.
        for (const Vec2& corner : {shape.Centre + xAxis + zAxis, shape.Centre + xAxis - zAxis,
                                   shape.Centre - xAxis - zAxis, shape.Centre - xAxis + zAxis})
            corners.push_back(MapPoint({corner.x, 0.0f, corner.y}));
        FillPolygon(a_screen, ClipConvex(std::move(corners), clip), shape.Color);
    }

    if (MarkerLayer* layer = Layer.Get())
    {
        for (const MarkerId id : layer->Ids())
        {
            const NavigationMarker* marker = layer->Find(id);
            const std::optional<Vec3> where = layer->Where(id);
            // The position is tested before the marker is read, because a Where that finds the
            // target gone erases the entry the pointer refers to.
            if (!marker || !where || !marker->OnMinimap)
                continue;
            if (const std::optional<Vec2> point = MarkerPoint(*where, marker->ClampToEdge))
                DrawMarker(a_screen, *marker, *point, MarkerSize * Scale());
        }
        if (const Object* player = layer->Player.Get())
        {
            // The player's arrow, turned by where the player faces against the map's up.
            const float size = MarkerSize * Scale() * 0.75f;
            // A player facing 120 degrees on a map headed 90 gets an arrow turned 30 degrees
            // clockwise from up. With NorthUp the heading is 0 and the arrow shows the full yaw.
            const float turn = YawOf(player->GetTransform().Forward()) - Heading();
            const Vec2 ahead = Direction(turn);
            const Vec2 side{-ahead.y, ahead.x};
            const Vec2 c = Centre();
            const Vec2 tip = c + ahead * size * 0.6f;
            // The notch lies ahead of the two tail corners, so the two triangles sharing the line
            // from tip to notch form a dart with a cut-in tail.
            const Vec2 notch = c - ahead * size * 0.15f;
            a_screen.FillTriangle(tip, c - ahead * size * 0.4f + side * size * 0.42f, notch, PlayerColor);
            a_screen.FillTriangle(tip, notch, c - ahead * size * 0.4f - side * size * 0.42f, PlayerColor);
        }
    }
}

std::optional<Vec2> WorldMarkers::ScreenPoint(const Vec3& a_world, bool a_clamp) const
{
    const MarkerLayer* layer = Layer.Get();
    const Camera* camera = layer ? layer->PlayerCamera.Get() : nullptr;
    const ScreenRect& rect = Rect();
    if (!camera || rect.Width <= 0.0f || rect.Height <= 0.0f)
        return std::nullopt;
    const Vec3 viewport = camera->CurrentView().WorldToViewport(a_world, rect.Width / rect.Height);
    const Vec2 centre{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
    Vec2 point{rect.X + viewport.x * rect.Width, rect.Y + viewport.y * rect.Height};
    // Half the usable area after the margin, kept to at least a pixel so that the clamping below
    // still has a box on a tiny rect. Targets inside the margin band count as off the screen.
    const Vec2 half = glm::max(Vec2{rect.Width, rect.Height} * 0.5f - Vec2{Margin * Scale()}, Vec2{1.0f});
    const bool behind = viewport.z <= 0.0f;
    const Vec2 offset = point - centre;
    if (!behind && std::abs(offset.x) <= half.x && std::abs(offset.y) <= half.y)
        return point;
    if (!a_clamp)
        return std::nullopt;
    // Behind the camera the projection mirrors through the centre: such a target waits at the
    // bottom edge, on the side it lies.
    if (behind)
        return Vec2{centre.x + Clamp(-offset.x, -half.x, half.x), centre.y + half.y};
    const Vec2 direction = offset;
    // How far along the offset each pair of edges is met; the nearer one wins. With half = (900,
    // 480) and an offset of (1800, 240), tx is 0.5 and ty is 2, so the marker sits at (900, 120)
    // from the centre. The huge value rules out an axis the offset hardly moves along.
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f;
    return centre + direction * std::min(tx, ty);
}

void WorldMarkers::Draw(Screen& a_screen)
{
    MarkerLayer* layer = Layer.Get();
    if (!layer)
        return;
    const Camera* camera = layer->PlayerCamera.Get();
    const Object* player = layer->Player.Get();
    for (const MarkerId id : layer->Ids())
    {
        const NavigationMarker* marker = layer->Find(id);
        const std::optional<Vec3> where = layer->Where(id);
        if (!marker || !where || !marker->InWorld || !camera)
            continue;
        const std::optional<Vec2> point = ScreenPoint(*where, marker->ClampToEdge);
        if (!point)
            continue;
        const float size = MarkerSize * Scale();
        DrawMarker(a_screen, *marker, *point, size);
        // Distance is measured in three dimensions from the player, or from the camera when no
        // player is set, and includes the marker's TargetOffset.
        const Vec3 from = (player ? player->GetTransform() : camera->GetTransform()).Position();
        TextStyle style;
        style.Size = FontSize * Scale();
        style.Color = TextColor;
        style.Bold = true;
        style.Horizontal = TextAlign::Centre;
        style.Vertical = TextAlign::Start;
        a_screen.Text(fmt::format("{} m", int(std::lround(glm::length(*where - from)))),
                      *point + Vec2{0.0f, size * 0.55f}, style);
    }
}

void DrawMarker(Screen& a_screen, const NavigationMarker& a_marker, const Vec2& a_centre, float a_diameter)
{
    const float radius = a_diameter * 0.5f;
    a_screen.FillCircle(a_centre, radius, Vec4{0.08f, 0.1f, 0.16f, 0.9f * a_marker.Color.a});
    // The smaller disc leaves the dark one showing as a rim. The marker's alpha goes into the rim
    // and the icon too, so all three fade together.
    a_screen.FillCircle(a_centre, radius * 0.84f, a_marker.Color);
    const float icon = a_diameter * 0.56f;
    DrawIcon(a_screen, a_marker.Glyph, {a_centre.x - icon * 0.5f, a_centre.y - icon * 0.5f, icon, icon},
             Vec4{1.0f, 1.0f, 1.0f, a_marker.Color.a});
}
} // namespace Engine
