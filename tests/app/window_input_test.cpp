#include <gtest/gtest.h>

#include "app/window_input.h"

namespace App
{
namespace
{
using Engine::KeyCode;
using Engine::WindowEvent;
using Engine::WindowEventType;

TEST(WindowInput, WindowKeysMapToTheInputsCodes)
{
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
    feed.Feed(event(WindowEventType::PointerDown, 0, {0.2f, 0.3f}));
    feed.Feed(event(WindowEventType::PointerDown, 1, {0.8f, 0.6f}));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyHeld(KeyCode::W));
    EXPECT_TRUE(input.KeyHeld(KeyCode::Mouse0));
    ASSERT_TRUE(input.FindPointer(Engine::InputState::k_mousePointerId));
    EXPECT_EQ(input.FindPointer(Engine::InputState::k_mousePointerId)->Position, Engine::Vec2(0.2f, 0.3f));
    ASSERT_TRUE(input.FindPointer(1));

    feed.Feed(event(WindowEventType::PointerMove, 1, {0.7f, 0.6f}));
    feed.Feed(event(WindowEventType::FocusLost));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentUp(KeyCode::W));
    EXPECT_TRUE(input.KeyWentUp(KeyCode::Mouse0));
    ASSERT_TRUE(input.FindPointer(1));
    EXPECT_EQ(input.FindPointer(1)->Phase, Engine::PointerPhase::Up);
    EXPECT_EQ(input.FindPointer(1)->Position, Engine::Vec2(0.7f, 0.6f));

    // Releases that arrive after the window let go of them change nothing.
    WindowEvent up = event(WindowEventType::KeyUp);
    up.Key = 'w';
    feed.Feed(up);
    feed.Feed(event(WindowEventType::PointerUp, 1));
    input.BeginFrame();
    EXPECT_FALSE(input.KeyWentUp(KeyCode::W));
    EXPECT_TRUE(input.Pointers().empty());
}
} // namespace
} // namespace App
