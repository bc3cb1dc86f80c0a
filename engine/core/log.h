#pragma once

// The log: three levels, printed to stderr and kept for whoever listens (the trace writer, tests).

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
enum class LogLevel
{
    Message,
    Warning,
    Error,
};

std::string_view ToString(LogLevel a_level); // "message", "warning", "error"

struct LogLine
{
    LogLevel Level = LogLevel::Message;
    std::string Text;
};

namespace Log
{
void Write(LogLevel a_level, std::string a_text);
// Whether lines are also printed to stderr; on by default, off in tests.
void SetEcho(bool a_echo);

template <typename... Args>
void Message(fmt::format_string<Args...> a_format, Args&&... a_args)
{
    Write(LogLevel::Message, fmt::format(a_format, std::forward<Args>(a_args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> a_format, Args&&... a_args)
{
    Write(LogLevel::Warning, fmt::format(a_format, std::forward<Args>(a_args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> a_format, Args&&... a_args)
{
    Write(LogLevel::Error, fmt::format(a_format, std::forward<Args>(a_args)...));
}
} // namespace Log

// Collects every line written while it lives, on any thread. Captures nest; each sees all lines.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Takes the lines collected so far and starts again empty.
    std::vector<LogLine> Drain();
    // Lines of this level whose text contains a_fragment.
    int Count(LogLevel a_level, std::string_view a_fragment = {}) const;
    bool Contains(std::string_view a_fragment) const;

private:
    friend void Log::Write(LogLevel, std::string);
    void Add(const LogLine& a_line);

    struct State;
    State* m_state;
};
} // namespace Engine
