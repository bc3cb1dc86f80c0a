#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/animator/nav_trajectory_generators.h"
#include "motion/animator/trajectory_generator.h"

#include <cmath>
#include <vector>

namespace Kiv
{
namespace
{
using Engine::Vec3;

const std::vector<float> k_times{-0.5f, -0.25f, 0.25f, 0.5f, 0.75f, 1.0f};

// Distance from a point to a polyline on the ground, and how far along the polyline its nearest point is.
std::pair<float, float> NearestOnPath(const std::vector<Vec3>& a_corners, const Vec3& a_point)
{
    float best = INFINITY;
    float along = 0.0f;
    float walked = 0.0f;
    for (std::size_t k = 1; k < a_corners.size(); ++k)
    {
        const Vec3 a{a_corners[k - 1].x, 0.0f, a_corners[k - 1].z};
        const Vec3 b{a_corners[k].x, 0.0f, a_corners[k].z};
        const Vec3 p{a_point.x, 0.0f, a_point.z};
        const float length = glm::length(b - a);
        const float t = length > 0.0f ? std::clamp(glm::dot(p - a, b - a) / (length * length), 0.0f, 1.0f) : 0.0f;
        const float distance = glm::length(a + (b - a) * t - p);
        if (distance < best)
        {
            best = distance;
            along = walked + t * length;
        }
        walked += length;
    }
    return {best, along};
}

// A 20 m floor with, optionally, a wall 3 m wide and 1 m deep across the middle; the character stands
// on the floor with a navigation agent that only plans (speed 0), so its path stays as it is.
struct NavigationStage : testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::PhysicsScene Physics{TheRuntime};
    Engine::NavigationScene Navigation{TheRuntime};

    void Box(const Vec3& a_centre, const Vec3& a_size)
    {
        Engine::Object& box = TheWorld.CreateObject("Box");
        box.GetTransform().SetPosition(a_centre);
        box.AddComponent<Engine::BoxCollider>().SetSize(a_size);
    }

