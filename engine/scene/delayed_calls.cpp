/*
 * Keeps one list of pending calls and, once a frame, makes those whose time has come by name on
 * their owner. Schedule, Cancel and Run share m_calls, and a called method may get back into them,
 * so Run keeps no iterator across a call and finds each entry again by its Sequence. Entries of a
 * dead owner stay listed until the next Run.
 */
#include "engine/scene/delayed_calls.h"
#include "engine/scene/time_margin.h"

#include "engine/core/clock.h"
#include "engine/scene/component.h"

#include <algorithm>

namespace Engine
{
void DelayedCalls::Schedule(Component& a_owner, std::string a_method, float a_delay, float a_rate)
{
    Call call;
    call.Sequence = m_nextSequence++;
    call.Owner = &a_owner;
    call.OwnerWatch = a_owner.Watch();
    call.Method = std::move(a_method);
    call.Due = m_clock.GameTime() + static_cast<double>(std::max(a_delay, 0.0f));
    call.Rate = a_rate;
    m_calls.push_back(std::move(call));
}

void DelayedCalls::Cancel(const Component& a_owner, std::string_view a_method)
{
    std::erase_if(m_calls, [&](const Call& a_call) { return a_call.Owner == &a_owner && a_call.Method == a_method; });
}

void DelayedCalls::CancelAll(const Component& a_owner)
{
    std::erase_if(m_calls, [&](const Call& a_call) { return a_call.Owner == &a_owner; });
}

bool DelayedCalls::IsPending(const Component& a_owner, std::string_view a_method) const
{
    // The address alone is not enough: a new component may lie where a dead owner was.
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const Call& a_call)
                       { return a_call.Owner == &a_owner && a_call.OwnerWatch.Alive() && a_call.Method == a_method; });
}

bool DelayedCalls::IsPending(const Component& a_owner) const
{
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const Call& a_call) { return a_call.Owner == &a_owner && a_call.OwnerWatch.Alive(); });
}

int DelayedCalls::PendingCount() const
{
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [](const Call& a_call) { return a_call.OwnerWatch.Alive(); }));
}

void DelayedCalls::Run()
{
    std::erase_if(m_calls, [](const Call& a_call) { return !a_call.OwnerWatch.Alive(); });

    const double now = m_clock.GameTime();
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Call& call : m_calls)
        if (TimeReached(now, call.Due))
            due.emplace_back(call.Due, call.Sequence);
    // Pairs compare by time, then by Sequence, so calls due at the same time run in scheduling
    // order.
    std::sort(due.begin(), due.end());

    for (const auto& [time, sequence] : due)
    {
        // An earlier call may have cancelled this one.
        const auto found =
            std::find_if(m_calls.begin(), m_calls.end(),
                         [sequence = sequence](const Call& a_call) { return a_call.Sequence == sequence; });
        if (found == m_calls.end() || !found->OwnerWatch.Alive())
            continue;
        // Copied out, since the call may grow or shrink m_calls.
        Component* owner = found->Owner;
        const std::string method = found->Method;
        // The entry is moved on or erased before the call, so a method that cancels itself ends
        // the repeat. Adding to Due keeps the beat: due 1.0, rate 0.5, run at 1.1 gives 1.5. A
        // late repeat runs once a pass until it has caught up.
        if (found->Rate > 0.0f)
            found->Due += static_cast<double>(found->Rate);
        else
            m_calls.erase(found);
        owner->CallMethod(method);
    }
}
} // namespace Engine
