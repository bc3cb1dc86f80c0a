#pragma once

// What loading and saving return: the value, or the file and the reason it was refused. Nothing that
// returns a Result throws across its interface.

#include <string>
#include <utility>
#include <variant>

namespace Engine
{
struct LoadError
{
    std::string File;   // as the caller named it, relative to the asset folder where there is one
    std::string Reason; // one line, lower case: "truncated", "checksum mismatch (damaged)", ...

    // "File: Reason", for a log line or an error printed before the program ends.
    std::string Message() const { return File.empty() ? Reason : File + ": " + Reason; }
};

template <class T>
class [[nodiscard]] Result
{
public:
    Result(T a_value) : m_state(std::in_place_index<0>, std::move(a_value)) {}
    Result(LoadError a_error) : m_state(std::in_place_index<1>, std::move(a_error)) {}

    bool Ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    T& Value() { return std::get<0>(m_state); }
    const T& Value() const { return std::get<0>(m_state); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // Only when not Ok().
    const LoadError& Error() const { return std::get<1>(m_state); }

private:
    std::variant<T, LoadError> m_state;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(LoadError a_error) : m_error(std::move(a_error)), m_ok(false) {}

    bool Ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const LoadError& Error() const { return m_error; }

private:
    LoadError m_error;
    bool m_ok = true;
};
} // namespace Engine
