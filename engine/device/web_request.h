#pragma once

// Web requests: a HEAD request that tells whether an address answers. Each runs on a thread of
// its own with certificate checks on and a time-out; its completion runs on the main thread.

#include "engine/device/owned_callback.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine
{
enum class WebResult
{
    Success,
    ConnectionError,     // no connection, refused, timed out, certificate refused, bad address
    ProtocolError,       // the server answered with a status of 400 or more
    DataProcessingError, // the answer could not be read
};

struct WebResponse
{
    WebResult Result = WebResult::ConnectionError;
    long StatusCode = 0; // the HTTP status, 0 when there was none
    std::string Error;   // empty on success
};

class WebRequests
{
public:
    static constexpr double k_defaultTimeout = 10.0; // seconds

    // a_post runs a function on the main thread later (World::PostToMainThread).
    using Post = std::function<void(std::function<void()>)>;
    explicit WebRequests(Post a_post);
    // Cancels the requests still running and waits for their threads; their completions never run.
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Only http and https addresses; a_timeout in seconds bounds the whole request.
    void Head(std::string a_address, double a_timeout, OwnedCallback<const WebResponse&> a_done);
    // Refuses every address whose host is not loopback (127.0.0.0/8, ::1, localhost): tests and
    // scripted runs reach nothing else.
    void SetLoopbackOnly(bool a_only) { m_loopbackOnly = a_only; }
    bool LoopbackOnly() const { return m_loopbackOnly; }

private:
    // What Head does on its own thread; a stop request aborts the transfer.
    static WebResponse HeadNow(const std::string& a_address, double a_timeout, bool a_loopbackOnly,
                               const std::stop_token& a_stop);

    struct Running
    {
        std::jthread Thread;
        std::shared_ptr<std::atomic<bool>> Finished;
    };
    void Reap();

    Post m_post;
    bool m_loopbackOnly = false;
    std::mutex m_mutex;
    std::vector<Running> m_running;
};

// The scheme and host of an absolute http or https address, or empty strings when it is not one.
struct WebAddress
{
    std::string Scheme; // "http" or "https"
    std::string Host;
};
WebAddress ParseWebAddress(std::string_view a_address);
bool IsLoopbackHost(std::string_view a_host);
} // namespace Engine
