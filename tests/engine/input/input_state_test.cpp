/*
 * Feeds raw key, gamepad, mouse, touch and axis events into an InputState and checks what it shows
 * frame by frame. Fed events wait until BeginFrame takes them in, so the tests feed first, begin a
 * frame and then query; queries made between feeding and beginning must still show the old frame.
 * Key and axis cases are tables whose rows each run on a new InputState, while the pointer cases
 * are written out as sequences. Small helpers turn the state into short strings, so that one
 * comparison covers several queries.
 */
#include "engine/input/input_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Engine::GamepadAxis;
using Engine::InputState;
using Engine::KeyCode;
using Engine::PointerPhase;
using Engine::Vec2;

// ---- Keys ------------------------------------------------------------------------------------

struct KeyRow
{
    // Goes into SCOPED_TRACE, so that a failure in the shared loop tells which row it came from.
    const char* Case;
    // Per frame: what is fed before it begins ('d' down, 'u' up), and what the frame shows:
    // "D" went down, "H" held, "U" went up, "." for each that is not.
    std::vector<std::string> Fed;
    // Needs an entry for each one in Fed, since the loop indexes both with the same frame number.
    std::vector<std::string> Seen;
};

// Joins the three queries in a fixed order. A press frame reads "DH." because the key counts as
// held at once, and a release frame reads "..U" because it no longer does.
std::string Shows(const InputState& a_input, KeyCode a_key)
{
    return std::string(a_input.KeyWentDown(a_key) ? "D" : ".") + (a_input.KeyHeld(a_key) ? "H" : ".") +
           (a_input.KeyWentUp(a_key) ? "U" : ".");
}

// A key shows at most one edge per frame, and further edges wait their turn. So "dududu", six
// edges fed at once, takes six frames to play out and the seventh is at rest. After "d", feeding
// "ud" shows the release in one frame and the new press in the next. Feeding a state the key
// already has adds no edge, which is why "dd" does not delay the later release.
const KeyRow k_keyRows[] = {
    {"press, hold, release", {"d", "", "", "u", ""}, {"DH.", ".H.", ".H.", "..U", "..."}},
    {"down and up within one frame", {"du", "", ""}, {"DH.", "..U", "..."}},
    {"up and down again within one frame", {"d", "ud", "", ""}, {"DH.", "..U", "DH.", ".H."}},
    {"three taps within one frame",
     {"dududu", "", "", "", "", "", ""},
     {"DH.", "..U", "DH.", "..U", "DH.", "..U", "..."}},
    {"repeated states are one edge", {"dd", "d", "uu", "u"}, {"DH.", ".H.", "..U", "..."}},
    {"a release of a key never pressed", {"u", ""}, {"...", "..."}},
};

TEST(InputKeys, EveryPressAndReleaseIsSeenOnceInOrder)
{
    for (const KeyRow& row : k_keyRows)
    {
        // The InputState is made inside the loop so that edges still waiting from one row cannot
        // leak into the next.
        SCOPED_TRACE(row.Case);
        InputState input;
        for (std::size_t frame = 0; frame < row.Fed.size(); ++frame)
        {
            // An empty string feeds nothing, which lets a row watch the frames in which waiting
            // edges play out.
            for (const char edge : row.Fed[frame])
                input.SetKey(KeyCode::Space, edge == 'd');
            input.BeginFrame();
            EXPECT_EQ(Shows(input, KeyCode::Space), row.Seen[frame]) << "frame " << frame;
        }
    }
}

TEST(InputKeys, WhatIsFedDuringAFrameShowsFromTheNextFrameBegin)
{
    InputState input;
    input.BeginFrame();
    input.SetKey(KeyCode::Q, true);
    // The press has been fed but no frame has begun since, so the key still looks untouched.
    EXPECT_EQ(Shows(input, KeyCode::Q), "...");
    input.BeginFrame();
    EXPECT_EQ(Shows(input, KeyCode::Q), "DH.");
    input.SetKey(KeyCode::Q, false);
    // The release waits as well. Code that asks twice within a frame gets the same answer,
    // whatever arrives in between.
    EXPECT_EQ(Shows(input, KeyCode::Q), "DH.");
    // States are kept per key: feeding Q leaves E alone.
    EXPECT_EQ(Shows(input, KeyCode::E), "...");
}

