#pragma once

// Ref<T>: a weak handle to a scene object or a component. It reads as none once its target is
// destroyed, so holders never see a dangling pointer. Everything but the owner holds one of these.

#include "engine/core/lifetime.h"

#include <concepts>
#include <cstddef>

namespace Engine
{
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Any T that carries a lifetime (objects and components do).
    Ref(T* a_target) : m_target(a_target), m_watch(a_target ? a_target->Watch() : LifetimeWatch{}) {}
    Ref(T& a_target) : Ref(&a_target) {}

    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& a_other) : m_target(a_other.Get()), m_watch(a_other.Watch())
    {
    }

    // The target, or nullptr once it is destroyed.
    T* Get() const { return m_watch.Alive() ? m_target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    LifetimeWatch Watch() const { return Get() ? m_watch : LifetimeWatch{}; }

    // Handles compare by what they point at now: two handles of destroyed targets are equal, and
    // equal to none.
    template <typename U>
    bool operator==(const Ref<U>& a_other) const
    {
        return Get() == a_other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* a_other) const { return Get() == a_other; }

private:
    T* m_target = nullptr;
    LifetimeWatch m_watch;
};
} // namespace Engine
