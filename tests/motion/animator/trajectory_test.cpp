/*
 * Drives trajectory generators with set input and checks the motion they predict, the past they
 * record and the goal they hand to the animator. The fixture makes a character whose generator
 * takes its input from the test and sizes its buffers from a list of goal times. Tests then set
 * InputVector, run frames, and read the result through GetCurrentGoal, ExtractMotion or the
 * buffers themselves. Predicted positions are relative to the character, while recorded ones are
 * in world space. The last tests run the prediction job alone, and through the runtime with and
 * without workers.
 */
#include <gtest/gtest.h>

#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/animator/trajectory_generator.h"

#include <cmath>
#include <vector>

namespace Kiv
{
namespace
{
using Engine::Vec3;

// Two past and four future times. The first sets how long the past is kept, 0.5 s, and the last
// sets the prediction horizon, 1 s. The list is handed over by pointer and lives as long as the
// program.
const std::vector<float> k_times{-0.5f, -0.25f, 0.25f, 0.5f, 0.75f, 1.0f};

struct TrajectoryStage : testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    // Refers into TheRuntime, so it has to be declared after it.
    Engine::World& TheWorld = TheRuntime.GetWorld();

    // Adds a new character on each call. With custom input on, the test's own InputVector is what
    // steers it.
    KivTrajectoryGenerator& Generator(const std::vector<float>& a_times = k_times)
    {
        Engine::Object& character = TheWorld.CreateObject("Character");
        auto& generator = character.AddComponent<KivTrajectoryGenerator>();
        generator.m_customInput = true;
        generator.SetGoalRequirements(&a_times);
        return generator;
    }
};

TEST_F(TrajectoryStage, GoalRequirementsSizeThePredictionAndMapFutureTimesToEntries)
{
    KivTrajectoryGenerator& generator = Generator();
    // The horizon of 1 s is split into 20 steps of 0.05 s.
    EXPECT_FLOAT_EQ(generator.p_timeHorizon, 1.0f);
    EXPECT_FLOAT_EQ(generator.p_timeStep, 0.05f);
    EXPECT_EQ(generator.p_trajectoryIterations, 20);
    EXPECT_EQ(generator.p_trajPositions.Size(), 20u);
    EXPECT_FLOAT_EQ(generator.p_maxRecordTime, 0.5f);
    EXPECT_FLOAT_EQ(generator.p_recordingFrequency, 1.0f / 30.0f);
    // No frame has run yet, so the record holds a single entry.
    EXPECT_EQ(generator.p_recordedPastTimes.size(), 1u);

    // Each entry stores its own index as x, so a goal point's x tells which entry it was read
    // from.
    for (std::size_t i = 0; i < 20; ++i)
        generator.p_trajPositions[i] = Vec3{static_cast<float>(i), 0.0f, 0.0f};
    const std::vector<TrajectoryPoint>& goal = generator.GetCurrentGoal();
    ASSERT_EQ(goal.size(), 6u);
    // One record entry: every past point is all zeros.
    EXPECT_EQ(goal[0], TrajectoryPoint{});
    EXPECT_EQ(goal[1], TrajectoryPoint{});
    // t / horizon * 20, rounded half to even, minus one: 0.25 -> 5 -> 4, 0.5 -> 9, 1.0 -> 19.
    EXPECT_FLOAT_EQ(goal[2].Position.x, 4.0f);
    EXPECT_FLOAT_EQ(goal[3].Position.x, 9.0f);
    EXPECT_FLOAT_EQ(goal[5].Position.x, 19.0f);

    // Extracted once per update: a change of the buffers shows only after the next update.
    generator.p_trajPositions[19] = Vec3{-1.0f};
    EXPECT_FLOAT_EQ(generator.GetCurrentGoal()[5].Position.x, 19.0f);
}

TEST_F(TrajectoryStage, MissingPredictionTimesAreRefusedAndChangeNothing)
{
    Engine::LogCapture log;
    KivTrajectoryGenerator& generator = Generator();
    // A null list and an empty one are refused with different messages, so both are tried.
    const std::vector<float> none;
    generator.SetGoalRequirements(nullptr);
    generator.SetGoalRequirements(&none);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "with null prediction times."), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "with no prediction times set."), 1);
    // These sizes come from the valid call inside Generator and must survive both refused calls.
    EXPECT_EQ(generator.p_goal.size(), 6u);
    EXPECT_EQ(generator.p_trajPositions.Size(), 20u);
}

