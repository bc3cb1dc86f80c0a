// Every kind of obstacle through real frames, standing and running, head-on and 25 degrees off:
// the check picks the move the obstacle calls for, the move warps the root over or onto it, and the
// character ends grounded in locomotion outside the obstacle with gravity and collision back.

#include "parkour_fixture.h"

#include "character/character_controller_wrapper.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace Vantrel::Testing
{
namespace
{
using Type = VZAnimationEventType;

// The root is warped onto each contact: on the front edge's top, the back edge's top, the ground
// beyond; a mantle's one contact puts it on the front edge and it walks on. Gravity and
// collision are off from the first contact's approach to just after the last.
const std::shared_ptr<Kiv::KivAnimData>& CourseDatabase()
{
    static const std::shared_ptr<Kiv::KivAnimData> data = []
    {
        std::vector<Event> events = StandardEvents();
        events.push_back({"VaultLow", 1.6f, 3.0f, 0.4f, 1.15f, 0.1f, {0.7f, 1.1f}, true});
        events.push_back({"MantleLow", 1.4f, 2.0f, 0.5f, 0.75f, 0.1f, {}, true});
        events.push_back({"FenceClear", 1.6f, 3.0f, 0.4f, 1.15f, 0.1f, {0.7f, 1.1f}, true});
        events.push_back({"Mantle", 1.6f, 1.5f, 0.7f, 0.95f, 0.1f, {}, true});
        return BakeCharacterDatabase(events);
    }();
    return data;
}

std::shared_ptr<VZParkourSettings> CourseSettings()
{
    auto settings = Engine::Asset::Create<VZParkourSettings>("Course");
    const auto add = [&](Type a_type, const char* a_name, int a_id, float a_depth, int a_contacts)
    {
        auto definition = ParkourDefinition(a_name, a_id, a_type, a_depth);
        definition->ContactCountToMatch = definition->ContactCountToWarp = a_contacts;
        definition->MotionWarpType = Kiv::EEventWarpType::Linear;
        definition->RotationWarpType = Kiv::EEventWarpType::Linear;
        if (a_contacts == 3)
            definition->contactInfos = {{true, {0, 0, 0}}, {true, {0, 0, 0.5f}}, {true, {0, 0, 1.4f}}};
        ParkourCapability capability;
        capability.eventType = a_type;
        capability.standingEvent = capability.runningEvent = definition;
        settings->capabilities.push_back(capability);
    };
    add(Type::parkour_vaultlow, "VaultLow", k_vaultLowId, 0.95f, 3);
    add(Type::parkour_mantlelow, "MantleLow", k_mantleLowId, -1.0f, 1);
    add(Type::parkour_vaultfenceclear, "FenceClear", k_fenceClearId, 0.45f, 3);
    add(Type::parkour_mantle, "Mantle", k_mantleId, -1.0f, 1);
    add(Type::parkour_vaultfenceclear_reallyhigh, "FenceClear", k_fenceClearId, 0.45f, 3);
    add(Type::parkour_mantle_reallyhigh, "Mantle", k_mantleId, -1.0f, 1);
    return settings;
}

struct CourseObstacle
{
    const char* Move;
    float Height, Depth; // metres
    bool EndsOnTop;
};

const CourseObstacle k_obstacles[] = {
    {"parkour_vaultlow", 0.5f, 0.8f, false},
    {"parkour_vaultlow", 1.1f, 0.3f, false},
    {"parkour_mantlelow", 0.5f, 3.0f, true},
    {"parkour_mantlelow", 1.1f, 3.5f, true},
    {"parkour_vaultfenceclear", 1.4f, 0.3f, false},
    {"parkour_vaultfenceclear", 2.2f, 0.2f, false},
    {"parkour_mantle", 1.4f, 3.0f, true},
    {"parkour_mantle", 2.2f, 3.5f, true},
    {"parkour_vaultfenceclear_reallyhigh", 2.6f, 0.3f, false},
    {"parkour_vaultfenceclear_reallyhigh", 3.0f, 0.2f, false},
    {"parkour_mantle_reallyhigh", 2.6f, 3.0f, true},
    {"parkour_mantle_reallyhigh", 3.0f, 3.5f, true},
};

struct ParkourCourse : ParkourFixture, ::testing::WithParamInterface<std::tuple<int, bool, float>>
{
};

TEST_P(ParkourCourse, TheMoveCarriesTheCharacterOverOrOntoTheObstacle)
{
    const auto [index, running, angle] = GetParam();
    const CourseObstacle& row = k_obstacles[index];
    SCOPED_TRACE(testing::Message() << row.Move << " " << row.Height << " m high, " << row.Depth << " m deep, "
                                    << (running ? "running" : "standing") << ", " << angle << " degrees off");
    Runner runner = AddRunner([](VZAbilityParkour&) {}, CourseSettings(), CourseDatabase());

    // The near face crosses the path at `front`, the box turned by the angle about its middle.
    const float front = running ? 9.0f : 1.35f;
    const float middle = front + row.Depth / 2.0f / std::cos(angle * Engine::k_degToRad);
    Engine::Object& box = Box("Obstacle", {0.0f, row.Height / 2.0f, middle}, {4.0f, row.Height, row.Depth});
    box.GetTransform().SetRotation(Engine::YawRotation(angle));
    TheRuntime.RunFrame();
    const auto inside = [&](const Vec3& a_point)
    {
        const Vec3 local = box.GetTransform().InverseTransformPoint(a_point);
        return std::abs(local.x) < 2.0f && std::abs(local.z) < row.Depth / 2.0f;
    };

    if (running)
    {
        runner.Stick(0.0f, 1.0f);
        ASSERT_TRUE(RunUntil(4.0f, [&] { return runner.Position().z > front - 2.1f; }));
    }
    ASSERT_TRUE(runner.Character->FireContextualAction("Parkour"));
    ASSERT_TRUE(runner.Parkour->passingEvent.has_value());
    EXPECT_EQ(runner.Parkour->passingEvent->behavior->GetBehaviorUniqueName(), row.Move);
    ASSERT_EQ(runner.State(), VZCharacter::CharacterState::Parkour);
    runner.Stick(0.0f, 0.0f);

    const bool ended = RunUntil(3.5f,
                                [&]
                                {
                                    return runner.State() == VZCharacter::CharacterState::Locomotion &&
                                           !runner.Animator->IsEventPlaying() && runner.Wrapper->IsGrounded();
                                });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(runner.Gravity());
    EXPECT_TRUE(runner.Collision());
    const Vec3 end = runner.Position();
    if (row.EndsOnTop)
    {
        EXPECT_NEAR(end.y, row.Height, 0.1f);
    }
    else
    {
        EXPECT_NEAR(end.y, 0.0f, 0.1f);
        EXPECT_FALSE(inside(end));
        EXPECT_GT(box.GetTransform().InverseTransformPoint(end).z, row.Depth / 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryObstacle, ParkourCourse,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(k_obstacles))),
                                            ::testing::Bool(), ::testing::Values(0.0f, 25.0f)));
} // namespace
} // namespace Vantrel::Testing
