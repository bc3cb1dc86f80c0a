/*
 * Keeps a single non-owning pointer to the bound hold, which callers reach through Bound.
 */
#include "game/services/timer_ad_hold.h"

namespace Game
{
namespace
{
TimerAdHold* g_bound = nullptr;
}

TimerAdHold* TimerAdHold::Bound() { return g_bound; }

void TimerAdHold::Bind(TimerAdHold* a_hold) { g_bound = a_hold; }

void TimerAdHold::Unbind(const TimerAdHold* a_hold)
{
    // A late unbind by an earlier hold leaves its successor bound.
    if (g_bound == a_hold)
        g_bound = nullptr;
}
} // namespace Game
