/*
 * Checks text measuring, which needs no window, and then the 2D layer that draws text, shapes and
 * images in screen pixels. The drawing tests fill the whole screen with one known colour, draw on
 * top between BeginFrame and EndFrame without rendering any camera view, and read the pixels back.
 * MeasureText ties the two halves together, because drawn text must stay inside the box it
 * reports.
 */
#include "render_fixture.h"

#include "engine/render/text.h"

namespace Engine::Testing
{
namespace
{
// Pixels of a_rect that differ from a_background by more than a_tolerance.
int CountDifferent(const Image& a_image, const ScreenRect& a_rect, const Rgb8& a_background, int a_tolerance = 30)
{
    // The right and bottom edges are left out: X 10 with Width 5 covers columns 10 to 14.
    // Fractions are cut off, so the rectangle must lie within the image.
    int count = 0;
    for (int y = int(a_rect.Y); y < int(a_rect.Y + a_rect.Height); ++y)
        for (int x = int(a_rect.X); x < int(a_rect.X + a_rect.Width); ++x)
            count += Difference(PixelAt(a_image, x, y), a_background) > a_tolerance ? 1 : 0;
    return count;
}
} // namespace

using ScreenTest = RenderTest;

TEST(TextMeasure, GrowsWithTextAndSizeAndIsZeroForNothing)
{
    EXPECT_EQ(MeasureText("", 24.0f), Vec2{0.0f});
    const Vec2 play = MeasureText("Play", 24.0f);
    const Vec2 playAgain = MeasureText("Play again", 24.0f);
    const Vec2 big = MeasureText("Play", 48.0f);
    EXPECT_GT(play.x, 20.0f);
    EXPECT_GT(playAgain.x, play.x * 1.8f);
    EXPECT_NEAR(big.x, play.x * 2.0f, play.x * 0.2f);
    EXPECT_GT(big.y, play.y * 1.7f);
    EXPECT_GT(MeasureText("Play", 24.0f, true).x, play.x);
}

TEST(TextMeasure, WrappedTextStaysWithinItsWidthAndStacksItsLines)
{
    const std::string sentence = "Reach the checkpoint before the time runs out";
    const Vec2 line = MeasureText(sentence, 24.0f);
    const Vec2 wrapped = MeasureText(sentence, 24.0f, false, 200.0f);
    EXPECT_LE(wrapped.x, 200.0f);
    // Two lines would come to about 2 heights and three to about 3, so 2.5 tells them apart.
    EXPECT_GE(wrapped.y, line.y * 2.5f) << "at least three lines";
    const Vec2 twoLines = MeasureText("Mission\ncomplete", 24.0f);
    EXPECT_NEAR(twoLines.y, MeasureText("Mission", 24.0f).y * 2.0f, 4.0f);
    // The width is that of the widest line, not the sum of both.
    EXPECT_LT(twoLines.x, MeasureText("Mission complete", 24.0f).x);
}

TEST_F(ScreenTest, TextIsDrawnInItsColourWithinItsMeasuredBox)
{
    const Vec4 panel = Rgb(0x22304a);
    const Rgb8 panel8{0x22, 0x30, 0x4a};
    const std::string text = "Coins 1,250";
    const Vec2 size = MeasureText(text, 40.0f, true);
    renderer->BeginFrame(0.0f);
    // Covering every pixel gives the counts below an exact background to compare with.
    renderer->Screen2D().FillRect({0, 0, float(k_width), float(k_height)}, panel);
    TextStyle style;
    style.Size = 40.0f;
    style.Bold = true;
    style.Color = Rgb(0xffd166);
    style.Horizontal = TextAlign::Centre;
    style.Vertical = TextAlign::Centre;
    const Vec2 centre{k_width / 2.0f, k_height / 2.0f};
    renderer->Screen2D().Text(text, centre, style);
    renderer->EndFrame();
    const Image image = renderer->ReadPixels();
    SavePng(image, ::testing::TempDir() + "render_text.png");

    // The text is centred on both axes, so its box reaches half the measured size to each side of
    // the centre.
    const ScreenRect box{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    const int inked = CountDifferent(image, box, panel8);
    EXPECT_GT(inked, int(size.x * size.y * 0.12f)) << "glyphs cover a fair part of their box";
    // The 2 pixels left out above and below allow for soft glyph edges and for the box falling
    // between whole pixels.
    EXPECT_EQ(CountDifferent(image, {0, 0, float(k_width), box.Y - 2}, panel8), 0) << "nothing above the line";
    EXPECT_EQ(CountDifferent(image, {0, box.Y + box.Height + 2, float(k_width), 40}, panel8), 0);

    // The fully inked pixels carry the text's colour, not a smear of it.
    int golden = 0;
    // Edge pixels mix text and panel colours, so they fall outside this tight tolerance and only
    // solid strokes count.
    for (int y = int(box.Y); y < int(box.Y + box.Height); ++y)
        for (int x = int(box.X); x < int(box.X + box.Width); ++x)
            golden += Difference(PixelAt(image, x, y), {0xff, 0xd1, 0x66}) < 12 ? 1 : 0;
    EXPECT_GT(golden, 100);
}

TEST_F(ScreenTest, RoundedPanelsLeaveTheirCornersOpenAndOutlineTheirEdge)
{
    renderer->BeginFrame(0.0f);
    Screen& screen = renderer->Screen2D();
    screen.FillRect({0, 0, float(k_width), float(k_height)}, Rgb(0x000000));
    screen.FillRoundedRect({100, 100, 200, 120}, 30.0f, Rgb(0xffffff), 6.0f, Rgb(0xff0000));
    screen.FillCircle({500, 160}, 40.0f, Rgb(0x00ff00));
    screen.Line({420, 300}, {600, 300}, 10.0f, Rgb(0x0000ff));
    renderer->EndFrame();
    const Image image = renderer->ReadPixels();
    SavePng(image, ::testing::TempDir() + "render_shapes.png");

    struct Case
    {
        const char* What;
        int X, Y;
        Rgb8 Expected;
    };
    // The corner's arc is centred on (130, 130) with radius 30 and a 6 pixel outline. (102, 102)
    // is about 39.6 away, so outside; (112, 112) is about 25.5 away, between 24 and 30, so on the
    // outline. The circle's probe is about 49.5 from its centre, beyond the radius of 40. The line
    // is 10 wide, so its round end reaches 5 past x 600: 603 is inside and 610 is not.
    const Case cases[] = {
        {"panel middle", 200, 160, {255, 255, 255}},    {"panel corner is cut", 102, 102, {0, 0, 0}},
        {"outline on the edge", 200, 102, {255, 0, 0}}, {"outline follows the round corner", 112, 112, {255, 0, 0}},
        {"circle middle", 500, 160, {0, 255, 0}},       {"circle's bounding corner", 465, 125, {0, 0, 0}},
        {"line middle", 510, 300, {0, 0, 255}},         {"round line end", 603, 300, {0, 0, 255}},
        {"beyond the line end", 610, 300, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_LT(Difference(PixelAt(image, c.X, c.Y), c.Expected), 40) << c.What;
}

TEST_F(ScreenTest, ImagesShowTheirPictureTheRightWayUpAndTinted)
{
    // Two by two: red and green on the top row, blue and white below.
    Image picture;
    picture.Width = picture.Height = 2;
    // Four bytes a pixel, RGBA, with the top row first.
    picture.Pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TexturePtr texture = MakeTexture(picture, true);
    renderer->BeginFrame(0.0f);
    Screen& screen = renderer->Screen2D();
    screen.FillRect({0, 0, float(k_width), float(k_height)}, Rgb(0x000000));
    screen.DrawImage({100, 100, 200, 200}, texture);
    // Only the white quarter, at half strength.
    screen.DrawImage({400, 100, 100, 100}, texture, Vec4{1.0f, 1.0f, 1.0f, 0.5f}, Vec4{0.5f, 0.0f, 1.0f, 0.5f});
    renderer->EndFrame();
    const Image image = renderer->ReadPixels();

    struct Case
    {
        const char* What;
        int X, Y;
        Rgb8 Expected;
    };
    // The corner probes sit 20 pixels in from the image's edges, well away from the seams at 200
    // where neighbouring colours could mix. The last draw takes u 0.5 to 1 and v 0 to 0.5, with v
    // counted from the bottom, which selects white; at alpha 0.5 over black that gives about 128.
    const Case cases[] = {
        {"top left", 120, 120, {255, 0, 0}},           {"top right", 280, 120, {0, 255, 0}},
        {"bottom left", 120, 280, {0, 0, 255}},        {"bottom right", 280, 280, {255, 255, 255}},
        {"a part, tinted", 450, 150, {128, 128, 128}},
    };
    for (const Case& c : cases)
        EXPECT_LT(Difference(PixelAt(image, c.X, c.Y), c.Expected), 12) << c.What;
}
} // namespace Engine::Testing
