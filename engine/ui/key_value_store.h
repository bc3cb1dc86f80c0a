#pragma once

// The few calls a widget makes on the game's key-value settings store, so that the widget does
// not depend on where the values are kept. The settings store binds to it with a thin adapter.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine
{
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view a_key) const = 0;
    // A missing key, or one holding a value of another type, reads as a_default.
    virtual int GetInt(std::string_view a_key, int a_default) const = 0;
    virtual std::string GetString(std::string_view a_key, std::string_view a_default) const = 0;
    virtual void SetInt(std::string_view a_key, int a_value) = 0;
    virtual void SetString(std::string_view a_key, std::string_view a_value) = 0;
};

// Values kept in memory only, for a widget given no store and for tests.
class MemoryKeyValueStore : public KeyValueStore
{
public:
    bool HasKey(std::string_view a_key) const override { return m_values.find(a_key) != m_values.end(); }
    int GetInt(std::string_view a_key, int a_default) const override
    {
        const auto found = m_values.find(a_key);
        const int* value = found == m_values.end() ? nullptr : std::get_if<int>(&found->second);
        return value ? *value : a_default;
    }
    std::string GetString(std::string_view a_key, std::string_view a_default) const override
    {
        const auto found = m_values.find(a_key);
        const std::string* value = found == m_values.end() ? nullptr : std::get_if<std::string>(&found->second);
        return value ? *value : std::string(a_default);
    }
    void SetInt(std::string_view a_key, int a_value) override
    {
        m_values.insert_or_assign(std::string(a_key), a_value);
    }
    void SetString(std::string_view a_key, std::string_view a_value) override
    {
        m_values.insert_or_assign(std::string(a_key), std::string(a_value));
    }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> m_values;
};
} // namespace Engine
