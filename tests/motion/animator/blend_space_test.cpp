#include "tests/motion/animator/blend_space_fixture.h"

#include "engine/core/log.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
// Weights of the bake's own gradient-band code, for positions between the hand-worked ones.
std::vector<float> BakeWeights(const BlendSpaceData& a_space, const Engine::Vec2& a_position)
{
    return KivEditor::GradientBandWeights(a_space.Positions, a_position);
}

TEST_F(BlendSpaceStage, ALoopBlendPlaysItsBlendSpaceInASlotWithTheWeightsOfItsPosition)
{
    KivAnimator& animator = *AddCharacter().Animator;
    TheRuntime.RunFrame();
    {
        Engine::LogCapture log;
        EXPECT_FALSE(animator.BeginLoopBlend("Flying"));
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "(Flying) could not be found"), 1);
    }
    EXPECT_FALSE(animator.BeginLoopBlend(7));
    animator.EndLoopBlend();
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);

    ASSERT_TRUE(animator.BeginLoopBlend("Falling", 0.25f, 0.0f));
    EXPECT_EQ(animator.CurrentState(), EKivStates::LoopBlend);
    const PoseData entry = animator.ChosenPose();
    EXPECT_EQ(entry.AnimType, EKivAnimtype::BlendSpace);
    EXPECT_GE(entry.PoseId, Space("Falling").StartPoseId);
    EXPECT_LE(entry.PoseId, Space("Falling").EndPoseId);

    // At (0.25, 0) the first two clips share the weight 3 to 1. With time normalised every clip
    // lasts the weighted length, 0.75 x 1 + 0.25 x 2 = 1.25 s.
    Engine::AnimationNode mixer = PrimaryNode(animator);
    EXPECT_EQ(mixer.Input(1).Clip()->Name, "Falling1");
    ExpectWeights(mixer, {0.75f, 0.25f, 0.0f});
    ExpectSpeeds(mixer, {0.8f, 1.6f, 0.8f});

    // Nothing searches while the blend plays, and its slot takes over in the blend time.
    TheRuntime.RunFrames(30);
    EXPECT_EQ(animator.CurrentState(), EKivStates::LoopBlend);
    EXPECT_EQ(animator.ChosenPose().PoseId, entry.PoseId);
    EXPECT_EQ(animator.DominantBlendChannel(), animator.PrimaryBlendChannel());
    EXPECT_NEAR(animator.MixerPlayable().InputWeight(animator.PrimaryBlendChannel()), 1.0f, 1e-4f);
    ExpectWeights(PrimaryNode(animator), {0.75f, 0.25f, 0.0f});

    animator.EndLoopBlend();
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
}

// At 60 frames a second and playback speed 1 a rate is the share of the gap closed each frame.
TEST_F(BlendSpaceStage, TheLoopBlendPositionMovesSmoothlyByEachKindOfSmoothing)
{
    const struct
    {
        const char* Name;
        EBlendSpaceSmoothing Kind;
        Engine::Vec2 Rate;     // the animator's
        Engine::Vec2 PerFrame; // share of the gap closed each frame, per axis
        bool WeightsFollow = true;
    } rows[] = {
        {"none jumps", EBlendSpaceSmoothing::None, {0.25f, 0.5f}, {1.0f, 1.0f}},
        {"lerp", EBlendSpaceSmoothing::Lerp, {0.25f, 0.5f}, {0.25f, 0.25f}},
        {"lerp 2D", EBlendSpaceSmoothing::Lerp2D, {0.25f, 0.5f}, {0.25f, 0.5f}},
        {"the blend space's own", EBlendSpaceSmoothing::Unique, {0.25f, 0.5f}, {0.1f, 0.1f}},
        {"the blend space's own 2D", EBlendSpaceSmoothing::Unique2D, {0.25f, 0.5f}, {0.1f, 0.2f}},
        {"a rate past one frame lands", EBlendSpaceSmoothing::Lerp, {3.0f, 3.0f}, {1.0f, 1.0f}},
        {"a step too small to weigh", EBlendSpaceSmoothing::Lerp, {0.001f, 0.001f}, {0.001f, 0.001f}, false},
    };
    const Engine::Vec2 target{1.0f, 0.5f};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Character character = AddCharacter(
            [&](KivAnimator& a_animator)
            {
                a_animator.SetDefaultBlendSpaceSmoothType(row.Kind);
                a_animator.SetDefaultBlendSpaceSmoothRate(row.Rate);
            });
        KivAnimator& animator = *character.Animator;
        TheRuntime.RunFrame();
        ASSERT_TRUE(animator.BeginLoopBlend("Falling"));
        animator.SetBlendSpacePosition(2.0f, 0.5f); // x clamped to 1
        EXPECT_EQ(animator.DesiredBlendSpacePosition(), target);
        const bool jumps = row.Kind == EBlendSpaceSmoothing::None;
        EXPECT_EQ(animator.BlendSpacePosition(), jumps ? target : Engine::Vec2{0.0f});
        for (int frame = 1; frame <= 3; ++frame)
        {
            TheRuntime.RunFrame();
            const Engine::Vec2 reached =
                jumps ? target
                      : target * (Engine::Vec2{1.0f} -
                                  glm::pow(Engine::Vec2{1.0f} - row.PerFrame, Engine::Vec2{float(frame)}));
            EXPECT_NEAR(animator.BlendSpacePositionX(), reached.x, 1e-5f) << "frame " << frame;
            EXPECT_NEAR(animator.BlendSpacePositionY(), reached.y, 1e-5f) << "frame " << frame;
            ExpectWeights(PrimaryNode(animator),
                          row.WeightsFollow ? BakeWeights(Space("Falling"), reached) : std::vector{1.0f, 0.0f, 0.0f});
        }
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
    }
}

