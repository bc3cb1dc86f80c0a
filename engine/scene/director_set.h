#pragma once

// The directors that play, stepped once a frame in the order they started playing.

#include "engine/scene/ref.h"

#include <vector>

namespace Engine
{
class Director;

class DirectorSet
{
public:
    // Called by a director that starts playing; adding one twice keeps its first place.
    void Add(Director& a_director);
    // The frame loop's pass. A director that starts playing during the pass first steps in the next.
    void Run();

private:
    std::vector<Ref<Director>> m_directors;
};
} // namespace Engine
