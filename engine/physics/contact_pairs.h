#pragma once

// Turns the pairs that touched at the previous step and those that touch now into contact events:
// entering, staying and leaving, in the order of the pairs.

#include "engine/physics/physics_types.h"

#include <map>
#include <utility>

namespace Engine
{
// a_emit(phase, pair, trigger) is called once for every pair in either map.
template <typename Id, typename Emit>
void DiffPairs(const std::map<std::pair<Id, Id>, bool>& a_previous, const std::map<std::pair<Id, Id>, bool>& a_now,
               Emit&& a_emit)
{
    auto previous = a_previous.begin();
    auto current = a_now.begin();
    while (previous != a_previous.end() || current != a_now.end())
    {
        if (current == a_now.end() || (previous != a_previous.end() && previous->first < current->first))
        {
            a_emit(ContactPhase::Exit, previous->first, previous->second);
            ++previous;
        }
        else if (previous == a_previous.end() || current->first < previous->first)
        {
            a_emit(ContactPhase::Enter, current->first, current->second);
            ++current;
        }
        else
        {
            a_emit(ContactPhase::Stay, current->first, current->second);
            ++previous;
            ++current;
        }
    }
}
} // namespace Engine
