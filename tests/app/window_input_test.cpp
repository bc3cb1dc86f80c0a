/*
 * Checks how window events become the input state that the rest of the program queries. Events go
 * into WindowInput::Feed, which acts on the InputState it was built with; the tests feed, call
 * BeginFrame, and only then look. The gamepad cases run from a table with a new InputState per
 * row, while the focus tests keep one state over several frames to see held things released.
 */
#include <gtest/gtest.h>

#include "app/window_input.h"

#include <vector>

namespace App
{
namespace
{
using Engine::KeyCode;
using Engine::WindowEvent;
using Engine::WindowEventType;

TEST(WindowInput, WindowKeysMapToTheInputsCodes)
{
    // Both ends of the letter and digit ranges are tried. Codes without a counterpart, here 0 and
    // 0x200, give nullopt rather than some default key.
    const std::pair<int, std::optional<KeyCode>> cases[] = {
        {'a', KeyCode::A},
        {'z', KeyCode::Z},
        {'0', KeyCode::Digit0},
        {'9', KeyCode::Digit9},
        {Engine::Keys::Space, KeyCode::Space},
        {Engine::Keys::Escape, KeyCode::Escape},
        {Engine::Keys::Return, KeyCode::Return},
        {Engine::Keys::LeftShift, KeyCode::LeftShift},
        {Engine::Keys::LeftCtrl, KeyCode::LeftControl},
        {Engine::Keys::LeftAlt, KeyCode::LeftAlt},
        {Engine::Keys::RightAlt, KeyCode::RightAlt},
        {Engine::Keys::Left, KeyCode::LeftArrow},
        {Engine::Keys::Up, KeyCode::UpArrow},
        {0, std::nullopt},
        {0x200, std::nullopt},
    };
    for (const auto& [key, code] : cases)
        EXPECT_EQ(KeyFromWindow(key), code) << key;
}

TEST(WindowInput, KeysMouseAndTouchesReachTheInputAndFocusLossLetsGoOfThem)
{
    Engine::InputState input;
    WindowInput feed(input);
    // The default position serves events whose position the test does not look at, such as
    // FocusLost.
    auto event = [](WindowEventType a_type, int a_pointer = 0, Engine::Vec2 a_position = Engine::Vec2{0.5f})
    {
        WindowEvent e;
        e.Type = a_type;
        e.Pointer = a_pointer;
        e.Position = a_position;
        return e;
    };
    WindowEvent w = event(WindowEventType::KeyDown);
    w.Key = 'w';
    feed.Feed(w);
    // The mouse is no pointer until its button goes down.
    feed.Feed(event(WindowEventType::PointerMove, 0, {0.1f, 0.1f}));
    // Pointer 0 is the mouse: its press holds Mouse0 and appears under k_mousePointerId. Pointer 1
    // is a touch and keeps its number.
    feed.Feed(event(WindowEventType::PointerDown, 0, {0.2f, 0.3f}));
    feed.Feed(event(WindowEventType::PointerDown, 1, {0.8f, 0.6f}));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyHeld(KeyCode::W));
    EXPECT_TRUE(input.KeyHeld(KeyCode::Mouse0));
    ASSERT_TRUE(input.FindPointer(Engine::InputState::k_mousePointerId));
    EXPECT_EQ(input.FindPointer(Engine::InputState::k_mousePointerId)->Position, Engine::Vec2(0.2f, 0.3f));
    ASSERT_TRUE(input.FindPointer(1));

    // Move and focus loss fall in the same frame. The touch must end at the moved position, x 0.7,
    // not at 0.8 where it went down.
    feed.Feed(event(WindowEventType::PointerMove, 1, {0.7f, 0.6f}));
    feed.Feed(event(WindowEventType::FocusLost));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentUp(KeyCode::W));
    EXPECT_TRUE(input.KeyWentUp(KeyCode::Mouse0));
    // A released pointer can still be found, with phase Up, in the frame of its release; the next
    // BeginFrame drops it.
    ASSERT_TRUE(input.FindPointer(1));
    EXPECT_EQ(input.FindPointer(1)->Phase, Engine::PointerPhase::Up);
    EXPECT_EQ(input.FindPointer(1)->Position, Engine::Vec2(0.7f, 0.6f));

