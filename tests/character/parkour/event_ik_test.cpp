// Limb goals during parkour clips: the windows built from timed actions, their weights, and the
// targets they pull the limbs to.

#include "parkour_fixture.h"

#include "character/parkour/event_ik_manager.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

namespace Vantrel::Testing
{
namespace
{
using SubType = TRQAnimationAction::ActionSubType;
using Target = TRQAnimationAction::ActionSubType2;
using Engine::LimbGoal;

// The members are initialised in the order they are declared, so Holder has to come before the
// components added to it. The constructor links them by hand and sets a ledge 1 m up and 1.5 m
// ahead, its normal pointing back along -z. The tests compare the limb goals with that edge.
struct EventIK : CharacterStage
{
    Engine::Object& Holder = TheWorld.CreateObject("Model");
    Engine::Animator& Host = Holder.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
    VZAbilityParkour& Parkour = Holder.AddComponent<VZAbilityParkour>();
    TRQEventIKManager& IK = Holder.AddComponent<TRQEventIKManager>();

    EventIK()
    {
        IK.animator = &Host;
        IK.parkour = &Parkour;
        Parkour.frontEdge = {0.0f, 1.0f, 1.5f};
        Parkour.frontEdgeNormal = {0.0f, 0.0f, -1.0f};
    }

