/*
 * Checks how a Device treats page addresses, reachability, settings screens and quitting, without
 * starting a real browser. Where an opener matters, the test writes a small shell script to a
 * temporary folder, passes its path as PageOpener, and looks for the file the script leaves. Each
 * test creates its Runtime before the Device that refers to it, so the Device is destroyed first.
 */
#include "engine/device/device.h"
#include "tests/engine/device/temp_folder.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace Engine
{
namespace
{
using Testing::TempFolder;

TEST(Device, PagesOtherThanWebAddressesAreRefused)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    TempFolder folder;
    // An opener that would leave a mark if it were ever started.
    const std::filesystem::path opener = folder / "opener.sh";
    // $0 is the script's own path, so the mark would appear beside it as opener.sh.ran.
    Testing::WriteFile(opener, "#!/bin/sh\ntouch \"$0.ran\"\n");
    // Without execute permission the script could not start, and a missing mark would prove
    // nothing.
    chmod(opener.c_str(), 0755);
    Device device(runtime, DeviceOptions{.PageOpener = opener.string()});
    // Covers other schemes, a text that looks like a command option, an empty address, and web
    // addresses with no scheme, no host or a space in the host.
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:someone@example.com", "ftp://example.com/",
          "intent://settings#Intent;end", "-h", "", "example.com/page", "http://", "http://exa mple.com/"})
    {
        // A new capture per address, so the count of 1 belongs to this address alone.
        LogCapture log;
        EXPECT_FALSE(device.OpenPage(address)) << address;
        EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 1) << address;
    }
    // An opener would run as a separate process, so it gets a moment to leave its mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(folder / "opener.sh.ran"));
}

// The address reaches the opener as one argument, exactly as given: no shell reads it.
TEST(Device, PageOpensWithTheAddressAsOneArgument)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    TempFolder folder;
    const std::filesystem::path opener = folder / "opener.sh";
    const std::filesystem::path record = folder / "arguments";
    // Records the argument count and the first argument. Writing to a .part file and renaming it
    // means the record appears only once complete, so the polling below cannot read half of it.
    Testing::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.string() + ".part\"\nmv \"" +
                                   record.string() + ".part\" \"" + record.string() + "\"\n");
    chmod(opener.c_str(), 0755);
    Device device(runtime, DeviceOptions{.PageOpener = opener.string()});
    // Holds characters a shell would act on: a semicolon, an ampersand, $() and backquotes.
    const std::string address = "https://example.com/store?id=com.game;touch%20x&q=$(id)`id`";
    ASSERT_TRUE(device.OpenPage(address));
    // Waits up to 300 * 10 ms, about 3 seconds, and stops as soon as the record exists.
    for (int attempt = 0; attempt < 300 && !std::filesystem::exists(record); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Testing::ReadFile(record), "1\n" + address + "\n");
}

TEST(Device, HeadlessPagesAreOnlyLogged)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    // No opener exists at this path, so the success below does not depend on starting one.
    Device device(runtime, DeviceOptions{.Headless = true, .PageOpener = "/nonexistent/opener"});
    LogCapture log;
    EXPECT_TRUE(device.OpenPage("https://example.com/privacy"));
    EXPECT_TRUE(log.Contains("https://example.com/privacy"));
}

TEST(Device, ScriptedRunsStartOffline)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    {
        Device device(runtime, DeviceOptions{.Headless = true});
        EXPECT_TRUE(device.HasNetwork());
        EXPECT_FALSE(device.Web().LoopbackOnly());
        EXPECT_EQ(Device::Current(), &device);
    }
    EXPECT_EQ(Device::Current(), nullptr);
    Device device(runtime, DeviceOptions{.Headless = true, .Scripted = true});
    EXPECT_EQ(device.Reachability(), NetworkReachability::NotReachable);
    EXPECT_TRUE(device.Web().LoopbackOnly());
    // Scripted only sets the starting state; a run can bring the network up later, and HasNetwork
    // follows.
    device.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(device.HasNetwork());
    EXPECT_GT(device.SystemMemoryMb(), 0);
}

TEST(Device, QuitAndSettingsScreens)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    Device device(runtime, DeviceOptions{.Headless = true});
    LogCapture log;
    EXPECT_FALSE(device.OpenSettingsScreen("android.settings.WIFI_SETTINGS"));
    EXPECT_TRUE(log.Contains("android.settings.WIFI_SETTINGS"));
    EXPECT_FALSE(runtime.QuitRequested());
    // Quitting is a request recorded in the runtime; the process carries on.
    device.Quit();
    EXPECT_TRUE(runtime.QuitRequested());
}
} // namespace
} // namespace Engine
