// The small scene components through real frames: each does its one job when the frame loop, a
// pointer or a by-name call reaches it.

#include "game/editor_attributes.h"
#include "game/scene_helpers.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/scene/runtime.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace
{
// GoogleTest creates a new fixture for each test, so objects, tweens and elapsed time do not carry
// over from one to the next.
class HelperTest : public testing::Test
{
protected:
    Object& Make(const std::string& a_name) { return world.CreateObject(a_name); }

    // Must stay declared before world, which is bound to it: members are initialised in the order
    // of declaration.
    Runtime runtime{RuntimeOptions{true}};
    World& world = runtime.GetWorld();
};
} // namespace

TEST_F(HelperTest, DeactiveObjSwitchesOffAfterItsTimeOnEveryEnable)
{
    Object& now = Make("now");
    // With its time left at the default, the object goes off in the first frame.
    now.AddComponent<DeactiveObj>();
    // Its time is set before it wakes, as scene data is.
    Object& later = Make("later");
    later.SetActive(false);
    later.AddComponent<DeactiveObj>().timeCount = 0.5f;
    later.SetActive(true);

    runtime.RunFrames(1);
    EXPECT_FALSE(now.ActiveSelf());
    EXPECT_TRUE(later.ActiveSelf());
    // Half a second is 30 frames. After 28 in all the object must still be on, and after 32 it
    // must be off.
    runtime.RunFrames(27);
    EXPECT_TRUE(later.ActiveSelf());
    runtime.RunFrames(4);
    EXPECT_FALSE(later.ActiveSelf());

    // Enabling it again has to start the wait anew, not just the first time.
    now.SetActive(true);
    runtime.RunFrames(1);
    EXPECT_FALSE(now.ActiveSelf());
}

// The whole array is compared, so a distance on a layer not listed here, such as 15, would fail
// the test as much as a wrong one; those entries must stay 0.
TEST_F(HelperTest, CullDistanceGivesTheCameraItsLayerDistances)
{
    Object& object = Make("camera");
    Camera& camera = object.AddComponent<Camera>();
    object.AddComponent<CullDistance>();
    runtime.RunFrames(1);

    std::array<float, 32> expected{};
    for (const auto& [layer, metres] :
         {std::pair{10, 60.0f}, {11, 80.0f}, {12, 100.0f}, {13, 230.0f}, {14, 300.0f}, {16, 250.0f}, {18, 300.0f}})
        expected[static_cast<std::size_t>(layer)] = metres;
    EXPECT_EQ(camera.Settings.LayerCullDistances, expected);
}

TEST_F(HelperTest, CullDistanceWithoutACameraWarns)
{
    // The capture has to exist before the component is added, so that a warning from any point of
    // its start is counted.
    LogCapture log;
    Make("no camera").AddComponent<CullDistance>();
    runtime.RunFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no camera"), 1);
}

TEST_F(HelperTest, SwitchersTurnTheirTargetOn)
{
    Object& data = Make("data");
    Object& game = Make("game");
    Object& button = Make("continue");
    for (Object* target : {&data, &game, &button})
        target->SetActive(false);

    // The enabler and GameOn act by themselves within the first frame. ContinueActive waits until
    // ContinueOn is called by name, as the checks before and after that call show.
    Make("enabler").AddComponent<SceneDataEnabler>().sceneData = data;
    Make("game on").AddComponent<GameOn>().Game = game;
    auto& continueActive = Make("continue active").AddComponent<ContinueActive>();
    continueActive.ContinueBtn = button;
    Make("unset").AddComponent<GameOn>(); // no target: nothing to do

    runtime.RunFrames(1);
    EXPECT_TRUE(data.ActiveSelf());
    EXPECT_TRUE(game.ActiveSelf());
    EXPECT_FALSE(button.ActiveSelf());
    EXPECT_TRUE(continueActive.CallMethod("ContinueOn"));
    EXPECT_TRUE(button.ActiveSelf());
}

