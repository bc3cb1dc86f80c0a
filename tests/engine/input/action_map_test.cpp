/*
 * Feeds keys, pad buttons and axes into an InputState and checks what the actions of an
 * InputActionMap report. Enable ties a map to its input, and BeginFrame then brings the actions up
 * to date, so the tests feed changes, begin a frame and read. PlayerMap supplies the controls for
 * the tests except the last, which decodes them from JSON, and Shows packs an action's state into
 * three characters for comparison.
 */
#include "engine/core/asset_storage.h"
#include "engine/input/input_actions.h"
#include "engine/input/input_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Engine::InputActionMap;
using Engine::InputActionType;
using Engine::InputBinding;
using Engine::InputState;
using Engine::KeyCode;
using Engine::Vec2;

// Between them the actions cover a button with two bindings, a button driven by an axis, a vector
// from axes or keys, and a plain value.
Engine::InputActionMapDefinition PlayerMap()
{
    Engine::InputActionMapDefinition map{.Name = "Player"};
    map.Actions.push_back({.Name = "jump",
                           .Type = InputActionType::Button,
                           .Bindings = {{.Key = KeyCode::Space}, {.Key = Engine::GamepadButtonKey(-1, 0)}}});
    map.Actions.push_back({.Name = "sprint",
                           .Type = InputActionType::Button,
                           .Bindings = {{.Axis = "JoystickLeftTrigger"}, {.Key = KeyCode::LeftShift}}});
    map.Actions.push_back(
        {.Name = "move",
         .Type = InputActionType::Vector2,
         .Bindings = {{.Axis = "Horizontal", .AxisY = "Vertical"},
                      {.Up = KeyCode::I, .Down = KeyCode::K, .Left = KeyCode::J, .Right = KeyCode::L}}});
    map.Actions.push_back({.Name = "throttle", .Type = InputActionType::Value, .Bindings = {{.Axis = "Throttle"}}});
    return map;
}

// "T" triggered, "P" pressed, "R" released, "." for each that is not.
std::string Shows(const InputActionMap& a_map, const char* a_action)
{
    // The name must belong to the map: FindAction gives null for an unknown one, and the result is
    // used unchecked.
    const auto action = a_map.FindAction(a_action);
    return std::string(action->Triggered() ? "T" : ".") + (action->IsPressed() ? "P" : ".") +
           (action->Released() ? "R" : ".");
}

// Members are destroyed in reverse order, so the map goes before the input it is enabled on. The
// constructor body runs once both exist, which lets it call Enable.
struct ActionMapFixture : testing::Test
{
    ActionMapFixture() { map.Enable(input); }
    // The leading :: is needed because this member hides the free function of the same name.
    std::string Shows(const char* a_action) const { return ::Shows(map, a_action); }

    InputState input;
    InputActionMap map{PlayerMap()};
};

struct ButtonRow
{
    const char* Case;
    // Per frame: keys fed before it begins ('s'/'S' space down/up, 'g'/'G' pad button 0 down/up).
    std::vector<std::string> Fed;
    // One entry per entry of Fed, since both are indexed by the same frame number.
    std::vector<std::string> Seen;
};

// A frame shows at most one change of a key, and the rest wait their turn. In the last row "sSsS"
// arrives before frame 0 and plays out as press, release, press, release over frames 0 to 3. In
// the third row the pad button keeps the action pressed after space goes up, so the release comes
// only with "G".
const ButtonRow k_buttonRows[] = {
    {"press, hold, release", {"s", "", "S", ""}, {"TP.", ".P.", "..R", "..."}},
    {"tap within one frame", {"sS", "", ""}, {"TP.", "..R", "..."}},
    {"second binding while the first is held", {"s", "g", "S", "G"}, {"TP.", ".P.", ".P.", "..R"}},
    {"two quick taps", {"sSsS", "", "", "", ""}, {"TP.", "..R", "TP.", "..R", "..."}},
};

