#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

#include <map>

namespace Engine
{
namespace
{
constexpr float k_step = 0.02f;

// Counts each pair's events over a run of steps.
struct ContactLog
{
    struct Counts
    {
        int Enter = 0, Stay = 0, Exit = 0;
        bool Trigger = false;
    };
    std::map<std::pair<ColliderId, ColliderId>, Counts> Pairs;

    void Record(const PhysicsWorld& a_world)
    {
        for (const ContactEvent& event : a_world.Contacts())
        {
            EXPECT_LT(event.A, event.B);
            EXPECT_EQ(event.OwnerA, a_world.Owner(event.A));
            Counts& counts = Pairs[{event.A, event.B}];
            counts.Trigger = event.Trigger;
            ++(event.Phase == ContactPhase::Enter  ? counts.Enter
               : event.Phase == ContactPhase::Stay ? counts.Stay
                                                   : counts.Exit);
        }
    }

    Counts Of(ColliderId a_a, ColliderId a_b) const
    {
        const auto found = Pairs.find(a_a < a_b ? std::pair{a_a, a_b} : std::pair{a_b, a_a});
        return found == Pairs.end() ? Counts{} : found->second;
    }
};

ControllerDesc Runner(const Vec3& a_feet)
{
    ControllerDesc desc;
    desc.Position = a_feet;
    desc.Settings.Radius = 0.4f;
    desc.Settings.Height = 1.8f;
    desc.Settings.Center = {0, 0.9f, 0};
    return desc;
}

struct Ground : testing::Test
{
    PhysicsWorld World;
    int Owners[4] = {};
    ColliderId Floor =
        World.AddCollider({BoxShape{{50, 0.5f, 50}}, {}, {0, -0.5f, 0}, QuatIdentity(), 0, false, true, &Owners[0]});
    ContactLog Log;

