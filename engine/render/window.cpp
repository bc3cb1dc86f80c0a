/*
 * Wraps an SDL2 window and its OpenGL ES 3.0 context and turns SDL events into plain window
 * events. Open starts the video subsystem, then builds the state that owns the handles, so a later
 * failure releases just what was made. PumpEvents drains SDL's queue through Translate, which
 * drops events of no interest and passes the rest to Raise, where the subscribed handlers run one
 * after another. Touches and gamepads get small numbers that stay fixed while the finger is down
 * or the pad is attached. Size changes are found by comparing the drawable size after the queue is
 * empty.
 */
#include "engine/render/window.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace Engine
{
namespace
{
// A variable that exists but is empty counts as not set, so DISPLAY="" is treated like no DISPLAY.
bool EnvironmentSet(const char* a_name)
{
    const char* value = std::getenv(a_name);
    return value && *value;
}

// The windowing library falls back to a surface nobody sees when it finds no display. A window
// asked for on screen must not end up there unless the caller chose that driver on purpose.
bool InvisibleDriver(std::string_view a_driver) { return a_driver == "offscreen" || a_driver == "dummy"; }

// Returns 0 for a key that has no code here, and Translate drops such keys. The named keys must be
// matched first because SDL gives them values far above the ASCII range.
int TranslateKey(SDL_Keycode a_key)
{
    switch (a_key)
    {
    case SDLK_LEFT: return Keys::Left;
    case SDLK_RIGHT: return Keys::Right;
    case SDLK_UP: return Keys::Up;
    case SDLK_DOWN: return Keys::Down;
    case SDLK_LSHIFT: return Keys::LeftShift;
    case SDLK_RSHIFT: return Keys::RightShift;
    case SDLK_LCTRL: return Keys::LeftCtrl;
    case SDLK_RCTRL: return Keys::RightCtrl;
    case SDLK_LALT: return Keys::LeftAlt;
    case SDLK_RALT: return Keys::RightAlt;
    default: break;
    }
    // ASCII codes pass through, with capitals folded to lower case: 'Q' is 81, and 81 - 65 + 97
    // gives 113, 'q'.
    if (a_key >= 0 && a_key < 128)
        return a_key >= 'A' && a_key <= 'Z' ? a_key - 'A' + 'a' : a_key;
    return 0;
}

// The window's button and axis numbers follow the library's standard pad.
static_assert(SDL_CONTROLLER_BUTTON_A == GamepadButtons::South && SDL_CONTROLLER_BUTTON_Y == GamepadButtons::North &&
              SDL_CONTROLLER_BUTTON_START == GamepadButtons::Start &&
              SDL_CONTROLLER_BUTTON_RIGHTSHOULDER == GamepadButtons::RightShoulder &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == GamepadButtons::DpadRight);
// Translate copies axis numbers into events unchanged, so these must agree; a mismatch stops the
// build instead of swapping sticks and triggers.
static_assert(SDL_CONTROLLER_AXIS_LEFTX == GamepadAxes::LeftX && SDL_CONTROLLER_AXIS_RIGHTY == GamepadAxes::RightY &&
              SDL_CONTROLLER_AXIS_TRIGGERLEFT == GamepadAxes::LeftTrigger &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == GamepadAxes::RightTrigger);

// The library's axes run from -32768 to 32767 with down positive; ours from -1 to 1 with up positive.
float AxisValue(int a_axis, Sint16 a_raw)
{
    // The raw range is lopsided: -32768 / 32767 is slightly below -1, hence the clamp.
    const float value = std::max(float(a_raw) / 32767.0f, -1.0f);
    if (a_axis == GamepadAxes::LeftTrigger || a_axis == GamepadAxes::RightTrigger)
        return std::max(value, 0.0f);
    // Only the vertical axes change sign: a stick pulled fully down reads 32767 and becomes -1.
    return a_axis == GamepadAxes::LeftY || a_axis == GamepadAxes::RightY ? -value : value;
}
} // namespace

// Owns the SDL handles and the tables behind the window. It exists only after the video subsystem
// has started, since its destructor always shuts that down.
struct Window::State
{
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    bool Headless = false;
    bool CloseRequested = false;
    // The drawable size handlers last heard of, or the size at opening; PumpEvents raises Resized
    // when the current size differs.
    int ReportedWidth = 0;
    int ReportedHeight = 0;
    int NextHandlerId = 1;
    // Kept in order of subscription, which is also the order of the calls.
    std::vector<std::pair<int, EventHandler>> Handlers;
    std::map<SDL_FingerID, int> Touches; // finger → pointer number
    Vec2 MousePosition{0.0f};
    struct Pad
    {
        // Owned: closed by DetachPad, or by the destructor for pads still attached.
        SDL_GameController* Controller = nullptr;
        int Number = 0;
    };
    // Tells the destructor whether there is a gamepad subsystem to shut down.
    bool GamepadsStarted = false;
    std::map<SDL_JoystickID, Pad> Pads;

    // Releases in reverse order of dependence: pads before their subsystem, the context before its
    // window, and video last. The null checks matter because Open can fail halfway and destroy a
    // partly filled state.
    ~State()
    {
        for (const auto& [id, pad] : Pads)
            SDL_GameControllerClose(pad.Controller);
        if (GamepadsStarted)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (Context)
            SDL_GL_DeleteContext(Context);
        if (Window)
            SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Runs on a copy of the list, so a handler removed by an earlier one still gets the current
    // event; whatever it captured must live until the event has been handed round. A handler added
    // meanwhile first hears the next event.
    void Raise(const WindowEvent& a_event)
    {
        // Set before the handlers run, so they already see CloseRequested as true.
        if (a_event.Type == WindowEventType::Quit)
            CloseRequested = true;
        const auto handlers = Handlers; // handlers may change the list while they run
        for (const auto& [id, handler] : handlers)
            handler(a_event);
    }

    // Mouse positions come in window units, which can differ from drawable pixels on a
    // high-density display, so this divides by the window size and not by Width and Height. At
    // 1280 wide, x = 320 gives 0.25.
    Vec2 Normalised(float a_x, float a_y) const
    {
        int width = 1, height = 1;
        SDL_GetWindowSize(Window, &width, &height);
        return {a_x / float(std::max(width, 1)), a_y / float(std::max(height, 1))};
    }

    // Finds the number of a finger, giving it one if the touch is just beginning. A finger that
    // moves or lifts without a known start yields -1, and Translate ignores it.
    int TouchPointer(SDL_FingerID a_finger, bool a_begin)
    {
        if (const auto found = Touches.find(a_finger); found != Touches.end())
            return found->second;
        if (!a_begin)
            return -1;
        // Takes the lowest free number, from 1 because 0 is the mouse. With fingers 1 and 3 down,
        // the next touch becomes 2.
        int pointer = 1;
        while (
            std::any_of(Touches.begin(), Touches.end(), [pointer](const auto& a_e) { return a_e.second == pointer; }))
            ++pointer;
        Touches[a_finger] = pointer;
        return pointer;
    }

    // Takes a device index, which is only good for opening; later events name the pad by its
    // instance id, so that is the key of the table. A pad that cannot be opened is left out, and
    // its events are then ignored.
    void AttachPad(int a_deviceIndex)
    {
        SDL_GameController* controller = SDL_GameControllerOpen(a_deviceIndex);
        if (!controller)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // The same pad can be announced twice. Closing here balances the extra open, so that the
        // one close in DetachPad really releases it.
        if (Pads.contains(id))
        {
            SDL_GameControllerClose(controller); // already open; this only raised its count
            return;
        }
        // Lowest free number, from 0: with pads 0 and 2 attached, the next one becomes 1.
        int number = 0;
        while (std::any_of(Pads.begin(), Pads.end(), [number](const auto& a_e) { return a_e.second.Number == number; }))
            ++number;
        Pads[id] = Pad{controller, number};
    }

    // The library lets go of the pad's buttons and axes before it reports the removal.
    void DetachPad(SDL_JoystickID a_id)
    {
        if (const auto found = Pads.find(a_id); found != Pads.end())
        {
            SDL_GameControllerClose(found->second.Controller);
            Pads.erase(found);
        }
    }

    // Null for a pad that is not open. The pointer holds until that pad is detached.
    const Pad* FindPad(SDL_JoystickID a_id) const
    {
        const auto found = Pads.find(a_id);
        return found == Pads.end() ? nullptr : &found->second;
    }

    void Translate(const SDL_Event& a_event);
};

// Each case either fills the event and breaks, which leads to the single Raise at the end, or
// returns so that handlers hear nothing. Gamepad arrival and removal only update the table.
void Window::State::Translate(const SDL_Event& a_event)
{
    WindowEvent event;
    switch (a_event.type)
    {
    case SDL_QUIT: event.Type = WindowEventType::Quit; break;
    case SDL_WINDOWEVENT:
        if (a_event.window.event == SDL_WINDOWEVENT_CLOSE)
            event.Type = WindowEventType::Quit;
        else if (a_event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            event.Type = WindowEventType::FocusLost;
        else if (a_event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            event.Type = WindowEventType::FocusGained;
        else
            return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key makes SDL send repeated key-downs; only the first gets through, so one press
        // gives one KeyDown.
        if (a_event.key.repeat)
            return;
        event.Type = a_event.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        event.Key = TranslateKey(a_event.key.keysym.sym);
        if (event.Key == 0)
            return;
        break;
    case SDL_TEXTINPUT:
        event.Type = WindowEventType::Text;
        event.Text = a_event.text.text;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button counts as pointer 0. Mouse events that SDL made from touches are
        // dropped here as well, since the finger cases report those.
        if (a_event.button.which == SDL_TOUCH_MOUSEID || a_event.button.button != SDL_BUTTON_LEFT)
            return;
        event.Type = a_event.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp;
        event.Position = Normalised(float(a_event.button.x), float(a_event.button.y));
        MousePosition = event.Position;
        break;
    case SDL_MOUSEMOTION:
        if (a_event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        event.Type = WindowEventType::PointerMove;
        event.Position = Normalised(float(a_event.motion.x), float(a_event.motion.y));
        event.Delta = {float(a_event.motion.xrel), float(a_event.motion.yrel)};
        MousePosition = event.Position;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Only a finger-down may claim a number; motion and lift look up the existing one.
        event.Pointer = TouchPointer(a_event.tfinger.fingerId, a_event.type == SDL_FINGERDOWN);
        if (event.Pointer < 0)
            return;
        event.Type = a_event.type == SDL_FINGERDOWN ? WindowEventType::PointerDown
                     : a_event.type == SDL_FINGERUP ? WindowEventType::PointerUp
                                                    : WindowEventType::PointerMove;
        // SDL already gives finger positions as 0..1, but the movement has to be scaled to match
        // the mouse's: a dx of 0.1 in a window 1280 wide becomes 128.
        event.Position = {a_event.tfinger.x, a_event.tfinger.y};
        int width = 1, height = 1;
        SDL_GetWindowSize(Window, &width, &height);
        event.Delta = {a_event.tfinger.dx * float(width), a_event.tfinger.dy * float(height)};
        // Frees the number for the next touch. The event already carries its own copy, so the lift
        // is still reported under the right pointer.
        if (a_event.type == SDL_FINGERUP)
            Touches.erase(a_event.tfinger.fingerId);
        break;
    }
    // The same field means two things: a device index when a pad is added, an instance id when it
    // is removed.
    case SDL_CONTROLLERDEVICEADDED: AttachPad(a_event.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: DetachPad(a_event.cdevice.which); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        const Pad* pad = FindPad(a_event.cbutton.which);
        if (!pad || a_event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX)
            return;
        event.Type = a_event.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::GamepadButtonDown
                                                              : WindowEventType::GamepadButtonUp;
        event.Pad = pad->Number;
        event.Button = a_event.cbutton.button;
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        const Pad* pad = FindPad(a_event.caxis.which);
        if (!pad || a_event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX)
            return;
        event.Type = WindowEventType::GamepadAxis;
        event.Pad = pad->Number;
        event.Axis = a_event.caxis.axis;
        event.Value = AxisValue(event.Axis, a_event.caxis.value);
        break;
    }
    default: return;
    }
    Raise(event);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& a_settings, std::string& a_error)
{
    // The override priority beats an SDL_VIDEODRIVER set in the environment. The reset undoes an
    // override left by an earlier headless window in the same process, and lets the environment
    // decide again.
    if (a_settings.Headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touches arrive as touches; the copies as mouse events would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    const bool noDisplay = !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY");
    const char* noDisplayText = "No display to open a window on (DISPLAY is not set); run with --headless to "
                                "render off screen";
    // Without a display the library would try its drivers one by one, and some of them print their
    // own complaints; the caller gets the one line.
    if (noDisplay && !a_settings.Headless && !EnvironmentSet("SDL_VIDEODRIVER"))
    {
        a_error = noDisplayText;
        return nullptr;
    }
    // A failure here returns before the state exists, so the video subsystem is not shut down
    // without having started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        a_error =
            noDisplay && !a_settings.Headless ? noDisplayText : fmt::format("Cannot start video: {}", SDL_GetError());
        return nullptr;
    }
    // From here on each early return destroys the state, which releases what has been created so
    // far.
    auto state = std::make_unique<State>();
    state->Headless = a_settings.Headless;
    // Without gamepad support the window simply reports no gamepads. Pads already attached are
    // announced by the first pump.
    state->GamepadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Initialisation can succeed on an invisible driver even though a display variable is set, so
    // the driver actually chosen is checked too.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!a_settings.Headless && !EnvironmentSet("SDL_VIDEODRIVER") && InvisibleDriver(driver ? driver : ""))
    {
        a_error = noDisplayText;
        return nullptr;
    }

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Scenes are drawn into the renderer's own buffers; the window only receives the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // A width or height of zero or less becomes 1.
    const int width = std::max(a_settings.Width, 1);
    const int height = std::max(a_settings.Height, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (a_settings.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (a_settings.Headless)
        flags |= SDL_WINDOW_HIDDEN;
    state->Window = SDL_CreateWindow(a_settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (!state->Window)
    {
        a_error = fmt::format("Cannot open a window of {}x{}: {}", width, height, SDL_GetError());
        return nullptr;
    }
    state->Context = SDL_GL_CreateContext(state->Window);
    if (!state->Context)
    {
        a_error = fmt::format("Cannot create an OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(state->Window, state->Context);
    // Sets the interval on the context made current just before. A visible window waits for the
    // display's refresh; a headless one has none to wait for and swaps at once.
    SDL_GL_SetSwapInterval(a_settings.Headless ? 0 : 1);
    // The constructor is private, so std::make_unique cannot reach it.
    auto window = std::unique_ptr<Window>(new Window(std::move(state)));
    // Records the starting size, so the first PumpEvents raises Resized only if the size has
    // changed since opening.
    window->m_state->ReportedWidth = window->Width();
    window->m_state->ReportedHeight = window->Height();
    return window;
}

Window::Window(std::unique_ptr<State> a_state) : m_state(std::move(a_state)) {}
// Defined here, where State is complete; the unique_ptr could not delete it from the header alone.
Window::~Window() = default;

bool Window::Headless() const { return m_state->Headless; }

// Asks SDL on each call, so the result is current even between pumps. It is at least 1, which lets
// callers divide by it.
int Window::Width() const
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_state->Window, &width, &height);
    return std::max(width, 1);
}

int Window::Height() const
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_state->Window, &width, &height);
    return std::max(height, 1);
}

void Window::Resize(int a_width, int a_height)
{
    SDL_SetWindowSize(m_state->Window, std::max(a_width, 1), std::max(a_height, 1));
}

// Size is compared once, after the queue is empty: a drag through many sizes gives at most one
// Resized per pump, carrying the last size, and it comes after the other events.
void Window::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        m_state->Translate(event);
    // Not every driver reports size changes, so the drawable size itself is the source.
    const int width = Width();
    const int height = Height();
    if (width != m_state->ReportedWidth || height != m_state->ReportedHeight)
    {
        // Stored before raising, so a handler that pumps again does not set off the same Resized.
        m_state->ReportedWidth = width;
        m_state->ReportedHeight = height;
        WindowEvent resized;
        resized.Type = WindowEventType::Resized;
        resized.Width = width;
        resized.Height = height;
        m_state->Raise(resized);
    }
}

// Ids count up from 1 and are not reused, so 0 can stand for no subscription.
int Window::Subscribe(EventHandler a_handler)
{
    const int id = m_state->NextHandlerId++;
    m_state->Handlers.emplace_back(id, std::move(a_handler));
    return id;
}

// An id that is unknown or already removed changes nothing.
void Window::Unsubscribe(int a_id)
{
    std::erase_if(m_state->Handlers, [a_id](const auto& a_entry) { return a_entry.first == a_id; });
}

// Stays true once set; a handler cannot take the request back.
bool Window::CloseRequested() const { return m_state->CloseRequested; }

void Window::Present() { SDL_GL_SwapWindow(m_state->Window); }
} // namespace Engine
