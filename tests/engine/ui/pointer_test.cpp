#include "ui_fixture.h"

#include "engine/render/window.h"

#include <limits>

namespace Engine::Testing
{
using PointerTest = UiTest;

TEST_F(PointerTest, ThePressGoesToTheTopMostWidgetUnderThePointer)
{
    int below = 0, above = 0, shielded = 0;
    AddButton("Below", {500, 500}, {200, 200}, below);
    AddButton("Above", {600, 500}, {200, 200}, above); // later sibling: drawn over the right half of Below
    // A label on a button lets the press through to its button.
    Object& label = Place("Label", {0.5f, 0.5f}, {180, 60}, {}, world().Find("Above"));
    label.AddComponent<Text>().Value = "Go";

    struct Row
    {
        Vec2 At;
        int Below, Above;
    };
    const Row rows[] = {
        {{420, 500}, 1, 0}, // Below alone
        {{560, 500}, 0, 1}, // both: the later one is on top
        {{600, 500}, 0, 1}, // on the label of Above
        {{690, 500}, 0, 1}, // Above alone
        {{900, 500}, 0, 0}, // nothing there
    };
    for (const Row& row : rows)
    {
        below = above = 0;
        Down(1, row.At);
        Up(1, row.At);
        EXPECT_EQ(below, row.Below) << row.At.x;
        EXPECT_EQ(above, row.Above) << row.At.x;
    }

    // A panel drawn over the buttons shields them; so does a button that cannot be pressed.
    AddButton("Shielded", {1400, 500}, {200, 200}, shielded);
    Object& panel = Place("Panel", {0, 0}, {300, 300});
    RectTransform::Of(panel).Position = {1250, 350};
    panel.AddComponent<UiImage>();
    Down(1, {1400, 500});
    Up(1, {1400, 500});
    EXPECT_EQ(shielded, 0) << "the panel took the press";
    panel.SetActive(false);
    int disabledClicks = 0;
    AddButton("Disabled", {1400, 500}, {200, 200}, disabledClicks).SetInteractable(false);
    Down(1, {1400, 500});
    Up(1, {1400, 500});
    EXPECT_EQ(shielded + disabledClicks, 0);
    EXPECT_EQ(ui.HandlerAt({1400, 500}), nullptr);
    world().Find("Disabled")->SetActive(false);
    Down(1, {1400, 500});
    Up(1, {1400, 500});
    EXPECT_EQ(shielded, 1);
}

TEST_F(PointerTest, AButtonClicksOnlyWhenLiftedOverIt)
{
    int clicks = 0;
    Button& button = AddButton("Play", {960, 540}, {300, 120}, clicks);
    const Vec2 inside{960, 540}, outside{960, 800};
    struct Row
    {
        const char* What;
        std::vector<std::pair<WindowEventType, Vec2>> Events;
        int Clicks;
    };
    const Row rows[] = {
        {"down and up inside", {{WindowEventType::PointerDown, inside}, {WindowEventType::PointerUp, inside}}, 1},
        {"released outside", {{WindowEventType::PointerDown, inside}, {WindowEventType::PointerUp, outside}}, 0},
        {"dragged out and back",
         {{WindowEventType::PointerDown, inside},
          {WindowEventType::PointerMove, outside},
          {WindowEventType::PointerMove, inside},
          {WindowEventType::PointerUp, inside}},
         1},
        {"pressed outside, released inside",
         {{WindowEventType::PointerDown, outside}, {WindowEventType::PointerUp, inside}},
         0},
    };
    for (const Row& row : rows)
    {
        clicks = 0;
        for (const auto& [type, at] : row.Events)
            Send(type, 1, at);
        EXPECT_EQ(clicks, row.Clicks) << row.What;
        EXPECT_FALSE(button.IsPressed()) << row.What;
    }

    // The pressed tint shows while the finger is on it, and leaves when it slides off.
    UiImage& image = *button.GetObject().GetComponent<UiImage>();
    Down(1, inside);
    EXPECT_EQ(image.Tint, button.PressedTint);
    Move(1, outside);
    EXPECT_EQ(image.Tint, button.NormalTint);
    Up(1, outside);
    // A button switched off while held does not click when lifted.
    clicks = 0;
    Down(1, inside);
    button.SetInteractable(false);
    EXPECT_EQ(image.Tint, button.DisabledTint);
    Up(1, inside);
    EXPECT_EQ(clicks, 0);
    // The mouse hovering without a button held shows the hover tint.
    button.SetInteractable(true);
    Move(0, inside);
    EXPECT_EQ(image.Tint, button.HoverTint);
    Move(0, outside);
    EXPECT_EQ(image.Tint, button.NormalTint);
}

TEST_F(PointerTest, ASliderFollowsTheFingerAcrossItsTrack)
{
    // 1000 pixels wide from x 400; the knob's radius of 25 insets the track to 425..1375.
    Object& object = Place("Volume", {0, 0}, {1000, 80});
    RectTransform::Of(object).Position = {400, 500};
    Slider& slider = object.AddComponent<Slider>();
    slider.MinValue = 0;
    slider.MaxValue = 10;
    slider.KnobRadius = 25;
    std::vector<float> changes;
    slider.OnValueChanged.Add([&changes](float a_value) { changes.push_back(a_value); });

    Down(1, {425 + 950 * 0.5f, 540});
    EXPECT_NEAR(slider.Value(), 5.0f, 1e-4f);
    Move(1, {425 + 950 * 0.25f, 900}); // off the slider: it still follows the held finger
    EXPECT_NEAR(slider.Value(), 2.5f, 1e-4f);
    Move(1, {1900, 540});
    EXPECT_EQ(slider.Value(), 10.0f);
    Move(1, {1950, 540}); // no change, no event
    Up(1, {1950, 540});
    EXPECT_EQ(changes.size(), 3u);
    Move(1, {400, 540});
    EXPECT_EQ(slider.Value(), 10.0f) << "a lifted finger no longer drags";

    slider.WholeNumbers = true;
    Down(2, {425 + 950 * 0.33f, 540});
    EXPECT_EQ(slider.Value(), 3.0f);
    Up(2, {425 + 950 * 0.33f, 540});

    // Values set by code are clamped, and a value that is not a number is refused.
    slider.SetValue(-4.0f);
    EXPECT_EQ(slider.Value(), 0.0f);
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider.Value(), 0.0f);
    slider.SetValueWithoutNotify(7.0f);
    EXPECT_EQ(changes.back(), 0.0f);
    EXPECT_NEAR(slider.NormalizedValue(), 0.7f, 1e-5f);
}

