/*
 * Tests the minimap and the markers floating over the world, which both read one MarkerLayer. The
 * fixture sets up a player, a layer and a map. A test adds markers in its own colour, draws into a
 * MarkerScreen and finds them again by that colour, so positions can be checked in pixels from the
 * map's centre. A second fixture builds on the first, adds a camera and an overlay, and turns the
 * map off. The last test renders both widgets off screen and samples two pixels.
 */
#include "offscreen_ui.h"
#include "ui_fixture.h"

#include "tests/engine/render/render_fixture.h"

#include "engine/render/render_components.h"
#include "engine/scene/world.h"
#include "engine/ui/minimap.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Testing
{
namespace
{
// Keeps the discs, triangles and texts drawn.
class MarkerScreen : public Screen
{
public:
    struct Disc
    {
        Vec2 Centre;
        float Radius;
        Vec4 Color;
    };
    void FillRect(const ScreenRect&, const Vec4&) override {}
    void FillRoundedRect(const ScreenRect&, float, const Vec4&, float, const Vec4&) override {}
    void FillCircle(const Vec2& a_centre, float a_radius, const Vec4& a_color) override
    {
        Discs.push_back({a_centre, a_radius, a_color});
    }
    void Line(const Vec2&, const Vec2&, float, const Vec4&) override {}
    void FillTriangle(const Vec2& a_a, const Vec2& a_b, const Vec2& a_c, const Vec4& a_color) override
    {
        Triangles.push_back({a_a, a_b, a_c, a_color});
    }
    void DrawImage(const ScreenRect&, const TexturePtr&, const Vec4&, const Vec4&) override {}
    void Text(std::string_view a_text, const Vec2& a_position, const TextStyle&) override
    {
        Texts.emplace_back(a_text, a_position);
    }

    // The centres of the markers' coloured discs of a_color.
    std::vector<Vec2> MarkersOf(const Vec4& a_color) const
    {
        std::vector<Vec2> centres;
        // The comparison is exact, so discs in other colours are passed over and a marker counts
        // once. The centres keep the order they were drawn in.
        for (const Disc& disc : Discs)
            if (disc.Color == a_color)
                centres.push_back(disc.Centre);
        return centres;
    }

    struct Triangle
    {
        Vec2 A, B, C;
        Vec4 Color;
    };
    std::vector<Disc> Discs;
    std::vector<Triangle> Triangles;
    std::vector<std::pair<std::string, Vec2>> Texts;
};

const Vec4 k_red{1.0f, 0.0f, 0.0f, 1.0f};
const Vec4 k_green{0.0f, 1.0f, 0.0f, 1.0f};
const Vec4 k_blue{0.0f, 0.0f, 1.0f, 1.0f};

// A 400-pixel map in the top right corner, 40 pixels in: its centre is at (1680, 240). With a
// border of 6 its 40 m range spans 194 pixels, 4.85 a metre; a 46-pixel marker stays 26 pixels
// inside the outline, so a clamped marker is 174 pixels from the centre.
class MinimapTest : public UiTest
{
protected:
    MinimapTest()
    {
        layer = &world().CreateObject("Markers").AddComponent<MarkerLayer>();
        // Off the origin on purpose: a map that forgot to subtract the player's position would put
        // every marker in the wrong place.
        player.GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
        layer->Player = player;
        map = &Place("Minimap", {1, 0}, {400, 400}, {40, 40}).AddComponent<Minimap>();
        map->Layer = layer;
    }

    MarkerScreen Drawn()
    {
        MarkerScreen drawn;
        ui.Draw(drawn);
        return drawn;
    }

    // The other settings keep their defaults, with which a marker shows on the map and is held at
    // its edge.
    MarkerId At(const Vec3& a_position, const Vec4& a_color)
    {
        NavigationMarker marker;
        marker.Position = a_position;
        marker.Color = a_color;
        return layer->Add(marker);
    }

    static constexpr Vec2 k_centre{1680.0f, 240.0f};
    static constexpr float k_perMetre = 4.85f;
    static constexpr float k_edge = 174.0f;
    // Initialised with the members, so the player exists before the constructor body uses it.
    Object& player = world().CreateObject("Player");
    MarkerLayer* layer = nullptr;
    Minimap* map = nullptr;
};

// One placement, with the player at (10, 0, 5). World +z is up on the map while the yaw is 0.
struct MapCase
{
    const char* Name;
    float PlayerYaw; // degrees
    bool NorthUp;
    Vec3 Marker;
    // Screen y grows downwards, so what lies ahead has a negative y: 20 m ahead is -20 × 4.85 =
    // -97.
    std::optional<Vec2> Expected; // pixels from the map's centre; none when hidden
    bool Clamp = true;
};

class MinimapPlacementTest : public MinimapTest, public ::testing::WithParamInterface<MapCase>
{
};

TEST_P(MinimapPlacementTest, PutsTheMarkerWhereThePlayerWouldSeeIt)
{
    const MapCase& row = GetParam();
    // Set before drawing, since the map reads the turn when it is drawn.
    player.GetTransform().SetEulerAngles({0.0f, row.PlayerYaw, 0.0f});
    map->NorthUp = row.NorthUp;
    NavigationMarker marker;
    marker.Position = row.Marker;
    marker.Color = k_red;
    marker.ClampToEdge = row.Clamp;
    layer->Add(marker);

    const std::vector<Vec2> drawn = Drawn().MarkersOf(k_red);
    if (!row.Expected)
    {
        EXPECT_TRUE(drawn.empty());
        return;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].x, k_centre.x + row.Expected->x, 0.05f);
    EXPECT_NEAR(drawn[0].y, k_centre.y + row.Expected->y, 0.05f);
}

// The two equal sides of a 174-pixel diagonal, about 123 each. Clamping shortens the whole vector;
// limiting x and y separately would give 174 and 174, outside the round map.
const float k_diagonal = 174.0f / std::sqrt(2.0f);
// The row 39 m ahead is within the 40 m range, but 39 × 4.85 is about 189 pixels, more than the
// 174 a whole marker may reach, so it is pulled in too. Without clamping, a marker out of range is
// not drawn.
INSTANTIATE_TEST_SUITE_P(
    Markers, MinimapPlacementTest,
    ::testing::Values(MapCase{"OnThePlayer", 0, false, {10, 0, 5}, Vec2{0, 0}},
                      MapCase{"AheadIsUp", 0, false, {10, 0, 25}, Vec2{0, -20 * 4.85f}},
                      MapCase{"RightIsRight", 0, false, {20, 0, 5}, Vec2{10 * 4.85f, 0}},
                      // Facing +x, what lies in +x is ahead; what lies in +z is to the left.
                      MapCase{"TurnedWithThePlayer", 90, false, {30, 0, 5}, Vec2{0, -20 * 4.85f}},
                      MapCase{"TurnedLeft", 90, false, {10, 0, 15}, Vec2{-10 * 4.85f, 0}},
                      MapCase{"NorthUpIgnoresTheTurn", 90, true, {10, 0, 25}, Vec2{0, -20 * 4.85f}},
                      MapCase{"FarAheadWaitsAtTheTop", 0, false, {10, 0, 505}, Vec2{0, -174}},
                      MapCase{"FarBehindWaitsAtTheBottom", 0, false, {10, 0, -495}, Vec2{0, 174}},
                      MapCase{"FarDiagonalKeepsItsDirection", 0, false, {510, 0, 505}, Vec2{k_diagonal, -k_diagonal}},
                      MapCase{"JustInsideTheRangeStaysWhole", 0, false, {10, 0, 44}, Vec2{0, -174}},
                      MapCase{"OffTheMapWithoutClampHides", 0, false, {10, 0, 505}, std::nullopt, false},
                      MapCase{"OnTheMapWithoutClampShows", 0, false, {10, 0, 25}, Vec2{0, -20 * 4.85f}, false}),
    [](const auto& a_info) { return std::string(a_info.param.Name); });

TEST_F(MinimapTest, TurnsWithTheCameraRatherThanThePlayer)
{
    Object& cameraObject = world().CreateObject("Camera");
    // The player keeps yaw 0, so a map that turned with the player would show this marker to the
    // left. The camera's tilt must not shorten the distance: the marker is still 10 m up the map.
    cameraObject.GetTransform().SetEulerAngles({20.0f, -90.0f, 0.0f}); // looking down and towards -x
    layer->PlayerCamera = cameraObject.AddComponent<Camera>();
    At({0, 0, 5}, k_red); // 10 m towards -x: ahead of the camera
    const std::vector<Vec2> drawn = Drawn().MarkersOf(k_red);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].x, k_centre.x, 0.05f);
    EXPECT_NEAR(drawn[0].y, k_centre.y - 10 * k_perMetre, 0.05f);
}

