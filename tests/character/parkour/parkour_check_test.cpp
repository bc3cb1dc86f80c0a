// Which move a parkour check picks in front of which obstacle, and the cast cache behind it.

#include "parkour_fixture.h"

#include "character/character_controller_wrapper.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vantrel::Testing
{
namespace
{
using Type = VZAnimationEventType;
using Cast = CollisionCastEnum;

// Every test here casts into a real physics world. Most go through Runner::Check, which calls
// DoParkourCheck(false), so a move is picked but not started and the character stays in place for
// the next check.
struct ParkourCheck : ParkourFixture
{
};

// A single upright quad across the way: a front with nothing behind it.
class QuadCollider : public Engine::Collider
{
protected:
    // The scale argument is ignored, so the quad keeps the same size. It stands at z = 1.5, 2 m
    // wide and 0.8 m high, which matches the near face of the box it replaces in the test below.
    Engine::ColliderShape ScaledShape(const Vec3&) const override
    {
        return Engine::MeshShape{{{-1, 0, 1.5f}, {1, 0, 1.5f}, {1, 0.8f, 1.5f}, {-1, 0.8f, 1.5f}}, {0, 1, 2, 0, 2, 3}};
    }
};

// The cache is used on its own here. The key alone identifies a stored result: origin, direction
// and shape are not compared, so a later question under the same key gets the first answer.
TEST_F(ParkourCheck, TheFirstCastOfAKeyWinsUntilTheCacheIsCleared)
{
    Obstacle("Box", 2.0f, 1.0f, 1.0f);
    TRQEventCheckCache cache;
    cache.physics = &Physics;
    const auto mask = Engine::LayerBit(Engine::k_defaultLayer);
    Engine::PhysicsHit hit;

    // Aimed along -z, away from the box at z = 2, so the result to be stored is a miss.
    EXPECT_FALSE(
        cache.Raycast(Cast::KneeLevelFwd, {0, 0.5f, 0}, {0, 0, -1}, hit, 10.0f, mask, Engine::QueryTriggers::Ignore));
    // The same key aimed at the box still answers with the stored miss.
    EXPECT_FALSE(cache.SphereCast(Cast::KneeLevelFwd, {0, 0.5f, 0}, 0.2f, {0, 0, 1}, hit, 10.0f, mask,
                                  Engine::QueryTriggers::Ignore));
    // CachedCast returns false both for a stored miss and for a key never cast; the pointer tells
    // them apart. It is set for the knee key, which missed, and null for the head key, not yet
    // cast.
    const TRQEventCheckCache::CollisionCastInfo* stored = nullptr;
    EXPECT_FALSE(cache.CachedCast(Cast::KneeLevelFwd, stored));
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(cache.CachedCast(Cast::HeadLevelFwd, stored));
    EXPECT_EQ(stored, nullptr);

    ASSERT_TRUE(
        cache.Raycast(Cast::HeadLevelFwd, {0, 0.5f, 0}, {0, 0, 1}, hit, 10.0f, mask, Engine::QueryTriggers::Ignore));
    EXPECT_NEAR(hit.Point.z, 2.0f, 1e-3f);
    // The new box stands at z = 1, in front of the first, yet the repeated ray still reports 2.0
    // because the head key already holds a hit.
    Obstacle("Nearer", 1.0f, 1.0f, 0.5f);
    ASSERT_TRUE(
        cache.Raycast(Cast::HeadLevelFwd, {0, 0.5f, 0}, {0, 0, 1}, hit, 10.0f, mask, Engine::QueryTriggers::Ignore));
    EXPECT_NEAR(hit.Point.z, 2.0f, 1e-3f);

    // After clearing, the knee key casts again. It now hits, at the nearer box's face at z = 1, so
    // neither the stored miss nor the old distance survives.
    cache.Clear();
    ASSERT_TRUE(cache.SphereCast(Cast::KneeLevelFwd, {0, 0.5f, 0}, 0.2f, {0, 0, 1}, hit, 10.0f, mask,
                                 Engine::QueryTriggers::Ignore));
    EXPECT_NEAR(hit.Point.z, 1.0f, 1e-3f);
}

// Height chooses between the low, normal and really-high moves, and depth between vault and
// mantle. The fixture's low vault admits 1 m, so 0.6 m is vaulted and 2 m is mantled; the fence
// vault admits 0.5 m, so 0.3 m passes and 3 m does not.
TEST_F(ParkourCheck, TheObstacleDecidesTheMove)
{
    struct Row
    {
        const char* What;
        float Height, Depth;
        const char* Expected;
        // The flags are positional and default to false, so a row that needs a later one spells
        // out those before it: the ceiling row ends in false, true.
        bool BoxOnTop = false;
        bool LowCeiling = false;
        bool WallBehind = false;
    };
    const Row rows[] = {
        {"knee-high and shallow", 0.8f, 0.6f, "parkour_vaultlow"},
        {"knee-high and deep", 0.8f, 2.0f, "parkour_mantlelow"},
        {"knee-high with something on its far half", 0.8f, 0.6f, "parkour_mantlelow", true},
        {"chest-high and thin", 1.6f, 0.3f, "parkour_vaultfenceclear"},
        {"chest-high platform", 1.6f, 3.0f, "parkour_mantle"},
        {"chest-high and thin, a wall behind", 1.6f, 0.3f, "parkour_mantle", false, false, true},
        {"chest-high under a low ceiling", 1.6f, 3.0f, "", false, true},
        {"really high and thin", 2.8f, 0.3f, "parkour_vaultfenceclear_reallyhigh"},
        {"really high platform", 2.8f, 3.0f, "parkour_mantle_reallyhigh"},
    };
    Runner runner = AddRunner();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        std::vector<Engine::Object*> built{&Obstacle("Obstacle", 1.5f, row.Height, row.Depth)};
        // For a depth of 0.6 the extra box is centred at z = 1.95 and 0.3 deep, so it covers 1.8
        // to 2.1, exactly the far half of the top.
        if (row.BoxOnTop)
            built.push_back(
                &Box("OnTop", {0, row.Height + 0.25f, 1.5f + row.Depth * 0.75f}, {2, 0.5f, row.Depth * 0.5f}));
        // The slab spans z 0.4 to 1.4 and y 2.3 to 2.5: over the ground before the obstacle, not
        // over the obstacle itself.
        if (row.LowCeiling)
            built.push_back(&Box("Ceiling", {0, 2.4f, 0.9f}, {2, 0.2f, 1.0f}));
        // With a depth of 0.3 the far face is at z = 1.8 and the wall starts at 2.05, which leaves
        // 0.25 m to land in.
        if (row.WallBehind)
            built.push_back(&Box("Behind", {0, 1.5f, 1.5f + row.Depth + 0.35f}, {2, 3.0f, 0.2f}));
        EXPECT_EQ(runner.Check(), row.Expected);
        // One character serves all rows, so each row's boxes must be gone before the next set is
        // built in the same place.
        for (Engine::Object* object : built)
            TheWorld.Destroy(*object);
        TheRuntime.RunFrame();
    }
}

TEST_F(ParkourCheck, EdgesAreAtTheTopOfTheObstacle)
{
    Runner runner = AddRunner();
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    ASSERT_EQ(runner.Check(), "parkour_vaultlow");
    EXPECT_NEAR(runner.Parkour->frontEdge.y, 0.8f, 1e-3f);
    EXPECT_NEAR(runner.Parkour->frontEdge.z, 1.5f, 1e-3f);
    // The near face at 1.5 plus the depth of 0.6.
    EXPECT_NEAR(runner.Parkour->backEdge.z, 2.1f, 1e-3f);
    EXPECT_NEAR(runner.Parkour->vaultHeight, 0.8f, 0.01f); // the capsule keeps a skin above the floor
    EXPECT_EQ(runner.Parkour->movementState, VZAbilityParkour::MovementState::Standing);
}

// A front with no far face (a single wall of triangles) gives no back edge: the check fails
// rather than using the edges of the obstacle measured before.
TEST_F(ParkourCheck, AnObstacleWithoutAFarFaceIsNoMove)
{
    Runner runner = AddRunner();
    // This check leaves measured edges in the ability. The quad that follows has the same distance
    // and height, so reused edges would make it pass as a low vault.
    Engine::Object& box = Obstacle("Box", 1.5f, 0.8f, 0.6f);
    ASSERT_EQ(runner.Check(), "parkour_vaultlow");
    TheWorld.Destroy(box);
    TheRuntime.RunFrame();

    Engine::Object& wall = TheWorld.CreateObject("Wall");
    wall.AddComponent<QuadCollider>();
    TheRuntime.RunFrame();
    EXPECT_EQ(runner.Check(), "");
    EXPECT_FALSE(runner.Parkour->passingEvent.has_value());

    // The older detection measures the same front and starts nothing.
    runner.Parkour->newDetectionMethod = false;
    // Called with true, so a passing check would start a move; the unchanged state and idle
    // animator show that none did.
    runner.Parkour->DoParkourCheck(true);
    EXPECT_EQ(runner.State(), VZCharacter::CharacterState::Locomotion);
    EXPECT_FALSE(runner.Animator->IsEventPlaying());
}

TEST_F(ParkourCheck, OnlyGroundedCharactersTryAMove)
{
    Runner runner = AddRunner();
    Obstacle("Box", 1.5f, 0.8f, 0.6f);
    runner.Wrapper->SetGrounded(false);
    EXPECT_EQ(runner.Check(), "");
    // An empty cache shows that the check gave up before its first cast. No frame runs after
    // SetGrounded, so the flag still holds when it is read.
    EXPECT_TRUE(runner.Parkour->eventCheckCache.cachedCasts.empty());
}

TEST_F(ParkourCheck, TheCapabilityListOrderDecidesAndSkipsWhatItCannotPair)
{
    // The capture must exist before AddRunner, because the error is logged while the ability sets
    // itself up.
    Engine::LogCapture log;
    auto settings = ParkourSettings();
    // The low mantle first: it passes for a deep knee-high box before the vault is asked.
    std::swap(settings->capabilities[0], settings->capabilities[1]);
    ParkourCapability unnamed;
    settings->capabilities.insert(settings->capabilities.begin(), unnamed);
    Runner runner = AddRunner([](VZAbilityParkour&) {}, settings);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "parkour-add couldn't find matching TRQEventBehaviorParkour for "), 1);
    // Seven capabilities go in and six are kept: the unnamed one is dropped, and the low mantle
    // behind it moves up to the front.
    EXPECT_EQ(runner.Parkour->activeEvents.size(), 6u);
    EXPECT_EQ(runner.Parkour->activeBehaviors.front(), "parkour_mantlelow");
    Obstacle("Box", 1.5f, 0.8f, 2.0f);
    EXPECT_EQ(runner.Check(), "parkour_mantlelow");
}

TEST_F(ParkourCheck, TheAutomaticCheckIsRegisteredOnceAndRemoved)
{
    Runner runner = AddRunner();
    // An equal handle for the same method and object, so that the entries in the character's list
    // can be counted by comparison.
    const auto method = VZCharacter::CustomUpdateMethod::Of<&VZAbilityParkour::CustomUpdate>(runner.Parkour);
    const auto count = [&]
    {
        return std::count(runner.Character->customUpdateMethods.begin(), runner.Character->customUpdateMethods.end(),
                          method);
    };
    runner.Parkour->SetAutoParkourMode(VZAbilityParkour::AutoParkourModeEnum::Sprint);
    // Setting the mode again must not add a second entry; Disabled then has to remove the one
    // there is.
    runner.Parkour->SetAutoParkourMode(VZAbilityParkour::AutoParkourModeEnum::Sprint);
    EXPECT_EQ(count(), 1);
    runner.Parkour->SetAutoParkourMode(VZAbilityParkour::AutoParkourModeEnum::Disabled);
    EXPECT_EQ(count(), 0);
}
} // namespace
} // namespace Vantrel::Testing
