/*
 * Stores the texts and colours of the editor marks and parses HTML hexadecimal colours into
 * channels from 0 to 1.
 */
#include "game/editor_attributes.h"

#include "engine/core/log.h"

#include <optional>

namespace
{
// Takes both letter cases; an empty result lets the parser tell a bad character from the digit 0.
std::optional<int> HexDigit(char a_digit)
{
    if (a_digit >= '0' && a_digit <= '9')
        return a_digit - '0';
    if (a_digit >= 'a' && a_digit <= 'f')
        return a_digit - 'a' + 10;
    if (a_digit >= 'A' && a_digit <= 'F')
        return a_digit - 'A' + 10;
    return std::nullopt;
}

// The channels of a_digits (after the "#"): one digit a channel, doubled, or two.
std::optional<Engine::Vec4> ParseHtmlHex(std::string_view a_digits)
{
    const std::size_t size = a_digits.size();
    // Other lengths cannot be split into three or four channels of equal width.
    if (size != 3 && size != 4 && size != 6 && size != 8)
        return std::nullopt;
    const std::size_t perChannel = size <= 4 ? 1 : 2;
    // Starting from ones leaves alpha opaque when only three channels are given.
    Engine::Vec4 color{1.0f};
    for (std::size_t channel = 0; channel * perChannel < size; ++channel)
    {
        int value = 0;
        for (std::size_t i = 0; i < perChannel; ++i)
        {
            const std::optional<int> digit = HexDigit(a_digits[channel * perChannel + i]);
            if (!digit)
                return std::nullopt;
            // Digits build up from the left: "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
            value = value * 16 + *digit;
        }
        // Multiplying by 17 repeats the digit: a is 10, and 170 is aa.
        if (perChannel == 1)
            value *= 17; // f stands for ff
        color[static_cast<int>(channel)] = static_cast<float>(value) / 255.0f;
    }
    return color;
}
} // namespace

CustomButtonAttribute::CustomButtonAttribute(std::string buttonName, std::string buttonColor, std::string textColor)
    : m_buttonName(std::move(buttonName)),
      m_buttonColor(std::move(buttonColor)),
      m_textColor(std::move(textColor))
{
}

StylishHeaderAttribute::StylishHeaderAttribute(std::string header, std::string_view startColorHex,
                                               std::string_view endColorHex)
    : header(std::move(header)),
      startColor(HexToColor(startColorHex)),
      endColor(HexToColor(endColorHex))
{
}

Engine::Vec4 StylishHeaderAttribute::HexToColor(std::string_view hex)
{
    // Only one "#" is dropped; a second one fails as a digit and leads to green.
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (const std::optional<Engine::Vec4> color = ParseHtmlHex(hex))
        return *color;
    Engine::Log::Warning("Invalid color code provided. Defaulting to green.");
    return {0.0f, 1.0f, 0.0f, 1.0f};
}
