#pragma once

// Listener lists: callbacks that code or scene data binds, called in the order they were added.
//
// A list may be changed while it is raised: listeners added during a raise are first called by the
// next raise, removed ones are not called again, not even later in the raise under way. A listener
// bound to an owner's LifetimeWatch is dropped once that owner is destroyed. Raising an empty list
// costs a test; raising allocates nothing. Main thread only.

#include "engine/core/lifetime.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine
{
struct ListenerId
{
    std::uint32_t Value = 0; // 0: none

    explicit operator bool() const { return Value != 0; }
    bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class Listeners
{
public:
    using Callback = std::function<void(Args...)>;

    Listeners() = default;
    // A copy holds the same listeners, with ids of its own numbering continued.
    Listeners(const Listeners& a_other) : m_entries(a_other.Live()), m_nextId(a_other.m_nextId) {}
    Listeners& operator=(const Listeners& a_other)
    {
        if (this != &a_other)
        {
            m_entries = a_other.Live();
            m_added.clear();
            m_nextId = a_other.m_nextId;
        }
        return *this;
    }

    ListenerId Add(Callback a_callback) { return Insert(std::move(a_callback), LifetimeWatch{}, false); }
    // Dropped once a_owner's lifetime ends.
    ListenerId Add(const LifetimeWatch& a_owner, Callback a_callback)
    {
        return Insert(std::move(a_callback), a_owner, true);
    }

    // False when no listener has that id (any more).
    bool Remove(ListenerId a_id)
    {
        for (std::vector<Entry>* list : {&m_entries, &m_added})
        {
            for (Entry& entry : *list)
            {
                if (entry.Id == a_id && entry.Id.Value != 0)
                {
                    Drop(entry);
                    return true;
                }
            }
        }
        return false;
    }

    void RemoveAll()
    {
        for (Entry& entry : m_entries)
            Drop(entry);
        m_added.clear();
    }

    // Listeners whose owner has ended are not counted.
    std::size_t Count() const
    {
        return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), IsLive) +
                                        std::count_if(m_added.begin(), m_added.end(), IsLive));
    }
    bool Empty() const { return Count() == 0; }

    template <class... Call>
    void Raise(Call&&... a_args)
    {
        if (m_entries.empty())
            return;
        ++m_raising;
        // The size is read once: listeners added now wait in m_added, so entries never move.
        const std::size_t count = m_entries.size();
        struct Finish
        {
            Listeners& List;
            ~Finish()
            {
                if (--List.m_raising == 0)
                    List.Settle();
            }
        } finish{*this};
        for (std::size_t i = 0; i < count; ++i)
        {
            Entry& entry = m_entries[i];
            if (entry.Id.Value == 0)
                continue;
            if (entry.Bound && !entry.Owner.Alive())
            {
                Drop(entry);
                continue;
            }
            entry.Function(a_args...);
        }
    }

private:
    struct Entry
    {
        ListenerId Id;
        Callback Function;
        LifetimeWatch Owner;
        bool Bound = false;
    };

    static bool IsLive(const Entry& a_entry)
    {
        return a_entry.Id.Value != 0 && (!a_entry.Bound || a_entry.Owner.Alive());
    }

    ListenerId Insert(Callback a_callback, const LifetimeWatch& a_owner, bool a_bound)
    {
        const ListenerId id{m_nextId++};
        if (a_bound && !a_owner.Alive())
            return id;
        std::vector<Entry>& into = m_raising > 0 ? m_added : m_entries;
        into.push_back(Entry{id, std::move(a_callback), a_owner, a_bound});
        return id;
    }

    // Marks the entry; it leaves the list once no raise is under way. Its callback is kept until then,
    // since it may be the one running.
    void Drop(Entry& a_entry)
    {
        a_entry.Id = ListenerId{};
        m_dirty = true;
        if (m_raising == 0)
            Settle();
    }

    void Settle()
    {
        if (m_dirty)
        {
            std::erase_if(m_entries, [](const Entry& a_entry) { return a_entry.Id.Value == 0; });
            m_dirty = false;
        }
        if (!m_added.empty())
        {
            std::erase_if(m_added, [](const Entry& a_entry) { return a_entry.Id.Value == 0; });
            for (Entry& entry : m_added)
                m_entries.push_back(std::move(entry));
            m_added.clear();
        }
    }

    std::vector<Entry> Live() const
    {
        std::vector<Entry> live;
        for (const std::vector<Entry>* list : {&m_entries, &m_added})
            std::copy_if(list->begin(), list->end(), std::back_inserter(live), IsLive);
        return live;
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added; // during a raise
    std::uint32_t m_nextId = 1;
    int m_raising = 0;
    bool m_dirty = false;
};
} // namespace Engine
