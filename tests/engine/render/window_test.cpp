/*
 * Opens windows off screen and on the driver SDL is told to use, then checks what they report and
 * what a renderer bound to them draws. Control takes one path throughout: a test changes
 * something, such as a size or a virtual pad, and calls PumpEvents, which hands the resulting
 * events to the subscribed handlers. The tests collect those events in a vector or count them, so
 * each expectation comes after a pump. Environment variables and SDL hints belong to the whole
 * process, so tests that change them also put them back, through a guard object or by hand.
 */
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
namespace
{
// Sets an environment variable for the life of the guard and puts the old value back after.
class EnvironmentGuard
{
public:
    // Passing null as a_value removes the variable for the guard's life. The name is kept as a
    // bare pointer and used again in the destructor, so it must outlive the guard, as a string
    // literal does.
    EnvironmentGuard(const char* a_name, const char* a_value) : m_name(a_name)
    {
        // The old value is copied into a string before the change, because the pointer getenv
        // returns may not survive setenv or unsetenv.
        if (const char* old = std::getenv(a_name))
            m_old = old;
        if (a_value)
            setenv(a_name, a_value, 1);
        else
            unsetenv(a_name);
    }
    ~EnvironmentGuard()
    {
        // An unset variable and one set to empty text are different states, which is why m_old is
        // optional: a variable that was absent is removed again instead of being left empty.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

WindowSettings Settings(bool a_headless, int a_width = 320, int a_height = 200)
{
    WindowSettings settings;
    settings.Width = a_width;
    settings.Height = a_height;
    settings.Headless = a_headless;
    return settings;
}
} // namespace

TEST(Window, OpensOffScreenAtTheSizeAskedForAndReportsResizes)
{
    std::string error;
    auto window = Window::Open(Settings(true), error);
    ASSERT_TRUE(window) << error;
    EXPECT_TRUE(window->Headless());
    EXPECT_EQ(window->Width(), 320);
    EXPECT_EQ(window->Height(), 200);

    std::vector<WindowEvent> events;
    window->Subscribe([&events](const WindowEvent& a_event) { events.push_back(a_event); });
    // Pumping and then clearing drops whatever opening the window queued, so the count below sees
    // the events of this one Resize and nothing earlier.
    window->PumpEvents();
    events.clear();
    window->Resize(800, 450);
    window->PumpEvents();
    EXPECT_EQ(window->Width(), 800);
    EXPECT_EQ(window->Height(), 450);
    // This has to be an ASSERT: the find_if below is dereferenced without a check, and that is
    // valid only when a Resized event exists.
    ASSERT_EQ(std::count_if(events.begin(), events.end(),
                            [](const WindowEvent& a_e) { return a_e.Type == WindowEventType::Resized; }),
              1);
    const auto resized = std::find_if(events.begin(), events.end(),
                                      [](const WindowEvent& a_e) { return a_e.Type == WindowEventType::Resized; });
    EXPECT_EQ(resized->Width, 800);
    EXPECT_EQ(resized->Height, 450);
}

TEST(Window, FramesFollowTheWindowThroughAResize)
{
    std::string error;
    auto window = Window::Open(Settings(true, 200, 100), error);
    ASSERT_TRUE(window) << error;
    // The renderer is bound to the window while it is 200 by 100 and is not rebuilt after the
    // resize, so the second frame shows that it picks up the new size by itself.
    Renderer renderer{*window};
    renderer.BeginFrame(0.0f);
    renderer.EndFrame();
    EXPECT_EQ(renderer.ReadPixels().Width, 200);

    window->Resize(360, 240);
    window->PumpEvents();
    renderer.BeginFrame(0.0f);
    renderer.Screen2D().FillRect({0, 0, 360, 240}, Vec4{1.0f, 0.0f, 0.0f, 1.0f});
    renderer.EndFrame();
    const Image frame = renderer.ReadPixels();
    EXPECT_EQ(frame.Width, 360);
    EXPECT_EQ(frame.Height, 240);
    // Pixel (359, 239) is the last one of the 360 by 240 frame and lies outside the old 200 by 100
    // area. Colours are packed with red in the highest byte and alpha in the lowest, so opaque red
    // is 0xff0000ff.
    EXPECT_EQ(frame.At(359, 239), 0xff0000ffu) << "the whole new area is drawn";
}

TEST(Window, HandlersMayLeaveWhileAnEventIsRaised)
{
    std::string error;
    auto window = Window::Open(Settings(true), error);
    ASSERT_TRUE(window) << error;
    int first = 0, second = 0;
    // The first handler captures this by reference, because the id is known only after the second
    // Subscribe returns. It must be filled in before the first event is raised.
    int secondId = 0;
    window->Subscribe(
        [&](const WindowEvent&)
        {
            ++first;
            // Runs on both resizes, so the second time it passes an id whose handler has already
            // left. The handler being removed comes later in the list than the one removing it,
            // and still hears the event in progress.
            window->Unsubscribe(secondId);
        });
    secondId = window->Subscribe([&](const WindowEvent&) { ++second; });
    window->Resize(100, 100);
    window->PumpEvents();
    window->Resize(120, 100);
    window->PumpEvents();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "still called for the event being raised, not after";
}

TEST(Window, AnOnScreenWindowOpensOnTheDriverTheEnvironmentChose)
{
    // The tests run with the off-screen driver chosen on purpose, which stands in for a display.
    const EnvironmentGuard driver{"SDL_VIDEODRIVER", "offscreen"};
    std::string error;
    auto window = Window::Open(Settings(false), error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->Headless());
}

TEST(Window, WithoutADisplayAnOnScreenWindowIsRefusedInOneLine)
{
    // All three variables are cleared so that neither a forced driver nor an X11 or Wayland
    // display can be found. The guards restore them in reverse order when the test ends.
    const EnvironmentGuard driver{"SDL_VIDEODRIVER", nullptr};
    const EnvironmentGuard display{"DISPLAY", nullptr};
    const EnvironmentGuard wayland{"WAYLAND_DISPLAY", nullptr};
    std::string error;
    auto window = Window::Open(Settings(false), error);
    EXPECT_FALSE(window);
    EXPECT_NE(error.find("No display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // Headless needs no display, and its frames still reach a screenshot.
    auto headless = Window::Open(Settings(true), error);
    ASSERT_TRUE(headless) << error;
    Renderer renderer{*headless};
    renderer.BeginFrame(0.0f);
    renderer.Screen2D().FillRect({0, 0, 320, 200}, Vec4{0.0f, 0.0f, 1.0f, 1.0f});
    renderer.EndFrame();
    const std::string path = ::testing::TempDir() + "render_no_display.png";
    ASSERT_EQ(renderer.SaveScreenshot(path), "");
    // Reads the picture back from the file, not from the renderer. (160, 100) is the middle of the
    // 320 by 200 frame, and opaque blue packs to 0x0000ffff.
    EXPECT_EQ(LoadPng(path).Picture.At(160, 100), 0x0000ffffu);
}
// Pads attached through the library's own virtual devices travel the same road as real ones.
TEST(Window, ReportsGamepadsFromAttachToRemoval)
{
    // An off-screen window never has focus, and pads speak only to a focused one unless told.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    auto window = Window::Open(Settings(true), error);
    ASSERT_TRUE(window) << error;
    std::vector<WindowEvent> events;
    window->Subscribe(
        [&events](const WindowEvent& a_event)
        {
            if (a_event.Type == WindowEventType::GamepadButtonDown ||
                a_event.Type == WindowEventType::GamepadButtonUp || a_event.Type == WindowEventType::GamepadAxis)
                events.push_back(a_event);
        });
    window->PumpEvents();

    const auto attach = []
    {
        // The arguments give the pad 6 axes, 15 buttons and no hats. The result is a device index,
        // or negative on failure, and the index is what SDL_JoystickOpen takes.
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        return device < 0 ? nullptr : SDL_JoystickOpen(device);
    };
    const auto detach = [](SDL_Joystick* a_pad)
    {
        // The instance id is read before the close, since the pointer may not be used afterwards.
        // Detaching needs a device index, and those shift as pads come and go, so the loop looks
        // up the current index by the lasting id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(a_pad);
        SDL_JoystickClose(a_pad);
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == id)
                SDL_JoystickDetachVirtual(device);
    };
    SDL_Joystick* first = attach();
    if (!first)
        GTEST_SKIP() << "no virtual gamepads: " << SDL_GetError();
    SDL_Joystick* second = attach();
    ASSERT_TRUE(second);
    // Lets the window notice both pads before their state changes. They are numbered in order of
    // attachment: first is pad 0 and second is pad 1.
    window->PumpEvents();

    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's vertical axis grows downwards, so -32768 is fully up. The window turns the sign round
    // and scales it, giving 1.0 below, just as 32767 on the horizontal axis does.
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    window->PumpEvents();
    // Returns an iterator into events, so a result must be used before the next pump, which may
    // grow the vector and invalidate it. The number is compared with Axis or Button depending on
    // the type asked for.
    const auto find = [&events](WindowEventType a_type, int a_pad, int a_number)
    {
        return std::find_if(events.begin(), events.end(),
                            [&](const WindowEvent& a_e)
                            {
                                return a_e.Type == a_type && a_e.Pad == a_pad &&
                                       (a_type == WindowEventType::GamepadAxis ? a_e.Axis : a_e.Button) == a_number;
                            });
    };
    EXPECT_NE(find(WindowEventType::GamepadButtonDown, 1, GamepadButtons::South), events.end());
    const auto right = find(WindowEventType::GamepadAxis, 1, GamepadAxes::LeftX);
    ASSERT_NE(right, events.end());
    EXPECT_FLOAT_EQ(right->Value, 1.0f);
    const auto up = find(WindowEventType::GamepadAxis, 1, GamepadAxes::LeftY);
    ASSERT_NE(up, events.end());
    EXPECT_FLOAT_EQ(up->Value, 1.0f) << "pushed away from the player reads positive";

    // The removed pad lets go of what it held; its number goes to the next pad attached.
    events.clear();
    detach(second);
    window->PumpEvents();
    // The last button event, or axis event, of that number.
    const auto last = [&events](bool a_axis, int a_number)
    {
        // Searches from the back, so the answer is the final state of the control even if several
        // events for it were raised on the way. The result is a copy, and stays valid when events
        // changes.
        const auto found = std::find_if(events.rbegin(), events.rend(),
                                        [&](const WindowEvent& a_e)
                                        {
                                            const bool axis = a_e.Type == WindowEventType::GamepadAxis;
                                            return axis == a_axis && (axis ? a_e.Axis : a_e.Button) == a_number;
                                        });
        return found == events.rend() ? std::optional<WindowEvent>{} : *found;
    };
    const std::optional<WindowEvent> released = last(false, GamepadButtons::South);
    ASSERT_TRUE(released);
    EXPECT_EQ(released->Type, WindowEventType::GamepadButtonUp);
    EXPECT_EQ(released->Pad, 1);
    for (const int axis : {GamepadAxes::LeftX, GamepadAxes::LeftY})
    {
        const std::optional<WindowEvent> centred = last(true, axis);
        ASSERT_TRUE(centred) << axis;
        EXPECT_EQ(centred->Value, 0.0f) << axis;
    }

    events.clear();
    SDL_Joystick* third = attach();
    ASSERT_TRUE(third);
    window->PumpEvents();
    // The new pad answers to number 1, which the removed one gave up, while first keeps number 0
    // although a pad after it left. Different buttons on the two pads keep their events apart.
    SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_Y, 1);
    window->PumpEvents();
    EXPECT_NE(find(WindowEventType::GamepadButtonDown, 1, GamepadButtons::East), events.end());
    EXPECT_NE(find(WindowEventType::GamepadButtonDown, 0, GamepadButtons::North), events.end());
    detach(third);
    detach(first);
    window.reset();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}
} // namespace Engine