    void Run(ColliderId a_controller, const Vec3& a_velocity, int a_steps)
    {
        for (int i = 0; i < a_steps; ++i)
        {
            World.Move(a_controller, a_velocity * k_step + Vec3{0, -0.04f, 0}, k_step);
            World.Step(k_step);
            Log.Record(World);
        }
    }
};

TEST_F(Ground, ARunnerEntersAndLeavesEachTriggerExactlyOnce)
{
    // Three trigger volumes along the track, one thin, one a sphere, one a box the runner stops in.
    const ColliderId gate = World.AddCollider({BoxShape{{3, 2, 0.05f}}, {}, {0, 1, 3}, QuatIdentity(), 0, true});
    const ColliderId orb = World.AddCollider({SphereShape{0.6f}, {}, {0, 1, 6}, QuatIdentity(), 0, true});
    const ColliderId zone = World.AddCollider({BoxShape{{2, 2, 2}}, {}, {0, 1, 20}, QuatIdentity(), 0, true});
    const ColliderId runner = World.AddController(Runner({0, 0, 0}));

    Run(runner, {0, 0, 6.0f}, 170); // 20.4 m: through the gate and the orb, stopping inside the zone
    for (ColliderId trigger : {gate, orb, zone})
    {
        const ContactLog::Counts counts = Log.Of(runner, trigger);
        EXPECT_TRUE(counts.Trigger);
        EXPECT_EQ(counts.Enter, 1);
    }
    EXPECT_EQ(Log.Of(runner, gate).Exit, 1);
    EXPECT_EQ(Log.Of(runner, orb).Exit, 1);
    EXPECT_EQ(Log.Of(runner, zone).Exit, 0);
    EXPECT_GT(Log.Of(runner, zone).Stay, 0);
    // Triggers do not stop it.
    EXPECT_GT(World.Position(runner).z, 20.0f);

    // Switching the zone off ends its contact once; switching it back on starts a new one.
    World.SetEnabled(zone, false);
    Run(runner, Vec3{0.0f}, 3);
    World.SetEnabled(zone, true);
    Run(runner, Vec3{0.0f}, 3);
    EXPECT_EQ(Log.Of(runner, zone).Exit, 1);
    EXPECT_EQ(Log.Of(runner, zone).Enter, 2);

    // A removed trigger ends without an event.
    World.RemoveCollider(zone);
    Run(runner, Vec3{0.0f}, 3);
    EXPECT_EQ(Log.Of(runner, zone).Exit, 1);
}

TEST_F(Ground, ARunnerTouchesWhatItMovesAgainst)
{
    const ColliderId wall =
        World.AddCollider({BoxShape{{5, 2, 0.5f}}, {}, {0, 2, 4}, QuatIdentity(), 0, false, true, &Owners[1]});
    const ColliderId runner = World.AddController(Runner({0, 0, 0}));
    Run(runner, Vec3{0.0f}, 5);
    // Standing on the floor is a collision that lasts.
    EXPECT_EQ(Log.Of(runner, Floor).Enter, 1);
    EXPECT_FALSE(Log.Of(runner, Floor).Trigger);

    Run(runner, {0, 0, 8.0f}, 40);
    EXPECT_EQ(Log.Of(runner, wall).Enter, 1);
    EXPECT_GT(Log.Of(runner, wall).Stay, 10);
    EXPECT_EQ(Log.Of(runner, wall).Exit, 0);
    // Backing away ends it, once.
    Run(runner, {0, 0, -8.0f}, 20);
    EXPECT_EQ(Log.Of(runner, wall).Exit, 1);
    EXPECT_EQ(Log.Of(runner, Floor).Exit, 0);

    // Without a move between steps, the contacts hold as they were.
    for (int i = 0; i < 5; ++i)
    {
        World.Step(k_step);
        Log.Record(World);
    }
    EXPECT_EQ(Log.Of(runner, Floor).Exit, 0);
}

TEST_F(Ground, BodiesFallLandAndReportTheirCollisions)
{
    const ColliderId crate =
        World.AddCollider({BoxShape{{0.5f, 0.5f, 0.5f}}, {}, {0, 3, 0}, QuatIdentity(), 0, false, true, &Owners[2]});
    World.AttachBody(crate, {});
    const ColliderId pad = World.AddCollider({BoxShape{{0.5f, 0.1f, 0.5f}}, {}, {5, 0.1f, 0}, QuatIdentity(), 0, true});
    const ColliderId ball = World.AddCollider({SphereShape{0.25f}, {}, {5, 3, 0}});
    World.AttachBody(ball, {});

    // Half a second of free fall from rest: v = g t, drop = g t^2 / 2.
    for (int i = 0; i < 25; ++i)
        World.Step(k_step);
    EXPECT_NEAR(World.Velocity(crate).y, -9.81f * 0.5f, 0.05f);
    EXPECT_NEAR(World.Position(crate).y, 3.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    for (int i = 0; i < 100; ++i)
    {
        World.Step(k_step);
        Log.Record(World);
    }
    EXPECT_NEAR(World.Position(crate).y, 0.5f, 0.02f);
    EXPECT_NEAR(World.Velocity(crate).y, 0.0f, 0.05f);
    EXPECT_EQ(Log.Of(crate, Floor).Enter, 1);
    EXPECT_FALSE(Log.Of(crate, Floor).Trigger);
    // The ball falls through the trigger pad onto the floor: the pad reports, the floor stops it.
    EXPECT_EQ(Log.Of(ball, pad).Enter, 1);
    EXPECT_TRUE(Log.Of(ball, pad).Trigger);
    EXPECT_EQ(Log.Of(ball, Floor).Enter, 1);
    EXPECT_NEAR(World.Position(ball).y, 0.25f, 0.02f);

    // Without gravity a body keeps its velocity.
    World.SetUseGravity(ball, false);
    World.SetPose(ball, {10, 5, 0}, QuatIdentity());
    World.SetVelocity(ball, {1, 0, 0});
    for (int i = 0; i < 50; ++i)
        World.Step(k_step);
    EXPECT_NEAR(World.Position(ball).x, 11.0f, 0.01f);
    EXPECT_NEAR(World.Position(ball).y, 5.0f, 0.001f);
}

TEST_F(Ground, KinematicBodiesGoWhereTheyAreMovedAndPushOthers)
{
    const ColliderId mover = World.AddCollider({CapsuleShape{0.3f, 1.8f}, {0, 0.9f, 0}, {0, 0, 0}});
    World.AttachBody(mover, {1.0f, true, true});
    EXPECT_TRUE(World.IsKinematic(mover));
    // Gravity does not pull it; a move arrives at the next step and gives it the velocity of the move.
    World.Step(k_step);
    EXPECT_EQ(World.Position(mover), Vec3(0.0f));
    World.MovePosition(mover, {0, 0, 0.1f});
    EXPECT_EQ(World.Position(mover).z, 0.0f);
    World.Step(k_step);
    EXPECT_NEAR(World.Position(mover).z, 0.1f, 1e-5f);
    EXPECT_NEAR(World.Velocity(mover).z, 5.0f, 1e-3f);
    World.Step(k_step);
    EXPECT_NEAR(World.Velocity(mover).z, 0.0f, 1e-3f);

    // A dynamic crate in its way is pushed along.
    const ColliderId crate = World.AddCollider({BoxShape{{0.3f, 0.3f, 0.3f}}, {}, {0, 0.3f, 1.0f}});
    World.AttachBody(crate, {});
    for (int i = 0; i < 50; ++i)
    {
        World.MovePosition(mover, {0, 0, 0.1f + 0.04f * (i + 1)});
        World.Step(k_step);
        Log.Record(World);
    }
    EXPECT_GT(World.Position(crate).z, 2.0f);
    EXPECT_GE(Log.Of(mover, crate).Enter, 1);

    // Made dynamic, it falls over onto the floor.
    World.SetKinematic(mover, false);
    World.SetPose(mover, {-5, 2, 0}, QuatIdentity());
    for (int i = 0; i < 50; ++i)
        World.Step(k_step);
    EXPECT_LT(World.Position(mover).y, 1.0f);
}
} // namespace
} // namespace Engine
