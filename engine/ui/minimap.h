#pragma once

// Navigation markers and the widgets that show them: a minimap in a corner of the screen, drawn
// around the player from a top-down outline of the level, and markers floating over their
// targets in the player camera's view with the distance to them.
//
// A MarkerLayer holds the markers, the player and the player camera; the Minimap and WorldMarkers
// widgets on a canvas draw what a layer holds. A marker either stands at a fixed world position
// or follows an object: it shows while that object is active in the hierarchy and goes away with
// it, so a checkpoint's marker comes and goes as the checkpoint is shown and hidden.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Engine
{
class Camera;

// What a marker shows and where. Colours are sRGB with alpha.
struct NavigationMarker
{
    Icon Glyph = Icon::Flag;
    Vec4 Color{1.0f, 0.62f, 0.11f, 1.0f}; // the disc behind the icon
    Vec3 Position{0.0f};                  // metres; used while no object is followed
    Ref<Object> Target;                   // followed when set; the marker goes with it
    Vec3 TargetOffset{0.0f};              // metres added to the followed object's position
    bool Shown = true;
    bool OnMinimap = true;
    bool InWorld = false;    // floats over its target in the player camera's view
    bool ClampToEdge = true; // off the map (or off the screen) it waits at the edge; else it hides
};

using MarkerId = std::int64_t; // never reused; 0 is none

class MarkerLayer : public Component
{
public:
    Ref<Object> Player;       // its position is the map's centre and where distances start
    Ref<Camera> PlayerCamera; // its heading turns the map; world markers are seen through it

    MarkerId Add(const NavigationMarker& a_marker);
    // A marker that follows a_target.
    MarkerId Follow(Object& a_target, Icon a_glyph, const Vec4& a_color);
    // False when there is no such marker (any more).
    bool Remove(MarkerId a_id);
    void RemoveAll() { m_markers.clear(); }
    bool SetShown(MarkerId a_id, bool a_shown);
    // None for an unknown or removed marker. A marker that followed an object is removed once the
    // object is destroyed. Valid until the next Add or Remove.
    NavigationMarker* Find(MarkerId a_id);

    // Where the marker stands now, when it is to be drawn: shown, and its object (if it follows
    // one) active in the hierarchy and not being destroyed.
    std::optional<Vec3> Where(MarkerId a_id);
    // The ids of the markers in the order they were added.
    std::vector<MarkerId> Ids();
    std::size_t Count() { return Ids().size(); }

    // The heading of the view, in degrees of yaw: the camera's when set, else the player's, else 0.
    float ViewYaw() const;

private:
    struct Entry
    {
        NavigationMarker Marker;
        bool Follows = false; // has had a target, so it goes when the target does
    };
    std::map<MarkerId, Entry> m_markers;
    MarkerId m_nextId = 1;
};

// A footprint seen from above: a rectangle on the ground turned by Yaw about the up axis.
struct MapShape
{
    Vec2 Centre{0.0f}; // world x and z, metres
    Vec2 Size{1.0f};   // along the shape's own x and z, metres
    float Yaw = 0.0f;  // degrees
    Vec4 Color{1.0f};
};

// The map: its rect holds a disc (Circle) or a rounded square (RoundedRect) showing Range metres
// around the player in every direction that fits, turned so that the view's heading points up
// unless NorthUp. Markers beyond the edge sit on the edge, in their direction.
class Minimap : public Widget
{
public:
    Ref<MarkerLayer> Layer;
    std::vector<MapShape> Shapes; // the level's obstacles and landmarks
    ImageShape Shape = ImageShape::Circle;
    float CornerRadius = 48.0f; // reference pixels, for RoundedRect
    float Range = 40.0f;        // metres from the centre to the nearest edge
    bool NorthUp = false;       // world +z up, and the player's arrow turns
    float MarkerSize = 46.0f;   // reference pixels across a marker's disc
    float Border = 6.0f;        // reference pixels
    Vec4 Background{0.16f, 0.2f, 0.28f, 0.88f};
    Vec4 BorderColor{1.0f, 1.0f, 1.0f, 0.85f};
    Vec4 PlayerColor{1.0f};

    // Where a world point shows on the map, in pixels, before any clamping; needs a layout.
    Vec2 MapPoint(const Vec3& a_world) const;
    // Where a marker at a_world is drawn: on the map, or on its edge in that direction. None when
    // it is off the map and does not clamp.
    std::optional<Vec2> MarkerPoint(const Vec3& a_world, bool a_clamp) const;

    void Draw(Screen& a_screen) override;

private:
    Vec2 Centre() const;
    float PixelsPerMetre() const;
    // The corner radius of the map's outline in pixels.
    float OutlineRadius() const;
    Vec3 Origin() const;
    float Heading() const;
};

// Markers that float over their targets: an icon and the distance in whole metres below it. A
// target behind the camera or off the screen waits at the screen's edge (inset by Margin) in
// its direction, unless the marker does not clamp. Give it a rect that fills the canvas.
class WorldMarkers : public Widget
{
public:
    Ref<MarkerLayer> Layer;
    float MarkerSize = 64.0f; // reference pixels
    float Margin = 60.0f;     // reference pixels from the screen's edge
    float FontSize = 30.0f;   // reference pixels
    Vec4 TextColor{1.0f};

    // Where a marker at a_world is drawn, in pixels; none when it is off the screen and does not
    // clamp, or there is no camera.
    std::optional<Vec2> ScreenPoint(const Vec3& a_world, bool a_clamp) const;

    void Draw(Screen& a_screen) override;
};

// A marker's disc, its icon and a dark rim, centred on a_centre with a_diameter pixels across.
void DrawMarker(Screen& a_screen, const NavigationMarker& a_marker, const Vec2& a_centre, float a_diameter);
} // namespace Engine
