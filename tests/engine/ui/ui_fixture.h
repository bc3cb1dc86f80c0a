#pragma once

// A world with a canvas, a UI system on a screen of a chosen size and the input state it feeds,
// whose frame begins after the UI's input step. Pointer helpers take pixels from the top left.

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Testing
{
class UiTest : public ::testing::Test
{
protected:
    explicit UiTest(Vec2 a_screen = {1920.0f, 1080.0f}) : screen(a_screen)
    {
        ui.SetScreenSize(screen);
        runtime.AddHook(FramePhase::Input, [this] { input.BeginFrame(); });
        canvasObject.AddComponent<Canvas>();
    }

    World& world() { return runtime.GetWorld(); }

    // An object under a_parent (the canvas when none) anchored at a_point of it.
    Object& Place(const std::string& a_name, const Vec2& a_point, const Vec2& a_size, const Vec2& a_margin = Vec2{0.0f},
                  Object* a_parent = nullptr)
    {
        Object& object = world().CreateObject(a_name, &(a_parent ? *a_parent : canvasObject).GetTransform());
        RectTransform::Of(object).Anchor(a_point, a_size, a_margin);
        return object;
    }

    // A button with a background image, counting its clicks into a_clicks.
    Button& AddButton(const std::string& a_name, const Vec2& a_centre, const Vec2& a_size, int& a_clicks)
    {
        Object& object = Place(a_name, {0.0f, 0.0f}, a_size);
        RectTransform::Of(object).Position = a_centre - a_size * 0.5f;
        object.AddComponent<UiImage>();
        Button& button = object.AddComponent<Button>();
        button.OnClick.Add([&a_clicks] { ++a_clicks; });
        return button;
    }

    void Send(WindowEventType a_type, int a_pointer, const Vec2& a_pixels)
    {
        WindowEvent event;
        event.Type = a_type;
        event.Pointer = a_pointer;
        event.Position = a_pixels / screen;
        ui.Handle(event);
    }
    void Down(int a_pointer, const Vec2& a_pixels) { Send(WindowEventType::PointerDown, a_pointer, a_pixels); }
    void Move(int a_pointer, const Vec2& a_pixels) { Send(WindowEventType::PointerMove, a_pointer, a_pixels); }
    void Up(int a_pointer, const Vec2& a_pixels) { Send(WindowEventType::PointerUp, a_pointer, a_pixels); }

    Vec2 screen;
    Runtime runtime{RuntimeOptions{.FixedFrames = true}};
    InputState input;
    UiSystem ui{runtime, &input};
    Object& canvasObject = world().CreateObject("Canvas");
};
} // namespace Engine::Testing
