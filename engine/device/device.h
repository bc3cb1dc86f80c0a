#pragma once

// The device the game runs on: its settings store, memory size, network reachability, web requests,
// opening a web or store page, quitting, and the device's settings screens. The program makes one
// after its runtime and destroys it before the runtime; game code reaches it through Current().

#include "engine/device/settings_store.h"
#include "engine/device/web_request.h"
#include "engine/scene/runtime.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace Engine
{
enum class NetworkReachability
{
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

struct DeviceOptions
{
    // The settings store's folder; empty keeps the settings in memory.
    std::filesystem::path DataFolder;
    // No window: pages are only logged, never opened.
    bool Headless = false;
    // Headless or scripted runs: offline until told otherwise, and web requests reach only loopback.
    bool Scripted = false;
    // The program that opens a page, run with the address as its one argument (no shell).
    std::string PageOpener = "xdg-open";
};

class Device
{
public:
    Device(Runtime& a_runtime, DeviceOptions a_options);
    // Commits the settings and cancels running web requests.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The most recently made device that still exists, or null.
    static Device* Current();

    const DeviceOptions& Options() const { return m_options; }
    SettingsStore& Settings() { return *m_settings; }
    WebRequests& Web() { return m_web; }

    // Physical memory in megabytes, as the system reports it.
    int SystemMemoryMb() const { return m_memoryMb; }
    void SetSystemMemoryMb(int a_megabytes) { m_memoryMb = a_megabytes; }

    // Offline at first in scripted runs; otherwise reachable over the local network until the
    // services' settings or a probe say otherwise.
    NetworkReachability Reachability() const { return m_reachability; }
    void SetReachability(NetworkReachability a_reachability) { m_reachability = a_reachability; }
    bool HasNetwork() const { return m_reachability != NetworkReachability::NotReachable; }

    // Opens an http or https page in the desktop's browser (headless: only logs it). Anything else
    // is refused with a warning. False when refused or the opener could not be started.
    bool OpenPage(std::string_view a_address);
    // Asks the program to stop after this frame.
    void Quit();
    // The device's own settings screens (network, Wi-Fi...) do not exist on the desktop: the
    // request is logged and answered false.
    bool OpenSettingsScreen(std::string_view a_intent);

private:
    void ReapOpeners();

    Runtime& m_runtime;
    DeviceOptions m_options;
    std::unique_ptr<SettingsStore> m_settings;
    WebRequests m_web;
    Runtime::HookId m_frameEnd = 0;
    int m_memoryMb = 0;
    NetworkReachability m_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<pid_t> m_openers; // started page openers not yet waited for
    Device* m_previous = nullptr;
};
} // namespace Engine
