#include "ui_fixture.h"

namespace Engine::Testing
{
namespace
{
class TouchControlsTest : public UiTest
{
protected:
    TouchControlsTest()
    {
        // The look area fills the right half; the jump button, drawn later, lies over it.
        Object& look = world().CreateObject("Look", &canvasObject.GetTransform());
        RectTransform& rect = RectTransform::Of(look);
        rect.Stretch();
        rect.AnchorMin = {0.5f, 0.0f};
        look.AddComponent<TouchDragArea>();
        // The stick's centre is at (360, 720) with a radius of 200 pixels.
        stick = &Place("Stick", {0, 1}, {400, 400}, {160, 160}).AddComponent<TouchStick>();
        jump = &Place("Jump", {1, 1}, {200, 200}, {100, 100}).AddComponent<TouchButton>();
        jump->Key = KeyCode::Space;
    }

    TouchStick* stick = nullptr;
    TouchButton* jump = nullptr;
    const Vec2 centre{360, 720};
    const Vec2 jumpAt{1720, 880};
};
} // namespace

TEST_F(TouchControlsTest, TheStickWritesItsAxesFromTheFingersOffset)
{
    struct Row
    {
        const char* What;
        Vec2 Offset; // pixels from the centre, screen y down
        float Horizontal, Vertical;
    };
    const Row rows[] = {
        {"at the centre", {0, 0}, 0, 0},
        {"inside the dead zone", {20, -10}, 0, 0},
        {"half way right", {100, 0}, 0.5f, 0},
        {"up to the rim", {0, -200}, 0, 1},
        {"down and left, past the rim", {-300, 300}, -0.70710678f, -0.70710678f},
        {"far to the right", {1000, -50}, 0.99875234f, 0.04993762f},
    };
    Down(1, centre);
    for (const Row& row : rows)
    {
        Move(1, centre + row.Offset);
        runtime.RunFrame();
        EXPECT_NEAR(input.Axis("Horizontal"), row.Horizontal, 1e-5f) << row.What;
        EXPECT_NEAR(input.Axis("Vertical"), row.Vertical, 1e-5f) << row.What;
        EXPECT_LE(glm::length(stick->Value()), 1.0f + 1e-6f) << row.What;
    }
    Up(1, centre + Vec2{1000, -50});
    runtime.RunFrame();
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
    EXPECT_EQ(input.Axis("Vertical"), 0.0f);

    // Hiding the stick while it is held lets go of its axes.
    Down(1, centre);
    Move(1, centre + Vec2{150, 0});
    runtime.RunFrame();
    EXPECT_NEAR(input.Axis("Horizontal"), 0.75f, 1e-5f);
    stick->GetObject().SetActive(false);
    runtime.RunFrame();
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
}

TEST_F(TouchControlsTest, TwoFingersWorkTheStickAndAButtonAtOnce)
{
    Down(1, centre);
    Move(1, centre + Vec2{0, -200});
    Down(2, jumpAt);
    runtime.RunFrame();
    EXPECT_NEAR(input.Axis("Vertical"), 1.0f, 1e-5f);
    EXPECT_TRUE(input.KeyHeld(KeyCode::Space));

    // A second finger on the held stick does not take it over.
    Down(3, centre + Vec2{200, 0});
    Move(3, centre + Vec2{200, 0});
    runtime.RunFrame();
    EXPECT_NEAR(input.Axis("Vertical"), 1.0f, 1e-5f);
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
    Up(3, centre);

    // The button is held until its finger lifts, wherever that is.
    Move(2, {1000, 200});
    Up(2, {1000, 200});
    runtime.RunFrame();
    EXPECT_FALSE(input.KeyHeld(KeyCode::Space));
    EXPECT_NEAR(input.Axis("Vertical"), 1.0f, 1e-5f) << "the stick is still held";
    Up(1, centre);
    runtime.RunFrame();
    EXPECT_EQ(input.Axis("Vertical"), 0.0f);

    // When the window loses focus, lifts go unreported: every held control lets go.
    Down(1, centre + Vec2{0, -200});
    Down(2, jumpAt);
    runtime.RunFrame();
    EXPECT_TRUE(input.KeyHeld(KeyCode::Space));
    WindowEvent focusLost;
    focusLost.Type = WindowEventType::FocusLost;
    ui.Handle(focusLost);
    runtime.RunFrame();
    EXPECT_FALSE(input.KeyHeld(KeyCode::Space));
    EXPECT_EQ(input.Axis("Vertical"), 0.0f);

    // A button hidden while held lets go of its key.
    Down(2, jumpAt);
    runtime.RunFrame();
    EXPECT_TRUE(input.KeyHeld(KeyCode::Space));
    jump->GetObject().SetActive(false);
    runtime.RunFrame();
    EXPECT_FALSE(input.KeyHeld(KeyCode::Space));
}

TEST_F(TouchControlsTest, DraggingTheLookAreaWritesThisFramesMovement)
{
    Down(1, {1400, 400});
    Move(1, {1450, 380});
    Move(1, {1500, 370});
    runtime.RunFrame();
    EXPECT_NEAR(input.Axis("Look X"), 100.0f, 1e-3f);
    EXPECT_NEAR(input.Axis("Look Y"), 30.0f, 1e-3f) << "y up";
    runtime.RunFrame();
    EXPECT_EQ(input.Axis("Look X"), 0.0f) << "a finger that rests turns nothing";
    // On a smaller screen the same movement in reference pixels gives the same value.
    Up(1, {1500, 370});
    screen = {960, 540};
    ui.SetScreenSize(screen);
    Down(1, {700, 200});
    Move(1, {750, 200});
    runtime.RunFrame();
    EXPECT_NEAR(input.Axis("Look X"), 100.0f, 1e-3f);
    // The stick on the left half is not part of the area.
    Up(1, {750, 200});
    Down(2, centre / 2.0f);
    Move(2, centre / 2.0f + Vec2{40, 0});
    runtime.RunFrame();
    EXPECT_EQ(input.Axis("Look X"), 0.0f);
    EXPECT_GT(input.Axis("Horizontal"), 0.3f);
}

TEST_F(TouchControlsTest, ButtonsAreTappedAndListedByName)
{
    int plays = 0;
    AddButton("Play", {960, 200}, {300, 120}, plays);
    int hiddenClicks = 0;
    AddButton("Settings", {960, 400}, {300, 120}, hiddenClicks).GetObject().SetActive(false);
    int offClicks = 0;
    AddButton("Offscreen", {-400, 400}, {300, 120}, offClicks);
    int lockedClicks = 0;
    AddButton("Locked", {960, 600}, {300, 120}, lockedClicks).SetInteractable(false);

    EXPECT_EQ(ui.VisibleButtons(), (std::vector<std::string>{"Jump", "Play"}));
    EXPECT_TRUE(ui.TapButton("Play"));
    EXPECT_EQ(plays, 1);
    for (const char* name : {"Settings", "Offscreen", "Locked", "Missing", "Stick"})
        EXPECT_FALSE(ui.TapButton(name)) << name;
    EXPECT_EQ(hiddenClicks + offClicks + lockedClicks, 0);

    // A tapped touch button holds its key through the next frame and lets go in the one after, so
    // that game code sees both the press and the release.
    EXPECT_TRUE(ui.TapButton("Jump"));
    runtime.RunFrame();
    EXPECT_TRUE(input.KeyWentDown(KeyCode::Space));
    runtime.RunFrame();
    EXPECT_TRUE(input.KeyWentUp(KeyCode::Space));
    runtime.RunFrame();
    EXPECT_FALSE(input.KeyHeld(KeyCode::Space));

    canvasObject.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(ui.VisibleButtons().empty());
    EXPECT_FALSE(ui.TapButton("Play"));
}
} // namespace Engine::Testing
