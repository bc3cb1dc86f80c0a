#pragma once

// On-screen controls for a touch screen, read by the game as a gamepad: a stick that writes two
// named axes while it is dragged, buttons that hold a key code down while pressed, and an area
// whose drags write a look axis. The UI system feeds their values into the input state at the
// start of every frame; a control that is hidden or disabled lets go of its axes and keys.

#include "engine/input/key_code.h"
#include "engine/ui/graphics.h"

#include <string>

namespace Engine
{
// A control held by one finger at a time; other fingers pressing it are ignored.
class TouchControl : public Widget
{
public:
    bool Touched() const { return m_pointer >= 0; }

    bool CatchesPointer() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool PointerDown(const PointerEvent& a_event) override;
    void PointerUp(const PointerEvent& a_event, bool a_over) override;
    void OnDisable() override;

protected:
    virtual void Pressed(const PointerEvent& /*a_event*/) {}
    virtual void Lifted() {}

private:
    int m_pointer = -1;
};

// A round stick: the finger's offset from the centre, as a fraction of the radius (half the
// rect's smaller side), clamped to the unit circle; x to the right, y up. Offsets shorter than
// DeadZone give zero.
class TouchStick : public TouchControl
{
public:
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";
    float DeadZone = 0.12f; // fraction of the radius
    Vec4 BaseColor{1.0f, 1.0f, 1.0f, 0.22f};
    Vec4 RingColor{1.0f, 1.0f, 1.0f, 0.55f};
    Vec4 KnobColor{1.0f, 1.0f, 1.0f, 0.85f};

    Vec2 Value() const;

    void Draw(Screen& a_screen) override;
    void PointerMove(const PointerEvent& a_event) override;

private:
    void Pressed(const PointerEvent& a_event) override { Follow(a_event.Position); }
    void Lifted() override { m_offset = Vec2{0.0f}; }
    void Follow(const Vec2& a_position);
    Vec2 m_offset{0.0f}; // screen axes (y down), within the unit circle
};

// A round button that holds Key down while a finger is on it, wherever the finger is lifted.
class TouchButton : public TouchControl
{
public:
    KeyCode Key = KeyCode::None;
    Icon Glyph = Icon::None;
    Vec4 Color{1.0f, 1.0f, 1.0f, 0.3f};
    Vec4 PressedColor{1.0f, 0.82f, 0.4f, 0.75f};
    Vec4 GlyphColor{1.0f};

    // Held by a finger, or by a tap until the next frame's input step.
    bool Held() const;
    // Presses the key for one frame.
    void Tap();
    bool Interactable() const override { return m_interactable; }
    void SetInteractable(bool a_interactable);

    void Draw(Screen& a_screen) override;
    void OnDisable() override;

private:
    std::int64_t m_tapFrame = -1; // frame count when tapped; held through the next input step
    bool m_interactable = true;
};

// An invisible area (unless given a colour) whose drags turn the camera: each frame its axes hold
// the finger's movement in that frame, in reference pixels times Sensitivity, x to the right and
// y up; zero when it did not move. Its axes are its own: "Mouse X" also follows the first finger
// down, which is often the one on the stick.
class TouchDragArea : public TouchControl
{
public:
    std::string HorizontalAxis = "Look X";
    std::string VerticalAxis = "Look Y";
    float Sensitivity = 1.0f;
    Vec4 Color{0.0f};

    // The movement since the last call.
    Vec2 TakeMovement();

    void Draw(Screen& a_screen) override;
    void PointerMove(const PointerEvent& a_event) override;
    void OnDisable() override;

private:
    Vec2 m_movement{0.0f};
};
} // namespace Engine
