#pragma once

// Lifetimes that others can watch without owning: a scene object, a component or an asset holds a
// Lifetime; handles, listeners and callbacks hold a LifetimeWatch, which reads as ended once the
// owner is destroyed (or ends it early). Watching is main-thread only.

#include <memory>

namespace Engine
{
class LifetimeWatch
{
public:
    LifetimeWatch() = default;

    // False for a default watch and once the watched lifetime has ended.
    bool Alive() const { return m_alive && *m_alive; }
    explicit operator bool() const { return Alive(); }
    // Two watches of one lifetime compare equal.
    bool operator==(const LifetimeWatch& a_other) const { return m_alive == a_other.m_alive; }

private:
    friend class Lifetime;
    explicit LifetimeWatch(std::shared_ptr<const bool> a_alive) : m_alive(std::move(a_alive)) {}
    std::shared_ptr<const bool> m_alive;
};

class Lifetime
{
public:
    Lifetime() : m_alive(std::make_shared<bool>(true)) {}
    ~Lifetime() { End(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    LifetimeWatch Watch() const { return LifetimeWatch{m_alive}; }
    bool Alive() const { return *m_alive; }
    // Every watch reads as ended from now on; ending twice is harmless.
    void End() { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive;
};
} // namespace Engine
