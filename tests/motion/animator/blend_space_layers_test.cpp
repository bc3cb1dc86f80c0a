/*
 * Checks how a position in a blend space becomes clip weights, first by running the weighting job
 * alone, then through a component that plays blend spaces on its own animator layer.
 * LayerBlendStage configures that component before the animator starts it, and one frame then
 * builds the layer the tests read. Setter calls drive it, and weights, speeds and times are read
 * from the mixer at the layer's primary input. The last test uses the plain stage, to reach cases
 * with no animator, graph, clips or length.
 */
#include "tests/motion/animator/blend_space_fixture.h"

#include "engine/core/log.h"
#include "motion/animator/blend_space_layers.h"
#include "motion/animator/kiv_layer.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
TEST(BlendSpaceWeights, GradientBandsShareTheWeightAmongNearClips)
{
    // Position 0.5 is midway between the shared place and the clip at 1. Each coincident clip
    // counts in full instead of halving a share, hence 1/3 each and not 0.25, 0.25 and 0.5.
    const float third = 1.0f / 3.0f;
    const struct
    {
        const char* Name;
        std::vector<Engine::Vec2> Clips;
        Engine::Vec2 Position;
        std::vector<float> Expected;
    } rows[] = {
        {"a quarter of the way", {{0, 0}, {1, 0}}, {0.25f, 0}, {0.75f, 0.25f}},
        {"at the first of three", {{0, 0}, {1, 0}, {0, 1}}, {0, 0}, {1, 0, 0}},
        {"at a corner of four", {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, {1, 1}, {0, 0, 0, 1}},
        {"a single clip", {{0.5f, 0.5f}}, {-1, 1}, {1}},
        {"two clips in one place", {{0, 0}, {0, 0}, {1, 0}}, {0.5f, 0}, {third, third, third}},
        {"a position that is not a number", {{0, 0}, {1, 0}}, {std::nanf(""), 0}, {0.5f, 0.5f}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // One element more than the job is given: its span ends before the last, so the -1 there
        // must survive, or the job wrote past its output.
        std::vector<float> weights(row.Clips.size() + 1, -1.0f);
        const CalculateBlendSpaceWeightingsJob job{row.Position, row.Clips, std::span(weights).first(row.Clips.size())};
        job.Execute();
        for (std::size_t i = 0; i < row.Expected.size(); ++i)
            EXPECT_NEAR(weights[i], row.Expected[i], 1e-5f) << "clip " << i;
        EXPECT_EQ(weights.back(), -1.0f);
    }
}

struct LayerBlendStage : BlendSpaceStage
{
    // "Aim": clips of 1 and 2 s at (0, 0) and (1, 0), twice as wide as it is normalised.
    std::shared_ptr<KivEditor::KivBlendSpace> Aim = MakeBlendSpace("Aim", {1.0f, 2.0f}, {{0, 0}, {1, 0}});
    std::shared_ptr<KivEditor::KivBlendSpace> Wave =
        MakeBlendSpace("Wave", {1.0f, 1.0f, 1.0f}, {{0, 0}, {1, 0}, {0, 1}});
    KivAnimator* Animator = nullptr;
    KivBlendSpaceLayers* Layers = nullptr;

    LayerBlendStage()
    {
        Aim->m_magnitude = {2.0f, 1.0f};
        Animator = AddCharacter(
                       [&](KivAnimator& a_animator)
                       {
                           a_animator.m_doNotSearch = true;
                           // Added by code, its settings set by name before the animator starts it.
                           Layers = &a_animator.GetObject().AddComponent<KivBlendSpaceLayers>();
                           // The null entry has to be skipped, so that Aim, the second, becomes
                           // the current blend space. Wave stays unlisted, which the cross-fade
                           // test relies on.
                           Layers->m_blendSpaces = {nullptr, Aim};
                           Layers->m_maxTransitionBlends = 8;
                       })
                       .Animator;
        TheRuntime.RunFrame();
    }

    // Looks up the primary input on every call, because a transition moves it to another mixer and
    // a node kept from before would show the old one. The layer must exist.
    Engine::AnimationNode Shown() const { return Layers->Layer()->Mixer.Input(Layers->Layer()->PrimaryInputId); }
};

TEST_F(LayerBlendStage, TheFirstBlendSpaceMakesAnUnseenLayerThatSettingItShows)
{
    ASSERT_NE(Layers->Layer(), nullptr);
    EXPECT_EQ(Layers->LayerId(), 2);
    EXPECT_EQ(Layers->Layer()->MaxClips, 8);
    EXPECT_EQ(Layers->CurrentBlendSpace(), Aim);
    // The layer is built at weight 0, so its mixer is in place but unseen until SetBlendSpace
    // raises the weight to 1.
    EXPECT_FLOAT_EQ(Animator->LayerMixerPlayable().InputWeight(Layers->LayerId()), 0.0f);
    ExpectWeights(Shown(), {1.0f, 0.0f});

    // Half a unit in the blend space's own units is a quarter in normalised ones.
    Layers->SetBlendSpacePosition({0.5f, 0.0f});
    EXPECT_EQ(Layers->GetPosition(), (Engine::Vec2{0.5f, 0.0f}));
    EXPECT_EQ(Layers->GetBlendSpaceState(Aim)->Position(), (Engine::Vec2{0.25f, 0.0f}));
    ExpectWeights(Shown(), {0.75f, 0.25f});
    // A change of 0.005 normalised is too small to act on.
    Layers->SetBlendSpacePosition({0.51f, 0.0f});
    EXPECT_EQ(Layers->GetBlendSpaceState(Aim)->DesiredPosition, (Engine::Vec2{0.25f, 0.0f}));

    Layers->SetBlendSpace("Aim", 0.5f);
    EXPECT_FLOAT_EQ(Animator->LayerMixerPlayable().InputWeight(Layers->LayerId()), 1.0f);
    // The weighted length is 0.75 x 1 + 0.25 x 2 = 1.25 s: half a second into it is 0.4 of each
    // clip's cycle.
    EXPECT_NEAR(Layers->GetBlendSpaceState(Aim)->NormalizedLength, 1.25f, 1e-5f);
    ExpectWeights(Shown(), {0.75f, 0.25f});
    // Each speed is the clip's length over the weighted length, 1 / 1.25 and 2 / 1.25, so both
    // clips finish a cycle together.
    ExpectSpeeds(Shown(), {0.8f, 1.6f});
    EXPECT_NEAR(Shown().Input(0).Time(), 0.4, 1e-5);
    EXPECT_NEAR(Shown().Input(1).Time(), 0.8, 1e-5);
    EXPECT_EQ(Shown().Input(1).PreviousTime(), Shown().Input(1).Time());

    // Smoothing toward a desired position runs in the animator's first phase.
    KivBlendSpaceState& state = *Layers->GetBlendSpaceState(Aim);
    state.Smoothing = EBlendSpaceSmoothing::Lerp;
    state.SmoothRate = {0.5f, 0.5f};
    // Written straight into the state, this is already normalised; SetBlendSpacePosition would
    // have divided x by 2 first.
    state.DesiredPosition = {1.0f, 0.0f};
    TheRuntime.RunFrame();
    // Half of the gap is closed in the frame: 0.25 + 0.5 x (1 - 0.25) = 0.625, which reads as 1.25
    // once multiplied by the magnitude of 2.
    EXPECT_NEAR(state.Position().x, 0.625f, 1e-5f);
    EXPECT_NEAR(Layers->GetPositionX(), 1.25f, 1e-5f);
    ExpectWeights(Shown(), {0.375f, 0.625f});
}

TEST_F(LayerBlendStage, AnUnlistedBlendSpaceIsAddedAndCrossFadesAreHandedToTheLayer)
{
    Engine::LogCapture log;
    EXPECT_EQ(Layers->GetBlendSpaceFromName("Wave"), nullptr);
    EXPECT_EQ(Layers->GetBlendSpaceFromName(nullptr), nullptr);
    // Name lookup searches the component's own list, so a blend space that exists but is unlisted
    // fails as a null name does, with null and a warning.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "KivBlendSpaceLayers:"), 2);
    EXPECT_EQ(Layers->GetBlendSpaceState(Wave), nullptr);

    Layers->SetBlendSpace(Wave);
    EXPECT_EQ(Layers->CurrentBlendSpace(), Wave);
    ASSERT_NE(Layers->GetBlendSpaceState(Wave), nullptr);
    EXPECT_FLOAT_EQ(Animator->LayerMixerPlayable().InputWeight(Layers->LayerId()), 1.0f);
    ExpectWeights(Shown(), {1.0f, 0.0f, 0.0f});
    Layers->SetBlendSpacePositionY(1.0f);
    ExpectWeights(Shown(), {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Layers->GetPosition(Aim), Engine::Vec2{0.0f});
    // Adding by asset gave Wave a state but no entry that a name can find, so it must still be
    // passed as an asset.
    EXPECT_EQ(Layers->GetBlendSpaceFromName("Wave"), nullptr);

    Layers->TransitionToBlendSpace("Aim", 4.0f);
    EXPECT_EQ(Layers->CurrentBlendSpace(), Aim);
    EXPECT_EQ(Animator->TransitioningLayerCount(), 1);
    // A rate of 4 per second ends the fade in 0.25 s, 15 frames at 60 a second; 17 leave a margin.
    TheRuntime.RunFrames(17);
    EXPECT_EQ(Animator->TransitioningLayerCount(), 0);
    ExpectWeights(Shown(), {1.0f, 0.0f});
    // Only the shown mixer is left on the layer.
    int playing = 0;
    for (int i = 0; i < Layers->Layer()->MaxClips; ++i)
        playing += Layers->Layer()->Mixer.Input(i).IsValid() ? 1 : 0;
    EXPECT_EQ(playing, 1);
}

TEST_F(BlendSpaceStage, BlendSpaceLayersNeedAnAnimatorAndABlendSpaceWithClips)
{
    Engine::LogCapture log;
    Engine::Object& lonely = TheWorld.CreateObject("Lonely");
    auto& layers = lonely.AddComponent<KivBlendSpaceLayers>();
    layers.Initialize();
    EXPECT_FALSE(layers.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Could not find KivAnimator component"), 1);

    // Before its graph exists the animator cannot build a mixer; a blend space without clips
    // gives none and so no layer, until one with clips comes.
    KivAnimator& animator = *AddCharacter().Animator;
    auto hollow = Engine::Asset::Create<KivEditor::KivBlendSpace>("Hollow");
    auto aim = MakeBlendSpace("Aim", {0.0f, 0.0f}, {{0, 0}, {1, 0}});
    aim->m_magnitude = {0.0f, 1.0f};
    EXPECT_FALSE(animator.CreateBlendSpacePlayable(aim.get()).IsValid());
    EXPECT_FALSE(animator.CreateBlendSpacePlayable(0).IsValid());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "before the playable graph exists"), 2);
    auto& own = animator.GetObject().AddComponent<KivBlendSpaceLayers>();
    own.m_blendSpaces = {hollow};
    TheRuntime.RunFrame();
    EXPECT_EQ(own.Layer(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Trying to add a layer"), 1);

    // Clips of no length and a blend space of no width still give finite positions and speeds.
    own.SetBlendSpace(aim);
    ASSERT_NE(own.Layer(), nullptr);
    own.SetBlendSpacePosition({0.5f, 0.0f});
    // The width of 0 cannot be divided by, so x passes through unscaled.
    EXPECT_EQ(own.GetBlendSpaceState(aim)->Position(), (Engine::Vec2{0.5f, 0.0f}));
    const Engine::AnimationNode shown = own.Layer()->Mixer.Input(own.Layer()->PrimaryInputId);
    ExpectWeights(shown, {0.5f, 0.5f});
    // Both lengths are 0 and so is the weighted length; a plain length over weighted length would
    // be 0 / 0 here.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(std::isfinite(shown.Input(i).Speed()));
}
} // namespace
} // namespace Kiv::Testing
