/*
 * Tests what widgets ask the screen to draw, without a renderer. A test places a widget on the
 * fixture's canvas, passes a fresh RecordingScreen to the ui's Draw and compares the recorded
 * calls with numbers worked out by hand. At the fixture's starting size one reference pixel is one
 * screen pixel, so the expected values can be read straight off the placed rects. A new recorder
 * is needed for each drawing, because its lists only grow.
 */
#include "ui_fixture.h"

#include "engine/render/image.h"
#include "engine/render/material.h"

#include <array>
#include <limits>

namespace Engine::Testing
{
namespace
{
// Keeps the pictures and texts it is asked to draw.
class RecordingScreen : public Screen
{
public:
    struct Picture
    {
        ScreenRect Rect;
        Vec4 Uv;
        Vec4 Tint;
    };
    struct Printed
    {
        std::string Text;
        Vec2 Position;
        TextStyle Style;
    };

    // Plain and rounded rects share one list, without their colours. Circles and lines are
    // dropped.
    void FillRect(const ScreenRect& a_rect, const Vec4& /*a_color*/) override { Rects.push_back(a_rect); }
    void FillRoundedRect(const ScreenRect& a_rect, float /*a_radius*/, const Vec4& /*a_color*/, float /*a_outline*/,
                         const Vec4& /*a_outlineColor*/) override
    {
        Rects.push_back(a_rect);
    }
    void FillCircle(const Vec2& /*a_centre*/, float /*a_radius*/, const Vec4& /*a_color*/) override {}
    void Line(const Vec2& /*a_from*/, const Vec2& /*a_to*/, float /*a_width*/, const Vec4& /*a_color*/) override {}
    void FillTriangle(const Vec2& a_a, const Vec2& a_b, const Vec2& a_c, const Vec4& /*a_color*/) override
    {
        Triangles.push_back({a_a, a_b, a_c});
    }
    void DrawImage(const ScreenRect& a_rect, const TexturePtr& /*a_picture*/, const Vec4& a_tint,
                   const Vec4& a_uv) override
    {
        Pictures.push_back({a_rect, a_uv, a_tint});
    }
    void Text(std::string_view a_text, const Vec2& a_position, const TextStyle& a_style) override
    {
        // The text is copied into a string, since a string_view may not outlive the call.
        Lines.push_back({std::string(a_text), a_position, a_style});
    }

    std::vector<ScreenRect> Rects;
    std::vector<std::array<Vec2, 3>> Triangles;
    std::vector<Picture> Pictures;
    std::vector<Printed> Lines;
};

// Compares component by component, so a failure names the index that is off.
void ExpectNear(const Vec4& a_actual, const Vec4& a_expected, const char* a_what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a_actual[i], a_expected[i], 1e-4f) << a_what << " [" << i << "]";
}
} // namespace

using DrawingTest = UiTest;

TEST_F(DrawingTest, AStraightFillShowsThePartOfThePictureItCovers)
{
    // 400 by 200 pixels at (100, 100), showing the picture's part u 0.2..0.6, v 0.1..0.5.
    Object& object = Place("Bar", {0, 0}, {400, 200});
    RectTransform::Of(object).Position = {100, 100};
    UiImage& image = object.AddComponent<UiImage>();
    Engine::Image pixels;
    // Two by two pixels of four bytes make the 16 bytes filled here. The content doesn't matter,
    // but the test needs a picture so that the fill arrives through DrawImage.
    pixels.Width = pixels.Height = 2;
    pixels.Pixels.assign(16, 255);
    image.Picture = MakeTexture(pixels);
    image.Uv = {0.2f, 0.1f, 0.6f, 0.5f};
    image.SetFillAmount(0.25f);

    struct Row
    {
        const char* What;
        FillMethod Method;
        bool FromEnd;
        Vec4 Rect; // x, y, width, height
        Vec4 Uv;
    };
    // A quarter of the bar cuts the rect and the picture's part alike: 400 × 0.25 = 100 pixels
    // wide, and u from 0.2 to 0.2 + 0.4 × 0.25 = 0.3. So the picture is uncovered, not squeezed.
    // Screen y grows downwards while v grows upwards, which is why the bottom strip at y 250 shows
    // v 0.1 to 0.2.
    const Row rows[] = {
        {"no fill", FillMethod::None, false, {100, 100, 400, 200}, {0.2f, 0.1f, 0.6f, 0.5f}},
        {"from the left", FillMethod::Horizontal, false, {100, 100, 100, 200}, {0.2f, 0.1f, 0.3f, 0.5f}},
        {"from the right", FillMethod::Horizontal, true, {400, 100, 100, 200}, {0.5f, 0.1f, 0.6f, 0.5f}},
        {"from the bottom", FillMethod::Vertical, false, {100, 250, 400, 50}, {0.2f, 0.1f, 0.6f, 0.2f}},
        {"from the top", FillMethod::Vertical, true, {100, 100, 400, 50}, {0.2f, 0.4f, 0.6f, 0.5f}},
    };
    for (const Row& row : rows)
    {
        image.Fill = row.Method;
        image.FillFromEnd = row.FromEnd;
        RecordingScreen screen;
        ui.Draw(screen);
        ASSERT_EQ(screen.Pictures.size(), 1u) << row.What;
        const ScreenRect& rect = screen.Pictures[0].Rect;
        ExpectNear({rect.X, rect.Y, rect.Width, rect.Height}, row.Rect, row.What);
        ExpectNear(screen.Pictures[0].Uv, row.Uv, row.What);
    }

    // Nothing at all is drawn of an empty fill, and amounts outside 0..1 are clamped.
    image.Fill = FillMethod::Horizontal;
    image.SetFillAmount(-2.0f);
    RecordingScreen empty;
    ui.Draw(empty);
    EXPECT_TRUE(empty.Pictures.empty());
    // A plain clamp made of comparisons can let NaN through, so it has its own check: it counts as
    // empty.
    image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.FillAmount(), 0.0f);
    image.SetFillAmount(3.0f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
}

