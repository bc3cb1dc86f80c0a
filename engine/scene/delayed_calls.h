#pragma once

// Delayed calls by method name: a component's registered method called after a delay in game time,
// once or repeatedly. They go on while the object is inactive and end with their component.
// Due calls run once a frame, earliest first, and a call scheduled while they run waits for the
// next frame.

#include "engine/core/lifetime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Component;
class Clock;

class DelayedCalls
{
public:
    explicit DelayedCalls(const Clock& a_clock) : m_clock(a_clock) {}

    // A rate of 0 or less calls once; a negative delay counts as 0.
    void Schedule(Component& a_owner, std::string a_method, float a_delay, float a_rate);
    void Cancel(const Component& a_owner, std::string_view a_method);
    void CancelAll(const Component& a_owner);
    bool IsPending(const Component& a_owner, std::string_view a_method) const;
    bool IsPending(const Component& a_owner) const;
    int PendingCount() const;

    // The frame loop's pass.
    void Run();

private:
    struct Call
    {
        std::uint64_t Sequence = 0;
        Component* Owner = nullptr;
        LifetimeWatch OwnerWatch;
        std::string Method;
        double Due = 0.0;
        float Rate = 0.0f;
    };
    const Clock& m_clock;
    std::vector<Call> m_calls; // in scheduling order
    std::uint64_t m_nextSequence = 1;
};
} // namespace Engine