TEST_F(TrajectoryStage, FullForwardInputRelaxesTheFarFutureFasterThanTheNear)
{
    KivTrajectoryGenerator& generator = Generator();
    generator.InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrame(); // 1/60 s

    // Desired displacement per entry 4 m/s / 20 = 0.2 m; entry i relaxes its step by
    // 1 - exp(-15 / 60 * i / 19): 0.013072 for entry 1, 0.221199 for entry 19.
    const auto position = [&](int a_entry) { return generator.ExtractMotion(0.05f * a_entry).first; };
    // Entry 0 stays at the origin, so the position of entry 1 is exactly its own relaxed step.
    EXPECT_NEAR(position(1).z, 0.2f * 0.0130720f, 1e-6f);
    // Positions add up along the prediction, so the difference of two neighbours isolates the step
    // of entry 19.
    EXPECT_NEAR(position(19).z - position(18).z, 0.2f * 0.2211992f, 1e-6f);
    EXPECT_FLOAT_EQ(position(19).x, 0.0f);
    EXPECT_TRUE(generator.HasMovementInput());
    EXPECT_FLOAT_EQ(generator.DesiredOrientation(), 0.0f);
    // A time before the recorded past still gives a result, here zero because the character has
    // not moved.
    EXPECT_FLOAT_EQ(generator.ExtractMotion(-1.0f).first.z, 0.0f);
    EXPECT_FLOAT_EQ(generator.p_trajFacingAngles[0], 0.0f);
}