TEST(InputKeys, GamepadButtonsShowAsKeysOfTheirPadAndOfAnyPad)
{
    InputState input;
    // Pad -1 stands for any pad when a key is read.
    const KeyCode any0 = Engine::GamepadButtonKey(-1, 0);
    input.SetGamepadButton(0, 0, true);
    input.SetGamepadButton(1, 0, true);
    input.SetGamepadButton(0, 2, true);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(Engine::GamepadButtonKey(0, 0)));
    EXPECT_TRUE(input.KeyWentDown(Engine::GamepadButtonKey(1, 0)));
    // The first pad's codes start at 350, so button 2 is 350 + 2 = 352.
    EXPECT_TRUE(input.KeyHeld(static_cast<KeyCode>(352))); // button 2 of the first pad
    EXPECT_TRUE(input.KeyWentDown(any0));

    input.SetGamepadButton(0, 0, false); // the second pad still holds button 0
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentUp(Engine::GamepadButtonKey(0, 0)));
    // The any-pad key joins all pads: it shows neither an edge nor a release while one pad still
    // holds the button, although the first pad's own key went up in this frame.
    EXPECT_EQ(Shows(input, any0), ".H.");

    input.SetGamepadButton(1, 0, false);
    input.BeginFrame();
    // Only the last pad to let go releases the shared key.
    EXPECT_EQ(Shows(input, any0), "..U");
}

TEST(InputKeys, OutOfRangeDevicesAreIgnored)
{
    InputState input;
    // Pad -1 can be read as the any-pad key, but it is not a pad that can be fed.
    input.SetGamepadButton(-1, 0, true);
    input.SetGamepadButton(8, 0, true);
    // Codes of neighbouring pads lie 20 apart, so button 20 of the first pad would become 350 + 20
    // = 370, which is button 0 of the second pad.
    input.SetGamepadButton(0, 20, true);
    input.SetMouseButton(7, true, Vec2(0.5f));
    input.SetKey(KeyCode::None, true);
    input.BeginFrame();
    EXPECT_FALSE(input.KeyHeld(Engine::GamepadButtonKey(-1, 0)));
    // None must stay unpressed even when fed, since it serves as the code for "no key".
    EXPECT_FALSE(input.KeyHeld(KeyCode::None));
    // The refused mouse button must not leave a pointer behind either.
    EXPECT_TRUE(input.Pointers().empty());
}

// ---- Axes ------------------------------------------------------------------------------------

struct AxisRow
{
    const char* Case;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*Feed)(InputState&);
    const char* Axis;
    float Expected;
};

const AxisRow k_axisRows[] = {
    {"nothing held", [](InputState&) {}, "Horizontal", 0.0f},
    {"d", [](InputState& a) { a.SetKey(KeyCode::D, true); }, "Horizontal", 1.0f},
    {"left arrow", [](InputState& a) { a.SetKey(KeyCode::LeftArrow, true); }, "Horizontal", -1.0f},
    {"a and d cancel",
     [](InputState& a)
     {
         // Both keys feed the same axis, and 1 and -1 add up to 0.
         a.SetKey(KeyCode::A, true);
         a.SetKey(KeyCode::D, true);
     },
     "Horizontal", 0.0f},
    {"w", [](InputState& a) { a.SetKey(KeyCode::W, true); }, "Vertical", 1.0f},
    {"stick inside the dead zone", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftX, 0.1f); }, "Horizontal",
     0.0f},
    {"stick", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftY, -0.6f); }, "Vertical", -0.6f},
    {"stick beyond its range", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftX, 3.0f); }, "Horizontal",
     1.0f},
    {"stick that is not a number", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftX, NAN); }, "Horizontal",
     0.0f},
    {"the stronger of two pads",
     [](InputState& a)
     {
         a.SetGamepadAxis(0, GamepadAxis::LeftX, 0.3f);
         a.SetGamepadAxis(1, GamepadAxis::LeftX, -0.7f);
     },
     "Horizontal", -0.7f},
    {"key beats a weaker stick",
     [](InputState& a)
     {
         a.SetKey(KeyCode::D, true);
         a.SetGamepadAxis(0, GamepadAxis::LeftX, -0.5f);
     },
     "Horizontal", 1.0f},
    {"direct value", [](InputState& a) { a.SetAxis("Horizontal", -0.4f); }, "Horizontal", -0.4f},
    {"a stronger direct value beats a key",
     [](InputState& a)
     {
         a.SetKey(KeyCode::W, true);
         a.SetAxis("Vertical", -1.5f);
     },
     "Vertical", -1.5f},
    {"a new axis set directly", [](InputState& a) { a.SetAxis("Throttle", 0.25f); }, "Throttle", 0.25f},
    {"direct value that is not a number", [](InputState& a) { a.SetAxis("Vertical", NAN); }, "Vertical", 0.0f},
    {"left trigger", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftTrigger, 0.6f); }, "JoystickLeftTrigger",
     0.6f},
    {"trigger below 0", [](InputState& a) { a.SetGamepadAxis(0, GamepadAxis::LeftTrigger, -1.0f); },
     "JoystickLeftTrigger", 0.0f},
};

