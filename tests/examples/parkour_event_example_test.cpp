// One given parkour move run from a key, where the character stands.

#include "tests/character/parkour/parkour_fixture.h"

#include "character/input_scheme_touch.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "examples/character_key_examples.h"
#include "motion/animator/kiv_animator.h"

#include <gtest/gtest.h>

namespace Vantrel::Testing
{
namespace
{
using Engine::KeyCode;
using State = VZCharacter::CharacterState;

struct FireParkourEvent : ParkourFixture
{
    Engine::InputState Input;
    // Captures from before the test body, so a check that a message is absent covers the set-up as
    // well.
    Engine::LogCapture Log;

    FireParkourEvent()
    {
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
    }
    void Tap(KeyCode a_key)
    {
        Input.SetKey(a_key, true);
        TheRuntime.RunFrame();
        Input.SetKey(a_key, false);
        TheRuntime.RunFrame();
    }
    // A second model below a_parkour's character, switched off, with the same parts as the first,
    // and the example that changes models on M.
    static Kiv::KivAnimator& AddSpareModel(VZAbilityParkour& a_parkour)
    {
        Engine::World& world = a_parkour.GetWorld();
        Engine::Object& model = world.CreateObject("Spare", &a_parkour.GetTransform());
        // Switched off before its parts are added, so the first model is the one in use until M is
        // pressed.
        model.SetActive(false);
        model.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
        model.AddComponent<Kiv::KivTrajectoryGenerator>().m_customInput = true;
        model.AddComponent<Kiv::KivRootMotionApplicator>();
        auto& animator = model.AddComponent<Kiv::KivAnimator>();
        animator.m_animData = {ParkourDatabase()};
        animator.m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
        animator.m_enableIdle = false;
        // Goes on the character's object and not on the model, which starts switched off.
        a_parkour.GetObject().AddComponent<Example_ChangeModelOnKey>();
        return animator;
    }
};

// Adds GetParam for the test that runs once per key; tests without a parameter use
// FireParkourEvent as it is.
struct FireParkourEventKeys : FireParkourEvent, ::testing::WithParamInterface<KeyCode>
{
};

TEST_P(FireParkourEventKeys, EitherKeyRunsTheMoveWithoutAnObstacleAndLandsItHard)
{
    Runner runner = AddRunner();
    // The mantle is entry 3 of the runner's list, which the id check below confirms, so this test
    // depends on the order of activeEvents.
    const std::shared_ptr<VZKivEventDef> mantle = runner.Parkour->activeEvents[3].capability.standingEvent;
    // Contacts left from an earlier move are not reached for.
    mantle->AddDummyContacts(2);
    auto& example = runner.Root->AddComponent<Example_FireSpecificParkourEvent>();
    example.eventDefinition = mantle;
    TheRuntime.RunFrame();

    Tap(GetParam());
    EXPECT_TRUE(Log.Contains("Firing specific event"));
    EXPECT_EQ(runner.State(), State::Parkour);
    ASSERT_TRUE(runner.Animator->IsEventPlaying());
    EXPECT_EQ(runner.Animator->CurrentEvent().EventId, k_mantleId);
    // The two dummy contacts added above are cleared from the definition itself when the move is
    // fired.
    EXPECT_TRUE(mantle->EventContacts().empty());
    EXPECT_TRUE(runner.Character->forceHardLandingOneShot());
    // The 12 is a limit on the wait, not the move's length: the character has to be back in
    // locomotion before it runs out.
    EXPECT_TRUE(RunUntil(12.0f, [&] { return runner.State() == State::Locomotion; }));
}

INSTANTIATE_TEST_SUITE_P(Both, FireParkourEventKeys, ::testing::Values(KeyCode::Q, Engine::GamepadButtonKey(0, 2)));

// The runner with a spare model, moved over to it with M, and the low vault on Q.
struct TwoModels : FireParkourEvent
{
    Runner TheRunner;
    Kiv::KivAnimator* Spare = nullptr;