TEST_F(TrajectoryStage, InputIsNormalisedAndTinyInputCountsAsNone)
{
    struct Case
    {
        const char* Name;
        Vec3 Input;
        bool ResetDirection;
        bool ExpectInput;
        float ExpectedFacing; // degrees; the character faces 30 and last wanted 0
    };
    // The diagonal has length 1.41 and is cut to 1. A length of 0.022 counts as no input, while
    // 0.0375 counts as input. With tiny input the reset flag decides between the character's own
    // 30 degrees and the last wanted 0.
    const Case cases[] = {
        {"diagonal", {1.0f, 0.0f, 1.0f}, true, true, 45.0f},
        {"tiny", {0.0f, 0.0f, std::sqrt(0.0005f)}, true, false, 30.0f},
        {"tiny, keep facing", {0.0f, 0.0f, std::sqrt(0.0005f)}, false, false, 0.0f},
        // 0.15 m/s gives a step of 0.0075 m, too short to steer by.
        {"slow", {0.0f, 0.0f, 0.0375f}, true, true, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        KivTrajectoryGenerator& generator = Generator();
        generator.m_resetDirectionOnOnInput = c.ResetDirection;
        // This frame has to run before the character is turned: it fixes the last wanted facing at
        // 0, which the case that keeps its facing then expects.
        TheRuntime.RunFrame(); // no input, facing 0
        generator.GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        generator.InputVector = c.Input;
        TheRuntime.RunFrame();
        EXPECT_EQ(generator.HasMovementInput(), c.ExpectInput);
        EXPECT_NEAR(generator.DesiredOrientation(), c.ExpectedFacing, 1e-3f);
        // Reads the field the test wrote, since the generator shortens the input in place.
        EXPECT_LE(glm::length(generator.InputVector), 1.0f + 1e-6f);
        TheWorld.Destroy(generator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(TrajectoryStage, StrafingWithACameraFacesTheCamerasGroundDirection)
{
    KivTrajectoryGenerator& generator = Generator();
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    // The camera also looks 20 degrees up or down. That pitch must drop out, leaving only the yaw
    // of -60.
    camera.GetTransform().SetEulerAngles({20.0f, -60.0f, 0.0f});
    generator.m_camTransform = &camera;
    generator.SetStrafing(true);
    generator.InputVector = {1.0f, 0.0f, 0.0f};
    TheRuntime.RunFrame();
    EXPECT_NEAR(generator.DesiredOrientation(), -60.0f, 1e-3f);
    // The input turns with the camera: right of a camera facing -60 degrees is 30 degrees.
    EXPECT_NEAR(generator.LinearInputVector.x, std::cos(glm::radians(60.0f)), 1e-5f);
    // A heading of 30 degrees is x = sin 30 = 0.5 and z = cos 30 = 0.866, the same as the cosine
    // and sine of 60 used here.
    EXPECT_NEAR(generator.LinearInputVector.z, std::sin(glm::radians(60.0f)), 1e-5f);
}

TEST_F(TrajectoryStage, PauseAndUnPauseCountOnlyChangesOfState)
{
    // The counter is static and shared by the generators, so the test compares with the value
    // found at the start instead of a fixed number.
    const int before = KivTrajectoryGeneratorBase::s_trajectoryGeneratorCount;
    KivTrajectoryGenerator& generator = Generator();
    EXPECT_EQ(KivTrajectoryGeneratorBase::s_trajectoryGeneratorCount, before + 1);
    // Each call is made twice. The second must leave the count alone, or it would drift from the
    // number of running generators.
    const struct
    {
        void (KivTrajectoryGeneratorBase::*Call)();
        int ExpectedCount;
    } steps[] = {
        {&KivTrajectoryGeneratorBase::Pause, before},
        {&KivTrajectoryGeneratorBase::Pause, before},
        {&KivTrajectoryGeneratorBase::UnPause, before + 1},
        {&KivTrajectoryGeneratorBase::UnPause, before + 1},
    };
    for (const auto& step : steps)
    {
        (generator.*step.Call)();
        EXPECT_EQ(KivTrajectoryGeneratorBase::s_trajectoryGeneratorCount, step.ExpectedCount);
    }
    generator.Pause();
    // Holds a copy, since a reference would compare the goal with itself after the frames.
    const auto goal = generator.GetCurrentGoal();
    generator.InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrames(3);
    EXPECT_EQ(generator.p_recordedPastTimes.size(), 1u);
    EXPECT_EQ(generator.GetCurrentGoal(), goal);
    generator.SetEnabled(false);
    // The generator was already paused, so disabling it must not take it off the count a second
    // time.
    EXPECT_EQ(KivTrajectoryGeneratorBase::s_trajectoryGeneratorCount, before);
}

TEST_F(TrajectoryStage, ThePastComesFromTheRecordAndResetClearsIt)
{
    KivTrajectoryGenerator& generator = Generator();
    Engine::Transform& transform = generator.GetTransform();
    // Walk +x at 3 m/s for a second, well past the half second the record keeps.
    for (int frame = 0; frame < 60; ++frame)
    {
        transform.SetPosition(transform.Position() + Vec3{0.05f, 0.0f, 0.0f});
        TheRuntime.RunFrame();
    }
    // A quarter second at 3 m/s is 0.75 m. The sign is negative because the goal is relative to
    // where the character stands now.
    const std::vector<TrajectoryPoint> goal = generator.GetCurrentGoal();
    // A quarter second ago the character was 0.75 m behind, within a frame's walk (the record
    // holds every other frame).
    EXPECT_NEAR(goal[1].Position.x, -0.75f, 0.05f);
    EXPECT_FLOAT_EQ(goal[1].Position.y, 0.0f);
    // The record may overrun its half second by two recording intervals of 1/30 s, which gives
    // about 0.567 s.
    EXPECT_LE(generator.p_recordedPastTimes.front() - generator.p_recordedPastTimes.back(),
              0.5f + 2.0f / 30.0f + 1e-4f);

    // A reset puts the prediction at zero offset with the given facing, and fills the recorded
    // past with the current world position.
    generator.ResetMotion(90.0f);
    for (std::size_t i = 0; i < generator.p_trajPositions.Size(); ++i)
    {
        EXPECT_EQ(generator.p_trajPositions[i], Vec3{0.0f});
        EXPECT_FLOAT_EQ(generator.p_trajFacingAngles[i], 90.0f);
    }
    for (const Vec3& recorded : generator.p_recordedPastPositions)
        EXPECT_EQ(recorded, transform.Position());
    EXPECT_FALSE(generator.HasMovementInput());
}

TEST_F(TrajectoryStage, AGoalCopiedFromAPoseBecomesThePrediction)
{
    KivTrajectoryGenerator& generator = Generator();
    PoseData pose;
    // One point for each of the six goal times. The future moves at 2 m/s and turns at 40 degrees
    // a second, so 0.5 s gives 1 m and 20 degrees.
    pose.Trajectory = {{{0, 0, -1}, 0}, {{0, 0, -0.5f}, 0}, {{0, 0, 0.5f}, 10},
                       {{0, 0, 1}, 20}, {{0, 0, 1.5f}, 30}, {{0, 0, 2}, 40}};
    generator.CopyGoalFromPose(pose);
    const auto [position, facing] = generator.ExtractMotion(0.5f);
    EXPECT_NEAR(position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(facing, 20.0f, 1e-4f);
    // Halfway between now, at the origin, and the point at 0.25 s with z = 0.5, which gives 0.25.
    EXPECT_NEAR(generator.ExtractMotion(0.125f).first.z, 0.25f, 1e-5f);

    pose.Trajectory.pop_back(); // another length: ignored
    generator.CopyGoalFromPose(pose);
    EXPECT_NEAR(generator.ExtractMotion(0.5f).first.z, 1.0f, 1e-5f);
}

// Runs the job directly on plain arrays. Relaxation grows with an entry's share of the way to the
// last one, i / 19 for 20 entries, and a single entry has no such share. The position therefore
// stays put, the scratch value of 1 does not leak into it, and the rotation goes from 5 to 0. The
// angle check at the end gives 360, where a plain average would give 180.
TEST(TrajectoryGeneratorJob, OneEntryRunsNoRelaxation)
{
    Vec3 positions[1] = {Vec3{0.0f}};
    Vec3 scratch[1] = {Vec3{1.0f}};
    float rotations[1] = {5.0f};
    TrajectoryGeneratorJob job;
    job.TrajectoryPositions = positions;
    job.TrajectoryRotations = rotations;
    job.NewTrajectoryPositions = scratch;
    job.Count = 1;
    job.DesiredLinearDisplacement = {0.0f, 0.0f, 0.2f};
    job.MoveRate = 1.0f;
    job.Execute();
    EXPECT_EQ(positions[0], Vec3{0.0f});
    EXPECT_FLOAT_EQ(rotations[0], 0.0f);
    // The shortest way from 350 to 10 degrees crosses 0.
    EXPECT_NEAR(LerpAngle(glm::radians(350.0f), glm::radians(10.0f), 0.5f), glm::radians(360.0f), 1e-5f);
}

// Several generators on worker threads: the last of a cycle starts every job.
TEST(TrajectoryGeneratorsThreaded, PredictionsRunOnWorkersAndMatchTheMainThread)
{
    std::vector<float> entries[2];
    for (int workers : {0, 3})
    {
        // Created before the runtime, so the workers outlive the generators that use them.
        Engine::JobSystem jobs(workers);
        Engine::Runtime runtime{Engine::RuntimeOptions{true}};
        std::vector<KivTrajectoryGenerator*> generators;
        for (int i = 0; i < 4; ++i)
        {
            auto& generator = runtime.GetWorld().CreateObject("Runner").AddComponent<KivTrajectoryGenerator>();
            generator.m_customInput = true;
            // Sideways input of 0, 0.25, 0.5 and 0.75 gives each runner its own path, so results
            // mixed up between generators would show.
            generator.InputVector = {0.25f * i, 0.0f, 1.0f};
            generator.SetGoalRequirements(&k_times);
            generators.push_back(&generator);
        }
        runtime.RunFrames(10);
        for (KivTrajectoryGenerator* generator : generators)
            entries[workers ? 1 : 0].push_back(generator->ExtractMotion(1.0f).first.x +
                                               generator->ExtractMotion(1.0f).first.z);
    }
    // Compared exactly, without tolerance: the same arithmetic has to run whichever thread does
    // it.
    EXPECT_EQ(entries[0], entries[1]);
}
} // namespace
} // namespace Kiv
