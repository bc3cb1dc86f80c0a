/*
 * Holds the started directors through Ref and steps them from a copy of the list, testing each one
 * again because an earlier step may have destroyed it.
 */
#include "engine/scene/director_set.h"

#include "engine/scene/director.h"

#include <algorithm>

namespace Engine
{
void DirectorSet::Add(Director& a_director)
{
    if (std::find(m_directors.begin(), m_directors.end(), &a_director) == m_directors.end())
        m_directors.emplace_back(a_director);
}

void DirectorSet::Run()
{
    // A paused director keeps its place; its Advance returns at once.
    std::erase_if(m_directors, [](const Ref<Director>& a_director)
                  { return !a_director || a_director->State() == DirectorState::Stopped; });
    // A step may start other directors and move the list.
    const std::vector<Ref<Director>> directors = m_directors;
    for (const Ref<Director>& director : directors)
        if (director)
            director->Advance();
}
} // namespace Engine