    // With a scheme in use the character tells the ability when it initialises again.
    void StartOnTheSpare(bool a_withScheme)
    {
        // The callback runs inside AddRunner, so Spare is set by the time it returns.
        TheRunner = AddRunner(
            [&](VZAbilityParkour& a_parkour)
            {
                Spare = &AddSpareModel(a_parkour);
                if (a_withScheme)
                    a_parkour.GetObject().GetComponent<VZCharacter>()->inputScheme =
                        Engine::Asset::Create<VZInputScheme_InputManager>("Touch");
            });
        auto& example = TheRunner.Root->AddComponent<Example_FireSpecificParkourEvent>();
        // Entry 0 is the low vault; the test that compares with k_vaultLowId depends on this.
        example.eventDefinition = TheRunner.Parkour->activeEvents[0].capability.standingEvent;
        TheRuntime.RunFrame();
        Tap(KeyCode::M);
        TheRuntime.RunFrames(3);
        // ASSERT_EQ needs a function that returns void, and when it fails it leaves just this
        // function.
        ASSERT_EQ(TheRunner.Character->kivAnimator.Get(), Spare);
    }
};

TEST_F(TwoModels, AfterAModelChangeTheMovePlaysOnTheNewModel)
{
    // With no scheme the ability is not told of the change. Its animator is therefore checked
    // after Q, when firing the move has brought it over to the spare model.
    StartOnTheSpare(false);
    Tap(KeyCode::Q);
    EXPECT_EQ(TheRunner.Parkour->kivAnimator.Get(), Spare);
    EXPECT_EQ(TheRunner.State(), State::Parkour);
    ASSERT_TRUE(Spare->IsEventPlaying());
    EXPECT_EQ(Spare->CurrentEvent().EventId, k_vaultLowId);
    EXPECT_FALSE(TheRunner.Animator->IsEventPlaying());
    EXPECT_TRUE(RunUntil(12.0f, [&] { return TheRunner.State() == State::Locomotion; }));
    EXPECT_TRUE(TheRunner.Gravity());
    EXPECT_TRUE(TheRunner.Collision());
}

TEST_F(TwoModels, AModelChangeDuringAMoveEndsItAndGivesBackGravityAndCollision)
{
    StartOnTheSpare(true);
    Tap(KeyCode::Q);
    // Waits for the part of the move in which gravity and collision are both off. A model change
    // before that would leave nothing to give back, and the checks below would pass without
    // testing it.
    ASSERT_TRUE(RunUntil(2.0f, [&] { return !TheRunner.Gravity() && !TheRunner.Collision(); }));
    Tap(KeyCode::M);
    // With two models a second M goes back to the first, so the ability has to hold the runner's
    // first animator again.
    EXPECT_EQ(TheRunner.Parkour->kivAnimator.Get(), TheRunner.Animator);
    EXPECT_EQ(TheRunner.State(), State::Locomotion);
    EXPECT_TRUE(TheRunner.Gravity());
    EXPECT_TRUE(TheRunner.Collision());
    EXPECT_FALSE(TheRunner.Parkour->IsExecuting());
}

TEST_F(FireParkourEvent, WithoutAMoveOrAnAbilityNothingHappens)
{
    Runner runner = AddRunner();
    // Two cases share one key press: this example has an ability beside it but no move, and the
    // loose one below has a move but no ability. The message from either of them would fail the
    // test.
    runner.Root->AddComponent<Example_FireSpecificParkourEvent>();
    Engine::Object& loose = TheWorld.CreateObject("Loose");
    loose.AddComponent<Example_FireSpecificParkourEvent>().eventDefinition =
        runner.Parkour->activeEvents[0].capability.standingEvent;
    TheRuntime.RunFrame();

    Tap(KeyCode::Q);
    EXPECT_FALSE(Log.Contains("Firing specific event"));
    EXPECT_EQ(runner.State(), State::Locomotion);
    EXPECT_FALSE(runner.Character->forceHardLandingOneShot());
}
} // namespace
} // namespace Vantrel::Testing
