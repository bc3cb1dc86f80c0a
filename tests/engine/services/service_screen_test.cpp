/*
 * Draws service cards over a white scene, reads the pixels back and then taps the same button
 * through the UI system. The cards and the UI are joined only through the runtime, and both have
 * to agree on where a button lies. Card rectangles are fractions of the screen, so they are
 * multiplied by the size for pixel checks and used as they are for pointer events.
 */
#include "engine/services/service_screen.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/render_fixture.h"

#include <gtest/gtest.h>

namespace Engine
{
namespace
{
using Testing::PixelAt;
using Testing::Rgb8;

class ServiceScreenDrawing : public Testing::RenderTest
{
};

// A modal card darkens the scene behind it and shows its buttons where a tap finds them.
TEST_F(ServiceScreenDrawing, ModalCardIsDrawnWhereItIsTapped)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    UiSystem ui(runtime);
    const Vec2 size{float(k_width), float(k_height)};
    ui.SetScreenSize(size);
    ServiceScreen cards(runtime.GetWorld());
    int closed = 0;
    Card card{.Title = "Interstitial ad", .Text = "unit", .Rect = ServiceScreen::FullScreen(), .Modal = true};
    card.Buttons.push_back(CardButton{"Close", "Close", ServiceScreen::ButtonAt(0, 1), [&] { ++closed; }});
    cards.Add(card);
    // Added after the modal card, yet it has to end up dimmed beneath it. It covers the right
    // quarter of the top 7 percent of the screen.
    cards.Add(Card{.Title = "Ad banner", .Text = "banner", .Rect = CardRect{0.75f, 0.0f, 0.25f, 0.07f}});

    renderer->BeginFrame(1.0f / 60.0f);
    // White goes down before the UI is drawn, so any darkening in the frame comes from the cards.
    renderer->Screen2D().FillRect(ScreenRect{0.0f, 0.0f, size.x, size.y}, Vec4{1.0f});
    ui.Draw(renderer->Screen2D());
    renderer->EndFrame();
    const Image frame = renderer->ReadPixels();

    EXPECT_LT(Testing::Luma(PixelAt(frame, 3, 3)), 140) << "the backdrop dims the white behind it";
    // This point lies in the banner as long as the frame is at least 80 pixels wide and about 150
    // high.
    EXPECT_LT(Testing::Luma(PixelAt(frame, k_width - 20, 10)), 140) << "and the banner below it";
    const CardRect button = ServiceScreen::ButtonAt(0, 1);
    const Vec2 centre{button.X + button.Width * 0.5f, button.Y + button.Height * 0.5f};
    // Beside the label, inside the button: its orange.
    const Rgb8 fill = PixelAt(frame, int((button.X + button.Width * 0.06f) * size.x), int(centre.y * size.y));
    EXPECT_GT(fill.R, 200);
    EXPECT_LT(fill.B, 90);

    // A tap is a press and a release at the same point; together they must run the button's action
    // exactly once.
    for (const WindowEventType type : {WindowEventType::PointerDown, WindowEventType::PointerUp})
    {
        WindowEvent event;
        event.Type = type;
        event.Position = centre;
        ui.Handle(event);
    }
    EXPECT_EQ(closed, 1);
}
} // namespace
} // namespace Engine
