/*
 * Checks how AIDestinationSetter moves its destination object about on a small floor of real
 * navigation. Each test calls Build, which makes the floor, the goal and the walker and runs one
 * frame; the test then steps frames and reads the agent's destination and the goal's position. The
 * fixture's pointers are null until Build has run.
 */
#include "examples/ai_destination_setter.h"

#include "engine/core/random.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

namespace KivGameplay
{
namespace
{
using Engine::Vec3;

// A 20 m square floor whose centre is a_centre; the patrol radius is 30 m around the origin.
struct Patrol : ::testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::PhysicsScene Physics{TheRuntime};
    Engine::NavigationScene Navigation{TheRuntime};
    Engine::Object* Goal = nullptr;
    Engine::NavAgent* Agent = nullptr;
    AIDestinationSetter* Setter = nullptr;

    void Build(const Vec3& a_centre, bool a_destination = true)
    {
        Engine::Object& floor = TheWorld.CreateObject("Floor");
        // The box is 1 m high and centred 0.5 m low, so its top, the walkable surface, lies
        // exactly at the height of a_centre.
        floor.GetTransform().SetPosition(a_centre + Vec3{0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({20, 1, 20});
        ASSERT_TRUE(Navigation.BuildFromScene());
        Goal = &TheWorld.CreateObject("Goal");
        Goal->GetTransform().SetPosition(a_centre + Vec3{4.0f, 0.0f, 3.0f});
        Engine::Object& walker = TheWorld.CreateObject("Walker");
        walker.GetTransform().SetPosition(a_centre);
        Agent = &walker.AddComponent<Engine::NavAgent>();
        Setter = &walker.AddComponent<AIDestinationSetter>();
        if (a_destination)
            Setter->m_destinationTransform = Goal;
        TheRuntime.RunFrame();
    }
};

TEST_F(Patrol, TheAgentHeadsForTheDestinationAndThenForRandomWalkablePointsInTurn)
{
    // The draws must repeat from run to run, because the test expects successive points to differ.
    Engine::Random::Global().Seed(7);
    Build(Vec3{0.0f});
    EXPECT_NEAR(glm::distance(Agent->Destination(), Vec3{4.0f, 0.0f, 3.0f}), 0.0f, 0.2f);

    std::vector<Vec3> points;
    for (int i = 0; i < 3; ++i)
    {
        // At 60 frames a second this is one frame more than five seconds, enough for the timer to
        // run out once and restart, which is why it reads under 0.1 below.
        TheRuntime.RunFrames(5 * 60 + 1);
        const Vec3 goal = Goal->GetTransform().Position();
        EXPECT_NEAR(glm::distance(Agent->Destination(), goal), 0.0f, 0.2f);
        EXPECT_LE(std::abs(goal.x), 10.0f);
        EXPECT_LE(std::abs(goal.z), 10.0f);
        EXPECT_LT(Setter->m_moveTimer, 0.1f);
        points.push_back(goal);
    }
    EXPECT_NE(points[0], points[1]);
    EXPECT_NE(points[1], points[2]);
}

TEST_F(Patrol, WithoutWalkableGroundInReachThePointIsTheOrigin)
{
    // The floor spans x from 490 to 510, far outside the 30 m searched around the origin.
    Build(Vec3{500.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Setter->RandomNavmeshLocation(30.0f), Vec3{0.0f});
    TheRuntime.RunFrames(5 * 60 + 1);
    EXPECT_EQ(Goal->GetTransform().Position(), Vec3{0.0f});
}

TEST_F(Patrol, WithoutADestinationNothingMoves)
{
    Build(Vec3{0.0f}, false);
    TheRuntime.RunFrames(6 * 60);
    EXPECT_FALSE(Agent->HasPath());
    EXPECT_EQ(Goal->GetTransform().Position(), (Vec3{4.0f, 0.0f, 3.0f}));
}
} // namespace
} // namespace KivGameplay
