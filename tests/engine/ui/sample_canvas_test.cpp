/*
 * Builds a sample screen of touch controls and a settings panel, draws a frame of it in a headless
 * window and judges the picture by single pixels. BuildSample lays the widgets out in units of a
 * screen 1080 high. The test then sends finger and text events, takes the shot, and checks axes,
 * field text and button names while the window is still open; the pixel checks follow on the
 * returned image. Positions and colours in those checks repeat numbers from BuildSample by hand,
 * so a layout change has to be made in both.
 */
#include "offscreen_ui.h"
#include "ui_fixture.h"

#include "tests/engine/render/render_fixture.h"

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <memory>

namespace Engine::Testing
{
namespace
{
const Vec4 k_navy = Rgb(0x1d2a44, 0.94f);
const Vec4 k_orange = Rgb(0xff9f1c);
const Vec4 k_cream = Rgb(0xfdf0d5);

// Later siblings are drawn over earlier ones and the topmost widget gets the press, so the order
// of these calls in BuildSample decides both picture and touch.
Object& Child(World& a_world, Object& a_parent, const std::string& a_name)
{
    return a_world.CreateObject(a_name, &a_parent.GetTransform());
}

UiImage& Rounded(Object& a_object, const Vec4& a_color, float a_radius)
{
    UiImage& image = a_object.AddComponent<UiImage>();
    image.Color = a_color;
    image.Shape = ImageShape::RoundedRect;
    image.CornerRadius = a_radius;
    return image;
}

// The text fills its parent, which therefore sets its place and size. It also names the object, so
// names can repeat: the "Music" text and the slider share one. Look up by name only what has a
// unique name, as PlayerAge does.
Text& Label(World& a_world, Object& a_parent, const std::string& a_text, float a_size, TextAlign a_align)
{
    Object& object = Child(a_world, a_parent, a_text);
    RectTransform::Of(object).Stretch();
    Text& text = object.AddComponent<Text>();
    text.Value = a_text;
    text.FontSize = a_size;
    text.Horizontal = a_align;
    return text;
}

// A screen of the game's kind: the touch controls of play, a stamina bar and a pause button at the
// top, and a settings panel with text, a slider, two input fields and a button.
void BuildSample(World& a_world, Object& a_canvas)
{
    Object& sky = Child(a_world, a_canvas, "Sky");
    RectTransform::Of(sky).Stretch();
    sky.AddComponent<UiImage>().Color = Rgb(0x8ecae6);
    Object& ground = Child(a_world, a_canvas, "Ground");
    // Raising the top anchor after Stretch keeps the other three edges: the ground starts at 0.62
    // * 1080 = 670 and runs to the bottom.
    RectTransform::Of(ground).Stretch().AnchorMin = {0.0f, 0.62f};
    ground.AddComponent<UiImage>().Color = Rgb(0x5a8f5c);
    ground.GetComponent<UiImage>()->RaycastTarget = false;

    // Made before the stick, the buttons and the panel, so that those lie over the look area and
    // get their presses first.
    Object& look = Child(a_world, a_canvas, "Look");
    RectTransform::Of(look).Stretch().AnchorMin = {0.5f, 0.0f};
    look.AddComponent<TouchDragArea>();

    Object& stamina = Child(a_world, a_canvas, "Stamina");
    RectTransform::Of(stamina).Anchor({0, 0}, {420, 40}, {48, 48});
    Rounded(stamina, Rgb(0x1d2a44, 0.7f), 20);
    Object& fill = Child(a_world, stamina, "Fill");
    RectTransform::Of(fill).Stretch(6);
    // The radius is half the height left by the inset, (40 - 2 * 6) / 2 = 14, which gives the bar
    // round ends.
    UiImage& bar = Rounded(fill, Rgb(0xffd166), 14);
    bar.Fill = FillMethod::Horizontal;
    bar.SetFillAmount(0.65f);

    Object& pause = Child(a_world, a_canvas, "Pause");
    RectTransform::Of(pause).Anchor({1, 0}, {110, 110}, {40, 40});
    UiImage& pauseBack = pause.AddComponent<UiImage>();
    pauseBack.Shape = ImageShape::Circle;
    pauseBack.Color = k_navy;
    pause.AddComponent<Button>();
    Object& pauseIcon = Child(a_world, pause, "PauseIcon");
    RectTransform::Of(pauseIcon).Stretch(30);
    pauseIcon.AddComponent<UiImage>().Glyph = Icon::Pause;

    Object& stick = Child(a_world, a_canvas, "Stick");
    RectTransform::Of(stick).Anchor({0, 1}, {340, 340}, {90, 70});
    stick.AddComponent<TouchStick>();

    Object& jump = Child(a_world, a_canvas, "Jump");
    RectTransform::Of(jump).Anchor({1, 1}, {210, 210}, {80, 80});
    TouchButton& jumpButton = jump.AddComponent<TouchButton>();
    jumpButton.Key = KeyCode::Space;
    jumpButton.Glyph = Icon::ArrowUp;
    Object& crouch = Child(a_world, a_canvas, "Crouch");
    RectTransform::Of(crouch).Anchor({1, 1}, {150, 150}, {330, 60});
    TouchButton& crouchButton = crouch.AddComponent<TouchButton>();
    crouchButton.Key = KeyCode::LeftControl;
    crouchButton.Glyph = Icon::ArrowDown;
    Object& sprint = Child(a_world, a_canvas, "Sprint");
    // Offsets run inward from the anchored corner. Jump covers 80 to 290 above the bottom and
    // Sprint starts at 320, leaving a gap of 30 that a pixel check below relies on.
    RectTransform::Of(sprint).Anchor({1, 1}, {150, 150}, {110, 320});
    TouchButton& sprintButton = sprint.AddComponent<TouchButton>();
    sprintButton.Key = KeyCode::LeftShift;
    Object& charge = Child(a_world, sprint, "Charge");
    RectTransform::Of(charge).Stretch(14);
    UiImage& ring = charge.AddComponent<UiImage>();
    ring.Shape = ImageShape::Circle;
    ring.Color = Rgb(0xffd166, 0.85f);
    ring.Fill = FillMethod::Radial;
    ring.SetFillAmount(0.7f);
    // The ring covers most of Sprint, so it is taken out of pointer hits to leave the press to the
    // button.
    ring.RaycastTarget = false;

    Object& panel = Child(a_world, a_canvas, "Panel");
    RectTransform::Of(panel).Anchor({0.5f, 0.5f}, {760, 700});
    UiImage& panelBack = Rounded(panel, k_navy, 36);
    panelBack.Outline = 4;
    panelBack.OutlineColor = Rgb(0xffffff, 0.35f);

    Object& title = Child(a_world, panel, "Title");
    RectTransform::Of(title).Anchor({0.5f, 0}, {680, 80}, {0, 28});
    Label(a_world, title, "Settings", 56, TextAlign::Centre).Bold = true;
    Object& body = Child(a_world, panel, "Body");
    RectTransform::Of(body).Anchor({0.5f, 0}, {660, 90}, {0, 112});
    Text& bodyText =
        Label(a_world, body, "Reach the checkpoint before the time runs out, and vault what stands in your way.", 30,
              TextAlign::Centre);
    bodyText.Color = k_cream;

    Object& musicLabel = Child(a_world, panel, "MusicLabel");
    RectTransform::Of(musicLabel).Anchor({0, 0}, {160, 60}, {50, 236});
    Label(a_world, musicLabel, "Music", 34, TextAlign::Start);
    Object& music = Child(a_world, panel, "Music");
    // Meets its label exactly: the label ends at 50 + 160 = 210 and the slider starts at 760 - 50
    // - 500 = 210.
    RectTransform::Of(music).Anchor({1, 0}, {500, 60}, {50, 236});
    music.AddComponent<Slider>().SetValueWithoutNotify(0.6f);

    Object& name = Child(a_world, panel, "PlayerName");
    RectTransform::Of(name).Anchor({0.5f, 0}, {660, 84}, {0, 326});
    InputField& nameField = name.AddComponent<InputField>();
    nameField.Placeholder = "Enter Your Name";
    Object& age = Child(a_world, panel, "PlayerAge");
    RectTransform::Of(age).Anchor({0.5f, 0}, {660, 84}, {0, 426});
    InputField& ageField = age.AddComponent<InputField>();
    ageField.Content = ContentType::IntegerNumber;
    ageField.SetValue("27");

    Object& play = Child(a_world, panel, "Play");
    RectTransform::Of(play).Anchor({0.5f, 1}, {320, 96}, {0, 40});
    Rounded(play, k_orange, 48);
    play.AddComponent<Button>();
    Label(a_world, play, "Play", 44, TextAlign::Centre).Bold = true;
}

class SampleCanvasTest : public ::testing::TestWithParam<Vec2>
{
};

TEST_P(SampleCanvasTest, DrawsTheControlsAndThePanelWhereTheyAreAnchored)
{
    const Vec2 size = GetParam();
    Image picture;
    {
        // Declared before the screen so that it is destroyed after it: the UI system and the frame
        // hook both refer to it.
        InputState input;
        OffscreenUi screen(size, &input);
        // Has to come before the uses of screen.ui, which stays empty when no window opens.
        ASSERT_TRUE(screen.Opened()) << screen.Error();
        Runtime& runtime = screen.runtime;
        UiSystem& ui = *screen.ui;
        runtime.AddHook(FramePhase::Input, [&input] { input.BeginFrame(); });
        Object& canvas = runtime.GetWorld().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        BuildSample(runtime.GetWorld(), canvas);

        // A finger holds the stick up and to the right.
        const float scale = size.y / 1080.0f;
        const Vec2 stickCentre{(90 + 170) * scale, size.y - (70 + 170) * scale};
        WindowEvent down;
        down.Type = WindowEventType::PointerDown;
        down.Pointer = 1;
        // Event positions are fractions of the window, not pixels. At 1280x720 the centre (173,
        // 560) becomes (0.135, 0.778).
        down.Position = stickCentre / size;
        ui.Handle(down);
        // The copy keeps pointer 1, so the move belongs to the finger holding the stick. No lift
        // is sent, as that would zero the axes before they are read.
        WindowEvent move = down;
        move.Type = WindowEventType::PointerMove;
        // 100 of the 170 radius gives about 0.59 on each axis, above the 0.5 checked below; the
        // length of 141 stays within the rim. Screen y runs down, so -100 is up.
        move.Position = (stickCentre + Vec2{100, -100} * scale) / size;
        ui.Handle(move);
        // Typing goes to the focused field, which shows its caret.
        InputField& age = *runtime.GetWorld().Find("PlayerAge")->GetComponent<InputField>();
        // Without focus the field would ignore the text. The 5 goes after the preset 27, giving
        // 275.
        age.Focus();
        WindowEvent typed;
        typed.Type = WindowEventType::Text;
        typed.Text = "5";
        ui.Post(typed);

        // The size in the name keeps the two runs from overwriting each other's picture.
        picture = screen.Shot("ui_sample_" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ".png");
        EXPECT_GT(input.Axis("Horizontal"), 0.5f);
        EXPECT_GT(input.Axis("Vertical"), 0.5f);
        EXPECT_EQ(age.Value(), "275");
        // Lists object names in creation order; a button added to BuildSample has to be added here
        // too.
        EXPECT_EQ(ui.VisibleButtons(), (std::vector<std::string>{"Pause", "Jump", "Crouch", "Sprint", "Play"}));
    }

    const float scale = size.y / 1080.0f;
    const auto at = [&](float a_x, float a_y) { return PixelAt(picture, int(a_x * scale), int(a_y * scale)); };
    const auto fromRight = [&](float a_x, float a_y)
    { return PixelAt(picture, int(size.x - a_x * scale), int(a_y * scale)); };
    // The orange Play button sits at the bottom centre of the panel, left of its label.
    const Rgb8 play = PixelAt(picture, int(size.x / 2 - 130 * scale), int((540 + 350 - 40 - 48) * scale));
    // The panel ends at 540 + 350 = 890 and the button's centre is 40 + 48 above that, at 802. 130
    // left of centre is still inside its half width of 160.
    EXPECT_LT(Difference(play, {0xff, 0x9f, 0x1c}), 40) << play.R << " " << play.G << " " << play.B;
    // The jump button keeps its distance from the right edge, whatever the width.
    const Rgb8 jump = fromRight(80 + 105, 1080 - 80 - 105 - 60);
    const Rgb8 sky = PixelAt(picture, int(size.x / 2), int(30 * scale));
    // The outer sample, at y 780, falls in the gap between Sprint's bottom at 760 and Jump's top
    // at 790.
    EXPECT_GT(Luma(jump), Luma(fromRight(80 + 105, 1080 - 80 - 105 - 115)) + 5) << "brighter inside than out";
    // The stick's knob has followed the finger up and to the right.
    const Rgb8 knob = at(90 + 170 + 60, 1080 - 70 - 170 - 60);
    EXPECT_GT(Luma(knob), 200);
    // The stamina bar is filled to 65% of its inner width, from the left.
    EXPECT_LT(Difference(at(48 + 6 + 408 * 0.6f, 68), {0xff, 0xd1, 0x66}), 40);
    // The fill ends at 54 + 408 * 0.65 = 319; the samples at 298 and 339 lie on either side of
    // that edge.
    EXPECT_GT(Difference(at(48 + 6 + 408 * 0.7f, 68), {0xff, 0xd1, 0x66}), 60);
    EXPECT_LT(Difference(sky, {0x8e, 0xca, 0xe6}), 12);
}

// Equal heights give the same scale, so the runs differ in width alone: 1920 against 2400 units. A
// third size needs its own name here, since test names must be unique.
INSTANTIATE_TEST_SUITE_P(Screens, SampleCanvasTest, ::testing::Values(Vec2{1280, 720}, Vec2{1600, 720}),
                         [](const auto& a_info) { return a_info.param.x == 1280 ? "Wide16x9" : "Wide20x9"; });
} // namespace
} // namespace Engine::Testing
