#pragma once

// Characters on a database baked here from the bake's test body: a looping walk, the blend space
// "Falling" (clips of 1, 2 and 1 s at (0, 0), (1, 0) and (0, 1), its own smoothing rates 0.1 and
// 0.2), the blend space "Hover" (1 and 3 s at (0, 0) and (1, 0)) and the scatter blend space
// "Sway" baked into blend clips. The curve "Lean" is 0.5 through the walk and rises from 0 by
// a_leanSlope a second through a cycle of "Falling".

#include "motion/bake/blend_space.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing
{
inline KivEditor::KivCurveTrack LeanCurve(float a_start, float a_end, float a_length)
{
    KivEditor::KivCurveTrack track("Lean", a_length);
    const float slope = (a_end - a_start) / a_length;
    track.AnimCurve.Keys = {{0.0f, a_start, slope, slope}, {a_length, a_end, slope, slope}};
    return track;
}

inline std::shared_ptr<KivEditor::KivBlendSpace> MakeBlendSpace(const std::string& a_name,
                                                                const std::vector<float>& a_lengths,
                                                                const std::vector<Engine::Vec2>& a_positions)
{
    auto space = Engine::Asset::Create<KivEditor::KivBlendSpace>(a_name);
    space->m_blendSpaceName = a_name;
    for (std::size_t i = 0; i < a_lengths.size(); ++i)
        space->m_clips.push_back(KivEditor::Testing::File(KivEditor::Testing::LineClip(
            a_name + std::to_string(i), a_lengths[i], 0.5f * static_cast<float>(i), true)));
    space->m_positions = a_positions;
    space->m_normalizeTime = true;
    space->VerifyData();
    return space;
}

// a_leadIn puts a standing clip ahead of everything, so that every clip id moves up by one.
inline std::shared_ptr<KivAnimData> BakeBlendSpaces(float a_leanSlope = 1.0f, bool a_leadIn = false)
{
    auto settings = KivEditor::Testing::Settings();
    if (a_leadIn)
        KivEditor::Testing::Add(
            *settings, KivEditor::Testing::Composite(KivEditor::Testing::LineClip("Stand", 1.0f, 0.0f, true), true));
    auto walk = KivEditor::Testing::Composite(KivEditor::Testing::LineClip("Walk", 1.0f, 1.0f, true), true);
    walk->Curves.push_back(LeanCurve(0.5f, 0.5f, 1.0f));
    KivEditor::Testing::Add(*settings, walk);

    auto falling = MakeBlendSpace("Falling", {1.0f, 2.0f, 1.0f}, {{0, 0}, {1, 0}, {0, 1}});
    falling->m_smoothing = {0.1f, 0.2f};
    falling->Curves.push_back(LeanCurve(0.0f, a_leanSlope, 1.0f));
    auto hover = MakeBlendSpace("Hover", {1.0f, 3.0f}, {{0, 0}, {1, 0}});
    auto sway = MakeBlendSpace("Sway", {1.0f, 2.0f}, {{0, 0}, {1, 0}});
    sway->m_scatterSpace = KivEditor::EBlendSpaceType::ScatterX;
    sway->m_scatterSpacing = {0.5f, 1.0f};
    settings->Entries.m_blendSpaces = {falling, hover, sway};
    return settings->PreProcessAnimationDataRuntime();
}

struct BlendSpaceStage : AnimatorStage
{
    BlendSpaceStage()
    {
        Body = KivEditor::Testing::Body();
        Database = BakeBlendSpaces();
    }

    const BlendSpaceData& Space(const std::string& a_name) const
    {
        return Database->BlendSpaces[std::size_t(Database->BlendSpaceIdFromName(a_name))];
    }
};

// The node playing in the animator's primary slot.
inline Engine::AnimationNode PrimaryNode(const KivAnimator& a_animator)
{
    return a_animator.MixerPlayable().Input(a_animator.PrimaryBlendChannel());
}

inline void ExpectWeights(Engine::AnimationNode a_mixer, const std::vector<float>& a_weights, float a_tolerance = 1e-4f)
{
    ASSERT_EQ(a_mixer.InputCount(), static_cast<int>(a_weights.size()));
    for (std::size_t i = 0; i < a_weights.size(); ++i)
        EXPECT_NEAR(a_mixer.InputWeight(static_cast<int>(i)), a_weights[i], a_tolerance) << "input " << i;
}

inline void ExpectSpeeds(Engine::AnimationNode a_mixer, const std::vector<float>& a_speeds)
{
    ASSERT_EQ(a_mixer.InputCount(), static_cast<int>(a_speeds.size()));
    for (std::size_t i = 0; i < a_speeds.size(); ++i)
        EXPECT_NEAR(a_mixer.Input(static_cast<int>(i)).Speed(), a_speeds[i], 1e-4f) << "clip " << i;
}
} // namespace Kiv::Testing
