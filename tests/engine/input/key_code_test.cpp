/*
 * Pins the names and numbers of key codes, which scene data and scripts rely on: changing a number
 * or a spelling would break what is already written. Names are looked up with KeyFromName, which
 * gives an empty optional for those it does not know.
 */
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Engine::KeyCode;

struct NameRow
{
    const char* Name;
    int Code;
};

// The codes as scene data and scripts write them.
const NameRow k_names[] = {
    {"space", 32}, {"left-shift", 304}, {"left-ctrl", 306}, {"left-alt", 308}, {"escape", 27}, {"a", 97},
    {"m", 109},    {"q", 113},          {"z", 122},         {"0", 48},         {"5", 53},      {"9", 57},
};

TEST(KeyNames, ScriptNamesMapToTheirKeyCodes)
{
    for (const NameRow& row : k_names)
    {
        SCOPED_TRACE(row.Name);
        const auto key = Engine::KeyFromName(row.Name);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(static_cast<int>(*key), row.Code);
    }
}

TEST(KeyNames, EveryLetterAndDigitHasAName)
{
    // The expected code is the character itself, such as 97 for 'a'. An unknown name turns into
    // None and fails the comparison.
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_EQ(static_cast<int>(Engine::KeyFromName(std::string(1, c)).value_or(KeyCode::None)), c);
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_EQ(static_cast<int>(Engine::KeyFromName(std::string(1, c)).value_or(KeyCode::None)), c);
}

TEST(KeyNames, OtherNamesAreRefused)
{
    // Lookup is exact in case, hyphens and blanks, and a key that has a code need not have a name:
    // "right-shift" is refused although RightShift exists.
    for (const char* name : {"", "Space", "SPACE", "left shift", "shift", "A", "10", "aa", "right-shift", " a"})
        EXPECT_FALSE(Engine::KeyFromName(name).has_value()) << '"' << name << '"';
}

TEST(KeyCodes, NamedCodesMatchTheNumbersSceneDataUses)
{
    EXPECT_EQ(static_cast<int>(KeyCode::RightShift), 303);
    EXPECT_EQ(static_cast<int>(KeyCode::LeftControl), 306);
    EXPECT_EQ(static_cast<int>(KeyCode::LeftAlt), 308);
    EXPECT_EQ(static_cast<int>(KeyCode::Q), 113);
    EXPECT_EQ(static_cast<int>(KeyCode::Digit9), 57);
    EXPECT_EQ(static_cast<int>(Engine::MouseButtonKey(1)), 324);
    // Each pad takes a block of 20 codes, 350 + 20 * pad + button. Pad -1 gives 350 - 20 + 8 =
    // 338, and pad 1 gives 370 for button 0.
    EXPECT_EQ(static_cast<int>(Engine::GamepadButtonKey(-1, 8)), 338); // button 8 of any gamepad
    EXPECT_EQ(static_cast<int>(Engine::GamepadButtonKey(0, 0)), 350);  // first gamepad
    EXPECT_EQ(static_cast<int>(Engine::GamepadButtonKey(0, 2)), 352);
    EXPECT_EQ(static_cast<int>(Engine::GamepadButtonKey(0, 9)), 359);
    EXPECT_EQ(static_cast<int>(Engine::GamepadButtonKey(1, 0)), 370);
}
} // namespace