TEST(ActionButtons, TriggerAndReleaseOnceAPressNeverLosingOne)
{
    for (const ButtonRow& row : k_buttonRows)
    {
        SCOPED_TRACE(row.Case);
        InputState input;
        InputActionMap map{PlayerMap()};
        map.Enable(input);
        for (std::size_t frame = 0; frame < row.Fed.size(); ++frame)
        {
            for (const char c : row.Fed[frame])
                if (c == 's' || c == 'S')
                    input.SetKey(KeyCode::Space, c == 's');
                else
                    input.SetGamepadButton(0, 0, c == 'g');
            input.BeginFrame();
            EXPECT_EQ(Shows(map, "jump"), row.Seen[frame]) << "frame " << frame;
        }
    }
}

TEST_F(ActionMapFixture, AnAxisPressesAButtonFromItsPressPoint)
{
    // The press comes between 0.4 and 0.6; 0.5 still holds it and 0.3 lets it go.
    const float trigger[] = {0.4f, 0.6f, 0.6f, 0.5f, 0.3f};
    const char* const seen[] = {"...", "TP.", ".P.", ".P.", "..R"};
    for (int frame = 0; frame < 5; ++frame)
    {
        input.SetGamepadAxis(0, Engine::GamepadAxis::LeftTrigger, trigger[frame]);
        input.BeginFrame();
        EXPECT_EQ(Shows("sprint"), seen[frame]) << "trigger " << trigger[frame];
    }
    // The value read is the axis itself, even when it is too low to press the button.
    EXPECT_FLOAT_EQ(map.FindAction("sprint")->ReadFloat(), 0.3f);
}

TEST_F(ActionMapFixture, VectorsComeFromTwoAxesOrFromFourKeys)
{
    input.SetAxis("Horizontal", 0.3f);
    input.SetAxis("Vertical", -1.0f);
    input.BeginFrame();
    // This vector is about 1.04 long and comes back unscaled: axis values pass through as they
    // are.
    EXPECT_EQ(map.FindAction("move")->ReadVector2(), Vec2(0.3f, -1.0f));
    EXPECT_EQ(Shows("move"), "TP.");

    // The axes return to zero first, so that the vector below can come only from the keys.
    input.SetAxis("Horizontal", 0.0f);
    input.SetAxis("Vertical", 0.0f);
    input.SetKey(KeyCode::I, true);
    input.SetKey(KeyCode::L, true);
    input.BeginFrame();
    const Vec2 diagonal = map.FindAction("move")->ReadVector2();
    EXPECT_NEAR(diagonal.x, 0.70710678f, 1e-6f); // held keys make at most a full stick
    EXPECT_NEAR(diagonal.y, 0.70710678f, 1e-6f);

    input.SetKey(KeyCode::I, false);
    input.SetKey(KeyCode::L, false);
    input.BeginFrame();
    EXPECT_EQ(Shows("move"), "..R");
}

TEST_F(ActionMapFixture, AValueActionReadsItsAxisAndAnUnknownActionIsNone)
{
    input.SetAxis("Throttle", -0.25f);
    input.BeginFrame();
    EXPECT_FLOAT_EQ(map.FindAction("throttle")->ReadFloat(), -0.25f);
    // A negative value presses the action too, so its size counts and not its sign.
    EXPECT_EQ(Shows("throttle"), "TP.");
    EXPECT_EQ(map.FindAction("Jump"), nullptr); // names match exactly
    EXPECT_EQ(map.FindAction("fly"), nullptr);
}

