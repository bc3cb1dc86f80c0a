/*
 * Lays out the obstacle course from one table of lanes. The ground is built first because it
 * supplies the camera, which the runner needs at creation and which then follows the runner.
 */
#include "content/scenes/playground.h"

#include "content/obstacles.h"
#include "content/scenes/flat.h"
#include "content/scenes/runner.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"

namespace Content
{
namespace
{
// Low vaults, low mantles, fences, mantles and the really high ones, each lowest and highest.
constexpr PlaygroundLane k_lanes[] = {
    {0.5f, 0.8f, 0.0f}, {1.1f, 0.4f, 0.0f}, {0.5f, 3.0f, 0.0f},  {1.1f, 3.0f, 0.0f},   {1.4f, 0.3f, 0.0f},
    {2.2f, 0.2f, 0.0f}, {1.4f, 3.0f, 0.0f}, {2.2f, 3.0f, 0.0f},  {2.6f, 0.3f, 0.0f},   {3.0f, 0.2f, 0.0f},
    {2.6f, 3.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {0.8f, 0.6f, 25.0f}, {1.8f, 3.0f, -25.0f},
};
} // namespace

std::span<const PlaygroundLane> PlaygroundLanes() { return k_lanes; }

void BuildPlayground(Engine::World& a_world)
{
    Engine::Object& camera = BuildOpenGround(a_world);
    Engine::Object& runner = AddRunner(a_world, Engine::Vec3{0.0f}, 0.0f, &camera);
    camera.GetComponent<Engine::FreeLookCamera>()->Follow = &runner;
    float x = 0.0f;
    for (const PlaygroundLane& lane : k_lanes)
    {
        // Half the height rests the box on the ground, and half the depth puts the near face of an
        // unturned box at 8 m: a lane 3 m deep is centred at z = 9.5.
        AddObstacle(a_world, {x, lane.Height / 2.0f, k_playgroundObstacleAhead + lane.Depth / 2.0f},
                    {k_playgroundLaneWidth - 1.0f, lane.Height, lane.Depth}, lane.Yaw);
        // Boxes 3 m wide at 4 m steps leave 1 m gaps.
        x += k_playgroundLaneWidth;
    }
}
} // namespace Content