TEST_F(DrawingTest, ARadialFillSweepsClockwiseFromTheTop)
{
    Object& object = Place("Charge", {0, 0}, {200, 200});
    RectTransform::Of(object).Position = {100, 100};
    UiImage& image = object.AddComponent<UiImage>();
    image.Fill = FillMethod::Radial;
    const Vec2 centre{200, 200};
    struct Row
    {
        float Amount;
        bool FromEnd;
        Vec2 LastRim; // where the sweep ends on the rect's edge
    };
    // The sweep follows the edge of the rect, not a circle, so an eighth of a turn ends in the
    // corner (300, 100). From the end, the sweep still starts at the top but runs the other way,
    // and a quarter reaches the left side.
    const Row rows[] = {
        {0.25f, false, {300, 200}},
        {0.5f, false, {200, 300}},
        {0.125f, false, {300, 100}},
        {0.25f, true, {100, 200}},
    };
    for (const Row& row : rows)
    {
        image.SetFillAmount(row.Amount);
        image.FillFromEnd = row.FromEnd;
        RecordingScreen screen;
        ui.Draw(screen);
        ASSERT_FALSE(screen.Triangles.empty());
        // A triangle holds the centre, then the rim point where it starts, then the one where it
        // ends. The first and last triangles therefore give both ends of the sweep.
        EXPECT_NEAR(glm::distance(screen.Triangles.front()[1], Vec2{200, 100}), 0.0f, 1e-3f) << "starts at the top";
        EXPECT_NEAR(glm::distance(screen.Triangles.back()[2], row.LastRim), 0.0f, 1e-3f) << row.Amount;
        for (const auto& triangle : screen.Triangles)
            EXPECT_EQ(triangle[0], centre);
    }
}

TEST_F(DrawingTest, TextSitsInItsRectAsAlignedAndScalesWithTheCanvas)
{
    Object& object = Place("Title", {0, 0}, {600, 100});
    RectTransform::Of(object).Position = {300, 200};
    Text& text = object.AddComponent<Text>();
    text.Value = "Mission complete";
    text.FontSize = 40;
    struct Row
    {
        TextAlign Horizontal, Vertical;
        Vec2 At;
    };
    // The position passed on is the point the text is aligned to, not its top left corner: the
    // rect's start, its middle, or its far corner at 300 + 600 and 200 + 100.
    const Row rows[] = {
        {TextAlign::Start, TextAlign::Start, {300, 200}},
        {TextAlign::Centre, TextAlign::Centre, {600, 250}},
        {TextAlign::End, TextAlign::End, {900, 300}},
    };
    for (const Row& row : rows)
    {
        text.Horizontal = row.Horizontal;
        text.Vertical = row.Vertical;
        RecordingScreen screen;
        ui.Draw(screen);
        ASSERT_EQ(screen.Lines.size(), 1u);
        EXPECT_EQ(screen.Lines[0].Position, row.At);
        EXPECT_EQ(screen.Lines[0].Style.Horizontal, row.Horizontal);
        EXPECT_EQ(screen.Lines[0].Style.WrapWidth, 600.0f);
    }

    // Outside the loop the name means the fixture's screen size again, which the recorder had
    // hidden. At 720 high the scale is 2/3, so size 40 becomes about 26.67.
    screen = {1280, 720};
    ui.SetScreenSize(screen);
    text.Wrap = false;
    RecordingScreen small;
    ui.Draw(small);
    ASSERT_EQ(small.Lines.size(), 1u);
    EXPECT_NEAR(small.Lines[0].Style.Size, 40.0f * 2.0f / 3.0f, 1e-4f);
    // Zero is how a text without wrapping is passed on.
    EXPECT_EQ(small.Lines[0].Style.WrapWidth, 0.0f);
}

TEST_F(DrawingTest, AFieldShowsTheEndOfATextTooLongForIt)
{
    Object& object = Place("Name", {0, 0}, {300, 80});
    InputField& field = object.AddComponent<InputField>();
    const std::string name = "Alexandrina Featherstonehaugh";
    field.SetValue(name);
    RecordingScreen screen;
    ui.Draw(screen);
    ASSERT_EQ(screen.Lines.size(), 1u);
    const std::string& shown = screen.Lines[0].Text;
    EXPECT_LT(shown.size(), name.size());
    EXPECT_TRUE(name.ends_with(shown)) << shown;
    // The field keeps 40 of its 300 pixels free, and the visible end must fit in what is left.
    EXPECT_LE(MeasureText(shown, field.FontSize).x, 300.0f - 40.0f);
    EXPECT_EQ(field.Value(), name) << "only the view is cut";
}
} // namespace Engine::Testing
