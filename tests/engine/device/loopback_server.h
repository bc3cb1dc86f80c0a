/*
 * The constructor opens the socket and starts a thread that runs Serve, which takes one connection
 * at a time. Status and port are set before the thread starts and stay fixed; the recorded request
 * lines are shared between threads and guarded by m_mutex. Waits for new connections are short, so
 * that a request to stop is soon noticed.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 for tests: it answers every request with one fixed status, or
// never answers at all, and records the request lines it saw. It stops when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Testing
{
// The thread captures this, so the object must stay where it is; its mutex already rules out
// copying and moving.
class LoopbackServer
{
public:
    // a_status 0: accept and never answer.
    explicit LoopbackServer(int a_status) : m_status(a_status)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port was left at 0, which makes the system pick a free one; getsockname reads back
        // which.
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Listening starts before the constructor returns, so a client may connect at once and
        // queue until Serve accepts it.
        listen(m_socket, 8);
        m_thread = std::jthread([this](std::stop_token a_stop) { Serve(a_stop); });
    }
    ~LoopbackServer()
    {
        m_thread.request_stop();
        // Joined before the socket is closed, because Serve may still be polling it.
        m_thread.join();
        close(m_socket);
    }

    // A port on which nothing listens: bound, then closed again.
    static int ClosedPort()
    {
        LoopbackServer server(200);
        return server.Port();
    }

    int Port() const { return m_port; }
    std::string Address(const std::string& a_path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + a_path;
    }
    // Returns a copy, which the caller can read without the lock. A line is recorded before its
    // answer is sent, so a client that has its answer will find its request here.
    std::vector<std::string> RequestLines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve(const std::stop_token& a_stop)
    {
        std::vector<int> held; // connections left unanswered
        while (!a_stop.stop_requested())
        {
            pollfd waiting{m_socket, POLLIN, 0};
            // Waits at most 20 ms before checking for a stop again.
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the headers, which may arrive in several
            // pieces.
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                pollfd readable{connection, POLLIN, 0};
                // A client silent for a second is not waited for any longer; what it sent so far
                // is still recorded.
                if (poll(&readable, 1, 1000) <= 0)
                    break;
                const ssize_t got = read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            {
                const std::lock_guard lock(m_mutex);
                // Keeps the first line, such as "GET / HTTP/1.1", or the whole text if no line end
                // arrived.
                m_requests.push_back(request.substr(0, request.find("\r\n")));
            }
            if (m_status == 0)
            {
                // Kept open so that the client sees neither an answer nor a close until the server
                // stops.
                held.push_back(connection);
                continue;
            }
            const std::string answer =
                "HTTP/1.1 " + std::to_string(m_status) + " Status\r\nContent-Length: 5\r\nConnection: close\r\n\r\n";
            [[maybe_unused]] const ssize_t sent = write(connection, answer.data(), answer.size());
            close(connection);
        }
        for (const int connection : held)
            close(connection);
    }

    int m_status;
    int m_socket = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::jthread m_thread;
};
} // namespace Engine::Testing
