#include "tests/examples/demo_stage.h"

namespace KivExamples::Testing
{
namespace
{
constexpr Kiv::ETags k_run = Kiv::ETags::Tag2; // the database's favour tag "Run"
constexpr Kiv::ETags k_sprint = Kiv::ETags::Tag3;

struct SpeedRamp : DemoStage
{
    SpeedRamp()
    {
        AddCharacter();
        TheRuntime.RunFrame();
    }
    // Holds the stick at a_magnitude straight ahead for a_frames frames, the ramp updated in each.
    void Push(float a_magnitude, int a_frames)
    {
        Generator->InputVector = {0.0f, 0.0f, a_magnitude};
        TheRuntime.RunFrames(a_frames);
    }
    bool Favours(Kiv::ETags a_tags) const { return (Kiv::Bits(Animator->FavourTags()) & Kiv::Bits(a_tags)) != 0; }
};

TEST_F(SpeedRamp, ARunFallsBackToWalkOnlyAfterTheStickStaysLowAndTheTimerIsNotReset)
{
    EXPECT_EQ(Ramp->m_runTagHandle, k_run);
    EXPECT_EQ(Ramp->m_sprintTagHandle, k_sprint);
    EXPECT_FLOAT_EQ(Animator->FavourMultiplier(), 0.6f);

    Push(0.8f, 1);
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    EXPECT_TRUE(Favours(k_run));

    // 0.2 s below the threshold and back up: still running, with the time below kept.
    Push(0.5f, 12);
    Push(0.8f, 20);
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    EXPECT_NEAR(Ramp->m_speedTimer, 0.2f, 1e-4f);

    // So a little more than 0.1 s below it is enough.
    Push(0.5f, 5);
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    Push(0.5f, 2);
    EXPECT_EQ(Ramp->m_currentSpeed, 0);
    EXPECT_FALSE(Favours(k_run));
    EXPECT_FLOAT_EQ(Ramp->m_speedTimer, -1.0f);
}

TEST_F(SpeedRamp, SprintSwapsTheFavourTagsAndOnlyASprintIsReset)
{
    // From walking and from running a reset does nothing.
    Ramp->ResetFromSprint();
    EXPECT_EQ(Ramp->m_currentSpeed, 0);
    EXPECT_FALSE(Favours(k_run));
    Push(0.8f, 1);
    Ramp->ResetFromSprint();
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    EXPECT_TRUE(Favours(k_run));

    Ramp->BeginSprint();
    EXPECT_EQ(Ramp->m_currentSpeed, 2);
    EXPECT_FALSE(Favours(k_run));
    EXPECT_TRUE(Favours(k_sprint));
    Push(0.3f, 30); // a sprint does not fall back by itself
    EXPECT_EQ(Ramp->m_currentSpeed, 2);

    // Back to running, with the run tags only while the stick is high.
    Ramp->ResetFromSprint();
    EXPECT_EQ(Ramp->m_currentSpeed, 1);
    EXPECT_FLOAT_EQ(Ramp->m_speedTimer, 0.0f);
    EXPECT_FALSE(Favours(k_run));
    EXPECT_FALSE(Favours(k_sprint));
    Ramp->BeginSprint();
    Generator->InputVector = {0.0f, 0.0f, 0.9f};
    Ramp->ResetFromSprint();
    EXPECT_TRUE(Favours(k_run));
}

TEST(SpeedRampAlone, WithoutAPlayerItStillStepsButTagsNothing)
{
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    LocomotionSpeedRamp& ramp = runtime.GetWorld().CreateObject("Ramp").AddComponent<LocomotionSpeedRamp>();
    runtime.RunFrame();
    ramp.UpdateSpeedRamp();
    ramp.BeginSprint();
    ramp.ResetFromSprint();
    EXPECT_EQ(ramp.m_currentSpeed, 1);
}
} // namespace
} // namespace KivExamples::Testing
