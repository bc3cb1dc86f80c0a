/*
 * Lets a decoupled character body be moved by the example's movement logic and checks where the
 * body and its model end up. The decoupler raises its move event, the fixture counts the step and
 * calls the example by method name, and the example moves the capsule while the model follows. One
 * test runs over a floor and one falls without it. The last uses a runtime of its own to take the
 * needed components away in turn.
 */
#include "examples/decouple_movement_control.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/transform.h"
#include "tests/motion/animator/animator_fixture.h"

namespace KivExamples
{
namespace
{
using Engine::Vec3;

// A decoupled runner whose body heads where the input's prediction leads, over a floor or none.
struct DecoupledRunner : Kiv::Testing::AnimatorStage
{
    Engine::PhysicsScene Physics{TheRuntime};
    Engine::Object* Root = nullptr;
    Kiv::KivTrajectoryGenerator* Generator = nullptr;
    ExampleDecoupleMovementControl* Control = nullptr;
    // Counts move steps and not frames, since the fall is worked out from the number of times
    // gravity was applied.
    int Steps = 0;

    explicit DecoupledRunner(bool a_floor = true)
    {
        Physics.SetGravity({0.0f, -9.81f, 0.0f});
        if (a_floor)
        {
            Engine::Object& floor = TheWorld.CreateObject("Floor");
            // The box is 1 high and centred at -0.5, which puts its top at y = 0.
            floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
            floor.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 40});
        }
        // Set while the body is being built and used after Instantiate returns to bind the event.
        Kiv::KivAnimationDecoupler* decoupler = nullptr;
        Root = &TheWorld.Instantiate(
            [&](Engine::Object& a_root)
            {
                auto& controller = a_root.AddComponent<Engine::CharacterController>();
                controller.SetHeight(1.8f);
                controller.SetRadius(0.3f);
                // Half the height of 1.8, so the capsule's lower end lies at the body's origin and
                // the body's y is the height of its feet.
                controller.SetCenter({0.0f, 0.9f, 0.0f});
                auto& wrapper = a_root.AddComponent<KivGameplay::CapsuleControllerWrapper>();
                decoupler = &a_root.AddComponent<Kiv::KivAnimationDecoupler>();
                Engine::Object& model = a_root.GetWorld().CreateObject("Model", &a_root.GetTransform());
                model.AddComponent<Engine::Animator>(Body);
                Generator = &model.AddComponent<Kiv::KivTrajectoryGenerator>();
                // The test writes InputVector itself; this setting keeps the generator to that
                // value.
                Generator->m_customInput = true;
                auto& animator = model.AddComponent<Kiv::KivAnimator>();
                animator.m_animData = {Database};
                animator.m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
                model.AddComponent<Kiv::KivDecoupleMotionApplicator>().m_charController = &wrapper;
                // Added last because it looks for the generator, the decoupler and the controller
                // wrapper, and disables itself when one is missing.
                Control = &a_root.AddComponent<ExampleDecoupleMovementControl>();
            },
            {0.0f, 0.01f, 0.0f}, Engine::QuatIdentity());
        // Bound by name, as scene data binds it.
        decoupler->m_onUpdateMoveLogic.Add(
            [this](float a_deltaTime)
            {
                ++Steps;
                Control->CallMethod("UpdateMovementLogic", a_deltaTime);
            });
    }
};

TEST_F(DecoupledRunner, TheBodyRunsWhereTheInputLeadsAndTheModelFollows)
{
    Generator->InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrames(90);
    const Vec3 body = Root->GetTransform().Position();
    // Up to 4 m/s after the prediction's build-up over 1.5 s, straight ahead and on the floor.
    EXPECT_GT(body.z, 1.0f);
    // Full speed for the whole time would give 4 x 1.5 = 6, so the build-up must keep the body
    // below that.
    EXPECT_LT(body.z, 6.0f);
    EXPECT_NEAR(body.x, 0.0f, 1e-3f);
    EXPECT_NEAR(body.y, 0.01f, 0.03f);
    const Vec3 model = Generator->GetTransform().Position();
    // The model may trail the body by up to 0.3; the small addition is for rounding.
    EXPECT_LE(glm::length(model - body), 0.3f + 1e-4f);
    EXPECT_NEAR(model.y, body.y, 1e-5f);
}

struct FallingRunner : DecoupledRunner
{
    // TEST_F builds its fixture without arguments, so leaving out the floor takes a class of its
    // own.
    FallingRunner() : DecoupledRunner(false) {}
};

TEST_F(FallingRunner, WithoutGroundTheBodyFallsByTheDecouplersGravity)
{
    TheRuntime.RunFrames(30);
    // Step n adds n steps of gravity to the speed: after N steps the drop is g dt^2 N (N + 1) / 2.
    const float dt = 1.0f / 60.0f;
    const float n = static_cast<float>(Steps);
    // Guards the formula: with no steps it would predict the starting height and pass without any
    // fall.
    ASSERT_GT(Steps, 20);
    // For 30 steps the drop is 9.81 x 30 x 31 / 2 / 3600, about 1.267, which leaves the body near
    // y = -1.257.
    EXPECT_NEAR(Root->GetTransform().Position().y, 0.01f - 9.81f * dt * dt * n * (n + 1.0f) / 2.0f, 1e-3f);
}

TEST(ExampleDecoupleMovementControl, EachMissingPartIsNamedAndTheExampleStandsDown)
{
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::World& world = runtime.GetWorld();
    Engine::PhysicsScene physics{runtime};
    const struct
    {
        // Say which parts the body gets. The wrapper is added in no row, so the third row lacks
        // just that.
        bool Generator, Decoupler;
        const char* Message;
    } rows[] = {
        {false, true, "cannot find a trajectory generator component"},
        {true, false, "cannot find a KivAnimationDecoupler component"},
        {true, true, "canno find a GenericControllerWrapper component"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Message);
        // A new capture for each row, so the count of 1 does not include messages of the rows
        // before.
        Engine::LogCapture log;
        // Bodies of earlier rows stay in the world. The second row must still miss its decoupler,
        // although the first row's body has one.
        Engine::Object& root = world.CreateObject("Body");
        if (row.Generator)
            world.CreateObject("Model", &root.GetTransform()).AddComponent<Kiv::KivTrajectoryGenerator>();
        if (row.Decoupler)
            root.AddComponent<Kiv::KivAnimationDecoupler>();
        auto& control = root.AddComponent<ExampleDecoupleMovementControl>();
        EXPECT_FALSE(control.Enabled());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, row.Message), 1);
        // A direct call goes through even when the component is disabled, so the method itself has
        // to do nothing; the body stays at y = 0.
        control.UpdateMovementLogic(0.02f);
        EXPECT_FLOAT_EQ(root.GetTransform().Position().y, 0.0f);
    }
}
} // namespace
} // namespace KivExamples