TEST_F(BlendSpaceStage, OnlyABlendSpacePoseIsSteeredAndItIsSteeredWithItsOwnClips)
{
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    // The walk's record id 0 is also the first blend space's, which it must not be taken for.
    ASSERT_NE(animator.ChosenPose().AnimType, EKivAnimtype::BlendSpace);
    ASSERT_EQ(animator.ChosenPose().AnimId, 0);
    const Engine::AnimationNode walk = PrimaryNode(animator);
    animator.SetBlendSpacePosition(1.0f, 0.0f, true);
    animator.SetBlendSpacePositionX(1.0f);
    EXPECT_EQ(animator.DesiredBlendSpacePosition(), Engine::Vec2{0.0f});
    EXPECT_EQ(animator.BlendSpacePosition(), Engine::Vec2{0.0f});
    EXPECT_EQ(PrimaryNode(animator), walk);

    // Before any loop blend asks for normalised time, a blend-space pose keeps the speeds it was
    // started with: each clip at its length over the first one's.
    animator.TransitionToPose(Space("Hover").StartPoseId + 1, 1.0f, 0.0f);
    animator.SetBlendSpacePositionX(0.5f);
    ExpectWeights(PrimaryNode(animator), {0.5f, 0.5f});
    ExpectSpeeds(PrimaryNode(animator), {1.0f, 3.0f});

    // A loop blend of "Falling" (three clips), then code picks a pose of "Hover" (two clips of 1
    // and 3 s): halfway along, 2 s is the weighted length of Hover's clips, not of Falling's.
    ASSERT_TRUE(animator.BeginLoopBlend("Falling", 0.25f, 0.0f));
    animator.TransitionToPose(Space("Hover").StartPoseId + 1, 1.0f, 0.0f);
    ASSERT_EQ(animator.ChosenPose().AnimType, EKivAnimtype::BlendSpace);
    animator.SetBlendSpacePositionX(0.5f);
    ExpectWeights(PrimaryNode(animator), {0.5f, 0.5f});
    ExpectSpeeds(PrimaryNode(animator), {0.5f, 1.5f});

    // Matching steers a blend-space pose once it dominates, at the animator's rate.
    animator.EndLoopBlend();
    animator.SetDefaultBlendSpaceSmoothType(EBlendSpaceSmoothing::Lerp);
    animator.SetDefaultBlendSpaceSmoothRate({0.5f, 0.5f});
    animator.SetBlendSpacePosition(0.0f, 0.0f);
    TheRuntime.RunFrames(40);
    EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
    EXPECT_NEAR(animator.BlendSpacePositionX(), 0.0f, 1e-4f);
    // The last steps are too small to weigh.
    ExpectWeights(PrimaryNode(animator), {1.0f, 0.0f}, 0.01f);
}

