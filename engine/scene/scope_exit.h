#pragma once

// Runs a clean-up when it goes out of scope, however the scope ends: a routine that is stopped
// while it waits still runs the clean-ups of its locals.
//
//     const ScopeExit restore{[wrapper = m_wrapper] { if (wrapper) wrapper->gravityEnabled = true; }};

#include <utility>

namespace Engine
{
template <typename F>
class [[nodiscard]] ScopeExit
{
public:
    explicit ScopeExit(F a_onExit) : m_onExit(std::move(a_onExit)) {}
    ~ScopeExit() { m_onExit(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_onExit;
};
} // namespace Engine