    static Engine::AnimationClip Clip(const char* a_name, float a_length)
    {
        Engine::AnimationClip clip;
        clip.Name = a_name;
        clip.Length = a_length;
        return clip;
    }
    // Start and stop are fractions of the clip while the fades are times, so the share of the clip
    // that a fade covers depends on the clip's length.
    static TRQAnimationAction Action(SubType a_limbs, Target a_target, float a_start, float a_stop, float a_fadeIn,
                                     float a_fadeOut)
    {
        TRQAnimationAction action;
        action.actionSubType = a_limbs;
        action.actionSubType2 = a_target;
        action.timeStartNormalized = a_start;
        action.timeStopNormalized = a_stop;
        action.timeFadeInGameTime = a_fadeIn;
        action.timeFadeOutGameTime = a_fadeOut;
        return action;
    }
    // The windows are built first and the clip is made current after that, before ApplyWindows is
    // called. A failed ASSERT leaves only this helper, which must return void for it, and the test
    // body goes on.
    void Follow(const Engine::AnimationClip& a_clip, const TRQAnimationAction& a_action)
    {
        TRQAnimationClipInfo info;
        info.actions = {a_action};
        IK.AddClipEvents(&a_clip, info);
        ASSERT_TRUE(IK.CheckCurrentClip(&a_clip));
    }
};

TEST_F(EventIK, AWindowFadesInHoldsAndFadesOut)
{
    const Engine::AnimationClip clip = Clip("Vault", 2.0f);
    Follow(clip, Action(SubType::IK_HAND_BOTH, Target::TARGET_TYPE_LEDGE, 0.2f, 0.6f, 0.1f, 0.2f));
    const TRQEventIKManager::EventDetails& window = IK.animationClipEvents.at("Vault").front();
    // In a clip of 2 s the fade-in of 0.1 s is 0.05 of the length and ends at the start: 0.2 -
    // 0.05 = 0.15. The fade-out of 0.2 s is 0.1 and begins at the stop: 0.6 + 0.1 = 0.7.
    EXPECT_FLOAT_EQ(window.fadeInStartNormalized, 0.15f);
    EXPECT_FLOAT_EQ(window.fadeInStopNormalized, 0.2f);
    EXPECT_FLOAT_EQ(window.fadeOutStartNormalized, 0.6f);
    EXPECT_FLOAT_EQ(window.fadeOutStopNormalized, 0.7f);

    const struct
    {
        float Time, Weight;
    } rows[] = {{0.1f, 0.0f}, {0.175f, 0.5f}, {0.4f, 1.0f}, {0.65f, 0.5f}, {0.75f, 0.0f}};
    // The weight is linear within a fade: 0.175 is halfway from 0.15 to 0.2 and 0.65 halfway from
    // 0.6 to 0.7, so both give 0.5. The times rise from row to row, as in playback.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Time);
        IK.ApplyWindows(row.Time, false, "");
        EXPECT_NEAR(Host.IKPositionWeight(LimbGoal::LeftHand), row.Weight, 1e-4f);
        EXPECT_NEAR(Host.IKPositionWeight(LimbGoal::RightHand), row.Weight, 1e-4f);
        EXPECT_EQ(Host.IKPositionWeight(LimbGoal::LeftFoot), 0.0f);
    }
    // Both hands on a ledge go to the front edge itself.
    EXPECT_EQ(Host.IKPosition(LimbGoal::LeftHand), Parkour.frontEdge);
    EXPECT_EQ(Host.IKPosition(LimbGoal::RightHand), Parkour.frontEdge);
}

TEST_F(EventIK, FadesAreCutAtTheClipsEnds)
{
    const Engine::AnimationClip clip = Clip("Short", 1.0f);
    // Uncut, the fades would reach from 0.05 - 0.2 = -0.15 to 0.95 + 0.2 = 1.15 of this 1 s clip.
    Follow(clip, Action(SubType::IK_FOOT_LEFT, Target::TARGET_TYPE_WALL, 0.05f, 0.95f, 0.2f, 0.2f));
    const TRQEventIKManager::EventDetails& window = IK.animationClipEvents.at("Short").front();
    EXPECT_FLOAT_EQ(window.fadeInStartNormalized, 0.0f);
    EXPECT_FLOAT_EQ(window.fadeOutStopNormalized, 1.0f);
}

// A window that is first met past its fade-in (none, here) measures its target then, rather than
// pulling the hands to the origin.
TEST_F(EventIK, AWindowWithoutFadeInTakesItsTargetWhenItFirstActs)
{
    const Engine::AnimationClip clip = Clip("Mantle", 2.0f);
    Follow(clip, Action(SubType::IK_HAND_BOTH, Target::TARGET_TYPE_LEDGE, 0.2f, 0.6f, 0.0f, 0.0f));
    IK.ApplyWindows(0.4f, false, "");
    EXPECT_EQ(Host.IKPosition(LimbGoal::LeftHand), Parkour.frontEdge);
    EXPECT_FLOAT_EQ(Host.IKPositionWeight(LimbGoal::LeftHand), 1.0f);
    // Without a fade-out, the stop and the end of the fade are both 0.6. A fraction taken over
    // that zero width would be 0 / 0, so the weight has to reach 0 without it.
    IK.ApplyWindows(0.6f, false, "");
    EXPECT_FLOAT_EQ(Host.IKPositionWeight(LimbGoal::LeftHand), 0.0f);
    EXPECT_TRUE(std::isfinite(Host.IKPositionWeight(LimbGoal::LeftHand)));
}

// The event ended inside the window, so the window never saw its end; the clip's next play, at
// another obstacle, reaches for that one.
TEST_F(EventIK, AWindowCutShortMeasuresAfreshWhenItsClipReturns)
{
    const Engine::AnimationClip clip = Clip("Vault", 2.0f);
    Follow(clip, Action(SubType::IK_HAND_BOTH, Target::TARGET_TYPE_LEDGE, 0.2f, 0.6f, 0.1f, 0.1f));
    IK.ApplyWindows(0.4f, false, "");
    EXPECT_EQ(Host.IKPosition(LimbGoal::LeftHand), Parkour.frontEdge);
    // Ends the event between the two plays. The second play is also entered at 0.4, past the
    // fade-in, so a target kept from the first would still lie at z = 1.5 and not at 3.
    IK.ZeroizeIK();

    Parkour.frontEdge = {0.0f, 1.2f, 3.0f};
    ASSERT_TRUE(IK.CheckCurrentClip(&clip));
    IK.ApplyWindows(0.4f, false, "");
    EXPECT_EQ(Host.IKPosition(LimbGoal::LeftHand), Parkour.frontEdge);
}

TEST_F(EventIK, AClipOfNoLengthMakesFiniteWindows)
{
    // A fade time divided by a length of zero would be infinite. The fades are dropped instead,
    // and the window keeps its bare 0.2 to 0.6.
    const Engine::AnimationClip clip = Clip("Empty", 0.0f);
    Follow(clip, Action(SubType::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.2f, 0.6f, 0.1f, 0.1f));
    const TRQEventIKManager::EventDetails& window = IK.animationClipEvents.at("Empty").front();
    EXPECT_FLOAT_EQ(window.fadeInStartNormalized, 0.2f);
    EXPECT_FLOAT_EQ(window.fadeOutStopNormalized, 0.6f);
}

TEST_F(EventIK, OnlyTheNamedLimbsMove)
{
    const Engine::AnimationClip clip = Clip("Wall", 2.0f);
    // The box is 0.2 m deep around z = 1.6, so its near face is at 1.5.
    Box("Wall", {0.0f, 1.0f, 1.6f}, {4.0f, 2.0f, 0.2f});
    TRQAnimationClipInfo info;
    // Both actions cover the same part of the clip, the second with the bare value 5 as its limbs.
    // It must give no weight to the right hand or the left foot.
    info.actions = {Action(SubType::IK_HAND_LEFT, Target::TARGET_TYPE_WALL, 0.2f, 0.6f, 0.1f, 0.1f),
                    Action(static_cast<SubType>(5), Target::TARGET_TYPE_WALL, 0.2f, 0.6f, 0.1f, 0.1f)};
    IK.AddClipEvents(&clip, info);
    ASSERT_TRUE(IK.CheckCurrentClip(&clip));
    // The manager gets a transform for the left hand here, which the ledge tests do without.
    IK.handLeft = &Holder.GetTransform();
    IK.ApplyWindows(0.4f, false, "");
    EXPECT_FLOAT_EQ(Host.IKPositionWeight(LimbGoal::LeftHand), 1.0f);
    EXPECT_FLOAT_EQ(Host.IKPositionWeight(LimbGoal::RightHand), 0.0f);
    EXPECT_FLOAT_EQ(Host.IKPositionWeight(LimbGoal::LeftFoot), 0.0f);
    // On the wall's near face, pulled back along the character's forward by the wall offset.
    EXPECT_NEAR(Host.IKPosition(LimbGoal::LeftHand).z, 1.5f - 0.2f, 1e-3f);
}
} // namespace
} // namespace Vantrel::Testing
