#pragma once

// Where the on-screen controls write: named axes and key codes, as a gamepad or a keyboard would.
// The input layer implements it; TouchInputState is a plain one that only remembers the values.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Engine
{
class TouchInput
{
public:
    virtual ~TouchInput() = default;
    virtual void SetAxis(std::string_view a_name, float a_value) = 0;
    virtual void SetKey(int a_key, bool a_down) = 0;
};

class TouchInputState : public TouchInput
{
public:
    void SetAxis(std::string_view a_name, float a_value) override { m_axes[std::string(a_name)] = a_value; }
    void SetKey(int a_key, bool a_down) override
    {
        if (a_down)
            m_keys.insert(a_key);
        else
            m_keys.erase(a_key);
    }

    // 0 for an axis never written.
    float Axis(std::string_view a_name) const
    {
        const auto found = m_axes.find(a_name);
        return found == m_axes.end() ? 0.0f : found->second;
    }
    bool Key(int a_key) const { return m_keys.contains(a_key); }

private:
    std::map<std::string, float, std::less<>> m_axes;
    std::set<int> m_keys;
};
} // namespace Engine
