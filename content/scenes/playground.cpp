#include "content/scenes/playground.h"

#include "content/obstacles.h"
#include "content/scenes/flat.h"
#include "content/scenes/parkour_runner.h"
#include "engine/scene/world.h"

namespace Content
{
namespace
{
// One lane of the course: what stands 8 m ahead of the lane's start, metres and degrees.
struct Lane
{
    float Height, Depth, Yaw;
};

// Low vaults, low mantles, fences, mantles and the really high ones, each lowest and highest.
constexpr Lane k_lanes[] = {
    {0.5f, 0.8f, 0.0f}, {1.1f, 0.4f, 0.0f}, {0.5f, 3.0f, 0.0f},  {1.1f, 3.0f, 0.0f},   {1.4f, 0.3f, 0.0f},
    {2.2f, 0.2f, 0.0f}, {1.4f, 3.0f, 0.0f}, {2.2f, 3.0f, 0.0f},  {2.6f, 0.3f, 0.0f},   {3.0f, 0.2f, 0.0f},
    {2.6f, 3.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {0.8f, 0.6f, 25.0f}, {1.8f, 3.0f, -25.0f},
};
constexpr float k_laneWidth = 4.0f;     // metres between lane centres
constexpr float k_obstacleAhead = 8.0f; // metres from the start line to a lane's obstacle
} // namespace

void BuildPlayground(Engine::World& a_world)
{
    Engine::Object& camera = BuildOpenGround(a_world);
    AddParkourRunner(a_world, Engine::Vec3{0.0f}, 0.0f, camera);
    float x = 0.0f;
    for (const Lane& lane : k_lanes)
    {
        AddObstacle(a_world, {x, lane.Height / 2.0f, k_obstacleAhead + lane.Depth / 2.0f},
                    {k_laneWidth - 1.0f, lane.Height, lane.Depth}, lane.Yaw);
        x += k_laneWidth;
    }
}
} // namespace Content
