#include "engine/scene/runtime.h"

#include "engine/scene/scope_exit.h"

#include <algorithm>
#include <thread>

namespace Engine
{
Runtime::Runtime(RuntimeOptions a_options)
    : m_options(a_options),
      m_lastFrame(std::chrono::steady_clock::now()),
      m_previousClock(&Time::Current())
{
    Time::Use(&m_world.Time());
}

Runtime::~Runtime()
{
    // Components destroyed at shutdown still read this clock.
    m_world.Shutdown();
    if (&Time::Current() == &m_world.Time())
        Time::Use(m_previousClock);
}

Runtime::HookId Runtime::AddHook(FramePhase a_phase, std::function<void()> a_hook)
{
    const HookId id = m_nextHookId++;
    m_hooks.push_back({id, a_phase, std::make_shared<const std::function<void()>>(std::move(a_hook))});
    return id;
}

void Runtime::RemoveHook(HookId a_id)
{
    std::erase_if(m_hooks, [a_id](const Hook& a_hook) { return a_hook.Id == a_id; });
}

void Runtime::RunHooks(FramePhase a_phase)
{
    // A hook that runs a frame of its own gets a list of its own; the usual frame reuses one.
    std::vector<HookId> nested;
    std::vector<HookId>& ids = m_runningHooks ? nested : m_phaseHooks;
    const bool outermost = !m_runningHooks;
    m_runningHooks = true;
    const ScopeExit leave{[this, outermost]
                          {
                              if (outermost)
                                  m_runningHooks = false;
                          }};
    ids.clear();
    for (const Hook& hook : m_hooks)
        if (hook.Phase == a_phase)
            ids.push_back(hook.Id);
    for (const HookId id : ids)
    {
        const auto found =
            std::find_if(m_hooks.begin(), m_hooks.end(), [id](const Hook& a_hook) { return a_hook.Id == id; });
        if (found == m_hooks.end())
            continue;
        const std::shared_ptr<const std::function<void()>> run = found->Run; // the hook may remove itself
        (*run)();
    }
}

bool Runtime::StartIn(std::string_view a_scene)
{
    if (!m_world.LoadScene(a_scene))
        return false;
    ApplyFirstScene();
    return true;
}

bool Runtime::StartIn(int a_buildIndex)
{
    if (!m_world.LoadScene(a_buildIndex))
        return false;
    ApplyFirstScene();
    return true;
}

void Runtime::ApplyFirstScene()
{
    // Asked from inside a frame, it is an ordinary request, applied at the end of that frame.
    if (m_world.m_inFrame)
        return;
    // Like the end of a frame: the scene's components may ask for anything but a shutdown.
    m_world.m_inFrame = true;
    m_world.ApplyEndOfFrame();
    m_world.m_inFrame = false;
}

double Runtime::MeasureFrame()
{
    if (m_options.FixedFrames)
        return k_fixedFrameSeconds;
    const int target = m_world.Time().TargetFrameRate();
    if (target > 0)
        std::this_thread::sleep_until(m_lastFrame + std::chrono::duration<double>(1.0 / target));
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastFrame).count();
    m_lastFrame = now;
    // The time before the first frame went to loading, not to play.
    return m_world.Time().FrameCount() == 0 ? k_fixedFrameSeconds : seconds;
}

void Runtime::RunFrame()
{
    Clock& clock = m_world.Time();
    clock.BeginFrame(MeasureFrame());
    m_world.m_inFrame = true;

    RunHooks(FramePhase::Input);
    m_world.RunStarts();

    while (clock.BeginFixedStep())
    {
        m_world.RunFixedUpdates();
        RunHooks(FramePhase::PhysicsStep);
        m_world.Routines().ResumePhysicsStepWaits();
        clock.EndFixedStep();
    }

    m_world.RunUpdates();

    m_world.Routines().ResumeFrameWaits();
    m_world.Calls().Run();
    m_world.Tweens().Run();
    m_world.Directors().Run();
    m_world.RunPosted();

    RunHooks(FramePhase::Animation);

    m_world.RunLateUpdates();
    m_world.Routines().ResumeEndOfFrameWaits();

    m_world.ApplyEndOfFrame();

    RunHooks(FramePhase::Render);
    m_world.m_inFrame = false;
}

void Runtime::RunFrames(int a_count)
{
    for (int i = 0; i < a_count && !QuitRequested(); ++i)
        RunFrame();
}
} // namespace Engine
