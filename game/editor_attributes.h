#pragma once

// Marks that only shape how the scene editor shows a field or a method: a button for a method, a
// header over a field, a field shown but not editable, and a header drawn in a colour gradient.
// The game itself never reads them.

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <utility>

class CustomButtonAttribute
{
public:
    CustomButtonAttribute(std::string buttonName, std::string buttonColor, std::string textColor);

    const std::string& ButtonName() const { return m_buttonName; }
    const std::string& ButtonColor() const { return m_buttonColor; }
    const std::string& TextColor() const { return m_textColor; }

private:
    std::string m_buttonName;
    std::string m_buttonColor;
    std::string m_textColor;
};

class CustomHeaderAttribute
{
public:
    explicit CustomHeaderAttribute(std::string header) : header(std::move(header)) {}

    std::string header;
};

class ReadOnlyAttribute
{
};

class StylishHeaderAttribute
{
public:
    StylishHeaderAttribute(std::string header, std::string_view startColorHex, std::string_view endColorHex);

    std::string header;
    Engine::Vec4 startColor{0.0f, 1.0f, 0.0f, 1.0f}; // sRGB with alpha
    Engine::Vec4 endColor{0.0f, 1.0f, 0.0f, 1.0f};

    // An HTML hexadecimal colour (#RGB, #RRGGBB, #RGBA or #RRGGBBAA; the "#" may be left out).
    // Anything else is reported and gives opaque green.
    static Engine::Vec4 HexToColor(std::string_view hex);
};
