/*
 * Finds the key for a script name by scanning a table built at compile time; names must match
 * exactly, so "A" finds nothing.
 */
#include "engine/input/key_code.h"

#include <array>
#include <string_view>

namespace Engine
{
namespace
{
struct NamedKey
{
    std::string_view Name;
    KeyCode Key;
};

constexpr std::string_view k_characters = "abcdefghijklmnopqrstuvwxyz0123456789";

// Every script name: the named keys, then one entry per letter and digit.
constexpr std::array<NamedKey, 5 + 36> MakeTable()
{
    std::array<NamedKey, 5 + 36> table{{
        {"space", KeyCode::Space},
        {"left-shift", KeyCode::LeftShift},
        {"left-ctrl", KeyCode::LeftControl},
        {"left-alt", KeyCode::LeftAlt},
        {"escape", KeyCode::Escape},
    }};
    // Key codes of letters and digits equal their character codes, so a cast is enough: i = 26 is
    // '0', stored at index 31 as key 48.
    for (std::size_t i = 0; i < k_characters.size(); ++i)
        table[5 + i] = {k_characters.substr(i, 1), static_cast<KeyCode>(k_characters[i])};
    return table;
}

constexpr auto k_keyNames = MakeTable();
} // namespace

std::optional<KeyCode> KeyFromName(std::string_view a_name)
{
    for (const NamedKey& entry : k_keyNames)
        if (entry.Name == a_name)
            return entry.Key;
    return std::nullopt;
}
} // namespace Engine
