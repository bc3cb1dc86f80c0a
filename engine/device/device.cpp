/*
 * Ties the settings store, web requests, memory size and page opening to one object. While it
 * lives, a hook in the Render phase hands each frame's setting changes to the store's writer, and
 * web work is posted to the world's main thread. Opening a page checks the address, then spawns a
 * child process that is collected later without blocking.
 */
#include "engine/device/device.h"

#include "engine/core/log.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Engine
{
namespace
{
Device* s_current = nullptr;

int MeasureMemoryMb()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Multiplied in 64 bits: 2097152 pages of 4096 bytes are 8589934592 bytes, which gives 8192.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}
} // namespace

// The store is chosen from m_options because a_options has already been moved from; that relies on
// m_options being declared before m_settings.
Device::Device(Runtime& a_runtime, DeviceOptions a_options)
    : m_runtime(a_runtime),
      m_options(std::move(a_options)),
      m_settings(m_options.DataFolder.empty() ? std::make_unique<SettingsStore>()
                                              : std::make_unique<SettingsStore>(m_options.DataFolder)),
      m_web([&world = a_runtime.GetWorld()](std::function<void()> a_work)
            { world.PostToMainThread(std::move(a_work)); }),
      m_memoryMb(MeasureMemoryMb()),
      m_previous(s_current)
{
    if (m_options.Scripted)
    {
        m_reachability = NetworkReachability::NotReachable;
        m_web.SetLoopbackOnly(true);
    }
    // The drawing step ends the frame: the frame's writes go to the writer there.
    m_frameEnd = m_runtime.AddHook(FramePhase::Render, [this] { m_settings->Save(); });
    s_current = this;
}

Device::~Device()
{
    // The hook captures this, so it goes before any member is destroyed.
    m_runtime.RemoveHook(m_frameEnd);
    ReapOpeners();
    if (s_current == this)
        s_current = m_previous;
}

Device* Device::Current() { return s_current; }

bool Device::OpenPage(std::string_view a_address)
{
    const WebAddress address = ParseWebAddress(a_address);
    if (address.Scheme.empty())
    {
        Log::Warning("Device: refused to open \"{}\": only http and https addresses are opened", a_address);
        return false;
    }
    if (m_options.Headless)
    {
        Log::Message("Device: open page {}", a_address);
        return true;
    }
    ReapOpeners();
    const std::string text(a_address);
    char* const argv[] = {const_cast<char*>(m_options.PageOpener.c_str()), const_cast<char*>(text.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, m_options.PageOpener.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        Log::Warning("Device: cannot start {} to open a page ({})", m_options.PageOpener, std::strerror(error));
        return false;
    }
    m_openers.push_back(pid);
    return true;
}

void Device::ReapOpeners()
{
    // waitpid gives 0 while a child still runs; a collected child or an error drops the entry, so
    // no collected pid is waited for again.
    std::erase_if(m_openers, [](pid_t a_pid) { return waitpid(a_pid, nullptr, WNOHANG) != 0; });
}

void Device::Quit() { m_runtime.GetWorld().Quit(); }

bool Device::OpenSettingsScreen(std::string_view a_intent)
{
    Log::Message("Device: no settings screen for \"{}\" on this device", a_intent);
    return false;
}
} // namespace Engine
