/*
 * Tests where widgets end up on screens of different shapes. Each widget is placed once by anchor,
 * size and offset, then the ui is laid out again for every screen in a table and the resulting
 * rects are compared with it. The canvas scale those rects depend on has its own test. The last
 * test checks which widgets a layout returns at all.
 */
#include "ui_fixture.h"

namespace Engine::Testing
{
namespace
{
struct AnchorCase
{
    // The rects are in screen pixels with y down from the top left, after scaling.
    const char* What;
    Vec2 Screen;
    ScreenRect Stick, Jump, Title, Panel, Close; // Close: in the top right corner of a centred panel
};

// Worked out by hand: the height sets the scale (1080 reference pixels), so 1280×720 is 2/3 and
// the 20:9 screen keeps scale 1 with 480 more pixels of width.
const AnchorCase k_anchorCases[] = {
    {"16:9 at the reference size",
     {1920, 1080},
     {60, 720, 300, 300},
     {1720, 880, 160, 160},
     {660, 20, 600, 100},
     {50, 50, 1820, 980},
     {1250, 250, 100, 100}},
    {"16:9 smaller",
     {1280, 720},
     {40, 480, 200, 200},
     {1280 - 400 / 3.0f, 720 - 400 / 3.0f, 320 / 3.0f, 320 / 3.0f},
     {440, 40 / 3.0f, 400, 200 / 3.0f},
     {100 / 3.0f, 100 / 3.0f, 1280 - 200 / 3.0f, 720 - 200 / 3.0f},
     {640 + 800 / 3.0f - 220 / 3.0f, 160 + 20 / 3.0f, 200 / 3.0f, 200 / 3.0f}},
    {"20:9",
     {2400, 1080},
     {60, 720, 300, 300},
     {2200, 880, 160, 160},
     {900, 20, 600, 100},
     {50, 50, 2300, 980},
     {1490, 250, 100, 100}},
};

// The tolerance of a hundredth of a pixel takes up the rounding of the thirds in the 1280 × 720
// row.
void ExpectRect(const ScreenRect& a_actual, const ScreenRect& a_expected, const std::string& a_what)
{
    EXPECT_NEAR(a_actual.X, a_expected.X, 0.01f) << a_what;
    EXPECT_NEAR(a_actual.Y, a_expected.Y, 0.01f) << a_what;
    EXPECT_NEAR(a_actual.Width, a_expected.Width, 0.01f) << a_what;
    EXPECT_NEAR(a_actual.Height, a_expected.Height, 0.01f) << a_what;
}
} // namespace

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchoredWidgetsKeepToTheirCornersOnEveryScreen)
{
    // Offsets count inwards from the anchored corner. With the anchor at the bottom left, the
    // stick's top is 1080 - 60 - 300 = 720.
    Object& stick = Place("Stick", {0, 1}, {300, 300}, {60, 60});
    Object& jump = Place("Jump", {1, 1}, {160, 160}, {40, 40});
    Object& title = Place("Title", {0.5f, 0}, {600, 100}, {0, 20});
    Object& panel = world().CreateObject("Panel", &canvasObject.GetTransform());
    RectTransform::Of(panel).Stretch(50);
    Object& dialog = Place("Dialog", {0.5f, 0.5f}, {800, 600});
    // Anchored to the dialog instead of the canvas: the dialog's right edge is at 1360 on the
    // reference screen, so the button starts at 1360 - 10 - 100 = 1250.
    Object& close = Place("Close", {1, 0}, {100, 100}, {10, 10}, &dialog);
    // A plain object in between fills its parent and passes the parent's rect on.
    Object& group = world().CreateObject("Group", &canvasObject.GetTransform());
    Object& grouped = Place("Grouped", {0, 1}, {300, 300}, {60, 60}, &group);
    for (Object* object : {&stick, &jump, &title, &panel, &close, &grouped})
        object->AddComponent<UiImage>();

    for (const AnchorCase& row : k_anchorCases)
    {
        screen = row.Screen;
        ui.SetScreenSize(row.Screen);
        ui.Layout();
        ExpectRect(stick.GetComponent<UiImage>()->Rect(), row.Stick, std::string(row.What) + ": stick");
        ExpectRect(jump.GetComponent<UiImage>()->Rect(), row.Jump, std::string(row.What) + ": jump");
        ExpectRect(title.GetComponent<UiImage>()->Rect(), row.Title, std::string(row.What) + ": title");
        ExpectRect(panel.GetComponent<UiImage>()->Rect(), row.Panel, std::string(row.What) + ": panel");
        ExpectRect(close.GetComponent<UiImage>()->Rect(), row.Close, std::string(row.What) + ": close");
        // Compared with the stick's rect, because both have the same anchor, size and offset and
        // the group between adds nothing.
        ExpectRect(grouped.GetComponent<UiImage>()->Rect(), row.Stick, std::string(row.What) + ": grouped");
    }
}

TEST(CanvasScale, FollowsTheChosenSideOrABlendOfBoth)
{
    struct Row
    {
        Vec2 Screen;
        float Match;
        float Scale;
    };
    // A match of 1 follows the height and 0 the width, where 2400 / 1920 = 1.25. Halfway the blend
    // is geometric, the square root of 1.25, and not the average 1.125. When both sides agree the
    // match makes no difference, and a screen without a size gives scale 1.
    const Row rows[] = {
        {{1920, 1080}, 1.0f, 1.0f},    {{2400, 1080}, 1.0f, 1.0f},      {{2400, 1080}, 0.0f, 1.25f},
        {{1280, 720}, 0.3f, 2 / 3.0f}, {{2400, 1080}, 0.5f, 1.118034f}, {{0, 0}, 1.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        Canvas canvas;
        canvas.MatchWidthOrHeight = row.Match;
        EXPECT_NEAR(canvas.ScaleFor(row.Screen), row.Scale, 1e-4f) << row.Screen.x << "x" << row.Screen.y;
    }
}

TEST_F(LayoutTest, HiddenObjectsAndDisabledCanvasesAreNotLaidOutOrDrawn)
{
    Object& shown = Place("Shown", {0.5f, 0.5f}, {100, 100});
    Object& hidden = Place("Hidden", {0.5f, 0.5f}, {100, 100});
    // Active itself, but its parent is not, so it must drop out as well.
    Object& underHidden = Place("UnderHidden", {0.5f, 0.5f}, {10, 10}, {}, &hidden);
    UiImage& image = shown.AddComponent<UiImage>();
    hidden.AddComponent<UiImage>();
    underHidden.AddComponent<UiImage>();
    hidden.SetActive(false);
    std::vector<Widget*> widgets = ui.Layout();
    ASSERT_EQ(widgets.size(), 1u);
    EXPECT_EQ(widgets[0], &image);

    Object& other = world().CreateObject("Other");
    Canvas& second = other.AddComponent<Canvas>();
    RectTransform::Of(world().CreateObject("Top", &other.GetTransform())).Stretch();
    // The image goes on the stretched child, the other canvas's first, which is what raises the
    // count to two.
    other.GetTransform().Child(0)->GetObject().AddComponent<UiImage>();
    EXPECT_EQ(ui.Layout().size(), 2u);
    // Turning off the canvas component is enough to take its widgets out, although their objects
    // stay active.
    second.SetEnabled(false);
    EXPECT_EQ(ui.Layout().size(), 1u);
}
} // namespace Engine::Testing
