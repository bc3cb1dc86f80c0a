/*
 * Drives event layers, blend-space layers holding named animations, through a character's
 * animation helper, from name lookup to blending and completion callbacks. EventLayer builds the
 * layer assets, and the EventLayers fixture puts one of them on a character and steps the runtime.
 * Its tests then watch three things: the layer's weight in the animator's mixer, its position in
 * the blend space and the list of completed animations. Times are game seconds at 60 frames a
 * second. The grid test needs no character, and the numbering test builds its own.
 */
#include "character/animation_helper.h"
#include "character_fixture.h"
#include "engine/core/log.h"
#include "motion/animator/blend_space_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using Engine::Vec2;

// An event layer whose clips, of the given lengths, are named "<name>Clip<i>" with animation names
// a_animations, each on its grid cell.
std::shared_ptr<TRQAnimationEventLayer> EventLayer(const std::string& a_name, const std::vector<float>& a_lengths,
                                                   std::vector<std::string> a_animations = {})
{
    // Clips, positions and animation names are matched by index, so entry i of each must describe
    // the same animation. VerifyData runs last, once all three are filled.
    auto layer = Engine::Asset::Create<TRQAnimationEventLayer>(a_name);
    layer->m_blendSpaceName = a_name;
    for (std::size_t i = 0; i < a_lengths.size(); ++i)
    {
        layer->m_clips.push_back(KivEditor::Testing::File(
            KivEditor::Testing::LineClip(a_name + "Clip" + std::to_string(i), a_lengths[i], 0.0f, true)));
        layer->m_positions.push_back(TRQAnimationEventLayer::GetPositionByIndex(static_cast<int>(i)));
        // Pads the given names up to the number of clips: EventLayer("C", {1}) gets the single
        // name "CAnim0".
        if (a_animations.size() <= i)
            a_animations.push_back(a_name + "Anim" + std::to_string(i));
    }
    layer->animEventInfos = std::move(a_animations);
    layer->VerifyData();
    return layer;
}

// A character with the single layer Jump, number 0. "jump" lasts 0.5 s at x = 0 and "midair" 1 s
// at x = 0.1, so a glide from one to the other shows as a change of x alone.
struct EventLayers : CharacterFixture
{
    std::shared_ptr<TRQAnimationEventLayer> Jump = EventLayer("Jump", {0.5f, 1.0f}, {"jump", "midair"});
    Rig TheRig;
    Kiv::KivBlendSpaceLayers* JumpLayers = nullptr;
    std::vector<std::string> Completed;

    EventLayers()
    {
        TheRig = AddCharacter(Vec3{0.0f},
                              [&](Rig& r)
                              {
                                  JumpLayers = &r.Model->AddComponent<Kiv::KivBlendSpaceLayers>();
                                  JumpLayers->m_blendSpaces = {Jump};
                                  JumpLayers->m_maxTransitionBlends = 8;
                              });
        TheRuntime.RunFrames(2);
    }
    VZCharacter_AnimationHelper& Anim() const { return *TheRig.Character->anim; }
    float Weight() const { return TheRig.Animator->LayerMixerPlayable().InputWeight(JumpLayers->LayerId()); }
    Vec2 Position() const { return JumpLayers->GetPosition(Jump); }
    // The callback keeps a pointer to the fixture and adds an entry on each call, so a completion
    // reported twice would show as a second entry.
    VZCharacter_AnimationHelper::CompletionCallback Note()
    {
        return [this](const std::string& a_layer, const std::string& a_anim)
        { Completed.push_back(a_layer + "/" + a_anim); };
    }
    // Rounds to the nearest whole frame: 0.35 s is 21 frames, and without the added half a product
    // just under 21 would be cut to 20.
    void RunSeconds(float a_seconds) { TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }
};

TEST(EventLayerGrid, ClipsSitOnATenByTenGrid)
{
    // Index i lies at (i % 10, i / 10) tenths, so 13 gives (0.3, 0.1). Rows are not capped at ten:
    // 105 lands at y = 1.
    const std::pair<int, Vec2> rows[] = {{0, {0, 0}},        {7, {0.7f, 0}},     {10, {0, 0.1f}},
                                         {13, {0.3f, 0.1f}}, {99, {0.9f, 0.9f}}, {105, {0.5f, 1}}};
    for (const auto& [hash, position] : rows)
    {
        const Vec2 at = TRQAnimationEventLayer::GetPositionByIndex(hash);
        EXPECT_NEAR(at.x, position.x, 1e-5f) << hash;
        EXPECT_NEAR(at.y, position.y, 1e-5f) << hash;
    }
}

