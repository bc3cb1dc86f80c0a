/*
 * Sends HEAD requests with libcurl, one thread per request, and posts each outcome back through
 * m_post. Head first drops finished threads with Reap, then starts a thread whose HeadNow parses
 * the address, applies the loopback rule and performs a blocking transfer. The stop token links
 * the two sides: Progress polls it during the transfer, and Head's thread checks it again before
 * posting. m_mutex guards only m_running, and request threads never take it, so joining one while
 * holding it cannot deadlock.
 */
#include "engine/device/web_request.h"

#include "engine/core/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace Engine
{
namespace
{
std::once_flag s_curlReady;

void PrepareCurl()
{
    // Runs once however many threads arrive together; the others wait until the initialisation has
    // returned.
    std::call_once(s_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string a_text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can give.
    std::transform(a_text.begin(), a_text.end(), a_text.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return a_text;
}

// Aborts the transfer once the owner asks the thread to stop.
int Progress(void* a_stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl_easy_perform give up with an error code, so a stopped request
    // ends without waiting for its time-out.
    return static_cast<const std::stop_token*>(a_stop)->stop_requested() ? 1 : 0;
}

WebResult Classify(CURLcode a_code)
{
    switch (a_code)
    {
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED: return WebResult::DataProcessingError;
    default: return WebResult::ConnectionError;
    }
}
} // namespace

WebAddress ParseWebAddress(std::string_view a_address)
{
    PrepareCurl();
    WebAddress parsed;
    CURLU* url = curl_url();
    if (!url)
        return parsed;
    const std::string text(a_address);
    // No guessing of schemes, no spaces or control characters: the address must stand as written.
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK)
    {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK)
        {
            const std::string lowered = Lower(scheme);
            if ((lowered == "http" || lowered == "https") && host[0] != '\0')
                parsed = WebAddress{lowered, Lower(host)};
        }
        // Both pointers start as null and curl_free accepts null, so this also covers a scheme
        // that was read when the host was not.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(url);
    return parsed;
}

bool IsLoopbackHost(std::string_view a_host)
{
    // curl hands out an IPv6 host in its brackets; the bare form serves callers that pass a host
    // from elsewhere.
    if (a_host == "localhost" || a_host == "[::1]" || a_host == "::1")
        return true;
    // A dotted IPv4 literal in 127.0.0.0/8.
    if (!a_host.starts_with("127."))
        return false;
    int dots = 0;
    for (const char c : a_host)
    {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

WebResponse WebRequests::HeadNow(const std::string& a_address, double a_timeout, bool a_loopbackOnly,
                                 const std::stop_token& a_stop)
{
    const WebAddress address = ParseWebAddress(a_address);
    if (address.Scheme.empty())
        return WebResponse{WebResult::ConnectionError, 0, "not an http or https address"};
    if (a_loopbackOnly && !IsLoopbackHost(address.Host))
        return WebResponse{WebResult::ConnectionError, 0, "refused: only loopback addresses are reached"};

    CURL* curl = curl_easy_init();
    if (!curl)
        return WebResponse{WebResult::ConnectionError, 0, "cannot start a request"};
    char error[CURL_ERROR_SIZE] = {};
    // Kept within a day, so that a time-out too large for the milliseconds count (or not a number)
    // cannot wrap into one that ends the request at once.
    constexpr double k_longestTimeout = 86400.0; // seconds
    // The comparison is false for NaN, zero and negative values, so they all become 1 ms. The
    // floor is needed because curl reads a time-out of 0 as no limit; 2.5 seconds becomes 2500.
    const double seconds = a_timeout >= 0.001 ? std::min(a_timeout, k_longestTimeout) : 0.001;
    const long timeoutMs = static_cast<long>(seconds * 1000.0);
    curl_easy_setopt(curl, CURLOPT_URL, a_address.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, since the loopback check covered only the host in a_address. A
    // 302 therefore counts as Success, being below 400.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for time-outs, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Loopback never goes through a proxy the environment names.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // curl calls Progress only while this option is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &a_stop);

    const CURLcode code = curl_easy_perform(curl);
    WebResponse response;
    // Must come before the cleanup, which frees the handle. StatusCode stays 0 when no response
    // arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.StatusCode);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
    {
        response.Result = Classify(code);
        response.Error = error[0] != '\0' ? error : curl_easy_strerror(code);
    }
    else if (response.StatusCode >= 400)
    {
        response.Result = WebResult::ProtocolError;
        response.Error = "HTTP " + std::to_string(response.StatusCode);
    }
    else
        response.Result = WebResult::Success;
    return response;
}

WebRequests::WebRequests(Post a_post) : m_post(std::move(a_post)) { PrepareCurl(); }

WebRequests::~WebRequests()
{
    std::vector<Running> running;
    {
        const std::lock_guard lock(m_mutex);
        running = std::move(m_running);
    }
    // Every thread is asked to stop before the first join, so they wind down together and the wait
    // is not the sum of them all.
    for (Running& request : running)
        request.Thread.request_stop();
    running.clear(); // joins
}

void WebRequests::Head(std::string a_address, double a_timeout, OwnedCallback<const WebResponse&> a_done)
{
    Reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Copied on the calling thread, so a later SetLoopbackOnly neither races with this request nor
    // changes it.
    const bool loopbackOnly = m_loopbackOnly;
    std::jthread thread(
        [this, address = std::move(a_address), a_timeout, loopbackOnly, done = std::move(a_done),
         finished](std::stop_token a_stop) mutable
        {
            WebResponse response = HeadNow(address, a_timeout, loopbackOnly, a_stop);
            if (!a_stop.stop_requested())
                m_post([done = std::move(done), response = std::move(response)] { done(response); });
            // Set last, so that Reap, which joins what it erases, waits only for the thread's
            // final exit.
            finished->store(true);
        });
    const std::lock_guard lock(m_mutex);
    // The thread may already have finished here; its flag is then set and the next Head removes
    // it.
    m_running.push_back(Running{std::move(thread), std::move(finished)});
}

void WebRequests::Reap()
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_running, [](const Running& a_request) { return a_request.Finished->load(); });
}
} // namespace Engine
