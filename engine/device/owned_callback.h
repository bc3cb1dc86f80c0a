#pragma once

// A one-shot callback that is dropped with its owner: a service keeps it until its answer is ready
// and calls it then, or not at all once the owner (a component, say) has been destroyed.

#include "engine/core/lifetime.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace Engine
{
template <class... Args>
class OwnedCallback
{
public:
    OwnedCallback() = default;
    // Unbound: always called.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, OwnedCallback> && std::is_invocable_v<F&, Args...>)
        OwnedCallback(F a_function)
        : m_function(std::move(a_function))
    {
    }
    OwnedCallback(const LifetimeWatch& a_owner, std::function<void(Args...)> a_function)
        : m_function(std::move(a_function)),
          m_owner(a_owner),
          m_bound(true)
    {
    }

    // Set, and its owner (if any) still alive.
    explicit operator bool() const { return m_function && (!m_bound || m_owner.Alive()); }

    template <class... Call>
    void operator()(Call&&... a_args) const
    {
        if (*this)
            m_function(std::forward<Call>(a_args)...);
    }

private:
    std::function<void(Args...)> m_function;
    LifetimeWatch m_owner;
    bool m_bound = false;
};
} // namespace Engine