TEST_F(MinimapTest, ARoundedSquareClampsIntoItsCorner)
{
    map->Shape = ImageShape::RoundedRect;
    map->CornerRadius = 48;
    At({510, 0, 505}, k_red);
    // The outline inset by 26: half extent 174, corners of radius 22 around (±152, ±152).
    const float along = 152.0f * std::sqrt(2.0f) + 22.0f;
    const std::vector<Vec2> drawn = Drawn().MarkersOf(k_red);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].x, k_centre.x + along / std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(drawn[0].y, k_centre.y - along / std::sqrt(2.0f), 0.05f);
}

TEST_F(MinimapTest, MarkersAddedHiddenAndRemovedBetweenFrames)
{
    const MarkerId red = At({10, 0, 15}, k_red);
    const MarkerId green = At({20, 0, 5}, k_green);
    EXPECT_EQ(Drawn().MarkersOf(k_green).size(), 1u);

    // Hiding keeps the marker and its id in the layer, unlike Remove, so the same id brings it
    // back.
    EXPECT_TRUE(layer->SetShown(green, false));
    EXPECT_TRUE(Drawn().MarkersOf(k_green).empty());
    EXPECT_TRUE(layer->SetShown(green, true));
    const MarkerId blue = At({0, 0, 5}, k_blue);
    EXPECT_TRUE(layer->Remove(red));
    const MarkerScreen drawn = Drawn();
    EXPECT_TRUE(drawn.MarkersOf(k_red).empty());
    EXPECT_EQ(drawn.MarkersOf(k_green).size(), 1u);
    EXPECT_EQ(drawn.MarkersOf(k_blue).size(), 1u);
    // The ids left after a removal keep the order in which they were added.
    EXPECT_EQ(layer->Ids(), (std::vector<MarkerId>{green, blue}));

    // Ids are never reused, so a stale one cannot reach a newer marker.
    EXPECT_FALSE(layer->Remove(red));
    EXPECT_FALSE(layer->SetShown(red, true));
    EXPECT_NE(At({0, 0, 0}, k_red), red);
}