TEST_F(CharacterFixture, LayersAreNumberedAcrossComponentsAndAnimationsByBothNames)
{
    Rig rig = AddCharacter(Vec3{0.0f},
                           [](Rig& r)
                           {
                               // Numbers run on from one component to the next: the first takes 0
                               // to 2, so D is 3 and E is 4.
                               auto& first = r.Model->AddComponent<Kiv::KivBlendSpaceLayers>();
                               first.m_blendSpaces = {EventLayer("A", {1}), EventLayer("B", {1}), EventLayer("C", {1})};
                               auto& second = r.Model->AddComponent<Kiv::KivBlendSpaceLayers>();
                               second.m_blendSpaces = {EventLayer("D", {1}), EventLayer("E", {1, 1}, {"wave", "bow"})};
                           });
    TheRuntime.RunFrame();
    const auto& anim = *rig.Character->anim;
    const std::vector<std::string> names{"A", "B", "C", "D", "E"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(anim.AnimationLayerNameToHash(names[i]), static_cast<int>(i));
    EXPECT_EQ(anim.AnimationLayerNameToHash("F"), -1);
    // An animation is found by its animation name or its clip's name, and both give its index
    // within the layer. An unknown animation or layer gives -1.
    EXPECT_EQ(anim.AnimationNameToHash("E", "bow"), 1);
    EXPECT_EQ(anim.AnimationNameToHash("E", "EClip1"), 1);
    EXPECT_EQ(anim.AnimationNameToHash("E", "curtsey"), -1);
    EXPECT_EQ(anim.AnimationNameToHash("F", "bow"), -1);
    EXPECT_EQ(anim.GetAnimationEventLayerFromHash(4)->animationInfos[0].animName, "wave");
}

// A take-off that leaves the layer showing, then the loop glides in from its callback.
TEST_F(EventLayers, AOneShotCallsBackAndALoopGlidesOnTheSameLayer)
{
    // With the last argument false the layer does not blend out when the 0.5 s clip ends, so it is
    // still at full weight for the loop that the callback starts.
    Anim().PlayOneshot(
        "Jump", "jump",
        [this](const std::string& a_layer, const std::string& a_anim)
        {
            Completed.push_back(a_layer + "/" + a_anim);
            Anim().PlayLoopSameLayer("Jump", "midair", 5.0f); // by name: always 0.25 s
        },
        0.25f, 0.1f, false);
    RunSeconds(0.3f);
    EXPECT_NEAR(Weight(), 1.0f, 1e-4f);
    EXPECT_TRUE(Completed.empty());
    RunSeconds(0.25f);
    EXPECT_EQ(Completed, std::vector<std::string>{"Jump/jump"});
    EXPECT_NEAR(Weight(), 1.0f, 1e-4f); // not the end of the chain
    // The glide began at about 0.5 s, so here it is some 0.15 s old and x lies between the two
    // clips. Had the 5 s been used, x would still be near 0 at the last check.
    RunSeconds(0.1f);
    EXPECT_GT(Position().x, 0.0f);
    EXPECT_LT(Position().x, 0.1f);
    RunSeconds(0.25f);
    EXPECT_NEAR(Position().x, 0.1f, 0.01f); // the layer ignores the last step, under 0.01
}

TEST_F(EventLayers, TheEndOfAChainBlendsOutAndAStopDoesNotSilenceTheCallback)
{
    Anim().PlayOneshot("Jump", "midair", Note(), 0.1f, 0.2f, true);
    RunSeconds(0.5f);
    // Stopping fades the layer over 0.1 s, but the wait for the clip's full 1 s goes on: nothing
    // is reported at 0.7 s, and the callback has come by 1.05 s.
    Anim().StopEventLayer("Jump", 0.1f);
    RunSeconds(0.2f);
    EXPECT_NEAR(Weight(), 0.0f, 1e-4f);
    EXPECT_TRUE(Completed.empty());
    RunSeconds(0.35f);
    EXPECT_EQ(Completed, std::vector<std::string>{"Jump/midair"});

    Anim().PlayOneshot("Jump", "jump", Note(), 0.1f, 0.2f, true);
    RunSeconds(0.55f);
    // The weight is about 0.75 here. The tolerance of 0.1 stands for 0.02 s of the 0.2 s blend, a
    // little more than one frame.
    EXPECT_NEAR(Weight(), 1.0f - 0.05f / 0.2f, 0.1f); // blending out since 0.5 s
    RunSeconds(0.2f);
    EXPECT_NEAR(Weight(), 0.0f, 1e-4f);
    EXPECT_FALSE(Anim().GetAnimationEventLayerFromHash(0)->blendSpaceActive);
}

TEST_F(EventLayers, MissingLayersAndAnimationsPlayNothing)
{
    Engine::LogCapture log;
    // -1 is what a failed layer lookup returns, and 2 is one past Jump's last animation.
    EXPECT_FALSE(Anim().PlayOneshot(-1, 0, Note()));
    EXPECT_FALSE(Anim().PlayOneshot(0, 2, Note()));
    EXPECT_FALSE(Anim().PlayLoopSameLayer("Jump", "cartwheel"));
    Anim().PlayLoop("Land", "landing-soft");
    // Neither Jump clip is longer than this second, so anything wrongly started would have had
    // time to call back.
    RunSeconds(1.0f);
    EXPECT_NEAR(Weight(), 0.0f, 1e-4f);
    EXPECT_TRUE(Completed.empty());
    EXPECT_TRUE(Anim().oneshotCoroutine.empty());
}

TEST_F(EventLayers, AnEventLayerIsAddedToACharacterOnce)
{
    auto wave = EventLayer("Wave", {1.0f});
    Engine::LogCapture log;
    EXPECT_TRUE(TRQAnimationEventLayer::AddToCharacter(wave, *TheRig.Character));
    EXPECT_FALSE(TRQAnimationEventLayer::AddToCharacter(wave, *TheRig.Character));
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "already exists with same name"), 1);
    // One component is the fixture's, holding Jump, and the other came with the first call; the
    // refused call added none.
    EXPECT_EQ(TheRig.Model->GetComponents<Kiv::KivBlendSpaceLayers>().size(), 2u);
    Anim().InitializeBlendspaceLayers();
    EXPECT_EQ(Anim().AnimationLayerNameToHash("Wave"), 1);
}
} // namespace
} // namespace Vantrel::Testing
