/*
 * Builds the test level out of scene objects with colliders, then checks which of them become
 * navigation geometry and that an agent can walk the result. Each test calls BuildLevel first,
 * then has the navigation scene build its mesh from the world, with the platform link passed in
 * separately. The second test also runs frames, following the agent from the far side of the wall
 * up to the platform.
 */
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "nav_test_support.h"

#include <gtest/gtest.h>

using namespace NavTest;

namespace
{
// The test level built from collider components, with things that must not count as level.
class SceneGeometryTest : public testing::Test
{
protected:
    // Returns the object so that callers can rescale it, add a component or change its collider.
    Engine::Object& Box(const Engine::NavBox& a_box, const std::string& a_name)
    {
        Engine::Object& object = world.CreateObject(a_name);
        object.GetTransform().SetPositionAndRotation(a_box.Center, a_box.Rotation);
        object.AddComponent<Engine::BoxCollider>().SetSize(a_box.Size);
        return object;
    }

    // Creation order matters: the geometry test finds the wall at index 1 and the post at index 3.
    void BuildLevel()
    {
        Box(k_floor, "Floor");
        // The wall as a unit box scaled to size, to show the scale is taken.
        Engine::Object& wall = Box({k_wall.Center, Vec3{1.0f}}, "Wall");
        wall.GetTransform().SetLocalScale(k_wall.Size);
        Box(k_platform, "Platform");
        // A crate that the simulation moves, a trigger, a switched-off box and a character.
        Box({{5.0f, 0.5f, 5.0f}, Vec3{1.0f}}, "Crate").AddComponent<Engine::Rigidbody>();
        Box({{-5.0f, 0.5f, 5.0f}, Vec3{1.0f}}, "Trigger").GetComponent<Engine::BoxCollider>()->SetTrigger(true);
        Box({{-5.0f, 0.5f, -5.0f}, Vec3{1.0f}}, "Off").GetComponent<Engine::BoxCollider>()->SetEnabled(false);
        Engine::Object& character = world.CreateObject("Character");
        character.GetTransform().SetPosition({5.0f, 0.0f, -5.0f});
        character.AddComponent<Engine::CharacterController>();
        // A post: a capsule stands in as the box around it.
        Engine::Object& post = world.CreateObject("Post");
        post.GetTransform().SetPosition({-8.0f, 1.0f, -8.0f});
        post.AddComponent<Engine::CapsuleCollider>();
    }

    // Declared first because the world reference and both scenes are initialised from it; members
    // are destroyed in reverse, so the runtime also outlives them.
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::World& world = runtime.GetWorld();
    Engine::PhysicsScene physics{runtime};
    Engine::NavigationScene navigation{runtime};
};
} // namespace

TEST_F(SceneGeometryTest, TakesTheSolidStillCollidersOnly)
{
    BuildLevel();
    const Engine::NavGeometry geometry = Engine::GatherSceneGeometry(world);
    // Eight objects were created; the crate, trigger, switched-off box and character must be
    // missing.
    ASSERT_EQ(geometry.Boxes.size(), 4u); // floor, wall, platform, post
    EXPECT_EQ(geometry.Boxes[1].Size, k_wall.Size);
    // The capsule keeps its default size, so its box is 1 m wide and 2 m tall.
    EXPECT_EQ(geometry.Boxes[3].Size, Vec3(1.0f, 2.0f, 1.0f));

    ASSERT_TRUE(navigation.BuildFromScene({}, {PlatformLink()}));
    // These are the floor points under the four objects left out. Had one been counted, its
    // clearance would put the nearest surface beyond the 0.1 m reach.
    for (const Vec3& open :
         {Vec3{5.0f, 0.0f, 5.0f}, Vec3{-5.0f, 0.0f, 5.0f}, Vec3{-5.0f, 0.0f, -5.0f}, Vec3{5.0f, 0.0f, -5.0f}})
        EXPECT_TRUE(navigation.SamplePosition(open, 0.1f)) << open.x << "," << open.z;
    for (const Vec3& solid : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{-8.0f, 0.0f, -8.0f}})
        EXPECT_FALSE(navigation.SamplePosition(solid, 0.3f)) << solid.x << "," << solid.z;
}

TEST_F(SceneGeometryTest, AnAgentFindsItsWayRoundTheWallAndOverTheLink)
{
    BuildLevel();
    ASSERT_TRUE(navigation.BuildFromScene({}, {PlatformLink()}));
    Engine::Object& walker = world.CreateObject("Walker");
    walker.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
    Engine::NavAgent& agent = walker.AddComponent<Engine::NavAgent>();
    // The straight line here from the walker crosses x = 0 at about z = 3.4, inside the wall, so
    // both a detour and the link are needed.
    const Vec3 goal{10.5f, k_platformTop, 10.5f};
    ASSERT_TRUE(agent.SetDestination(goal));
    // No frame has run since the destination was set, so the path must be ready at once.
    EXPECT_EQ(agent.PathStatus(), Engine::NavPathStatus::Complete);
    bool touchedWall = false;
    bool crossed = false;
    // Remaining distance is read only once there is a path. The frame limit ends the loop if the
    // agent gets stuck, and the final distance check then fails.
    for (int frame = 0; frame < 1200 && !(agent.HasPath() && agent.RemainingDistance() <= 0.0f); ++frame)
    {
        runtime.RunFrame();
        // Both flags gather over all frames, since a brush with the wall or the link crossing
        // would no longer show once the agent has arrived.
        touchedWall |= InWall(walker.GetTransform().Position(), 0.25f);
        crossed |= agent.IsOnOffMeshLink();
    }
    EXPECT_FALSE(touchedWall);
    EXPECT_TRUE(crossed);
    // Height is included, so an agent standing on the floor below the goal would be 1.5 m off.
    EXPECT_LT(glm::distance(walker.GetTransform().Position(), goal), 0.08f);
}