TEST_F(BlendSpaceStage, CurvesAreReadAtTheSlotsTimesUnlessTracked)
{
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    animator.TransitionToPose(2, 1.0f, 0.0f); // into the walk
    TheRuntime.RunFrames(30);
    const int lean = animator.GetCurveHandle("Lean");
    EXPECT_EQ(lean, 0);
    EXPECT_EQ(animator.GetCurveHandle("Tilt"), -1);
    EXPECT_NEAR(animator.GetCurveValue("Lean", ECurveBlendType::Dominant), 0.5f, 1e-4f);

    // A tenth of a second into the cross-fade toward the blend, the walk still dominates.
    ASSERT_TRUE(animator.BeginLoopBlend("Falling"));
    TheRuntime.RunFrames(6);
    const KivPlayableState& falling = animator.AnimationState()[std::size_t(animator.PrimaryBlendChannel())];
    const KivPlayableState& walking = animator.AnimationState()[std::size_t(animator.DominantBlendChannel())];
    ASSERT_NE(&falling, &walking);
    const float fall = std::fmod(falling.Time(), 1.0f); // one unit a second through the 1 s cycle
    const float mixed = (0.5f * walking.Weight + fall * falling.Weight) / (walking.Weight + falling.Weight);
    const struct
    {
        ECurveBlendType Type;
        float Expected;
    } rows[] = {{ECurveBlendType::Dominant, 0.5f},
                {ECurveBlendType::Chosen, fall},
                {ECurveBlendType::DominantAndChosen, mixed},
                {ECurveBlendType::All, mixed},
                {static_cast<ECurveBlendType>(9), 0.0f}};
    for (const auto& row : rows)
        EXPECT_NEAR(animator.GetCurveValue(lean, row.Type), row.Expected, 1e-4f) << static_cast<int>(row.Type);
    EXPECT_GT(fall, 0.05f);

    animator.RegisterTrackedCurves(std::vector<std::string>{"Lean", "Tilt"});
    EXPECT_EQ(animator.CachedCurveValues().size(), 1u);
    EXPECT_EQ(animator.GetCurveValue(lean, ECurveBlendType::Chosen), 0.0f);
    animator.CachedCurveValues()[lean] = 0.7f;
    animator.RegisterTrackedCurve(lean);
    EXPECT_EQ(animator.GetCurveValue("Lean", ECurveBlendType::All), 0.7f);
}

TEST_F(BlendSpaceStage, AfterADatabaseSwapEachSlotIsReadInItsOwnDatabase)
{
    // The second database puts a clip ahead of the others and leans twice as fast.
    std::shared_ptr<KivAnimData> second = BakeBlendSpaces(2.0f, true);
    ASSERT_EQ(second->Clips.size(), Database->Clips.size() + 1);
    Character character = AddCharacter(
        [&](KivAnimator& a_animator)
        {
            a_animator.m_animData = {Database, second};
            a_animator.m_doNotSearch = true;
        });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    ASSERT_TRUE(animator.BeginLoopBlend("Falling", 0.25f, 0.0f));
    TheRuntime.RunFrames(30);

    animator.SwapAnimData(1);
    TheRuntime.RunFrame();
    // The blend from the first database still dominates and leans at its own rate.
    const KivPlayableState& old = animator.AnimationState()[std::size_t(animator.DominantBlendChannel())];
    ASSERT_EQ(old.AnimType, EKivAnimtype::BlendSpace);
    EXPECT_NEAR(animator.GetCurveValue(0, ECurveBlendType::Dominant), std::fmod(old.Time(), 1.0f), 1e-4f);

    // A blend started now plays the second database's clips.
    ASSERT_TRUE(animator.BeginLoopBlend("Falling", 0.25f, 0.0f));
    const BlendSpaceData& space = second->BlendSpaces[0];
    Engine::AnimationNode mixer = PrimaryNode(animator);
    ASSERT_EQ(mixer.InputCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mixer.Input(i).Clip(), second->Clips[std::size_t(space.ClipIds[std::size_t(i)])].Clip);
    ExpectWeights(mixer, {0.75f, 0.25f, 0.0f});
    const KivPlayableState& now = animator.AnimationState()[std::size_t(animator.PrimaryBlendChannel())];
    EXPECT_NEAR(animator.GetCurveValue(0, ECurveBlendType::Chosen), 2.0f * std::fmod(now.Time(), 1.0f), 1e-4f);
}