TEST(InputAxes, AnAxisTakesTheStrongestOfItsSources)
{
    for (const AxisRow& row : k_axisRows)
    {
        SCOPED_TRACE(row.Case);
        InputState input;
        row.Feed(input);
        input.BeginFrame();
        EXPECT_FLOAT_EQ(input.Axis(row.Axis), row.Expected);
    }
}

TEST(InputAxes, ADirectValueHoldsUntilSetAgainAndShowsFromTheNextFrame)
{
    InputState input;
    input.BeginFrame();
    input.SetAxis("Horizontal", 0.5f);
    // Direct values wait for the next frame just as key edges do.
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
    // One SetAxis is enough for all three frames: a direct value is a lasting state and is not
    // used up by BeginFrame.
    for (int frame = 0; frame < 3; ++frame)
    {
        input.BeginFrame();
        EXPECT_EQ(input.Axis("Horizontal"), 0.5f);
    }
    input.SetAxis("Horizontal", 0.0f);
    input.BeginFrame();
    EXPECT_EQ(input.Axis("Horizontal"), 0.0f);
}

TEST(InputAxes, AnAxisThatIsNotDefinedIsMissingAndReadsZero)
{
    InputState input;
    input.BeginFrame();
    // Axis gives 0 both for a missing axis and for one at rest, so only FindAxis and HasAxis can
    // tell the two apart.
    EXPECT_FALSE(input.FindAxis("Sprint").has_value());
    EXPECT_FALSE(input.HasAxis("Sprint"));
    EXPECT_EQ(input.Axis("Sprint"), 0.0f);
    // A built-in axis has a value even though no gamepad was ever fed.
    EXPECT_TRUE(input.FindAxis("JoystickLeftTrigger").has_value());

    // With just a positive key given, pressing that key drives the new axis to 1.
    input.DefineAxis("Sprint", {.Positive = KeyCode::LeftShift});
    input.SetKey(KeyCode::LeftShift, true);
    input.BeginFrame();
    // An empty optional never equals 1.0f, so this checks both that the axis exists and what it
    // reads.
    EXPECT_EQ(input.FindAxis("Sprint"), 1.0f);
}

// ---- Pointers --------------------------------------------------------------------------------

std::string Phases(const InputState& a_input)
{
    // Lists the pointers in the order the state holds them, as "id:phase" parted by spaces, so the
    // comparisons also pin that order.
    std::string out;
    for (const Engine::Pointer& pointer : a_input.Pointers())
    {
        // Indexed by the number of the phase, so the order here must follow that of the
        // PointerPhase values.
        static const char* const k_names[] = {"down", "moved", "held", "up"};
        out += (out.empty() ? "" : " ") + std::to_string(pointer.Id) + ":" + k_names[static_cast<int>(pointer.Phase)];
    }
    return out;
}

