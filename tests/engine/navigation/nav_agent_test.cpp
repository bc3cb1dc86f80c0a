/*
 * Drives NavAgents over a small level with a wall, a raised platform and a link that leads up to
 * it, and checks where they end up and what they report on the way. Usually the agent plans a path
 * and moves its object; with speed 0 the roles turn round, and the agent follows an object moved
 * by the caller. Most checks run frames until a condition holds, and collect extremes such as the
 * smallest gap inside that condition, since it is evaluated as the frames pass. The tests build on
 * the Stage from the support header, which holds the runtime and the mesh.
 */
#include "engine/core/log.h"
#include "nav_test_support.h"

#include <gtest/gtest.h>

using namespace NavTest;
using Engine::NavAgent;

namespace
{
// Being a Stage gives each test a world of its own and lets it call AddAgent and RunUntil
// directly. Tests that need a second world make a local Stage.
class NavAgentTest : public testing::Test, public Stage
{
};

// The check for a path is needed because an agent without one also reports a remaining distance of
// 0.
bool Arrived(const NavAgent& a_agent) { return a_agent.HasPath() && a_agent.RemainingDistance() <= 0.0f; }
} // namespace

TEST_F(NavAgentTest, WalksRoundTheWallToItsGoal)
{
    NavAgent& agent = AddAgent({-5.0f, 0.0f, 1.0f});
    const Vec3 goal{5.0f, 0.0f, -1.0f};
    ASSERT_TRUE(agent.SetDestination(goal));
    // The path is there at once.
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), Engine::NavPathStatus::Complete);
    // Even the straight line is sqrt(10 * 10 + 2 * 2), about 10.2, so a way round the wall must be
    // longer than 10.
    EXPECT_GT(agent.RemainingDistance(), 10.0f);
    EXPECT_GT(std::abs(agent.SteeringTarget().z), 4.0f); // heads for one of the wall's ends

    bool touchedWall = false;
    float fastest = 0.0f;
    const int frames = RunUntil(
        [&]
        {
            // Checked in each frame, since a cut corner would not show in the final position.
            touchedWall |= InWall(agent.GetTransform().Position(), agent.Radius() * 0.5f);
            fastest = std::max(fastest, glm::length(agent.Velocity()));
            return Arrived(agent);
        });
    // At 60 frames a second this allows 20 seconds.
    EXPECT_LT(frames, 1200);
    EXPECT_FALSE(touchedWall);
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), goal), 0.06f);
    // The agent reaches its full speed on the way and does not overshoot it by more than the
    // tolerance.
    EXPECT_NEAR(fastest, agent.Speed(), 0.1f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
    // The object turned toward where it went: it last walked roughly along +x then toward -z.
    EXPECT_GT(agent.GetTransform().Forward().x, 0.0f);
}

TEST_F(NavAgentTest, BrakesToItsStoppingDistance)
{
    for (float stopping : {0.0f, 1.0f, 2.5f})
    {
        SCOPED_TRACE(stopping);
        // A new stage for each distance, so that the agents of earlier rounds are not in the way.
        Stage stage;
        NavAgent& agent = stage.AddAgent({4.0f, 0.0f, -8.0f});
        agent.SetStoppingDistance(stopping);
        const Vec3 goal{4.0f, 0.0f, 4.0f};
        ASSERT_TRUE(agent.SetDestination(goal));
        // Waits for both conditions: an agent inside the distance may still be rolling to a halt.
        stage.RunUntil([&] { return agent.RemainingDistance() <= stopping && glm::length(agent.Velocity()) < 0.01f; });
        stage.runtime.RunFrames(30); // and stays there
        const float left = glm::distance(agent.GetTransform().Position(), goal);
        EXPECT_LE(agent.RemainingDistance(), stopping);
        // Measured on the object and not on the agent's own report. For 2.5 the object has to rest
        // between 2.35 and 2.51 from the goal.
        EXPECT_GT(left, stopping - 0.15f);
        EXPECT_LE(left, stopping + 0.01f);
        // Stopping short of the goal does not use up the path.
        EXPECT_TRUE(agent.HasPath());
    }
}