// With inertialization one mixer holds every clip of the database in use at its clip id.
TEST_F(BlendSpaceStage, TheAllClipsMixerPlaysBlendSpacesAndBlendClipsOfTheDatabaseInUse)
{
    std::shared_ptr<KivAnimData> second = BakeBlendSpaces(2.0f, true);
    Character character = AddCharacter(
        [&](KivAnimator& a_animator)
        {
            a_animator.m_animData = {Database, second};
            a_animator.m_transitionMethod = ETransitionMethod::Inertialization;
            a_animator.m_doNotSearch = true;
        });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    for (int id = 0; id < 2; ++id)
    {
        SCOPED_TRACE(id);
        if (id == 1)
            animator.SwapAnimData(1);
        const KivAnimData& data = *animator.AnimData()[std::size_t(id)];
        const Engine::AnimationNode all = animator.MixerPlayable();
        ASSERT_EQ(all.InputCount(), static_cast<int>(data.Clips.size()));

        ASSERT_TRUE(animator.BeginLoopBlend("Falling"));
        const BlendSpaceData& space = data.BlendSpaces[0];
        for (std::size_t i = 0; i < space.ClipIds.size(); ++i)
        {
            EXPECT_EQ(all.InputWeight(space.ClipIds[i]), i == 0 ? 1.0f : 0.0f);
            EXPECT_EQ(all.Input(space.ClipIds[i]).Clip(), data.Clips[std::size_t(space.ClipIds[i])].Clip);
        }
        // A loop blend under inertialization leaves the clips at the entry's speeds: every clip
        // at its length over the first clip's.
        EXPECT_NEAR(all.Input(space.ClipIds[1]).Speed(), 2.0f, 1e-4f);
        // The one playing state answers for every slot.
        TheRuntime.RunFrames(3);
        EXPECT_NEAR(animator.GetCurveValue(0, ECurveBlendType::All), animator.GetCurveValue(0, ECurveBlendType::Chosen),
                    1e-6f);
        EXPECT_GT(animator.GetCurveValue(0, ECurveBlendType::Dominant), 0.0f);

        // The blend clip halfway between Sway's two clips plays both at half weight, the second
        // at twice the speed.
        const auto half =
            std::find_if(data.BlendClips.begin(), data.BlendClips.end(),
                         [](const BlendClipData& a_clip) { return std::abs(a_clip.Weightings[0] - 0.5f) < 1e-4f; });
        ASSERT_NE(half, data.BlendClips.end());
        animator.TransitionToPose(half->StartPoseId, 1.0f, 0.0f);
        EXPECT_EQ(all.InputWeight(space.ClipIds[0]), 0.0f);
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(all.InputWeight(half->ClipIds[i]), 0.5f, 1e-4f);
            EXPECT_NEAR(all.Input(half->ClipIds[i]).Speed(), i == 0 ? 1.0f : 2.0f, 1e-4f);
        }
    }
}
// An animator whose nodes live in the user's graph builds its blend-space mixers there too.
TEST_F(BlendSpaceStage, BlendSpaceMixersAreBuiltInTheGraphThatHoldsTheAnimator)
{
    KivAnimator& animator =
        *AddCharacter([](KivAnimator& a_animator) { a_animator.p_DIYPlayableGraph = true; }).Animator;
    TheRuntime.RunFrame();
    auto graph = std::make_unique<Engine::AnimationGraph>("Mine", Body);
    ASSERT_TRUE(animator.CreateMotionMatchingPlayable(graph.get()).IsValid());
    const auto hover = MakeBlendSpace("Hover", {1.0f, 3.0f}, {{0, 0}, {1, 0}});
    const Engine::AnimationNode mixers[] = {animator.CreateBlendSpacePlayable(hover.get()),
                                            animator.CreateBlendSpacePlayable(Database->BlendSpaceIdFromName("Hover"))};
    for (const Engine::AnimationNode& mixer : mixers)
    {
        ASSERT_TRUE(mixer.IsValid());
        EXPECT_EQ(mixer.Graph(), graph.get());
        ExpectWeights(mixer, {1.0f, 0.0f});
    }
}
} // namespace
} // namespace Kiv::Testing
