#pragma once

// What loading and saving return: the value, or the file and the reason it was refused. Nothing that
// returns a Result throws across its interface.

#include <string>
#include <string_view>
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

// Text read from a file, as it may stand inside a one-line reason: control characters become \xNN,
// so that a damaged name cannot break the line or the terminal it is printed on.
inline std::string PrintableText(std::string_view a_text)
{
    constexpr char k_hex[] = "0123456789abcdef";
    std::string printable;
    printable.reserve(a_text.size());
    for (const char c : a_text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            printable += {'\\', 'x', k_hex[byte >> 4], k_hex[byte & 0xf]};
        else
            printable += c;
    }
    return printable;
}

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