TEST_F(NavAgentTest, StoppedAgentsKeepTheirPath)
{
    NavAgent& agent = AddAgent({4.0f, 0.0f, -8.0f});
    agent.SetDestination({4.0f, 0.0f, 8.0f});
    runtime.RunFrames(30);
    agent.SetStopped(true);
    // Gives the agent a second to lose its speed before its resting place is noted; the comparison
    // below is exact.
    runtime.RunFrames(60);
    const Vec3 held = agent.GetTransform().Position();
    runtime.RunFrames(30);
    EXPECT_EQ(agent.GetTransform().Position(), held);
    EXPECT_TRUE(agent.HasPath());
    // No new destination is set: the agent goes on along the path it kept.
    agent.SetStopped(false);
    RunUntil([&] { return Arrived(agent); });
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), Vec3{4.0f, 0.0f, 8.0f}), 0.06f);
}

TEST_F(NavAgentTest, CrossesALinkByItself)
{
    NavAgent& agent = AddAgent({3.0f, 0.0f, 10.0f});
    const Vec3 goal{10.5f, k_platformTop, 10.5f};
    ASSERT_TRUE(agent.SetDestination(goal));
    bool wasOnLink = false;
    RunUntil(
        [&]
        {
            // Being on the link is a passing state that is over by the time of arrival, so it is
            // gathered on the way.
            wasOnLink |= agent.IsOnOffMeshLink();
            return Arrived(agent);
        });
    EXPECT_TRUE(wasOnLink);
    EXPECT_FALSE(agent.IsOnOffMeshLink());
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), goal), 0.08f);
}

TEST_F(NavAgentTest, WaitsOnALinkUntilTheCallerCompletesIt)
{
    NavAgent& agent = AddAgent({3.0f, 0.0f, 10.0f});
    // From here on the agent stops at the start of the link and leaves the crossing to its caller.
    agent.SetAutoTraverseOffMeshLink(false);
    const Vec3 goal{10.5f, k_platformTop, 10.5f};
    ASSERT_TRUE(agent.SetDestination(goal));
    RunUntil([&] { return agent.IsOnOffMeshLink(); });
    ASSERT_TRUE(agent.IsOnOffMeshLink());
    const Engine::OffMeshLinkData link = agent.CurrentOffMeshLinkData();
    ASSERT_TRUE(link.Valid);
    EXPECT_EQ(link.LinkIndex, 0);
    EXPECT_LT(Flat(link.Start, PlatformLink().Start), 0.2f);
    EXPECT_LT(Flat(link.End, PlatformLink().End), 0.2f);
    EXPECT_NEAR(link.End.y, k_platformTop, 0.06f);
    EXPECT_LT(Flat(agent.GetTransform().Position(), link.Start), 0.3f);
    // The path still leads over the link to the goal.
    EXPECT_EQ(agent.SteeringTarget(), link.End);
    // What remains includes the crossing itself and the stretch from the link's end to the goal.
    EXPECT_GT(agent.RemainingDistance(), Flat(link.Start, link.End));

    // It waits there.
    const Vec3 waiting = agent.GetTransform().Position();
    runtime.RunFrames(60);
    EXPECT_EQ(agent.GetTransform().Position(), waiting);
    EXPECT_TRUE(agent.IsOnOffMeshLink());
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));

    // The caller carries it over in half a second, then lets it go.
    Engine::Transform& transform = agent.GetTransform();
    for (int frame = 1; frame <= 30; ++frame)
    {
        // The last frame reaches only 30 / 30 * 0.95, so the object stays 5% short of the end. The
        // agent must therefore remain on the link through the whole loop, and the final step is
        // left to CompleteOffMeshLink.
        transform.SetPosition(glm::mix(waiting, link.End, frame / 30.0f * 0.95f));
        runtime.RunFrame();
        ASSERT_TRUE(agent.IsOnOffMeshLink());
        // The agent's own position follows the object while the caller carries it.
        EXPECT_LT(glm::distance(agent.Position(), transform.Position()), 1e-4f);
    }
    agent.CompleteOffMeshLink();
    EXPECT_FALSE(agent.IsOnOffMeshLink());
    // Completing the link sets the object exactly on its end, closing the gap the loop left.
    EXPECT_EQ(agent.GetTransform().Position(), link.End);
    agent.CompleteOffMeshLink(); // not on a link: nothing
    RunUntil([&] { return Arrived(agent); });
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), goal), 0.08f);
}