TEST_F(HelperTest, RotateSpinsAboutTheVerticalAxisFromWhereItStarts)
{
    Object& prop = Make("prop");
    // The tilt about x makes sure that the spin changes only the vertical angle. Starting from 30
    // degrees, the component must reach 40; had it counted from zero, it would show 10.
    prop.GetTransform().SetEulerAngles(Vec3{20.0f, 30.0f, 0.0f});
    auto& rotate = prop.AddComponent<Rotate>();
    runtime.RunFrames(6); // a tenth of a second: 10 degrees
    const Vec3 angles = prop.GetTransform().EulerAngles();
    EXPECT_NEAR(angles.x, 20.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 40.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    EXPECT_NEAR(rotate.angle.y, 40.0f, 1e-3f);
}

// Three seconds are 180 frames. The checks stand at 179 and 181, so rounding in the summed frame
// times cannot decide the result. The timer goes back to 0 when the object switches off, which is
// why the second spell lasts the full three seconds too.
TEST_F(HelperTest, AutoOffSwitchesOffAfterThreeSecondsAndCountsAgainWhenOn)
{
    Object& object = Make("flash");
    auto& autoOff = object.AddComponent<AutoOff>();
    runtime.RunFrames(179);
    EXPECT_TRUE(object.ActiveSelf());
    runtime.RunFrames(2);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(autoOff.time, 0.0f);

    object.SetActive(true);
    runtime.RunFrames(179);
    EXPECT_TRUE(object.ActiveSelf());
    runtime.RunFrames(2);
    EXPECT_FALSE(object.ActiveSelf());
}

// The value is cut to a whole number, not rounded, and held between 0 and 999. Zeros in front are
// grey and the number itself is black, so 0 still shows one black digit, and from 100 on there is
// no grey part at all.
TEST_F(HelperTest, TheCounterShowsThreeDigitsWithItsLeadingZerosInGrey)
{
    struct Row
    {
        float Start; // seconds, before one frame of 1/60 s is added
        const char* Text;
    };
    // One frame adds about 0.017: 0.99 becomes 1.007 and shows 1, 99.5 becomes 99.517 and still
    // shows 99, and 998.99 just reaches 999. Below zero the text stays at 0. The last row lies
    // beyond the range of a 32-bit int, so the limit has to apply before any conversion to one.
    const Row rows[] = {
        {0.0f, "<color=#808080>00</color><color=#000000>0</color>"},
        {-0.5f, "<color=#808080>00</color><color=#000000>0</color>"},
        {-40.0f, "<color=#808080>00</color><color=#000000>0</color>"},
        {0.99f, "<color=#808080>00</color><color=#000000>1</color>"},
        {7.2f, "<color=#808080>00</color><color=#000000>7</color>"},
        {10.0f, "<color=#808080>0</color><color=#000000>10</color>"},
        {99.5f, "<color=#808080>0</color><color=#000000>99</color>"},
        {100.0f, "<color=#000000>100</color>"},
        {998.99f, "<color=#000000>999</color>"},
        {5.0e9f, "<color=#000000>999</color>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Start);
        // A new runtime for each row, so that exactly one frame is added to the starting value and
        // no counter from an earlier row is running.
        Runtime frames{RuntimeOptions{true}};
        Object& object = frames.GetWorld().CreateObject("counter");
        Text& label = object.AddComponent<Text>();
        auto& counter = object.AddComponent<ColorTextBasedOnValue>();
        counter.textComponent = label;
        counter.floatVariable = row.Start;
        frames.RunFrames(1);
        EXPECT_EQ(label.Value, row.Text);
    }
}

TEST_F(HelperTest, TheCounterCountsSeconds)
{
    Object& object = Make("counter");
    Text& label = object.AddComponent<Text>();
    object.AddComponent<ColorTextBasedOnValue>().textComponent = label;
    // 59 frames are 0.983 s and still show 0; 61 are 1.017 s and show 1. Frame 60 is left out
    // because the summed time may fall on either side of 1.
    runtime.RunFrames(59);
    EXPECT_EQ(label.Value, "<color=#808080>00</color><color=#000000>0</color>");
    runtime.RunFrames(2);
    EXPECT_EQ(label.Value, "<color=#808080>00</color><color=#000000>1</color>");
}

TEST_F(HelperTest, AnimRemoverEndsTheObjectsTweensAndEnablesItsAnimator)
{
    Object& object = Make("character");
    Animator& animator = object.AddComponent<Animator>();
    animator.SetEnabled(false);
    world.Tweens().Position(object.GetTransform(), Vec3{10.0f, 0.0f, 0.0f}, 1.0f);
    // Runs the same tween as the character, to prove that only the tweens of the remover's own
    // object are ended.
    Object& other = Make("other");
    world.Tweens().Position(other.GetTransform(), Vec3{10.0f, 0.0f, 0.0f}, 1.0f);
    auto& remover = object.AddComponent<AnimRemover>();
    // Ten frames are a sixth of the one-second tween, so it has begun to move the object and would
    // go on if it were not removed.
    runtime.RunFrames(10);
    const float stopped = object.GetTransform().Position().x;
    ASSERT_GT(stopped, 0.0f);

    EXPECT_TRUE(remover.CallMethod("RemoveAnimation"));
    EXPECT_TRUE(animator.Enabled());
    runtime.RunFrames(10);
    // Exact equality is right here: once the tween has ended, nothing should write the position
    // again.
    EXPECT_EQ(object.GetTransform().Position().x, stopped);
    EXPECT_GT(other.GetTransform().Position().x, stopped);
}

TEST_F(HelperTest, TestButtonLogsTheLocalDateAndTime)
{
    LogCapture log;
    auto& prop = Make("testing").AddComponent<TestingHideProp>();
    EXPECT_TRUE(prop.CallMethod("TestButton"));
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // MatchesRegex has to match the whole line, spaces around the arrow included. It checks the
    // shape of the date and time, not their values.
    EXPECT_THAT(lines[0].Text, testing::MatchesRegex(
                                   "Custom Button Press   =>   [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

namespace
{
// Adds nothing to the UI fixture; it gives these tests a suite name of their own.
class PressedLookTest : public Testing::UiTest
{
};
} // namespace

TEST_F(PressedLookTest, UIColorChnageShowsThePressedLookWhileHeld)
{
    Object& button = Place("button", {0.5f, 0.5f}, {200.0f, 100.0f});
    button.AddComponent<UiImage>();
    auto& look = button.AddComponent<UIColorChnage>();
    Object& normal = Place("normal", {0.5f, 0.5f}, {200.0f, 100.0f}, Vec2{0.0f}, &button);
    Object& pressed = Place("pressed", {0.5f, 0.5f}, {200.0f, 100.0f}, Vec2{0.0f}, &button);
    // The test sets the resting look itself, so the first change must come from the press.
    pressed.SetActive(false);
    look.noramlBtn = normal;
    look.pressedBtn = pressed;
    runtime.RunFrames(1);

    const Vec2 centre = screen * 0.5f;
    Down(1, centre);
    EXPECT_TRUE(pressed.ActiveSelf());
    EXPECT_FALSE(normal.ActiveSelf());
    // The button is 200 wide, so 500 to the right of its centre is well outside it. The release
    // must still reach the button that took the press, or it would stay in its pressed look.
    Up(1, centre + Vec2{500.0f, 0.0f}); // lifted anywhere
    EXPECT_FALSE(pressed.ActiveSelf());
    EXPECT_TRUE(normal.ActiveSelf());

    Down(1, Vec2{10.0f, 10.0f}); // beside it
    EXPECT_FALSE(pressed.ActiveSelf());
    EXPECT_TRUE(normal.ActiveSelf());
}

// The leading # is optional but may appear only once. Three or four digits are doubled, so f80
// reads as ff, 88, 00, and hexadecimal 88 is 136. A fourth digit or pair is alpha, which is 1 when
// left out; "0000" is therefore valid and fully transparent. Other lengths, the empty text and
// non-hexadecimal characters give green.
TEST(StylishHeaderAttribute, HexToColorReadsHtmlColoursAndFallsBackToGreen)
{
    struct Row
    {
        const char* Text;
        Vec4 Color;
        bool Valid;
    };
    const Vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
    const Row rows[] = {
        {"ff0000", {1.0f, 0.0f, 0.0f, 1.0f}, true},
        {"#00FF0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}, true},
        {"#f80", {1.0f, 136.0f / 255.0f, 0.0f, 1.0f}, true},
        {"0000", {0.0f, 0.0f, 0.0f, 0.0f}, true},
        {"zz", green, false},
        {"#12345", green, false},
        {"", green, false},
        {"##ff0000", green, false},
    };
    for (const Row& row : rows)
    {
        // A new capture for each row keeps the count at one warning for a bad text and none for a
        // good one.
        LogCapture log;
        const Vec4 color = StylishHeaderAttribute::HexToColor(row.Text);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(color[channel], row.Color[channel], 1e-6f) << row.Text << " channel " << channel;
        EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid color code provided. Defaulting to green."), row.Valid ? 0 : 1)
            << row.Text;
    }

    // The constructor converts both colours by the same rules, so the unreadable end colour
    // becomes green while the start colour is kept.
    const StylishHeaderAttribute header{"Moves", "#0000ff", "nope"};
    EXPECT_EQ(header.header, "Moves");
    EXPECT_EQ(header.startColor, (Vec4{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(header.endColor, green);
}