TEST_F(MinimapTest, AFollowedObjectLeadsItsMarkerAndTakesItAlong)
{
    Object& level = world().CreateObject("Level");
    Object& checkpoint = world().CreateObject("CheckPoint", &level.GetTransform());
    checkpoint.GetTransform().SetPosition({10, 0, 25});
    const MarkerId id = layer->Follow(checkpoint, Icon::Flag, k_red);
    ASSERT_EQ(Drawn().MarkersOf(k_red).size(), 1u);
    // 20 m ahead of the player at z 5. Neither this nor the move below needs a frame in between,
    // because the object's position is read when the map is drawn.
    EXPECT_NEAR(Drawn().MarkersOf(k_red)[0].y, k_centre.y - 20 * k_perMetre, 0.05f);

    checkpoint.GetTransform().SetPosition({20, 0, 5});
    EXPECT_NEAR(Drawn().MarkersOf(k_red)[0].x, k_centre.x + 10 * k_perMetre, 0.05f);

    // Hidden with its object, or a parent of it, and back when shown.
    checkpoint.SetActive(false);
    EXPECT_TRUE(Drawn().MarkersOf(k_red).empty());
    checkpoint.SetActive(true);
    level.SetActive(false);
    EXPECT_TRUE(Drawn().MarkersOf(k_red).empty());
    level.SetActive(true);
    EXPECT_EQ(Drawn().MarkersOf(k_red).size(), 1u);

    // Destroying the parent takes the checkpoint and its marker; drawing goes on.
    world().Destroy(level);
    EXPECT_TRUE(Drawn().MarkersOf(k_red).empty()) << "gone from the frame it is destroyed in";
    runtime.RunFrame();
    EXPECT_TRUE(Drawn().MarkersOf(k_red).empty());
    EXPECT_EQ(layer->Find(id), nullptr);
    EXPECT_EQ(layer->Count(), 0u);

    // A target given after the marker was added is followed the same way.
    Object& box = world().CreateObject("QuestBox");
    box.GetTransform().SetPosition({10, 0, 15});
    const MarkerId later = At({0, 0, 0}, k_blue);
    // The target overrides the marker's own position of (0, 0, 0): it now shows 10 m ahead, where
    // the box is.
    layer->Find(later)->Target = box;
    EXPECT_NEAR(Drawn().MarkersOf(k_blue)[0].y, k_centre.y - 10 * k_perMetre, 0.05f);
    world().Destroy(box);
    runtime.RunFrame();
    // The marker is removed with its target. Were just the target cleared, it would fall back to
    // its own position and appear on the map again.
    EXPECT_TRUE(Drawn().MarkersOf(k_blue).empty()) << "not back at its old position";
    EXPECT_EQ(layer->Count(), 0u);
}

