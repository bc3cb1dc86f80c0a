/*
 * Write holds one process-wide mutex while it prints a line and hands it to each registered
 * capture, so all captures see lines in the same order. A capture registers when constructed and
 * guards its own lines with a second mutex. The order is registry first, then capture, and must
 * stay so to avoid deadlock.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine
{
struct LogCapture::State
{
    mutable std::mutex Mutex;
    std::vector<LogLine> Lines;
};

namespace
{
struct Registry
{
    std::mutex Mutex;
    std::vector<LogCapture*> Captures;
    bool Echo = true;
};

Registry& GetRegistry()
{
    // Built on first use, which C++ makes thread-safe, so constructors of static objects can log
    // too.
    static Registry registry;
    return registry;
}
} // namespace

std::string_view ToString(LogLevel a_level)
{
    switch (a_level)
    {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "message";
}

void Log::SetEcho(bool a_echo)
{
    std::lock_guard lock{GetRegistry().Mutex};
    GetRegistry().Echo = a_echo;
}

void Log::Write(LogLevel a_level, std::string a_text)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock{registry.Mutex};
    // ToString returns whole literals, so data() is null-terminated as %s needs.
    if (registry.Echo)
        std::fprintf(stderr, "[%s] %s\n", ToString(a_level).data(), a_text.c_str());
    const LogLine line{a_level, std::move(a_text)};
    for (LogCapture* capture : registry.Captures)
        capture->Add(line);
}

LogCapture::LogCapture() : m_state(new State)
{
    std::lock_guard lock{GetRegistry().Mutex};
    GetRegistry().Captures.push_back(this);
}

LogCapture::~LogCapture()
{
    {
        std::lock_guard lock{GetRegistry().Mutex};
        auto& captures = GetRegistry().Captures;
        // Taking the registry mutex waits out any Write still inside Add; once this is off the
        // list, m_state can be deleted.
        captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    }
    delete m_state;
}

void LogCapture::Add(const LogLine& a_line)
{
    std::lock_guard lock{m_state->Mutex};
    m_state->Lines.push_back(a_line);
}

std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard lock{m_state->Mutex};
    return m_state->Lines;
}

std::vector<LogLine> LogCapture::Drain()
{
    std::lock_guard lock{m_state->Mutex};
    return std::exchange(m_state->Lines, {});
}

int LogCapture::Count(LogLevel a_level, std::string_view a_fragment) const
{
    std::lock_guard lock{m_state->Mutex};
    // An empty a_fragment is found in every text, so it counts all lines of the level.
    return static_cast<int>(std::count_if(
        m_state->Lines.begin(), m_state->Lines.end(),
        [&](const LogLine& line) { return line.Level == a_level && line.Text.find(a_fragment) != std::string::npos; }));
}

bool LogCapture::Contains(std::string_view a_fragment) const
{
    std::lock_guard lock{m_state->Mutex};
    return std::any_of(m_state->Lines.begin(), m_state->Lines.end(),
                       [&](const LogLine& line) { return line.Text.find(a_fragment) != std::string::npos; });
}
} // namespace Engine