TEST_F(PointerTest, AnInputFieldEditsItsTextWhileFocused)
{
    Object& object = Place("Name", {0, 0}, {600, 100});
    RectTransform::Of(object).Position = {100, 100};
    InputField& field = object.AddComponent<InputField>();
    field.CharacterLimit = 6;
    std::vector<std::string> ended;
    field.OnEndEdit.Add([&ended](const std::string& a_text) { ended.push_back(a_text); });
    const auto type = [this](const std::string& a_text)
    {
        WindowEvent event;
        event.Type = WindowEventType::Text;
        event.Text = a_text;
        ui.Handle(event);
    };
    const auto key = [this](int a_key)
    {
        WindowEvent event;
        event.Type = WindowEventType::KeyDown;
        event.Key = a_key;
        ui.Handle(event);
    };

    type("ignored");
    EXPECT_EQ(field.Value(), "");
    Down(1, {300, 150});
    Up(1, {300, 150});
    ASSERT_TRUE(field.Focused());
    type("Zoë");
    type(" Parkour");
    EXPECT_EQ(field.Value(), "Zoë Pa") << "six characters, the two-byte ë counting as one";
    for (int i = 0; i < 4; ++i)
        key(Keys::Backspace);
    EXPECT_EQ(field.Value(), "Zo") << "the ë went whole";
    key(Keys::Return);
    EXPECT_FALSE(field.Focused());
    EXPECT_EQ(ended, std::vector<std::string>{"Zo"});

    // Pressing elsewhere ends an edit too; so does hiding the field.
    Down(1, {300, 150});
    Up(1, {300, 150});
    type("e");
    Down(1, {1500, 900});
    EXPECT_EQ(ended.back(), "Zoe");
    Up(1, {1500, 900});
    Down(1, {300, 150});
    Up(1, {300, 150});
    object.SetActive(false);
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_FALSE(field.Focused());
    object.SetActive(true);

    field.SetValue("Much too long");
    EXPECT_EQ(field.Value(), "Much t");
}

TEST(InputFieldContent, EachContentTypeKeepsOnlyItsCharacters)
{
    struct Row
    {
        ContentType Content;
        const char* Typed;
        const char* Kept;
    };
    const Row rows[] = {
        {ContentType::Standard, "a-1 .\tb", "a-1 .b"},     {ContentType::IntegerNumber, "-12a3-4.5", "-12345"},
        {ContentType::IntegerNumber, "4-2", "42"},         {ContentType::DecimalNumber, "-1.5.2e", "-1.52"},
        {ContentType::Alphanumeric, "Run_42 é!", "Run42"},
    };
    for (const Row& row : rows)
    {
        Runtime runtime;
        InputField& field = runtime.GetWorld().CreateObject("Field").AddComponent<InputField>();
        field.Content = row.Content;
        field.Focus();
        field.Type(row.Typed);
        EXPECT_EQ(field.Value(), row.Kept) << row.Typed;
    }
}
} // namespace Engine::Testing