TEST(InputPointers, SeveralFingersKeepTheirIdsPositionsAndPhases)
{
    InputState input;
    // Positions are fed as fractions of the screen. At 1000 by 500, (0.5, 0.25) becomes pixel
    // (500, 125).
    input.SetScreenSize(1000, 500);
    input.PointerDown(7, Vec2(0.5f, 0.25f));
    input.PointerDown(3, Vec2(0.1f, 0.9f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "7:down 3:down");
    ASSERT_NE(input.FindPointer(7), nullptr);
    EXPECT_EQ(input.FindPointer(7)->Pixels, Vec2(500.0f, 125.0f));
    EXPECT_EQ(input.FindPointer(3)->Position, Vec2(0.1f, 0.9f));

    input.PointerMove(3, Vec2(0.2f, 0.8f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "7:held 3:moved");
    // Delta is in pixels: (0.2 - 0.1) * 1000 = 100 and (0.8 - 0.9) * 500 = -50.
    EXPECT_EQ(input.FindPointer(3)->Delta, Vec2(100.0f, -50.0f));
    EXPECT_EQ(input.FindPointer(7)->Delta, Vec2(0.0f));

    input.PointerUp(7, Vec2(0.6f, 0.25f));
    input.PointerDown(4, Vec2(0.9f, 0.1f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "7:up 3:held 4:down");
    // A lifted finger stays listed for one frame with its last movement, (0.6 - 0.5) * 1000 = 100,
    // and is gone in the frame after.
    EXPECT_EQ(input.FindPointer(7)->Delta, Vec2(100.0f, 0.0f));

    input.BeginFrame();
    EXPECT_EQ(Phases(input), "3:held 4:held");
    EXPECT_EQ(input.FindPointer(7), nullptr);
}

TEST(InputPointers, ATapWithinOneFrameShowsDownThenUp)
{
    InputState input;
    input.PointerDown(1, Vec2(0.3f));
    input.PointerMove(1, Vec2(0.4f));
    input.PointerUp(1, Vec2(0.5f));
    input.PointerDown(1, Vec2(0.7f)); // the same finger touches again
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "1:down");
    // The move is folded into the frame of the press, so the pointer already shows 0.4. The
    // release at 0.5 and the second touch at 0.7 each wait for a frame of their own.
    EXPECT_EQ(input.FindPointer(1)->Position, Vec2(0.4f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "1:up");
    EXPECT_EQ(input.FindPointer(1)->Position, Vec2(0.5f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "1:down");
    EXPECT_EQ(input.FindPointer(1)->Position, Vec2(0.7f));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "1:held");
}

TEST(InputPointers, EventsOfUnknownFingersAreDropped)
{
    InputState input;
    input.PointerMove(5, Vec2(0.3f));
    input.PointerUp(6, Vec2(0.3f));
    input.BeginFrame();
    EXPECT_TRUE(input.Pointers().empty());
    // A second frame would reveal events that had been kept waiting instead of dropped.
    input.BeginFrame();
    EXPECT_TRUE(input.Pointers().empty());
}

TEST(InputPointers, ThePrimaryPointerIsTheFirstDownAndStaysUntilItGoesUp)
{
    InputState input;
    input.PointerDown(10, Vec2(0.2f));
    input.BeginFrame();
    EXPECT_TRUE(input.PrimaryWentDown());
    input.PointerDown(11, Vec2(0.8f));
    input.BeginFrame();
    EXPECT_FALSE(input.PrimaryWentDown());
    EXPECT_TRUE(input.PrimaryHeld());
    EXPECT_EQ(input.Primary()->Id, 10);

    // The release of finger 11 must leave finger 10 as the primary one.
    input.PointerUp(11, Vec2(0.8f)); // a second finger going up is not the primary one
    input.BeginFrame();
    EXPECT_FALSE(input.PrimaryWentUp());
    input.PointerUp(10, Vec2(0.2f));
    input.BeginFrame();
    EXPECT_TRUE(input.PrimaryWentUp());
    // In the frame of the release the primary pointer still exists but no longer counts as held;
    // one frame later it is null.
    EXPECT_FALSE(input.PrimaryHeld());
    input.BeginFrame();
    EXPECT_EQ(input.Primary(), nullptr);
}

TEST(InputPointers, TheLeftMouseButtonIsAPointerAndAKey)
{
    InputState input;
    input.SetMouseButton(0, true, Vec2(0.5f));
    input.SetMouseButton(1, true, Vec2(0.5f));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(KeyCode::Mouse0));
    EXPECT_TRUE(input.KeyWentDown(Engine::MouseButtonKey(1)));
    // The left button appears as pointer -1. Button 1 is also down but shows only as a key, so the
    // list has a single entry.
    EXPECT_EQ(Phases(input), "-1:down");
    EXPECT_TRUE(input.PrimaryWentDown());
    input.SetMouseButton(0, false, Vec2(0.6f));
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentUp(KeyCode::Mouse0));
    EXPECT_TRUE(input.PrimaryWentUp());
}

TEST(InputPointers, MouseXIsThePrimaryPointersMovementOverTheFrame)
{
    InputState input; // 1280 pixels wide
    input.PointerDown(1, Vec2(0.5f));
    input.BeginFrame();
    // Touching down is not movement, wherever the finger lands.
    EXPECT_EQ(input.Axis("Mouse X"), 0.0f);

    input.PointerDown(2, Vec2(0.1f)); // not primary: its movement does not count
    // The finger also moves vertically, which must not add to the horizontal axis.
    input.PointerMove(1, Vec2(0.5f + 100.0f / 1280.0f, 0.2f));
    input.BeginFrame();
    EXPECT_NEAR(input.Axis("Mouse X"), 10.0f, 1e-3f); // 100 pixels at 0.1 a pixel
    input.PointerMove(2, Vec2(0.9f));
    input.BeginFrame();
    EXPECT_EQ(input.Axis("Mouse X"), 0.0f);
}
} // namespace