TEST_F(NavAgentTest, AgentsStepAsideForEachOther)
{
    // Head on along the same line east of the wall.
    NavAgent& a = AddAgent({3.0f, 0.0f, -9.0f}, "A");
    NavAgent& b = AddAgent({3.0f, 0.0f, 9.0f}, "B");
    a.SetDestination({3.0f, 0.0f, 9.0f});
    b.SetDestination({3.0f, 0.0f, -9.0f});
    // Starts large, so that the running minimum is set by the gaps measured below.
    float closest = k_floor.Size.x;
    RunUntil(
        [&]
        {
            closest = std::min(closest, Flat(a.GetTransform().Position(), b.GetTransform().Position()));
            return Arrived(a) && Arrived(b);
        });
    // Allows the two to overlap by a tenth of their combined radii while passing.
    EXPECT_GT(closest, (a.Radius() + b.Radius()) * 0.9f);
    EXPECT_LT(glm::distance(a.GetTransform().Position(), Vec3{3.0f, 0.0f, 9.0f}), 0.1f);
    EXPECT_LT(glm::distance(b.GetTransform().Position(), Vec3{3.0f, 0.0f, -9.0f}), 0.1f);

    // Without avoidance they walk through each other.
    Stage blind;
    NavAgent& c = blind.AddAgent({3.0f, 0.0f, -9.0f});
    NavAgent& d = blind.AddAgent({3.0f, 0.0f, 9.0f});
    // Avoidance is switched off for both, since a single agent that still gave way would be enough
    // to keep them apart.
    for (NavAgent* agent : {&c, &d})
        agent->SetAvoidanceQuality(Engine::ObstacleAvoidance::None);
    c.SetDestination({3.0f, 0.0f, 9.0f});
    d.SetDestination({3.0f, 0.0f, -9.0f});
    // The second run reuses the variable, so the minimum of the first has to be cleared.
    closest = k_floor.Size.x;
    blind.RunUntil(
        [&]
        {
            closest = std::min(closest, Flat(c.GetTransform().Position(), d.GetTransform().Position()));
            return Arrived(c) && Arrived(d);
        });
    // This is the counterpart to the check above: on the same course the gap closes, so it was
    // avoidance that kept it open.
    EXPECT_LT(closest, 0.5f);
}

