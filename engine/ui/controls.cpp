/*
 * Implements the pointer-driven controls: a shared base that tracks the pointer and the tint, and
 * a button, a slider and a text field built on it. A press goes through Take, which claims the
 * control for one pointer, and ends in Release; what happens between or after depends on the
 * control. Keyboard input reaches the text field only while the world's UiRegistry names it as
 * Focused, so at most one field per world is being edited. Text is stored as UTF-8 but limited,
 * filtered and erased by code point.
 */
#include "engine/ui/controls.h"

#include "engine/render/window.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_registry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
// Does not let go of a pointer already held. Click, DragTo and Focus test Interactable themselves,
// so a press in progress has no effect once the control is switched off.
void Selectable::SetInteractable(bool a_interactable)
{
    m_interactable = a_interactable;
    ApplyTint();
}

void Selectable::Hover(bool a_over)
{
    m_hover = a_over;
    ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

// Drops the held pointer and the hover state, so that neither is still set when the control comes
// back; OnEnable then applies the tint afresh.
void Selectable::OnDisable()
{
    Release();
    m_hover = false;
}

// The order of the tests is the precedence: disabled beats pressed, and pressed beats hover.
Vec4 Selectable::CurrentTint() const
{
    if (!m_interactable)
        return DisabledTint;
    if (IsPressed())
        return PressedTint;
    return m_hover ? HoverTint : NormalTint;
}

void Selectable::ApplyTint()
{
    // Without an explicit target the image on the control's own object is tinted. Having neither
    // is allowed, as the slider and the text field also apply CurrentTint when they draw.
    UiImage* target = TargetGraphic ? TargetGraphic.Get() : GetObject().GetComponent<UiImage>();
    if (target)
        target->Tint = CurrentTint();
}

// Claims the control for one pointer and refuses a second until Release. A negative m_pointer
// means free, so pointer ids must be zero or above. Interactable is not tested here but where the
// control acts.
bool Selectable::Take(const PointerEvent& a_event)
{
    if (m_pointer >= 0)
        return false;
    m_pointer = a_event.Pointer;
    m_over = true;
    ApplyTint();
    return true;
}

void Selectable::Release()
{
    m_pointer = -1;
    m_over = false;
    ApplyTint();
}

bool Button::Click()
{
    if (!Interactable() || !IsActiveAndEnabled())
        return false;
    OnClick.Raise();
    return true;
}

bool Button::PointerDown(const PointerEvent& a_event) { return Take(a_event); }

void Button::PointerMove(const PointerEvent& a_event)
{
    if (m_pointer < 0)
        return;
    // Follows whether the held pointer is still over the button, so that the tint can change as it
    // slides off and back.
    m_over = Contains(Rect(), a_event.Position);
    ApplyTint();
}

void Button::PointerUp(const PointerEvent& /*a_event*/, bool a_over)
{
    // Released before the click, so that OnClick handlers find the button no longer held.
    Release();
    if (a_over)
        Click();
}

// Accepts the bounds in either order. For whole numbers the rounded value is clamped again to the
// whole numbers inside the range: with 0 to 2.6, a value of 2.6 rounds to 3 and is brought back to
// 2.
float Slider::Constrain(float a_value) const
{
    const float low = std::min(MinValue, MaxValue);
    const float high = std::max(MinValue, MaxValue);
    const float value = Clamp(a_value, low, high);
    return WholeNumbers ? Clamp(std::round(value), std::ceil(low), std::floor(high)) : value;
}

void Slider::SetValue(float a_value)
{
    if (!std::isfinite(a_value))
        return;
    const float value = Constrain(a_value);
    // Comparing after Constrain means that a drag within one whole-number step raises no event.
    // m_value is stored before the event, so handlers that read the slider see the new value.
    if (value == m_value)
        return;
    m_value = value;
    OnValueChanged.Raise(m_value);
}

void Slider::SetValueWithoutNotify(float a_value)
{
    if (std::isfinite(a_value))
        m_value = Constrain(a_value);
}

// Equal bounds would divide by zero, so they give 0. Reversed bounds work: from 10 to 0, a value
// of 2.5 gives -7.5 / -10 = 0.75. The clamp covers bounds changed after the value was set.
float Slider::NormalizedValue() const
{
    return MaxValue == MinValue ? 0.0f : Clamp((m_value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

// Maps a position to a value over the stretch the knob's centre can travel, which is inset by the
// knob's radius at both ends. With X 100, width 240 and inset 20 the span is 200, so 170 gives
// 0.25, or 10 in a range of 0 to 40. A slider with no span gives MinValue.
void Slider::DragTo(float a_x)
{
    if (!Interactable())
        return;
    const ScreenRect& rect = Rect();
    const float inset = std::min(KnobRadius * Scale(), rect.Width * 0.5f);
    const float span = rect.Width - inset * 2.0f;
    const float t = span > 0.0f ? Clamp((a_x - rect.X - inset) / span, 0.0f, 1.0f) : 0.0f;
    SetValue(MinValue + (MaxValue - MinValue) * t);
}

bool Slider::PointerDown(const PointerEvent& a_event)
{
    if (!Take(a_event))
        return false;
    // The knob jumps to the pressed position at once, without waiting for a move.
    DragTo(a_event.Position.x);
    return true;
}

void Slider::PointerMove(const PointerEvent& a_event)
{
    if (m_pointer >= 0)
        DragTo(a_event.Position.x);
}

void Slider::PointerUp(const PointerEvent& /*a_event*/, bool /*a_over*/) { Release(); }

void Slider::Draw(Screen& a_screen)
{
    const ScreenRect& rect = Rect();
    const float scale = Scale();
    // Must match the inset in DragTo, or the knob would not sit under the pointer while dragged.
    const float knob = std::min(KnobRadius * scale, rect.Width * 0.5f);
    const float track = TrackHeight * scale;
    const float centreY = rect.Y + rect.Height * 0.5f;
    const float left = rect.X + knob;
    const float length = rect.Width - knob * 2.0f;
    const Vec4 tint = CurrentTint();
    // Longer than the knob's travel by half the track height at each end, so the rounded caps lie
    // outside the travel.
    const ScreenRect bar{left - track * 0.5f, centreY - track * 0.5f, length + track, track};
    a_screen.FillRoundedRect(bar, track * 0.5f, TrackColor * tint);
    const float knobX = left + length * NormalizedValue();
    a_screen.FillRoundedRect({bar.X, bar.Y, knobX - bar.X, track}, track * 0.5f, FillColor * tint);
    // The shadow goes first so that the knob covers most of it, and its alpha follows the tint.
    a_screen.FillCircle({knobX, centreY + scale * 2.0f}, knob, Vec4{0.0f, 0.0f, 0.0f, 0.25f * tint.a});
    a_screen.FillCircle({knobX, centreY}, knob, KnobColor * tint);
}

namespace
{
// Appends the code points of a_text to a_out; malformed bytes are skipped.
void DecodeUtf8(std::string_view a_text, std::u32string& a_out)
{
    for (std::size_t i = 0; i < a_text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(a_text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xe  ? 3
                           : (lead >> 3) == 0x1e ? 4
                                                 : 0;
        // Stray continuation bytes and sequences cut off by the end of the text lose only this
        // byte.
        if (length == 0 || i + length > a_text.size())
        {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1f, 0x0f or 0x07 for lengths 2, 3
        // and 4. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(a_text[i + k]);
            valid = valid && (next >> 6) == 0x2;
            code = (code << 6) | (next & 0x3f);
        }
        if (valid)
            a_out.push_back(code);
        // After a broken sequence only the lead byte is skipped, so in C3 41 the "A" is still
        // read.
        i += valid ? length : 1;
    }
}

// Appends one to four bytes by the size of the code: U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void EncodeUtf8(char32_t a_code, std::string& a_out)
{
    if (a_code < 0x80)
        a_out.push_back(char(a_code));
    else if (a_code < 0x800)
    {
        a_out.push_back(char(0xc0 | (a_code >> 6)));
        a_out.push_back(char(0x80 | (a_code & 0x3f)));
    }
    else if (a_code < 0x10000)
    {
        a_out.push_back(char(0xe0 | (a_code >> 12)));
        a_out.push_back(char(0x80 | ((a_code >> 6) & 0x3f)));
        a_out.push_back(char(0x80 | (a_code & 0x3f)));
    }
    else
    {
        a_out.push_back(char(0xf0 | (a_code >> 18)));
        a_out.push_back(char(0x80 | ((a_code >> 12) & 0x3f)));
        a_out.push_back(char(0x80 | ((a_code >> 6) & 0x3f)));
        a_out.push_back(char(0x80 | (a_code & 0x3f)));
    }
}

std::string Encode(const std::u32string& a_codes)
{
    std::string text;
    for (const char32_t code : a_codes)
        EncodeUtf8(code, text);
    return text;
}

// The end of a_text that fits a_width pixels at a_size, so that the caret stays in the box.
std::string Tail(const std::string& a_text, float a_size, float a_width)
{
    if (MeasureText(a_text, a_size).x <= a_width)
        return a_text;
    std::u32string codes;
    DecodeUtf8(a_text, codes);
    std::size_t first = 0;
    // Drops whole code points from the front and measures again each time. If not even the last
    // one fits, the result is empty.
    while (first < codes.size() && MeasureText(Encode(codes.substr(first)), a_size).x > a_width)
        ++first;
    return Encode(codes.substr(first));
}
} // namespace

// Sets the text without raising OnValueChanged and without the Accepts filter. Decoding first
// makes the limit count code points instead of bytes and drops malformed bytes; a limit of zero or
// less means none.
void InputField::SetValue(std::string a_value)
{
    std::u32string codes;
    DecodeUtf8(a_value, codes);
    if (CharacterLimit > 0 && codes.size() > std::size_t(CharacterLimit))
        codes.resize(std::size_t(CharacterLimit));
    m_value = Encode(codes);
}

bool InputField::Focused() const { return UiRegistry::Of(GetWorld()).Focused == this; }

void InputField::Focus()
{
    if (!Interactable() || !IsActiveAndEnabled() || Focused())
        return;
    UiRegistry& registry = UiRegistry::Of(GetWorld());
    // The other field must end its edit while it is still the focused one; otherwise EndEdit would
    // return early and its OnEndEdit would not be raised.
    if (InputField* other = registry.Focused.Get())
        other->EndEdit();
    registry.Focused = this;
}

void InputField::EndEdit()
{
    UiRegistry& registry = UiRegistry::Of(GetWorld());
    if (registry.Focused != this)
        return;
    // Cleared before the event, so a handler may focus another field, and a nested EndEdit does
    // nothing.
    registry.Focused = nullptr;
    OnEndEdit.Raise(m_value);
}

bool InputField::Accepts(char32_t a_character) const
{
    const bool digit = a_character >= '0' && a_character <= '9';
    switch (Content)
    {
    case ContentType::Standard: return a_character >= 0x20 && a_character != 0x7f;
    case ContentType::IntegerNumber: return digit || (a_character == '-' && m_value.empty());
    case ContentType::DecimalNumber:
        return digit || (a_character == '-' && m_value.empty()) ||
               (a_character == '.' && m_value.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
        return digit || (a_character >= 'a' && a_character <= 'z') || (a_character >= 'A' && a_character <= 'Z');
    }
    return false;
}

// Appends at the end of the text, skips characters the content type refuses and stops at the
// limit. Typing "-1a2" into an empty IntegerNumber field gives "-12" and raises OnValueChanged
// once, not per character.
void InputField::Type(std::string_view a_text)
{
    if (!Focused() || !Interactable())
        return;
    std::u32string codes;
    DecodeUtf8(m_value, codes);
    std::u32string typed;
    DecodeUtf8(a_text, typed);
    const std::string before = m_value;
    for (const char32_t code : typed)
    {
        if (CharacterLimit > 0 && codes.size() >= std::size_t(CharacterLimit))
            break;
        if (!Accepts(code))
            continue;
        codes.push_back(code);
        // Accepts reads the text so far (a minus only first, one point only).
        m_value = Encode(codes);
    }
    if (m_value != before)
        OnValueChanged.Raise(m_value);
}

void InputField::KeyDown(int a_key)
{
    if (!Focused() || !Interactable())
        return;
    if (a_key == Keys::Backspace && !m_value.empty())
    {
        // Removes a whole code point; erasing one byte could leave a broken sequence behind.
        std::u32string codes;
        DecodeUtf8(m_value, codes);
        codes.pop_back();
        m_value = Encode(codes);
        // Return and Escape below both keep the text typed so far; Escape does not bring back the
        // earlier value.
        OnValueChanged.Raise(m_value);
    }
    else if (a_key == Keys::Return || a_key == Keys::Escape)
        EndEdit();
}

bool InputField::PointerDown(const PointerEvent& a_event) { return Take(a_event); }

void InputField::PointerUp(const PointerEvent& /*a_event*/, bool a_over)
{
    Release();
    if (a_over)
        Focus();
}

void InputField::OnDisable()
{
    // Gives up the focus and reports the text, so the registry does not go on naming a disabled
    // field.
    EndEdit();
    Selectable::OnDisable();
}

void InputField::Draw(Screen& a_screen)
{
    const ScreenRect& rect = Rect();
    const float scale = Scale();
    const bool focused = Focused();
    const Vec4 tint = CurrentTint();
    a_screen.FillRoundedRect(rect, CornerRadius * scale, BoxColor * tint, (focused ? 4.0f : 2.0f) * scale,
                             focused ? FocusColor : PlaceholderColor * Vec4{1, 1, 1, 0.6f});
    const float padding = 20.0f * scale;
    TextStyle style;
    style.Size = FontSize * scale;
    style.Vertical = TextAlign::Centre;
    const bool empty = m_value.empty();
    style.Color = (empty ? PlaceholderColor : TextColor) * tint;
    const Vec2 at{rect.X + padding, rect.Y + rect.Height * 0.5f};
    // Only the value is cut to its tail; the placeholder is drawn whole, and not at all once the
    // field is focused.
    const std::string shown = empty ? Placeholder : Tail(m_value, style.Size, rect.Width - padding * 2.0f);
    if (!shown.empty() && !(empty && focused))
        a_screen.Text(shown, at, style);
    if (focused)
    {
        // For an empty field shown holds the placeholder, whose width must not push the caret
        // along.
        const float width = empty ? 0.0f : MeasureText(shown, style.Size).x;
        const float caret = style.Size * 0.6f;
        a_screen.FillRect({at.x + width + 2.0f * scale, at.y - caret, 3.0f * scale, caret * 2.0f}, FocusColor);
    }
}
} // namespace Engine
