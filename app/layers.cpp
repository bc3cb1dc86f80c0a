#include "app/layers.h"

#include "app/error.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio.h"

namespace App
{
namespace
{
constexpr const char* k_horizontal = "Horizontal";
constexpr const char* k_vertical = "Vertical";

std::unique_ptr<Engine::Window> OpenWindow(bool a_headless, int a_width, int a_height)
{
    std::string error;
    Engine::WindowSettings settings;
    settings.Width = a_width;
    settings.Height = a_height;
    settings.Headless = a_headless;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(settings, error);
    if (!window)
        throw Error(error);
    return window;
}
} // namespace

Layers::Layers(Engine::Runtime& a_runtime, bool a_headless, int a_width, int a_height)
    : m_runtime(a_runtime),
      m_physics(a_runtime),
      m_navigation(a_runtime),
      m_windowInput(m_input),
      m_window(OpenWindow(a_headless, a_width, a_height))
{
    // A headless run makes no sound: its output is the driver that plays into nothing, chosen before
    // anything asks for a device. A shown one opens the system's on first use.
    if (a_headless)
        Engine::Audio::Open({.Driver = "dummy", .FallbackDriver = ""});
    Engine::World& world = m_runtime.GetWorld();
    m_input.SetScreenSize(m_window->Width(), m_window->Height());
    m_subscription = m_window->Subscribe(
        [this, &world](const Engine::WindowEvent& a_event)
        {
            if (a_event.Type == Engine::WindowEventType::Quit)
                world.Quit();
            m_windowInput.Feed(a_event);
        });
    m_hooks.push_back(m_runtime.AddHook(Engine::FramePhase::Input, [this] { m_window->PumpEvents(); }));
    m_render = std::make_unique<Engine::RenderSystem>(m_runtime, *m_window);
    // Its own input hook comes after the window's, which queues the events it handles.
    m_ui = std::make_unique<Engine::UiSystem>(m_runtime, &m_input);
    m_ui->Attach(*m_window);
    m_ui->Attach(*m_render);
    m_hooks.push_back(m_runtime.AddHook(Engine::FramePhase::Input, [this] { ApplyStick(); }));
    m_hooks.push_back(m_runtime.AddHook(Engine::FramePhase::Input, [this] { m_input.BeginFrame(); }));
    Engine::InstallAnimation(m_runtime);
}

Layers::~Layers()
{
    m_runtime.GetWorld().Shutdown();
    for (const Engine::Runtime::HookId hook : m_hooks)
        m_runtime.RemoveHook(hook);
    m_window->Unsubscribe(m_subscription);
    Engine::Audio::Close();
}

void Layers::Deliver(const Engine::WindowEvent& a_event)
{
    m_ui->Post(a_event);
    m_windowInput.Feed(a_event);
}

void Layers::HoldStick(const Engine::Vec2& a_value)
{
    if (a_value == Engine::Vec2{0.0f})
    {
        m_stickReleased = m_stick.has_value();
        m_stick.reset();
    }
    else
        m_stick = a_value;
}

void Layers::ApplyStick()
{
    if (m_stick)
    {
        m_input.SetAxis(k_horizontal, m_stick->x);
        m_input.SetAxis(k_vertical, m_stick->y);
    }
    else if (m_stickReleased)
    {
        // Once; from the next frame the on-screen stick, if there is one, speaks for the axes.
        m_input.SetAxis(k_horizontal, 0.0f);
        m_input.SetAxis(k_vertical, 0.0f);
    }
    m_stickReleased = false;
}
} // namespace App