TEST_F(MinimapTest, NoPlayerOrNoLayerDrawsWithoutMarkersGoingAstray)
{
    At({0, 0, 10}, k_red);
    world().Destroy(player);
    runtime.RunFrame();
    // The map centres on the origin once the player is gone.
    const std::vector<Vec2> drawn = Drawn().MarkersOf(k_red);
    ASSERT_EQ(drawn.size(), 1u);
    // Seen from the origin the marker is 10 m straight ahead. From the old place at (10, 0, 5) it
    // would be 10 m to the left and 5 m ahead.
    EXPECT_NEAR(drawn[0].y, k_centre.y - 10 * k_perMetre, 0.05f);

    // The map outlives its layer here, and drawing it must then simply find no markers.
    world().Destroy(layer->GetObject());
    runtime.RunFrame();
    EXPECT_TRUE(Drawn().MarkersOf(k_red).empty());
}

TEST_F(MinimapTest, ShapesAreCutToTheMap)
{
    // A wall crossing the whole map, one beyond it and one turned a quarter on the player.
    map->Shapes = {{{10, 5}, {400, 4}, 0, k_green}, {{300, 300}, {10, 10}, 0, k_blue}, {{10, 15}, {2, 8}, 90, k_red}};
    const MarkerScreen drawn = Drawn();
    float left = 1e9f, right = -1e9f;
    bool beyond = false;
    // Starts inverted, so the first red corner sets both bounds.
    Vec2 redLow{1e9f}, redHigh{-1e9f};
    for (const MarkerScreen::Triangle& triangle : drawn.Triangles)
        for (const Vec2& corner : {triangle.A, triangle.B, triangle.C})
        {
            // Holds for the corners of every triangle drawn: 194 pixels is the radius inside the
            // border.
            EXPECT_LE(glm::length(corner - k_centre), 194.0f + 0.01f);
            if (triangle.Color == k_green)
            {
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
            }
            beyond |= triangle.Color == k_blue;
            if (triangle.Color == k_red)
            {
                redLow = glm::min(redLow, corner);
                redHigh = glm::max(redHigh, corner);
            }
        }
    // The 400 m wall passes through the player and is cut on both sides. Its ends follow the round
    // outline, hence the looser tolerance of a pixel.
    EXPECT_NEAR(left, k_centre.x - 194.0f, 1.0f);
    EXPECT_NEAR(right, k_centre.x + 194.0f, 1.0f);
    EXPECT_FALSE(beyond);
    // Turned by 90 degrees the 2 × 8 m block lies 8 m across and 2 m deep, 10 m ahead.
    EXPECT_NEAR(redHigh.x - redLow.x, 8 * k_perMetre, 0.01f);
    EXPECT_NEAR(redHigh.y - redLow.y, 2 * k_perMetre, 0.01f);
    EXPECT_NEAR((redLow.y + redHigh.y) * 0.5f, k_centre.y - 10 * k_perMetre, 0.01f);
}

// World markers over a 1920 × 1080 screen seen by a camera at the origin looking along +z.
class WorldMarkersTest : public MinimapTest
{
protected:
    WorldMarkersTest()
    {
        Object& cameraObject = world().CreateObject("Camera");
        layer->PlayerCamera = cameraObject.AddComponent<Camera>();
        // Moved to the camera's place, so the distance shown is the marker's own distance from the
        // origin.
        player.GetTransform().SetPosition({0, 0, 0});
        Object& overlay = world().CreateObject("World", &canvasObject.GetTransform());
        RectTransform::Of(overlay).Stretch();
        markers = &overlay.AddComponent<WorldMarkers>();
        markers->Layer = layer;
        // Otherwise the map would draw too, and its discs and triangles would mix with those of
        // the world markers.
        map->SetEnabled(false);
    }

    // Adds a red marker for the world overlay and keeps it off the minimap. With a_clamp false it
    // disappears when its target is off screen.
    MarkerId InWorld(const Vec3& a_position, bool a_clamp = true)
    {
        NavigationMarker marker;
        marker.Position = a_position;
        marker.Color = k_red;
        marker.InWorld = true;
        marker.OnMinimap = false;
        marker.ClampToEdge = a_clamp;
        return layer->Add(marker);
    }

    WorldMarkers* markers = nullptr;
};

TEST_F(WorldMarkersTest, FloatOverTheTargetWithItsDistance)
{
    InWorld({0, 0, 12});
    const MarkerScreen drawn = Drawn();
    ASSERT_EQ(drawn.MarkersOf(k_red).size(), 1u);
    // Straight ahead of the camera, so it lands in the middle of the screen.
    EXPECT_NEAR(drawn.MarkersOf(k_red)[0].x, 960.0f, 0.1f);
    EXPECT_NEAR(drawn.MarkersOf(k_red)[0].y, 540.0f, 0.1f);
    ASSERT_EQ(drawn.Texts.size(), 1u);
    EXPECT_EQ(drawn.Texts[0].first, "12 m");
}

