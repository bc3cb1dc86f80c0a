/*
 * Drives Clock with chosen frame lengths, so the results don't depend on how fast the test runs.
 * RunFrames does the common work: it begins each frame, drains the fixed steps that are due and
 * returns their times, which the tests compare with hand-computed values. Other tests cover
 * refused settings, the calendar date and the static Time access to a chosen clock.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <vector>

namespace Engine
{
namespace
{
constexpr double k_frame = 1.0 / 60.0;

// Runs frames as the frame loop does and returns the fixed times of the physics steps.
std::vector<double> RunFrames(Clock& a_clock, int a_frames, double a_realDelta = k_frame)
{
    std::vector<double> steps;
    for (int i = 0; i < a_frames; ++i)
    {
        a_clock.BeginFrame(a_realDelta);
        // BeginFixedStep is called until it returns false. Inside the loop the clock reports the
        // fixed step's delta and time as its own, and after the last step it must have left that
        // state.
        while (a_clock.BeginFixedStep())
        {
            EXPECT_EQ(a_clock.DeltaTime(), a_clock.FixedDeltaTime());
            EXPECT_EQ(a_clock.GameTime(), a_clock.FixedTime());
            steps.push_back(a_clock.FixedTime());
        }
        EXPECT_FALSE(a_clock.InFixedStep());
    }
    return steps;
}

TEST(Clock, HeadlessFramesAdvanceOneSixtiethAndStepPhysicsFiftyTimesASecond)
{
    Clock clock;
    RunFrames(clock, 1);
    EXPECT_EQ(clock.FrameCount(), 1);
    EXPECT_NEAR(clock.GameTime(), 1.0 / 60.0, 1e-12) << "the first frame's time includes its delta";
    // The vector holds the steps of these 59 frames alone. None is missed, because the first frame
    // ended at 0.0167, short of the first step at 0.02.
    const std::vector<double> steps = RunFrames(clock, 59);
    EXPECT_EQ(clock.FrameCount(), 60);
    EXPECT_NEAR(clock.GameTime(), 1.0, 1e-9);
    EXPECT_NEAR(clock.RealTime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 1.0f / 60.0f);
    ASSERT_EQ(steps.size(), 50u) << "steps at 0.02, 0.04, ..., 1.0";
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], 0.02 * static_cast<double>(i + 1), 1e-9);
}

TEST(Clock, TheTimeScaleScalesGameTimeAndItsStepsButNotRealTime)
{
    struct Case
    {
        float Scale;
        double GameTime; // after one second of frames
        std::size_t Steps;
    };
    // Steps are whole multiples of 0.02 s of game time: at scale 0.25, one second gives 0.25 /
    // 0.02 = 12.5, hence 12 steps.
    for (const Case c : {Case{1.0f, 1.0, 50}, Case{0.25f, 0.25, 12}, Case{2.0f, 2.0, 100}, Case{0.0f, 0.0, 0}})
    {
        Clock clock;
        clock.SetTimeScale(c.Scale);
        const std::size_t steps = RunFrames(clock, 60).size();
        EXPECT_NEAR(clock.GameTime(), c.GameTime, 1e-9) << c.Scale;
        EXPECT_NEAR(clock.UnscaledTime(), 1.0, 1e-9) << c.Scale;
        EXPECT_NEAR(clock.RealTime(), 1.0, 1e-9) << c.Scale;
        EXPECT_FLOAT_EQ(clock.DeltaTime(), static_cast<float>(c.Scale / 60.0)) << c.Scale;
        EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 1.0f / 60.0f) << c.Scale;
        EXPECT_EQ(steps, c.Steps) << c.Scale;
    }
}

TEST(Clock, PausingAndResumingCarriesOnFromWhereGameTimeStood)
{
    Clock clock;
    RunFrames(clock, 30); // 0.5 s
    clock.SetTimeScale(0.0f);
    EXPECT_TRUE(RunFrames(clock, 120).empty()) << "no physics while paused";
    EXPECT_NEAR(clock.GameTime(), 0.5, 1e-9);
    // 30 frames make 0.5 s and the 120 paused ones add 2 s, which real time counts and game time
    // does not.
    EXPECT_NEAR(clock.RealTime(), 2.5, 1e-9);
    clock.SetTimeScale(1.0f);
    const std::vector<double> steps = RunFrames(clock, 3);
    // Game time goes from 0.5 to 0.55, which covers steps at 0.52 and 0.54. The pause leaves no
    // backlog of steps.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 0.52, 1e-9);
}

TEST(Clock, AStallCountsAsAtMostTheMaximumFrameTime)
{
    Clock clock;
    RunFrames(clock, 1);
    const std::size_t steps = RunFrames(clock, 1, 5.0).size();
    EXPECT_FLOAT_EQ(clock.DeltaTime(), Clock::k_defaultMaximumDeltaTime);
    EXPECT_NEAR(clock.GameTime(), 1.0 / 60.0 + 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(clock.RealTime(), 5.0 + 1.0 / 60.0, 1e-9);
    // Game time reaches 0.0167 + 0.3333 = 0.35, and 0.35 / 0.02 = 17.5 gives 17 steps instead of
    // the 250 that five seconds would need.
    EXPECT_EQ(steps, 17u);
}

TEST(Clock, BadSettingsAreRefusedAndTheOldValueKept)
{
    Clock clock;
    LogCapture log;
    clock.SetTimeScale(0.5f);
    clock.SetTimeScale(-1.0f);
    clock.SetTimeScale(NAN);
    clock.SetFixedDeltaTime(0.0);
    EXPECT_EQ(clock.TimeScale(), 0.5f);
    EXPECT_EQ(clock.FixedDeltaTime(), 0.02f);
    // One warning each for the negative scale, the NaN and the zero step; the valid 0.5 logs none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    clock.BeginFrame(-1.0);
    EXPECT_EQ(clock.DeltaTime(), 0.0f) << "time never runs backwards";
}

TEST(Clock, ANewFixedStepTakesEffectFromTheLastStep)
{
    Clock clock;
    RunFrames(clock, 4); // steps at 0.02, 0.04, 0.06; game time 0.0667
    clock.SetFixedDeltaTime(0.01);
    const std::vector<double> steps = RunFrames(clock, 1); // game time 0.0833
    // Counting goes on from the last step at 0.06, so 0.07 and 0.08 are due, while 0.09 lies
    // beyond 0.0833.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 0.07, 1e-9);
    EXPECT_NEAR(steps[1], 0.08, 1e-9);
}

TEST(Clock, TheDateCanBeFixedAndMovedOn)
{
    using namespace std::chrono;
    Clock clock;
    const DateTime moment = sys_days{year{2024} / 3 / 1} + hours{10} + DateTicks{1234567};
    clock.FixDate(moment);
    EXPECT_EQ(clock.UtcNow(), moment);
    RunFrames(clock, 100);
    EXPECT_EQ(clock.UtcNow(), moment) << "a fixed date does not move with frames";
    clock.SetDateOffset(hours{24});
    EXPECT_EQ(clock.UtcNow(), moment + hours{24});
    const DateTicks zone = clock.LocalNow() - clock.UtcNow();
    EXPECT_EQ(zone % minutes{15}, DateTicks{0}) << "local time is a zone's offset away";
    EXPECT_LE(abs(zone), hours{14});

    // The offset outlasts FixDate's moment and has to be cleared too, or UtcNow would be a day
    // ahead of the system clock.
    clock.FreeDate();
    clock.SetDateOffset(DateTicks{0});
    const auto now = time_point_cast<DateTicks>(system_clock::now());
    EXPECT_LT(abs(clock.UtcNow() - now), seconds{5});
}

TEST(Clock, TimeReadsTheClockInUse)
{
    Clock clock;
    Time::Use(&clock);
    RunFrames(clock, 2);
    clock.SetTimeScale(0.5f);
    EXPECT_EQ(&Time::Current(), &clock);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_NEAR(Time::GameTime(), 2.0 / 60.0, 1e-9);
    // The clock is a local variable, so Time must stop pointing at it before the test returns.
    Time::Use(nullptr);
    EXPECT_NE(&Time::Current(), &clock);
}
} // namespace
} // namespace Engine