    // Releases that arrive after the window let go of them change nothing.
    WindowEvent up = event(WindowEventType::KeyUp);
    up.Key = 'w';
    feed.Feed(up);
    feed.Feed(event(WindowEventType::PointerUp, 1));
    input.BeginFrame();
    // The key already went up a frame ago, so the late KeyUp must not report a second release.
    EXPECT_FALSE(input.KeyWentUp(KeyCode::W));
    EXPECT_TRUE(input.Pointers().empty());
}
// a_pad counts from 0. a_button is the window's number and may be one the input has no code for.
WindowEvent Button(int a_pad, int a_button, bool a_down)
{
    WindowEvent e;
    e.Type = a_down ? WindowEventType::GamepadButtonDown : WindowEventType::GamepadButtonUp;
    e.Pad = a_pad;
    e.Button = a_button;
    return e;
}

WindowEvent Stick(int a_pad, int a_axis, float a_value)
{
    WindowEvent e;
    e.Type = WindowEventType::GamepadAxis;
    e.Pad = a_pad;
    e.Axis = a_axis;
    e.Value = a_value;
    return e;
}

// Makes a press only; no row needs the key released.
WindowEvent Key(int a_key)
{
    WindowEvent e;
    e.Type = WindowEventType::KeyDown;
    e.Key = a_key;
    return e;
}