TEST_F(NavAgentTest, AnAgentThatDoesNotWalkIsWalkedRoundAndNotPushed)
{
    NavAgent& post = AddAgent({3.0f, 0.0f, 0.0f}, "Post");
    // A speed of 0 keeps the agent in the crowd as something to walk round, without moving it.
    post.SetSpeed(0.0f);
    NavAgent& walker = AddAgent({3.0f, 0.0f, -6.0f}, "Walker");
    walker.SetDestination({3.0f, 0.0f, 6.0f});
    float closest = k_floor.Size.x;
    RunUntil(
        [&]
        {
            closest = std::min(closest, Flat(walker.GetTransform().Position(), post.GetTransform().Position()));
            return Arrived(walker);
        });
    EXPECT_TRUE(Arrived(walker));
    EXPECT_GT(closest, (walker.Radius() + post.Radius()) * 0.9f);
    // Compared exactly: not even a slight nudge by the walker is allowed.
    EXPECT_EQ(post.GetTransform().Position(), Vec3(3.0f, 0.0f, 0.0f));

    // Two that overlap are not pushed apart either.
    NavAgent& other = AddAgent({3.4f, 0.0f, 0.0f}, "Other");
    other.SetSpeed(0.0f);
    runtime.RunFrames(30);
    EXPECT_EQ(post.GetTransform().Position(), Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(other.GetTransform().Position(), Vec3(3.4f, 0.0f, 0.0f));
}

TEST_F(NavAgentTest, FollowsItsObjectWhenOthersMoveIt)
{
    // An agent that does not walk by itself plans for a character that moves on its own.
    NavAgent& agent = AddAgent({-5.0f, 0.0f, 0.0f});
    agent.SetSpeed(0.0f);
    agent.SetAcceleration(0.0f);
    agent.SetStoppingDistance(1.0f);
    ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
    Engine::Transform& transform = agent.GetTransform();
    int frames = 0;
    // The count ends the loop if the object never gets there, and the check after the loop then
    // fails.
    while (agent.RemainingDistance() > agent.StoppingDistance() && frames++ < 1000)
    {
        const Vec3 toward = Engine::SafeNormalize(agent.SteeringTarget() - transform.Position());
        // One frame of walking at 3 units a second, a step of 0.05.
        transform.SetPosition(transform.Position() + toward * (3.0f / 60.0f));
        runtime.RunFrame();
        // The agent may be off by little more than one step of 0.05, so it has to catch up in
        // every frame.
        ASSERT_LT(glm::distance(agent.Position(), transform.Position()), 0.06f);
        ASSERT_FALSE(InWall(transform.Position(), 0.2f));
    }
    EXPECT_LT(frames, 1000);
    // The stopping distance of 1 plus some slack, because the loop ends on the agent's measure and
    // not on the object's.
    EXPECT_LT(Flat(transform.Position(), {5.0f, 0.0f, 0.0f}), 1.1f);

    // A jump of its object is followed too, and the path planned again from there.
    transform.SetPosition({-6.0f, 0.0f, 6.0f});
    runtime.RunFrame();
    EXPECT_LT(glm::distance(agent.Position(), Vec3{-6.0f, 0.0f, 6.0f}), 0.06f);
    // From the new place even the straight line to the goal is sqrt(11 * 11 + 6 * 6), about 12.5.
    // A path left over from before the jump would be far shorter.
    EXPECT_GT(agent.RemainingDistance(), 12.0f);
}

TEST_F(NavAgentTest, AnObjectThatCarriesItsAgentOverALinkLandsWhereItLands)
{
    NavAgent& agent = AddAgent({3.0f, 0.0f, 10.0f});
    // Keeps the agent from walking by itself, so all motion comes from the loop.
    agent.SetSpeed(0.0f);
    const Vec3 goal{10.5f, k_platformTop, 10.5f};
    ASSERT_TRUE(agent.SetDestination(goal));
    Engine::Transform& transform = agent.GetTransform();
    bool crossed = false;
    Vec3 landed{0.0f};
    Vec3 linkEnd{0.0f};
    for (int frame = 0; frame < 600 && agent.RemainingDistance() > 0.1f; ++frame)
    {
        // Heads for the steering target, and jumps the last 0.3 m short of the link's end.
        const bool onLink = agent.IsOnOffMeshLink();
        // Noted while the agent is still on the link, because the comparison is made after it has
        // left.
        if (onLink)
            linkEnd = agent.CurrentOffMeshLinkData().End;
        const Vec3 target = agent.SteeringTarget();
        const Vec3 step = target - transform.Position();
        if (onLink && glm::length(step) < 1.0f)
            transform.SetPosition(target - Engine::SafeNormalize(step) * 0.3f);
        else
            transform.SetPosition(transform.Position() + Engine::ClampMagnitude(step, 3.0f / 60.0f));
        runtime.RunFrame();
        // The flag was read before the frame ran, so this catches the very frame in which the
        // agent leaves the link.
        if (onLink && !agent.IsOnOffMeshLink())
        {
            crossed = true;
            landed = transform.Position();
        }
    }
    EXPECT_TRUE(crossed);
    // Not set down at the link's end: the object stays where its motion put it.
    EXPECT_GT(glm::distance(landed, linkEnd), 0.25f);
    EXPECT_LE(agent.RemainingDistance(), 0.1f);
    // The object ends at the platform's height, so it really went up and did not stop beneath the
    // goal.
    EXPECT_NEAR(transform.Position().y, k_platformTop, 0.01f);
}

TEST_F(NavAgentTest, PathQueriesAndTheirLimits)
{
    NavAgent& agent = AddAgent({-5.0f, 0.0f, 0.0f});
    // Before any destination the agent is at its own destination.
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_LT(glm::distance(agent.Destination(), Vec3{-5.0f, 0.0f, 0.0f}), 0.06f);
    EXPECT_EQ(agent.SteeringTarget(), agent.Position());

    ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
    // The destination is given back exactly as it was set.
    EXPECT_EQ(agent.Destination(), Vec3(5.0f, 0.0f, 0.0f));
    const std::vector<Vec3> corners = agent.PathCorners();
    // The start, at least one turn at the wall and the goal.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(glm::distance(corners.front(), agent.Position()), 1e-4f);
    Vec3 two[2];
    // The array holds two corners, so just the first two are written and the count says so.
    EXPECT_EQ(agent.GetPathCorners(two), 2);
    EXPECT_EQ(two[1], corners[1]);

    // No surface near the destination: no path.
    EXPECT_FALSE(agent.SetDestination({0.0f, 0.0f, 40.0f}));
    // The refused destination also drops the path that was there before.
    EXPECT_FALSE(agent.HasPath());
    // An unreachable one gives a partial path to its nearest point.
    Stage noLink{Level(false)};
    // With no link the platform cannot be reached from the floor, so the path ends at the nearest
    // point that can.
    NavAgent& stranded = noLink.AddAgent({4.0f, 0.0f, 10.0f});
    ASSERT_TRUE(stranded.SetDestination({10.0f, k_platformTop, 10.0f}));
    EXPECT_EQ(stranded.PathStatus(), Engine::NavPathStatus::Partial);

    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(agent.PathCorners().empty());

    EXPECT_TRUE(agent.Warp({6.0f, 0.0f, -6.0f}));
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), Vec3{6.0f, 0.0f, -6.0f}), 0.01f);
    EXPECT_FALSE(agent.Warp({40.0f, 0.0f, 0.0f}));
    // A refused warp leaves the object where the last good one put it.
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), Vec3{6.0f, 0.0f, -6.0f}), 0.01f);
    // A coordinate that is not a number is refused like a place with no surface.
    EXPECT_FALSE(agent.SetDestination({std::nanf(""), 0.0f, 0.0f}));

    // A warp keeps the destination and plans from the new place.
    ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 6.0f}));
    ASSERT_TRUE(agent.Warp({-6.0f, 0.0f, 6.0f}));
    EXPECT_TRUE(agent.HasPath());
    // The distance from x = -6 to x = 6 at the same z, so a path still planned from the old place
    // would not fit.
    EXPECT_NEAR(agent.RemainingDistance(), 12.0f, 0.01f); // straight past the wall's end
}

