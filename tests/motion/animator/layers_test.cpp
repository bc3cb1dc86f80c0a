/*
 * Checks a layer's life on the animator's layer mixer: which input it takes, how its clip is set,
 * how its weight fades, and how it goes. A layer's id is the index of its mixer input, so the
 * tests read weights from the mixer by that id. The fixture builds one character with search
 * switched off and runs one frame before each test body. Rates are per second and a frame lasts
 * 1/60 s, which gives the expected weights.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/log.h"
#include "motion/animator/kiv_layer.h"

#include <limits>

namespace Kiv::Testing
{
namespace
{
struct LayerStage : AnimatorStage
{
    Character Runner;
    std::shared_ptr<Engine::AnimationClip> Wave = MakeClip("Wave", true);
    std::shared_ptr<Engine::AnimationClip> Nod = MakeClip("Nod", false);

    LayerStage()
    {
        Runner = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
        TheRuntime.RunFrame();
    }
};

TEST_F(LayerStage, LayersTakeFreeInputsAfterTheControllerAndGiveThemBack)
{
    Engine::LogCapture log;
    KivAnimator& animator = *Runner.Animator;
    // Inputs 0 and 1 are reserved, so the first layer gets 2. The second finds no free input and
    // the mixer grows to four.
    EXPECT_EQ(animator.AddLayer(Wave), 2);
    EXPECT_EQ(animator.AddLayer(Nod), 3);
    EXPECT_EQ(animator.LayerMixerPlayable().InputCount(), 4);
    // With both last arguments true the full mixer is not grown: the call returns -1 and warns.
    EXPECT_EQ(animator.AddLayer(Wave, 0.0f, false, {}, true, true), -1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no slots available"), 1);
    EXPECT_EQ(animator.AddLayer(std::shared_ptr<const Engine::AnimationClip>{}), -1);

    // Removing a layer frees its input without moving the others: 2 is handed out again while
    // layer 3 keeps its id.
    EXPECT_TRUE(animator.RemoveLayer(2));
    EXPECT_EQ(animator.GetLayer(2), nullptr);
    EXPECT_EQ(animator.AddLayer(Nod), 2);
    EXPECT_FALSE(animator.RemoveLayer(7));
    EXPECT_EQ(animator.SetLayer(7, Wave), -1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "the layerId is invalid"), 1);

    // Layer 3 plays the nod, 1.2 s once, from its start.
    EXPECT_FLOAT_EQ(animator.GetLayer(3)->TimeRemaining(), 1.2f);
    EXPECT_FALSE(animator.GetLayer(3)->IsDone());
}

TEST_F(LayerStage, SettingALayersClipTakesItsTimeWeightAndSpeed)
{
    Engine::LogCapture log;
    KivAnimator& animator = *Runner.Animator;
    const int id = animator.AddLayer(Wave);
    animator.SetLayerClip(id, Nod, {}, 0.5f, 0.7f, false, 2.0f);
    const KivLayer* layer = animator.GetLayer(id);
    EXPECT_EQ(layer->PrimaryClip, Nod);
    EXPECT_FALSE(layer->ApplyHumanoidFootIK);
    EXPECT_NEAR(layer->PrimaryClipTime(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(layer->Weight(), 0.7f);
    EXPECT_FLOAT_EQ(layer->TimeRemaining(), 2.0f * (1.2f - 0.5f));

    animator.SetLayerClip(7, Nod, {}, 0.5f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "KivAnimator: Trying to set a layer clip on an invalid layer."), 1);
}

TEST_F(LayerStage, AFadeRaisesTheWeightAtItsRateAndALaterFadeTakesOver)
{
    KivAnimator& animator = *Runner.Animator;
    const int id = animator.AddLayer(Wave);
    animator.BlendInLayerWithTime(id, 0.5f); // 2 per second: 1/30 a frame
    TheRuntime.RunFrames(5);
    const float reached = animator.LayerMixerPlayable().InputWeight(id);
    EXPECT_NEAR(reached, 6.0f / 30.0f, 1e-4f); // the first step runs when the fade starts
    animator.BlendOutLayer(id, 1.0f);
    TheRuntime.RunFrames(3);
    EXPECT_NEAR(animator.LayerMixerPlayable().InputWeight(id), reached - 4.0f / 60.0f, 1e-4f);
    // Twenty more steps of 1/60 would take off 0.333, more than the 0.133 left, so the weight must
    // stop at 0.
    TheRuntime.RunFrames(20);
    EXPECT_FLOAT_EQ(animator.LayerMixerPlayable().InputWeight(id), 0.0f);
}

TEST_F(LayerStage, ALayerCrossFadesToNewContentAndARemovedLayerStopsFading)
{
    KivAnimator& animator = *Runner.Animator;
    const int id = animator.AddLayer(Wave, 1.0f);
    KivLayer* layer = animator.GetLayer(id);
    EXPECT_FLOAT_EQ(layer->TimeRemaining(), std::numeric_limits<float>::max());
    // At 4 per second the cross-fade takes 15 frames. The new clip goes to the layer's other
    // input, 1, and the old one is disconnected from input 0 at the end.
    animator.TransitionLayerClip(id, Nod, 4.0f);
    EXPECT_EQ(layer->PrimaryInputId, 1);
    EXPECT_EQ(animator.TransitioningLayerCount(), 1);
    TheRuntime.RunFrames(17); // a quarter second and a frame
    EXPECT_EQ(animator.TransitioningLayerCount(), 0);
    EXPECT_FALSE(layer->Mixer.Input(0).IsValid());
    EXPECT_FLOAT_EQ(layer->Mixer.InputWeight(1), 1.0f);
    EXPECT_NEAR(layer->TimeRemaining(), 1.2f - 16.0f / 60.0f, 0.02f);

    // Input 0 is free again, so the layer's clips alternate between its two inputs. Removal then
    // comes with a cross-fade and a weight fade both running, and neither may touch the input
    // afterwards.
    animator.TransitionLayerClip(id, Wave, 1.0f);
    EXPECT_EQ(layer->PrimaryInputId, 0);
    animator.BlendOutLayer(id, 0.5f);
    EXPECT_TRUE(animator.RemoveLayer(id));
    EXPECT_EQ(animator.TransitioningLayerCount(), 0);
    TheRuntime.RunFrames(3);
    EXPECT_FLOAT_EQ(animator.LayerMixerPlayable().InputWeight(id), 0.0f);
}
} // namespace
} // namespace Kiv::Testing
