/*
 * Checks two graph tools: the teardown of connected animation nodes, and the detector that turns
 * planted feet into footstep tags. The detector tests pass a composite and settings to
 * DetectFootsteps and read the outcome from the composite's left and right step tracks, which it
 * writes in place.
 */
#include "bake_test_support.h"
#include "engine/core/log.h"
#include "motion/bake/footstep_detector.h"
#include "motion/bake/playable_utils.h"

#include <gtest/gtest.h>

namespace KivEditor
{
namespace
{
using Testing::LineClip;

TEST(PlayableUtils, ChildrenGoAndTheNodeStays)
{
    Engine::AnimationGraph graph("Teardown", Testing::Body());
    Engine::AnimationNode mixer = graph.CreateMixer(3);
    Engine::AnimationNode inner = graph.CreateMixer(1);
    const Engine::AnimationNode a = graph.CreateClip(LineClip("A", 1.0f, 1.0f));
    const Engine::AnimationNode b = graph.CreateClip(LineClip("B", 1.0f, 1.0f));
    ASSERT_TRUE(mixer.Connect(0, a));
    ASSERT_TRUE(inner.Connect(0, b));
    ASSERT_TRUE(mixer.Connect(2, inner)); // input 1 stays empty
    // Has to step over the empty input 1 and go down through inner to reach b.
    UTIL::PlayableUtils::DestroyChildPlayables(mixer);
    EXPECT_TRUE(mixer.IsValid());
    EXPECT_EQ(mixer.InputCount(), 3);
    // The handles outlive their nodes and must report that they are gone.
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(inner.IsValid());
    // Four nodes were created; only the mixer is left.
    EXPECT_EQ(graph.NodeCount(), 1);
    UTIL::PlayableUtils::DestroyPlayableRecursive(mixer);
    EXPECT_EQ(graph.NodeCount(), 0);
}

// Each foot planted for 0.3 s, lifted for 0.1 s, from a_offset on.
Testing::FeetLift Stepping(float a_t)
{
    // A 0.4 s cycle with the foot up when the phase is past 0.3. The left foot runs half a cycle
    // ahead, so the right is up from 0.3 to 0.4 s and the left from 0.1 to 0.2 s.
    const auto lift = [](float a_time)
    {
        const float phase = std::fmod(a_time, 0.4f);
        return phase > 0.3f ? 0.2f : 0.0f;
    };
    return {lift(a_t + 0.2f), lift(a_t)};
}

TEST(FootstepDetector, PlantedRunsBecomeSteps)
{
    auto settings = Testing::Settings();
    auto composite = Testing::Composite(Testing::PathClip(
        "Steps", 1.0f, [](float) { return Engine::RootFrame{}; }, Stepping));
    Testing::Add(*settings, composite);
    settings->AdoptEntries();
    // With no model passed, the body comes from the settings' m_targetPrefab. The 0.02 is the
    // spacing, shorter than the 0.1 s a foot is in the air, so the runs stay apart.
    ASSERT_TRUE(KivFootstepDetector::DetectFootsteps(composite.get(), nullptr, settings.get(), nullptr, 0.05f, 0.02f,
                                                     0.05f, 1.0f));
    // The right foot is down from 0 to 0.3 and 0.4 to 0.7; its last run is still open at the end.
    const FootStepTagTrack& right = *composite->Tracks.RightFootStepTrack;
    ASSERT_EQ(right.TagCount(), 2);
    EXPECT_NEAR(right.GetTag(0).x, 0.0f, 0.02f);
    // A tag holds its start in x and its end in y; 0.04 allows a little over two frames.
    EXPECT_NEAR(right.GetTag(0).y, 0.3f, 0.04f);
    EXPECT_NEAR(right.GetTag(1).x, 0.4f, 0.04f);
    EXPECT_EQ(right.StepCount(), 2);

    // Merged when the gap is shorter than the spacing.
    ASSERT_TRUE(KivFootstepDetector::DetectFootsteps(composite.get(), nullptr, settings.get(), nullptr, 0.05f, 0.2f,
                                                     0.05f, 1.0f));
    // With a spacing of 0.2 the 0.1 s gap closes and both runs become one tag. A count of 1 also
    // shows that the second pass replaces the earlier tags instead of adding to them.
    EXPECT_EQ(composite->Tracks.RightFootStepTrack->TagCount(), 1);
}

TEST(FootstepDetector, RefusesWhatItCannotDetect)
{
    auto composite = Testing::Composite(LineClip("Walk", 1.0f, 1.0f));
    // A tag placed by hand, checked at the end to show that a refused detection leaves existing
    // tags alone.
    composite->Tracks.LeftFootStepTrack->AddTag(0.1f, 0.2f);
    auto settings = Testing::Settings();
    Engine::LogCapture log;
    settings->m_targetPrefab = nullptr;
    EXPECT_FALSE(KivFootstepDetector::DetectFootsteps(composite.get(), nullptr, settings.get(), nullptr, 0.05f, 0.1f,
                                                      0.1f, 1.0f));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no targetmodel"), 1);
    // The model is put back so that this refusal comes from the lookup by name, not from a missing
    // model.
    settings->m_targetPrefab = Kiv::AnimationFile::Of(Testing::Body(), {});
    settings->m_getBonesByName = true;
    EXPECT_FALSE(KivFootstepDetector::DetectFootsteps(composite.get(), nullptr, settings.get(), nullptr, 0.05f, 0.1f,
                                                      0.1f, 1.0f));
    auto footless = std::make_shared<Engine::Skeleton>();
    footless->AddJoint("Hips", -1, {});
    footless->SetHumanJoint(Engine::HumanBone::Hips, 0);
    settings->m_getBonesByName = false;
    // The footless body is passed directly and takes precedence over the settings' model, which
    // has feet.
    EXPECT_FALSE(KivFootstepDetector::DetectFootsteps(composite.get(), Kiv::AnimationFile::Of(footless, {}),
                                                      settings.get(), nullptr, 0.05f, 0.1f, 0.1f, 1.0f));
    // One error, though both feet are missing.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "toe or foot"), 1);
    EXPECT_EQ(composite->Tracks.LeftFootStepTrack->TagCount(), 1);
}
} // namespace
} // namespace KivEditor