TEST_F(NavAgentTest, OffTheMeshAnAgentWaitsAndSaysSo)
{
    NavAgent& agent = AddAgent({40.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.IsOnNavMesh());
    // An agent with no place on the mesh has nowhere to plan from, even if the destination is
    // fine.
    EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
    // Moved onto the surface, it joins it.
    agent.GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    // The agent looks at its object's new position when the frame runs.
    runtime.RunFrame();
    EXPECT_TRUE(agent.IsOnNavMesh());

    Engine::LogCapture log;
    // This runtime has no navigation scene yet, so adding the agent is enough to get the warning.
    Engine::Runtime bare{Engine::RuntimeOptions{true}};
    Engine::Object& object = bare.GetWorld().CreateObject("Lonely");
    NavAgent& lonely = object.AddComponent<NavAgent>();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no navigation"), 1);
    EXPECT_FALSE(lonely.SetDestination({1.0f, 0.0f, 0.0f}));
    // Navigation made afterwards takes it in.
    Engine::NavigationScene late{bare};
    late.SetMesh(mesh);
    // No frame has run since the mesh was set: the waiting agent is placed at once.
    EXPECT_TRUE(lonely.IsOnNavMesh());
    EXPECT_TRUE(lonely.SetDestination({1.0f, 0.0f, 0.0f}));
}

TEST(NavAgentDeterminismTest, TheSameRunGivesTheSamePositions)
{
    // Builds everything inside the lambda, so the two runs share no state that could carry over.
    const auto run = []
    {
        Stage stage;
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 6; ++i)
        {
            // Makes two rows of three: x is -6, -5 or -4, and the whole-number division i / 3 puts
            // z at -3 or 0. The agents start close together, so avoidance takes part in the run.
            NavAgent& agent = stage.AddAgent({-6.0f + static_cast<float>(i % 3), 0.0f, -3.0f + 3.0f * (i / 3)});
            agent.SetAutoTraverseOffMeshLink(i % 2 == 0);
            // The first three head for the platform, over the link, and the others for points at z
            // = -3, -2 and -1.
            agent.SetDestination(i < 3 ? Vec3{10.5f, k_platformTop, 10.5f} : Vec3{6.0f, 0.0f, -6.0f + i});
            agents.push_back(&agent);
        }
        std::vector<Vec3> trace;
        for (int frame = 0; frame < 600; ++frame)
        {
            stage.runtime.RunFrame();
            for (NavAgent* agent : agents)
            {
                // Agents with odd numbers do not cross by themselves, so the loop finishes their
                // links and both ways of crossing are covered.
                if (agent->IsOnOffMeshLink() && !agent->AutoTraverseOffMeshLink())
                    agent->CompleteOffMeshLink();
                // Each run gives 600 * 6 = 3600 entries. Entry n belongs to frame n / 6 and agent
                // n % 6, which helps to find where two runs part.
                trace.push_back(agent->GetTransform().Position());
            }
        }
        return trace;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "entry " << i;
}