TEST_F(ActionMapFixture, ADisabledMapRestsAndReadsNothing)
{
    input.SetKey(KeyCode::Space, true);
    input.BeginFrame();
    ASSERT_EQ(Shows("jump"), "TP.");

    map.Disable();
    EXPECT_FALSE(map.Enabled());
    // No frame has begun since Disable, though space is still down: the action goes to rest at
    // once.
    EXPECT_EQ(Shows("jump"), "...");
    input.SetKey(KeyCode::Space, false);
    input.BeginFrame();
    EXPECT_EQ(Shows("jump"), "..."); // no release reported while disabled

    // The key goes down before the map is enabled, and the press is still reported on the first
    // frame afterwards.
    input.SetKey(KeyCode::Space, true);
    map.Enable(input);
    input.BeginFrame();
    EXPECT_EQ(Shows("jump"), "TP.");
}

TEST(ActionMapLifetimes, AMapAndItsInputMayEndInEitherOrder)
{
    // Held by pointer so that the map can outlive the input below and then be destroyed by hand.
    auto map = std::make_unique<InputActionMap>(PlayerMap());
    {
        InputState input;
        map->Enable(input);
        auto other = std::make_unique<InputActionMap>(PlayerMap());
        other->Enable(input);
        // Destroyed while still enabled, so its end has to detach it from the input.
        other.reset();
        input.SetKey(KeyCode::Space, true);
        input.BeginFrame(); // the destroyed map is no longer called
        EXPECT_TRUE(map->FindAction("jump")->Triggered());
    }
    // The input has ended, which must leave the map disabled, and the Disable that follows must
    // cope with having no input to leave.
    EXPECT_FALSE(map->Enabled());
    map->Disable();
    const auto jump = map->FindAction("jump");
    map.reset();
    EXPECT_FALSE(jump->IsPressed()); // an action held by a caller outlives its map
}

TEST(ActionAssets, AuthoredControlsReadFromTheirStoredForm)
{
    // Key codes are written as numbers (32 space, 304 left shift); missing fields keep defaults.
    const char* const text = R"({"type": "InputActions", "fields": {"Maps": [{"Name": "Player", "Actions": [
        {"Name": "jump", "Bindings": [{"Key": 32}]},
        {"Name": "move", "Type": 2, "Bindings": [{"Axis": "Horizontal", "AxisY": "Vertical"}]},
        {"Name": "sprint", "Bindings": [{"Key": 304}, {"Axis": "JoystickLeftTrigger"}], "PressPoint": 0.8}]}]}})";
    const auto asset = Engine::DecodeAsset<Engine::InputActionAsset>(Engine::AsBytes(text), "controls.json");
    ASSERT_TRUE(asset.Ok()) << asset.Error().Message();
    // Points into the asset, which has to stay alive while this is used.
    const Engine::InputActionMapDefinition* player = asset.Value()->FindMap("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(asset.Value()->FindMap("UI"), nullptr);

    InputState input;
    InputActionMap map{*player};
    map.Enable(input);
    input.SetKey(KeyCode::Space, true);
    input.SetAxis("Vertical", 1.0f);
    // 0.7 would press the sprint of PlayerMap, which is already down at 0.6, so "..." below shows
    // that the stored 0.8 was read.
    input.SetGamepadAxis(0, Engine::GamepadAxis::LeftTrigger, 0.7f); // below this action's press point
    input.BeginFrame();
    EXPECT_EQ(Shows(map, "jump"), "TP.");
    EXPECT_EQ(map.FindAction("move")->ReadVector2(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(Shows(map, "sprint"), "...");

    // The round trip must lose nothing: the press point is compared exactly, and the indices
    // follow the order in the text, with jump at 0 and sprint at 2.
    const auto stored = Engine::EncodeJson(*asset.Value());
    ASSERT_TRUE(stored.Ok());
    const auto again = Engine::DecodeAsset<Engine::InputActionAsset>(Engine::AsBytes(stored.Value()), "again.json");
    ASSERT_TRUE(again.Ok()) << again.Error().Message();
    EXPECT_EQ(again.Value()->FindMap("Player")->Actions[2].PressPoint, 0.8f);
    EXPECT_EQ(again.Value()->FindMap("Player")->Actions[0].Bindings[0].Key, KeyCode::Space);
}
} // namespace