    void BuildLevel(bool a_wall)
    {
        Box({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        if (a_wall)
            Box({0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 1.0f});
        ASSERT_TRUE(Navigation.BuildFromScene());
    }

    KivTrajectoryGenerator& Character(const Vec3& a_position, ETrajectoryControlMode a_mode)
    {
        Engine::Object& character = TheWorld.CreateObject("Character");
        character.GetTransform().SetPosition(a_position);
        Engine::NavAgent& agent = character.AddComponent<Engine::NavAgent>();
        agent.SetSpeed(0.0f);
        auto& generator = character.AddComponent<KivTrajectoryGenerator>();
        generator.SetGoalRequirements(&k_times);
        generator.SetControlMode(a_mode);
        EXPECT_EQ(generator.ControlMode(), a_mode);
        return generator;
    }

    static Engine::NavAgent& Agent(KivTrajectoryGeneratorBase& a_generator)
    {
        return *a_generator.GetObject().GetComponent<Engine::NavAgent>();
    }

    // Entry i of a_generator, standing at a_start, must lie i / 19 * 5 m along its agent's path.
    static void ExpectFollowsThePathRoundTheWall(KivTrajectoryGeneratorBase& a_generator, const Vec3& a_start)
    {
        Engine::NavAgent& agent = Agent(a_generator);
        // The agent keeps its radius off the wall: the path turns about 2 m to one side of the middle,
        // runs along the wall's side and then heads for the destination.
        const std::vector<Vec3> corners = agent.PathCorners();
        ASSERT_GE(corners.size(), 4u);
        EXPECT_NEAR(std::abs(corners[corners.size() - 2].x), 2.0f, 0.3f);
        EXPECT_GT(corners[corners.size() - 2].z, 0.5f);
        float toLastLeg = 0.0f;
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            toLastLeg += glm::length(corners[k] - corners[k - 1]);

        // Entry i lies on the path, i / 19 * 5 m along it; the path passes beside the wall, never through it,
        // and the far entries are past it.
        const int n = a_generator.p_trajectoryIterations;
        ASSERT_EQ(n, 20);
        for (int i = 0; i < n; ++i)
        {
            const Vec3 point = a_start + a_generator.p_trajPositions[static_cast<std::size_t>(i)];
            const auto [off, along] = NearestOnPath(corners, point);
            EXPECT_LT(off, 0.02f) << "entry " << i;
            EXPECT_NEAR(along, 5.0f * static_cast<float>(i) / 19.0f, 0.02f) << "entry " << i;
            if (std::abs(point.z) <= 0.5f)
            {
                EXPECT_GT(std::abs(point.x), 1.5f) << "entry " << i;
            }
        }
        EXPECT_GT(a_generator.p_trajPositions[19].z + a_start.z, 0.5f);
        EXPECT_TRUE(a_generator.HasMovementInput());

        // Entries on the last leg face along it.
        ASSERT_GT(5.0f * 17.0f / 19.0f, toLastLeg + 0.05f);
        const Vec3 leg = corners.back() - corners[corners.size() - 2];
        const float legYaw = std::atan2(leg.x, leg.z) * 57.29578f;
        for (std::size_t i : {17u, 18u})
            EXPECT_NEAR(a_generator.p_trajFacingAngles[i], legYaw, 0.5f) << "entry " << i;
        EXPECT_FLOAT_EQ(a_generator.p_trajFacingAngles[0], 0.0f);
    }
};

TEST_F(NavigationStage, ANavigationAgentIsFollowedRoundAnObstacle)
{
    BuildLevel(true);
    const Vec3 start{0.0f, 0.0f, -1.5f};
    KivTrajectoryGenerator& generator = Character(start, ETrajectoryControlMode::AI_Complex);
    // Steps of 5 / 19 m: their squared length, 0.069, is above the 0.05 under which a facing is kept.
    generator.m_maxSpeed = 5.0f;
    ASSERT_TRUE(Agent(generator).SetDestination({0.0f, 0.0f, 4.0f}));
    TheRuntime.RunFrames(600); // 10 s: entry 1 relaxes by 1 - exp(-15 / 19 * 10), all but 4e-4
    ExpectFollowsThePathRoundTheWall(generator, start);
}

TEST_F(NavigationStage, ThePathGeneratorFollowsTheAgentRoundAnObstacle)
{
    BuildLevel(true);
    const Vec3 start{0.0f, 0.0f, -1.5f};
    Engine::Object& character = TheWorld.CreateObject("Character");
    character.GetTransform().SetPosition(start);
    character.AddComponent<Engine::NavAgent>().SetSpeed(0.0f);
    auto& generator = character.AddComponent<KivTrajectoryGenerator_AI>();
    generator.SetGoalRequirements(&k_times);
    generator.m_maxSpeed = 5.0f;
    ASSERT_TRUE(Agent(generator).SetDestination({0.0f, 0.0f, 4.0f}));
    TheRuntime.RunFrames(600);
    ExpectFollowsThePathRoundTheWall(generator, start);
}

TEST_F(NavigationStage, PathPredictionWithoutCornersOrInsideTheStoppingDistanceRelaxesToZero)
{
    BuildLevel(false);
    KivTrajectoryGenerator& generator = Character({0.0f, 0.0f, 0.0f}, ETrajectoryControlMode::AI_Complex);
    for (std::size_t i = 0; i < 20; ++i)
        generator.p_trajPositions[i] = Vec3{0.0f, 0.0f, 0.2f * static_cast<float>(i)};
    // No destination: no corners, no remaining distance; every target is the character itself.
    TheRuntime.RunFrames(600);
    for (std::size_t i = 0; i < 20; ++i)
    {
        EXPECT_NEAR(glm::length(generator.p_trajPositions[i]), 0.0f, 1e-3f) << i;
        EXPECT_TRUE(std::isfinite(generator.p_trajFacingAngles[i]));
    }
    EXPECT_FALSE(generator.HasMovementInput());
}

TEST_F(NavigationStage, SteeringHeadsForTheTargetAndStopsInsideTheSquaredStoppingDistance)
{
    BuildLevel(false);
    struct Case
    {
        float Destination; // metres straight ahead
        float StoppingDistance;
        bool Moves;
        float Speed; // metres per second wanted
    };
    // The stopping distance is held against the squared distance: 1.5 m gives 2.25, not below 2.
    for (const Case& c : {Case{1.5f, 2.0f, true, 1.5f}, Case{1.4f, 2.0f, false, 0.0f}, Case{10.0f, 1.0f, true, 4.0f},
                          Case{2.0f, 1.0f, true, 2.0f}})
    {
        KivTrajectoryGenerator& generator = Character({0.0f, 0.0f, 0.0f}, ETrajectoryControlMode::AI_Basic);
        generator.m_stoppingDistance = c.StoppingDistance;
        ASSERT_TRUE(Agent(generator).SetDestination({0.0f, 0.0f, c.Destination}));
        TheRuntime.RunFrame(); // 1/60 s
        // Desired step per entry: speed / 20; entry 1 relaxes by 1 - exp(-15 / 60 / 19) = 0.013072.
        EXPECT_EQ(generator.HasMovementInput(), c.Moves) << c.Destination;
        EXPECT_NEAR(generator.ExtractMotion(0.05f).first.z, c.Speed / 20.0f * 0.0130720f, 1e-6f) << c.Destination;
        EXPECT_NEAR(generator.ExtractMotion(0.05f).first.x, 0.0f, 1e-6f);
        TheWorld.Destroy(generator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(NavigationStage, NavigationModesNeedAnAgent)
{
    BuildLevel(false);
    Engine::LogCapture log;
    Engine::Object& character = TheWorld.CreateObject("Character");
    auto& generator = character.AddComponent<KivTrajectoryGenerator>();
    generator.SetGoalRequirements(&k_times);
    generator.SetControlMode(ETrajectoryControlMode::AI_Complex);
    EXPECT_EQ(generator.ControlMode(), ETrajectoryControlMode::UserInput);
    generator.m_controlMode = ETrajectoryControlMode::AI_Basic;
    TheRuntime.RunFrame();
    EXPECT_EQ(generator.ControlMode(), ETrajectoryControlMode::UserInput);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "could not be found"), 1);
}
} // namespace
} // namespace Kiv

namespace Kiv
{
namespace
{
TEST_F(NavigationStage, ASettingsModuleSwitchesAUserControlledGeneratorToSteering)
{
    BuildLevel(false);
    Engine::LogCapture log;
    Engine::Object& character = TheWorld.CreateObject("Character");
    character.AddComponent<Engine::NavAgent>().SetSpeed(0.0f);
    auto& generator = character.AddComponent<KivTrajectoryGenerator>();
    generator.SetGoalRequirements(&k_times);
    TheRuntime.RunFrame();
    auto module = Engine::Asset::Create<TrajectoryGeneratorModule>("Steering");
    module->ControlMode = ETrajectoryControlMode::AI_Basic;
    generator.SetTrajectoryModule(module);
    TheRuntime.RunFrame();
    EXPECT_EQ(generator.ControlMode(), ETrajectoryControlMode::AI_Basic);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "lost its NavAgent"), 0);
}

TEST(AgentSpeedFromRootMotion, TheAgentWalksAsFastAsTheBodyMovesAlongItsWay)
{
    struct Case
    {
        Engine::Vec3 AgentVelocity;
        Engine::Vec3 RootDelta;
        float DeltaTime;
        std::optional<float> Speed;
    };
    const float nan = std::nanf("");
    for (const Case& c : {
             Case{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.05f}, 0.02f, 2.5f},  // straight along
             Case{{0.0f, 0.0f, 2.0f}, {0.03f, 0.0f, 0.04f}, 0.02f, 2.0f}, // only the part along counts
             Case{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -0.05f}, 0.02f, 0.5f}, // straight against
             Case{{0.0f, 0.0f, 2.0f}, {0.05f, 0.0f, 0.0f}, 0.02f, 0.5f},  // across: projection 0
             Case{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.001f}, 0.02f, 0.5f}, // slower than the least
             Case{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, 0.02f, 0.5f},   // no root motion
             Case{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.05f}, 0.02f, std::nullopt},
             Case{{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.05f}, 0.0f, std::nullopt},
             Case{{0.0f, 0.0f, 2.0f}, {nan, 0.0f, 0.05f}, 0.02f, std::nullopt},
         })
    {
        const std::optional<float> speed = AgentSpeedFromRootMotion(c.AgentVelocity, c.RootDelta, c.DeltaTime);
        ASSERT_EQ(speed.has_value(), c.Speed.has_value()) << c.RootDelta.x << "," << c.RootDelta.z;
        if (speed)
        {
            EXPECT_NEAR(*speed, *c.Speed, 1e-5f) << c.RootDelta.x << "," << c.RootDelta.z;
        }
    }
}
} // namespace
} // namespace Kiv

