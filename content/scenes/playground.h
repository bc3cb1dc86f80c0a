#pragma once

// Playground: Flat with the runner as the player character and a course of every kind of
// obstacle ahead of it, in lanes side by side: low boxes to vault or mount, fences to clear, walls
// to climb, each at both ends of its range of heights, and two lanes turned off the straight. The
// runner also wears the character's add-ons and examples, whose props stand left of the start
// (playground_examples.h).

#include <span>

namespace Engine
{
class World;
}

namespace Content
{
// One lane of the course: what stands ahead of the lane's start, metres and degrees.
struct PlaygroundLane
{
    float Height, Depth, Yaw;
};

inline constexpr float k_playgroundLaneWidth = 4.0f;     // metres between lane centres, lane 0 at x = 0
inline constexpr float k_playgroundObstacleAhead = 8.0f; // metres from the start line (z = 0) to the obstacle

std::span<const PlaygroundLane> PlaygroundLanes();

void BuildPlayground(Engine::World& a_world);
} // namespace Content