TEST_F(WorldMarkersTest, OffScreenTargetsWaitAtTheEdge)
{
    InWorld({100, 0, 1}); // far to the right
    InWorld({0, 0, -20}); // behind
    InWorld({-100, 0, 1}, false);
    const std::vector<Vec2> drawn = Drawn().MarkersOf(k_red);
    // Three were added, but the unclamped one to the left is not drawn. The other two come in the
    // order they were added.
    ASSERT_EQ(drawn.size(), 2u);
    // Held markers stay 60 pixels inside the edge, at x 1860 here and at y 1020 for the one
    // behind.
    EXPECT_NEAR(drawn[0].x, 1920.0f - 60.0f, 0.1f);
    EXPECT_NEAR(drawn[0].y, 540.0f, 1.0f);
    // A point behind the camera has no usable projection of its own, so the side it waits on is
    // the layout's choice and is pinned here.
    EXPECT_NEAR(drawn[1].y, 1080.0f - 60.0f, 0.1f) << "behind: at the bottom edge";
}

// The minimap and world markers over a camera's view, saved for a look.
TEST(MinimapPicture, DrawsTheMapAndMarkers)
{
    // Declared outside the block, so the pixels can still be read after the off-screen ui has
    // gone.
    Image picture;
    {
        OffscreenUi screen({1280, 720});
        ASSERT_TRUE(screen.Opened()) << screen.Error();
        World& world = screen.world();
        Object& player = world.CreateObject("Player");
        player.GetTransform().SetPosition({0, 0, 0});
        player.GetTransform().SetEulerAngles({0, 30, 0});
        Object& cameraObject = world.CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({0, 2.5f, -5});
        cameraObject.GetTransform().SetEulerAngles({10, 15, 0});
        MarkerLayer& layer = world.CreateObject("Markers").AddComponent<MarkerLayer>();
        layer.Player = player;
        layer.PlayerCamera = cameraObject.AddComponent<Camera>();

        Object& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        Object& overlay = world.CreateObject("World", &canvas.GetTransform());
        RectTransform::Of(overlay).Stretch();
        overlay.AddComponent<WorldMarkers>().Layer = layer;
        Object& mapObject = world.CreateObject("Minimap", &canvas.GetTransform());
        RectTransform::Of(mapObject).Anchor({1, 0}, {380, 380}, {40, 40});
        Minimap& map = mapObject.AddComponent<Minimap>();
        map.Layer = layer;
        // A shorter range than in the other tests. The quest marker is 100 m away and waits at the
        // edge, while the checkpoint, about 18 m away, is on the map.
        map.Range = 30;
        const Vec4 block = Rgb(0x8d99ae);
        const Vec4 accent = Rgb(0xef476f);
        map.Shapes = {{{0, 12}, {6, 1}, 0, accent},      {{8, 6}, {3, 9}, 30, block},     {{-10, 3}, {5, 5}, 0, block},
                      {{-4, -14}, {14, 2}, -20, accent}, {{22, 20}, {10, 10}, 45, block}, {{0, 40}, {60, 3}, 0, block}};

        Object& checkpoint = world.CreateObject("CheckPoint");
        checkpoint.GetTransform().SetPosition({4, 1.5f, 18});
        NavigationMarker next;
        next.Target = checkpoint;
        next.Glyph = Icon::Flag;
        next.InWorld = true;
        layer.Add(next);
        NavigationMarker quest;
        quest.Position = {-60, 1, 80};
        quest.Glyph = Icon::Star;
        quest.Color = Rgb(0x118ab2);
        quest.InWorld = true;
        layer.Add(quest);

        picture = screen.Shot("ui_minimap.png");
    }
    // Scale 720 / 1080: the map's centre is 230 reference pixels from the top and right.
    const float scale = 720.0f / 1080.0f;
    // In pixels the centre is at x 1280 - 230 × 2/3, cut to 1126, and y 153. The 230 is the 40
    // offset plus half of the map's 380.
    const Rgb8 centre = PixelAt(picture, int(1280 - 230 * scale), int(230 * scale));
    EXPECT_GT(Luma(centre), 200) << "the player's arrow";
    // The map's top edge is 40 reference pixels down, so 43 falls in the middle of a border 6
    // wide.
    const Rgb8 rim = PixelAt(picture, int(1280 - 230 * scale), int(43 * scale));
    EXPECT_GT(Luma(rim), 200) << "the map's border";
}
} // namespace
} // namespace Engine::Testing