TEST(WindowInput, GamepadsReachTheInputsButtonsAndAxes)
{
    namespace Buttons = Engine::GamepadButtons;
    namespace Axes = Engine::GamepadAxes;
    using Engine::GamepadAxis;
    using Engine::GamepadButtonKey;
    // Horizontal and Vertical are checked for each row, so a row that leaves them out demands 0.
    // Pad0Axes is read from pad 0 alone, with no dead zone applied.
    struct Case
    {
        const char* Name;
        std::vector<WindowEvent> Events;
        std::vector<KeyCode> Held;
        std::vector<KeyCode> NotHeld;
        float Horizontal = 0.0f;
        float Vertical = 0.0f;
        std::vector<std::pair<GamepadAxis, float>> Pad0Axes;
    };
    // Pad -1 in GamepadButtonKey stands for any pad. Button 20 must not spill over into another
    // pad's first button. The dead zone applies to the movement axes: a stick at 0.1 gives
    // Horizontal 0 while the pad's own axis still reads 0.1, and 0.8 passes unscaled. Key and
    // stick are not added up: 'a' gives -1 against the stick's 0.5 and -1 wins, while Vertical has
    // no key and takes the stick's 0.7.
    const Case cases[] = {
        {"a button of the first pad",
         {Button(0, Buttons::South, true)},
         {GamepadButtonKey(0, Buttons::South), GamepadButtonKey(-1, Buttons::South)},
         {GamepadButtonKey(1, Buttons::South)}},
        {"a button of the second pad is its own and any pad's",
         {Button(1, Buttons::Start, true)},
         {GamepadButtonKey(1, Buttons::Start), GamepadButtonKey(-1, Buttons::Start)},
         {GamepadButtonKey(0, Buttons::Start)}},
        {"a press and release between frames shows the press first",
         {Button(0, Buttons::North, true), Button(0, Buttons::North, false)},
         {GamepadButtonKey(0, Buttons::North)}},
        {"a button the input has no code for presses nothing",
         {Button(0, 20, true)},
         {},
         {GamepadButtonKey(1, 0), GamepadButtonKey(-1, 0)}},
        {"the left stick drives the movement axes, up positive",
         {Stick(0, Axes::LeftX, 0.8f), Stick(0, Axes::LeftY, 0.6f)},
         {},
         {},
         0.8f,
         0.6f,
         {{GamepadAxis::LeftX, 0.8f}, {GamepadAxis::LeftY, 0.6f}}},
        {"any pad's left stick drives them",
         {Stick(3, Axes::LeftX, -0.5f), Stick(3, Axes::LeftY, -1.0f)},
         {},
         {},
         -0.5f,
         -1.0f},
        {"a stick inside the dead zone reads nothing",
         {Stick(0, Axes::LeftX, 0.1f)},
         {},
         {},
         0.0f,
         0.0f,
         {{GamepadAxis::LeftX, 0.1f}}},
        {"a key beats a weaker stick",
         {Key('a'), Stick(0, Axes::LeftX, 0.5f), Stick(0, Axes::LeftY, 0.7f)},
         {KeyCode::A},
         {},
         -1.0f,
         0.7f},
        {"the right stick and triggers are the pad's own",
         {Stick(0, Axes::RightX, -0.4f), Stick(0, Axes::RightY, 0.9f), Stick(0, Axes::LeftTrigger, 0.3f),
          Stick(0, Axes::RightTrigger, 1.0f)},
         {},
         {},
         0.0f,
         0.0f,
         {{GamepadAxis::RightX, -0.4f},
          {GamepadAxis::RightY, 0.9f},
          {GamepadAxis::LeftTrigger, 0.3f},
          {GamepadAxis::RightTrigger, 1.0f}}},
        {"an axis the input has no name for changes nothing",
         {Stick(0, 6, 1.0f), Stick(0, -1, 1.0f)},
         {},
         {},
         0.0f,
         0.0f,
         {{GamepadAxis::LeftX, 0.0f}, {GamepadAxis::RightTrigger, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        // A new state per row, or held buttons and sticks would leak into the next one.
        Engine::InputState input;
        WindowInput feed(input);
        for (const WindowEvent& event : c.Events)
            feed.Feed(event);
        input.BeginFrame();
        for (const KeyCode key : c.Held)
            EXPECT_TRUE(input.KeyHeld(key)) << c.Name << ": " << static_cast<int>(key);
        for (const KeyCode key : c.NotHeld)
            EXPECT_FALSE(input.KeyHeld(key)) << c.Name << ": " << static_cast<int>(key);
        EXPECT_FLOAT_EQ(input.Axis("Horizontal"), c.Horizontal) << c.Name;
        EXPECT_FLOAT_EQ(input.Axis("Vertical"), c.Vertical) << c.Name;
        for (const auto& [axis, value] : c.Pad0Axes)
            EXPECT_FLOAT_EQ(input.GamepadAxisValue(0, axis), value) << c.Name << ": " << static_cast<int>(axis);
    }
    // The left trigger also has a named axis.
    Engine::InputState input;
    WindowInput feed(input);
    // Pad 1 on purpose: the named axis is not tied to the first pad.
    feed.Feed(Stick(1, Axes::LeftTrigger, 0.75f));
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.Axis("JoystickLeftTrigger"), 0.75f);
}

TEST(WindowInput, FocusLossLetsGoOfGamepadButtonsAndSticks)
{
    namespace Buttons = Engine::GamepadButtons;
    namespace Axes = Engine::GamepadAxes;
    Engine::InputState input;
    WindowInput feed(input);
    feed.Feed(Button(1, Buttons::South, true));
    feed.Feed(Stick(1, Axes::LeftX, 1.0f));
    feed.Feed(Stick(1, Axes::RightTrigger, 0.5f));
    input.BeginFrame();
    // These asserts show that button and stick were in effect, so the zeros after the focus loss
    // mean something.
    ASSERT_TRUE(input.KeyHeld(Engine::GamepadButtonKey(1, Buttons::South)));
    ASSERT_FLOAT_EQ(input.Axis("Horizontal"), 1.0f);

    WindowEvent lost;
    lost.Type = WindowEventType::FocusLost;
    // No button-up or zero axis event follows. The focus loss alone must release the button under
    // both its codes, the pad's and any pad's, and return stick and trigger to 0.
    feed.Feed(lost);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentUp(Engine::GamepadButtonKey(1, Buttons::South)));
    EXPECT_TRUE(input.KeyWentUp(Engine::GamepadButtonKey(-1, Buttons::South)));
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input.GamepadAxisValue(1, Engine::GamepadAxis::RightTrigger), 0.0f);
}
} // namespace
} // namespace App
