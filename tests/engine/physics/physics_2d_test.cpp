#include <gtest/gtest.h>

#include "engine/physics/physics_world_2d.h"

#include <cmath>
#include <map>

namespace Engine
{
namespace
{
constexpr float k_step = 0.02f;

struct Counts
{
    int Enter = 0, Stay = 0, Exit = 0;
};

struct Recorder
{
    std::map<std::pair<Collider2DId, Collider2DId>, Counts> Pairs;
    std::vector<Collider2DId> TriggerEntries; // the non-pointer side of every trigger entry, in order

    void Step(PhysicsWorld2D& a_world, Collider2DId a_watch = {})
    {
        a_world.Step(k_step);
        for (const ContactEvent2D& event : a_world.Contacts())
        {
            Counts& counts = Pairs[{event.A, event.B}];
            ++(event.Phase == ContactPhase::Enter  ? counts.Enter
               : event.Phase == ContactPhase::Stay ? counts.Stay
                                                   : counts.Exit);
            if (event.Trigger && event.Phase == ContactPhase::Enter && (event.A == a_watch || event.B == a_watch))
                TriggerEntries.push_back(event.A == a_watch ? event.B : event.A);
        }
    }

    Counts Of(Collider2DId a_a, Collider2DId a_b) const
    {
        const auto found = Pairs.find(a_a < a_b ? std::pair{a_a, a_b} : std::pair{a_b, a_a});
        return found == Pairs.end() ? Counts{} : found->second;
    }
};

// A wheel turned by its owner: twelve pegs on its rim and twelve wedge triggers, one per part, pass a
// fixed pointer above it.
TEST(Physics2D, AWheelTurnedByItsOwnerStrikesAFixedPointer)
{
    PhysicsWorld2D world;
    const Body2DId wheel = world.AddBody({BodyType2D::Kinematic});
    std::vector<Collider2DId> pegs, parts;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = (30.0f * i + 15.0f) * k_degToRad;
        pegs.push_back(world.AddCollider(wheel, {CircleShape2D{0.1f}, Vec2{std::cos(angle), std::sin(angle)} * 2.0f}));
        // Part i spans the 30 degrees centred on 30 i: a thin box along its middle line.
        const float middle = 30.0f * i;
        parts.push_back(world.AddCollider(
            wheel, {BoxShape2D{{0.9f, 0.05f}},
                    Vec2{std::cos(middle * k_degToRad), std::sin(middle * k_degToRad)} * 1.0f, middle, true}));
    }
    const Body2DId pointerBody = world.AddBody({BodyType2D::Static, {0.0f, 2.1f}});
    const Collider2DId pointer = world.AddCollider(pointerBody, {BoxShape2D{{0.05f, 0.2f}}});
    const Collider2DId tip = world.AddCollider(pointerBody, {BoxShape2D{{0.02f, 0.1f}}, {0.0f, -0.45f}, 0.0f, true});

    // Start with part 0 under the pointer (its middle at 90 degrees) and turn one and a half times
    // clockwise, a degree a step.
    Recorder recorder;
    for (int step = 0; step <= 540; ++step)
    {
        world.SetPose(wheel, {0.0f, 0.0f}, 90.0f - static_cast<float>(step));
        recorder.Step(world, tip);
    }
    // Every peg struck the pointer and left it; six of them twice.
    int strikes = 0;
    for (std::size_t i = 0; i < pegs.size(); ++i)
    {
        const Counts counts = recorder.Of(pegs[i], pointer);
        EXPECT_EQ(counts.Enter, counts.Exit);
        EXPECT_GE(counts.Enter, 1);
        strikes += counts.Enter;
    }
    EXPECT_EQ(strikes, 18);
    // Parts pass the tip in turn (clockwise: 0, 1, 2 ...), and the last one entered is the part under
    // it at the end: 540 degrees on from part 0 is part 6.
    ASSERT_GE(recorder.TriggerEntries.size(), 18u);
    for (std::size_t i = 0; i + 1 < recorder.TriggerEntries.size(); ++i)
    {
        const auto index = [&](Collider2DId a_id)
        { return std::find(parts.begin(), parts.end(), a_id) - parts.begin(); };
        EXPECT_EQ((index(recorder.TriggerEntries[i]) + 1) % 12, index(recorder.TriggerEntries[i + 1]) % 12);
    }
    EXPECT_EQ(recorder.TriggerEntries.back(), parts[6]);
}

TEST(Physics2D, SimulatedBodiesCollideAndPassThroughTriggers)
{
    PhysicsWorld2D world;
    const Body2DId ground = world.AddBody({BodyType2D::Static, {0.0f, -0.5f}});
    const Collider2DId floor = world.AddCollider(ground, {BoxShape2D{{10.0f, 0.5f}}});
    const Body2DId zoneBody = world.AddBody({BodyType2D::Static, {0.0f, 2.0f}});
    const Collider2DId zone = world.AddCollider(zoneBody, {BoxShape2D{{1.0f, 0.2f}}, {}, 0.0f, true});
    const Body2DId ball = world.AddBody({BodyType2D::Dynamic, {0.0f, 4.0f}});
    int owner = 0;
    const Collider2DId ballCollider = world.AddCollider(ball, {CircleShape2D{0.25f}, {}, 0.0f, false, true, &owner});
    EXPECT_EQ(world.Owner(ballCollider), &owner);

    Recorder recorder;
    for (int i = 0; i < 150; ++i)
        recorder.Step(world);
    // Through the trigger once, onto the floor to stay.
    EXPECT_EQ(recorder.Of(ballCollider, zone).Enter, 1);
    EXPECT_EQ(recorder.Of(ballCollider, zone).Exit, 1);
    EXPECT_EQ(recorder.Of(ballCollider, floor).Enter, 1);
    EXPECT_EQ(recorder.Of(ballCollider, floor).Exit, 0);
    EXPECT_NEAR(world.Position(ball).y, 0.25f, 0.02f);

    // Disabling the floor ends the contact and lets the ball fall.
    world.SetEnabled(floor, false);
    recorder.Step(world);
    EXPECT_EQ(recorder.Of(ballCollider, floor).Exit, 1);
    for (int i = 0; i < 10; ++i)
        recorder.Step(world);
    EXPECT_LT(world.Position(ball).y, 0.0f);
    EXPECT_LT(world.Velocity(ball).y, 0.0f);

    // A removed body takes its colliders and contacts with it, silently.
    world.SetEnabled(floor, true);
    world.SetPose(ball, {0.0f, 0.2f}, 0.0f);
    recorder.Step(world);
    const int exits = recorder.Of(ballCollider, floor).Exit;
    world.RemoveBody(ball);
    EXPECT_FALSE(world.Contains(ballCollider));
    recorder.Step(world);
    EXPECT_EQ(recorder.Of(ballCollider, floor).Exit, exits);
    EXPECT_TRUE(world.Contacts().empty());
}

TEST(Physics2D, FixedBodiesNeverTouchEachOther)
{
    PhysicsWorld2D world;
    const Collider2DId a = world.AddCollider(world.AddBody({}), {BoxShape2D{}});
    const Collider2DId b = world.AddCollider(world.AddBody({}), {BoxShape2D{}, {}, 0.0f, true});
    world.Step(k_step);
    EXPECT_TRUE(world.Contacts().empty());
    // Made kinematic, one of them does.
    world.SetType(world.BodyOf(a), BodyType2D::Kinematic);
    world.Step(k_step);
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_TRUE(world.Contacts()[0].Trigger);
    EXPECT_EQ(world.Contacts()[0].A, std::min(a, b));
}
} // namespace
} // namespace Engine
