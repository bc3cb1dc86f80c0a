/*
 * Checks that a generator made straight from the template records no past and schedules no
 * prediction while the animator runs, and that its prediction step, called by hand, clears only
 * the first trajectory entry.
 */
#include "examples/trajectory_generator_template.h"

#include "tests/motion/animator/animator_fixture.h"

namespace
{
// Opens the prediction step to the test, as a generator made from the template would run it.
class Template : public KivTrajectoryGeneratorTemplate
{
public:
    void Predict() { UpdatePrediction(1.0f / 60.0f); }
};

using TemplateStage = Kiv::Testing::AnimatorStage;

TEST_F(TemplateStage, TheTemplateHoldsTheFirstEntryAtRestAndRunsNoStepOfItsOwn)
{
    Engine::Object& object = TheWorld.CreateObject("Runner");
    object.AddComponent<Engine::Animator>(Body);
    Template& generator = object.AddComponent<Template>();
    Kiv::KivAnimator& animator = object.AddComponent<Kiv::KivAnimator>();
    animator.m_animData = {Database};
    TheRuntime.RunFrames(2);
    // Copied after the start-up frames, so that whatever differs later was added by the twenty
    // frames after the move.
    const std::vector<float> record = generator.p_recordedPastTimes;
    // The 3 m shift gives a generator that does record something to write down.
    object.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    TheRuntime.RunFrames(20);
    EXPECT_TRUE(generator.HasMovementInput());
    EXPECT_EQ(animator.CurrentTrajectoryGenerator(), &generator);
    // Nothing was added to the past and no prediction job was scheduled.
    EXPECT_EQ(generator.p_recordedPastTimes, record);
    EXPECT_FALSE(generator.m_predictionJob.IsValid());
    ASSERT_GT(generator.p_trajPositions.Size(), 1u);

    // Both entries get the same non-zero values, so the checks can tell resetting the first from
    // resetting them all.
    generator.p_trajPositions[0] = generator.p_trajPositions[1] = Engine::Vec3{1.0f, 0.0f, 2.0f};
    generator.p_trajFacingAngles[0] = generator.p_trajFacingAngles[1] = 30.0f;
    generator.Predict();
    EXPECT_EQ(generator.p_trajPositions[0], Engine::Vec3{0.0f});
    EXPECT_EQ(generator.p_trajFacingAngles[0], 0.0f);
    EXPECT_EQ(generator.p_trajPositions[1], (Engine::Vec3{1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(generator.p_trajFacingAngles[1], 30.0f);
}
} // namespace