namespace Kiv
{
namespace
{
TEST_F(NavigationStage, TheSteeringGeneratorTurnsTowardItsMotionOnlyAboveTheFacingThreshold)
{
    BuildLevel(false);
    struct Case
    {
        float MaxSpeed;
        float Facing19; // degrees after one frame
    };
    // Destination 8 m along +x. Per-entry displacement at 20 entries per second: 5 m/s gives 0.25 m,
    // squared 0.0625, above 0.05, so the facing heads for 90 degrees, entry 19 by
    // 1 - exp(-10 / 60) = 0.153518; 4 m/s gives 0.04 and keeps the current yaw, 0.
    for (const Case& c : {Case{5.0f, 90.0f * 0.1535183f}, Case{4.0f, 0.0f}})
    {
        Engine::Object& character = TheWorld.CreateObject("Character");
        character.AddComponent<Engine::NavAgent>().SetSpeed(0.0f);
        auto& generator = character.AddComponent<KivTrajectoryGenerator_BasicAI>();
        generator.SetGoalRequirements(&k_times);
        generator.m_maxSpeed = c.MaxSpeed;
        ASSERT_TRUE(Agent(generator).SetDestination({8.0f, 0.0f, 0.0f}));
        TheRuntime.RunFrame();
        EXPECT_TRUE(generator.HasMovementInput());
        EXPECT_NEAR(generator.InputVector.x, 1.0f, 1e-4f);
        EXPECT_NEAR(generator.ExtractMotion(0.95f).second, c.Facing19, 1e-3f) << c.MaxSpeed;
        // Entry 1 relaxes its step toward speed / 20 by 1 - exp(-15 / 60 / 19).
        EXPECT_NEAR(generator.ExtractMotion(0.05f).first.x, c.MaxSpeed / 20.0f * 0.0130720f, 1e-5f) << c.MaxSpeed;
        TheWorld.Destroy(character);
        TheRuntime.RunFrame();
    }

    // Strafing it faces the strafe direction by the angle between it and forward, its rise included:
    // 54.7356 degrees for (1, 1, 1), where the ground heading alone would be 45.
    Engine::Object& character = TheWorld.CreateObject("Character");
    character.AddComponent<Engine::NavAgent>().SetSpeed(0.0f);
    auto& generator = character.AddComponent<KivTrajectoryGenerator_BasicAI>();
    generator.SetGoalRequirements(&k_times);
    generator.m_trajectoryMode = ETrajectoryMoveMode::Strafe;
    ASSERT_TRUE(Agent(generator).SetDestination({8.0f, 0.0f, 0.0f}));
    TheRuntime.RunFrame();
    generator.StrafeDirection = Vec3{1.0f, 1.0f, 1.0f};
    TheRuntime.RunFrame();
    EXPECT_NEAR(generator.ExtractMotion(0.95f).second, 54.73561f * 0.1535183f, 1e-3f);
}

TEST_F(NavigationStage, AgentDrivenGeneratorsWithoutAnAgentSwitchThemselvesOff)
{
    BuildLevel(false);
    Engine::LogCapture log;
    Engine::Object& character = TheWorld.CreateObject("Character");
    auto& basic = character.AddComponent<KivTrajectoryGenerator_BasicAI>();
    auto& path = character.AddComponent<KivTrajectoryGenerator_AI>();
    basic.SetGoalRequirements(&k_times);
    path.SetGoalRequirements(&k_times);
    TheRuntime.RunFrames(2);
    EXPECT_FALSE(basic.Enabled());
    EXPECT_FALSE(path.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "KivTrajectoryGenerator_BasicAI needs a NavAgent"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "KivTrajectoryGenerator_AI needs a NavAgent"), 1);
}
} // namespace
} // namespace Kiv
