#pragma once

// The widgets a player presses: buttons, sliders and text input fields.

#include "engine/core/listeners.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

#include <string>
#include <string_view>

namespace Engine
{
// A widget with an interactable switch that shows hover, press and disabled states by tinting an
// image (its target, or else the image on its own object).
class Selectable : public Widget
{
public:
    Ref<UiImage> TargetGraphic;
    Vec4 NormalTint{1.0f};
    Vec4 HoverTint{0.92f, 0.92f, 0.92f, 1.0f};
    Vec4 PressedTint{0.72f, 0.72f, 0.72f, 1.0f};
    Vec4 DisabledTint{0.62f, 0.62f, 0.62f, 0.55f};

    bool Interactable() const override { return m_interactable; }
    void SetInteractable(bool a_interactable);
    // Held down by a pointer that is over it.
    bool IsPressed() const { return m_pointer >= 0 && m_over; }
    bool HandlesPointer() const override { return true; }
    void Hover(bool a_over) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The tint for the current state.
    Vec4 CurrentTint() const;
    void ApplyTint();
    // Takes a_event's pointer unless another one holds the widget already.
    bool Take(const PointerEvent& a_event);
    void Release();
    int m_pointer = -1;
    bool m_over = false;

private:
    bool m_interactable = true;
    bool m_hover = false;
};

// Clicked when a pointer pressed on it is lifted over it; lifted elsewhere, nothing happens.
class Button : public Selectable
{
public:
    Listeners<> OnClick;

    // Raises OnClick when the button is interactable and enabled on an active object; false
    // otherwise. A tap by name goes through here.
    bool Click();

    bool PointerDown(const PointerEvent& a_event) override;
    void PointerMove(const PointerEvent& a_event) override;
    void PointerUp(const PointerEvent& a_event, bool a_over) override;
};

// A value between MinValue and MaxValue chosen by dragging along its rect, left to right. It draws
// its own track, fill and knob.
class Slider : public Selectable
{
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    Listeners<float> OnValueChanged;

    Vec4 TrackColor{0.16f, 0.19f, 0.27f, 1.0f};
    Vec4 FillColor{1.0f, 0.82f, 0.4f, 1.0f};
    Vec4 KnobColor{1.0f};
    float TrackHeight = 14.0f; // reference pixels
    float KnobRadius = 26.0f;  // reference pixels; the track runs between the knob's end positions

    float Value() const { return m_value; }
    // Clamped into the range (and rounded when WholeNumbers); raises OnValueChanged when the value
    // changes. A value that is not a number is ignored.
    void SetValue(float a_value);
    void SetValueWithoutNotify(float a_value);
    // 0..1 across the range.
    float NormalizedValue() const;

    void Draw(Screen& a_screen) override;
    bool CatchesPointer() const override { return true; }
    bool PointerDown(const PointerEvent& a_event) override;
    void PointerMove(const PointerEvent& a_event) override;
    void PointerUp(const PointerEvent& a_event, bool a_over) override;

private:
    float Constrain(float a_value) const;
    void DragTo(float a_x);
    float m_value = 0.0f;
};

enum class ContentType
{
    Standard,      // anything printable
    IntegerNumber, // digits, a leading minus
    DecimalNumber, // digits, one point, a leading minus
    Alphanumeric,  // ASCII letters and digits
};

// One line of text typed on the keyboard. A click focuses it; while focused it takes typed text,
// Backspace removes the last character, and Return, Escape, a press elsewhere or hiding it end the
// edit, which raises OnEndEdit with the text.
class InputField : public Selectable
{
public:
    int CharacterLimit = 0; // characters; 0: no limit
    ContentType Content = ContentType::Standard;
    std::string Placeholder;
    float FontSize = 34.0f; // reference pixels
    Vec4 BoxColor{1.0f};
    Vec4 TextColor{0.13f, 0.15f, 0.2f, 1.0f};
    Vec4 PlaceholderColor{0.55f, 0.58f, 0.64f, 1.0f};
    Vec4 FocusColor{1.0f, 0.69f, 0.2f, 1.0f};
    float CornerRadius = 14.0f; // reference pixels
    Listeners<const std::string&> OnValueChanged;
    Listeners<const std::string&> OnEndEdit;

    const std::string& Value() const { return m_value; }
    // Cut to CharacterLimit; raises nothing.
    void SetValue(std::string a_value);
    bool Focused() const;
    void Focus();
    void EndEdit();
    // Typed text, UTF-8: characters the content type refuses are dropped, the rest kept up to the
    // limit. Only while focused.
    void Type(std::string_view a_text);
    void KeyDown(int a_key);

    void Draw(Screen& a_screen) override;
    bool CatchesPointer() const override { return true; }
    bool PointerDown(const PointerEvent& a_event) override;
    void PointerUp(const PointerEvent& a_event, bool a_over) override;
    void OnDisable() override;

private:
    bool Accepts(char32_t a_character) const;
    std::string m_value;
};
} // namespace Engine
