/*
 * Sends HEAD requests through a headless device and checks the result, the thread it arrives on,
 * the time-out and what happens when the owner is gone. Servers on loopback play the other side
 * and record the request lines they get. RunHead starts one request and runs frames until the
 * completion fills its result; the owner test runs its own frames, because it needs the owner to
 * end first.
 */
#include "engine/device/device.h"
#include "engine/device/web_request.h"
#include "tests/engine/device/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

namespace Engine
{
namespace
{
using Testing::LoopbackServer;

// Sends a HEAD request through the device and runs frames until its completion arrives.
struct HeadRun
{
    // Empty until the completion runs. It also ends the frame loop, so a result still empty
    // afterwards means that no completion came.
    std::optional<WebResponse> Response;
    std::thread::id CompletedOn;
    double Seconds = 0.0;
};

HeadRun RunHead(const std::string& a_address, double a_timeout, bool a_scripted = false)
{
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    Device device(runtime, DeviceOptions{.Headless = true, .Scripted = a_scripted});
    HeadRun run;
    const auto start = std::chrono::steady_clock::now();
    device.Web().Head(a_address, a_timeout,
                      [&run](const WebResponse& a_response)
                      {
                          run.Response = a_response;
                          run.CompletedOn = std::this_thread::get_id();
                      });
    // At most 1000 frames with 5 ms sleeps, about five seconds, so a lost completion fails the
    // test instead of hanging it.
    for (int frame = 0; frame < 1000 && !run.Response; ++frame)
    {
        runtime.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

TEST(WebRequestThreaded, HeadAnswersOnTheMainThread)
{
    LoopbackServer server(200);
    const HeadRun run = RunHead(server.Address("/ping"), 5.0);
    ASSERT_TRUE(run.Response);
    EXPECT_EQ(run.Response->Result, WebResult::Success);
    EXPECT_EQ(run.Response->StatusCode, 200);
    // RunHead called RunFrame on this same thread, so equal ids show that the completion ran there
    // and not on a network thread.
    EXPECT_EQ(run.CompletedOn, std::this_thread::get_id());
    ASSERT_EQ(server.RequestLines().size(), 1u);
    EXPECT_EQ(server.RequestLines()[0], "HEAD /ping HTTP/1.1");
}

TEST(WebRequestThreaded, TimeOutsBeyondAnyCountStillWait)
{
    // Neither value fits an integer count of milliseconds. A conversion that overflowed could end
    // the wait at once and give an error in place of Success.
    for (const double timeout : {1e300, std::numeric_limits<double>::infinity()})
    {
        LoopbackServer server(200);
        const HeadRun run = RunHead(server.Address("/ping"), timeout);
        ASSERT_TRUE(run.Response) << timeout;
        EXPECT_EQ(run.Response->Result, WebResult::Success) << timeout << ": " << run.Response->Error;
    }
}

TEST(WebRequestThreaded, FailuresAreReportedAsSuch)
{
    LoopbackServer missing(404);
    LoopbackServer silent(0);
    // Nothing listens on this port, so the connection is refused instead of left waiting.
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/";
    LoopbackServer plain(200);
    const std::string tlsToPlain = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/";
    struct Case
    {
        const char* Name;
        std::string Address;
        WebResult Expected;
        // Only the last row sets this; the others take the default.
        bool Scripted = false;
    };
    // Only the 404 row expects ProtocolError, as there a server did answer. The other rows never
    // get an HTTP response, whether the address, the connection, the handshake or the wait fails.
    const Case cases[] = {
        {"answered 404", missing.Address(), WebResult::ProtocolError},
        {"connection refused", closed, WebResult::ConnectionError},
        {"no answer within the time-out", silent.Address(), WebResult::ConnectionError},
        {"no certificate where one is needed", tlsToPlain, WebResult::ConnectionError},
        {"not a web address", "ftp://127.0.0.1/file", WebResult::ConnectionError},
        {"no scheme", "127.0.0.1/ping", WebResult::ConnectionError},
        {"outside loopback in a scripted run", "http://192.0.2.1/", WebResult::ConnectionError, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        const HeadRun run = RunHead(test.Address, 0.3, test.Scripted);
        ASSERT_TRUE(run.Response);
        EXPECT_EQ(run.Response->Result, test.Expected);
        EXPECT_FALSE(run.Response->Error.empty());
        // Ten times the 0.3 s time-out leaves room for a slow machine, yet stays below the five
        // seconds at which RunHead gives up.
        EXPECT_LT(run.Seconds, 3.0) << "the time-out did not hold";
    }
    // One line each: a failed request is not sent again.
    EXPECT_EQ(missing.RequestLines().size(), 1u);
    EXPECT_EQ(silent.RequestLines().size(), 1u);
}

// The counterpart of the scripted row above: loopback stays open to scripted runs, here by host
// name, and a 204 counts as success.
TEST(WebRequestThreaded, ScriptedRunsReachLoopback)
{
    LoopbackServer server(204);
    const HeadRun run = RunHead("http://localhost:" + std::to_string(server.Port()) + "/", 5.0, true);
    ASSERT_TRUE(run.Response);
    EXPECT_EQ(run.Response->Result, WebResult::Success);
}

TEST(WebRequestThreaded, CompletionIsDroppedWithItsOwner)
{
    LoopbackServer server(200);
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    Device device(runtime, DeviceOptions{.Headless = true});
    bool called = false;
    {
        // The owner ends with this scope, right after the request is started and before a frame
        // has run.
        Lifetime owner;
        device.Web().Head(server.Address(), 5.0,
                          OwnedCallback<const WebResponse&>(owner.Watch(), [&](const WebResponse&) { called = true; }));
    }
    // Waits for the request to reach the server without running frames, so that the answer is
    // dealt with only in the loop below, when the owner is already gone.
    for (int frame = 0; frame < 100 && server.RequestLines().empty(); ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int frame = 0; frame < 20; ++frame)
    {
        runtime.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(called);
}

TEST(WebAddress, OnlyLoopbackHostsCountAsLoopback)
{
    for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    // Near misses: a name that merely begins with a loopback address, the block next to 127, a
    // private network, an ordinary name, an empty host and an address one part short.
    for (const char* host : {"127.0.0.1.example.com", "128.0.0.1", "10.0.0.1", "example.com", "", "127.0.0"})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}
} // namespace
} // namespace Engine
