// One given parkour move run from a key, where the character stands.

#include "tests/character/parkour/parkour_fixture.h"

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
};

struct FireParkourEventKeys : FireParkourEvent, ::testing::WithParamInterface<KeyCode>
{
};

TEST_P(FireParkourEventKeys, EitherKeyRunsTheMoveWithoutAnObstacleAndLandsItHard)
{
    Runner runner = AddRunner();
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
    EXPECT_TRUE(mantle->EventContacts().empty());
    EXPECT_TRUE(runner.Character->forceHardLandingOneShot());
    EXPECT_TRUE(RunUntil(12.0f, [&] { return runner.State() == State::Locomotion; }));
}

INSTANTIATE_TEST_SUITE_P(Both, FireParkourEventKeys, ::testing::Values(KeyCode::Q, Engine::GamepadButtonKey(0, 2)));

TEST_F(FireParkourEvent, WithoutAMoveOrAnAbilityNothingHappens)
{
    Runner runner = AddRunner();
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
