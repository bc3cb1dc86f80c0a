// Tweens: values, eases, delays, loops, time scale and what ends them.

#include "tests/engine/scene/scene_test_support.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Engine;

namespace
{
class TweenTest : public SceneTest::Fixture
{
protected:
    // A value and its tween, owned by an object of its own.
    Object& owner = world.CreateObject("owner");
    // The tween reaches this only through the getter and setter below, so a test may change it
    // directly between frames.
    float value = 0.0f;
    // Returns the handle so that a test can chain ease, delay and callbacks before the first frame
    // runs.
    TweenHandle TweenValue(float a_target, float a_duration)
    {
        return world.Tweens().Float(
            owner, [this] { return value; }, [this](float a_value) { value = a_value; }, a_target, a_duration);
    }
};
} // namespace

TEST(Ease, EndsAndMidpoints)
{
    struct Case
    {
        Ease Kind;
        float Half; // worked out by hand
    };
    // An Out ease mirrors its In: Out(t) = 1 - In(1 - t), so at one half InCubic's 0.125 pairs
    // with OutCubic's 0.875. The Back eases leave the range 0 to 1 on the way, so a tweened value
    // can pass its start or target.
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InSine, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f},
        {Ease::OutFlash, 0.9375f},
        {Ease::InFlash, 0.0625f},
        {Ease::InOutFlash, 0.5f},
        {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(static_cast<int>(row.Kind));
        EXPECT_NEAR(Evaluate(row.Kind, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(row.Kind, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(row.Kind, 0.5f), row.Half, 1e-5f);
    }
}

TEST_F(TweenTest, AFloatMovesFromItsValueAtTheStartToTheTarget)
{
    TweenValue(12.0f, 0.1f).SetEase(Ease::Linear);
    value = 6.0f; // read when the tween first moves
    Frames(3);    // 0.05 s
    // Half way from 6 to 12. Had the start been read when the tween was made, at 0, this would be
    // 6.
    EXPECT_NEAR(value, 9.0f, 1e-4f);
    Frames(3);
    EXPECT_FLOAT_EQ(value, 12.0f);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, DelayLoopsAndCompletion)
{
    int completions = 0;
    // Nine frames in all: three of delay, three up, three back. A loop is one leg, so two Yoyo
    // loops make a single round trip, and completion comes after the second leg only.
    TweenValue(1.0f, 0.05f)
        .SetEase(Ease::Linear)
        .SetDelay(0.05f)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    Frames(3); // 0.05 s of delay
    EXPECT_NEAR(value, 0.0f, 1e-4f);
    Frames(3); // 0.05 s in: the first loop has ended and the way back begins
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    Frames(2);
    // Two of the three frames back leave about 1 - 2/3 = 0.33.
    EXPECT_LT(value, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0.0f); // a yoyo of two loops ends where it began
    EXPECT_EQ(completions, 1);
    Frames(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero)
{
    float scaled = 0.0f;
    world.Tweens().Float(
        owner, [&] { return scaled; }, [&](float a_value) { scaled = a_value; }, 1.0f, 0.05f);
    // Both tweens have the same target and length, so SetUnscaled alone explains why one arrives
    // while the other stays at its start.
    TweenValue(1.0f, 0.05f).SetUnscaled();
    world.Time().SetTimeScale(0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, TweensOutliveDeactivationButNotTheirOwner)
{
    Object& other = world.CreateObject("other");
    float othersValue = 0.0f;
    bool othersCompleted = false;
    world.Tweens()
        .Float(
            other, [&] { return othersValue; }, [&](float a_value) { othersValue = a_value; }, 1.0f, 0.1f)
        .OnComplete([&] { othersCompleted = true; });
    TweenValue(1.0f, 0.1f);
    owner.SetActive(false);
    Frames(3);
    // Destroyed after 3 of its 6 frames, so its value must stay between the ends. Only bounds are
    // checked, as no ease was chosen. The inactive owner's tween meanwhile runs to its end.
    world.Destroy(other);
    Frames(10);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_GT(othersValue, 0.0f);
    EXPECT_LT(othersValue, 1.0f);
    EXPECT_FALSE(othersCompleted);
}

TEST_F(TweenTest, KillingEndsWhereItStandsOrCompletes)
{
    int completions = 0;
    TweenHandle stopped = TweenValue(1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(4);
    stopped.Kill();
    // Four of six frames in, the value is about 0.67. A plain Kill leaves it there and skips
    // OnComplete.
    const float where = value;
    Frames(10);
    EXPECT_FLOAT_EQ(value, where);
    EXPECT_FALSE(stopped.IsActive());
    EXPECT_EQ(completions, 0);

    TweenValue(5.0f, 1.0f).OnComplete([&] { ++completions; });
    // Killing by owner with completion puts the value on its target and calls OnComplete at once,
    // with no frame in between.
    world.Tweens().Kill(owner, true);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
    stopped.SetEase(Ease::OutBack).Kill(true); // a handle of an ended tween does nothing
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TransformTweensAndLocalJump)
{
    Transform& t = owner.GetTransform();
    world.Tweens().Scale(t, Vec3{1.5f}, 0.1f).SetEase(Ease::OutFlash);
    Object& prop = world.CreateObject("prop");
    // One hop of height 0.5 over 0.1 s: x runs evenly to 2 while y rises and falls, back at 0 on
    // landing.
    world.Tweens().LocalJump(prop.GetTransform(), {2.0f, 0.0f, 0.0f}, 0.5f, 1, 0.1f).SetEase(Ease::Linear);
    Frames(3); // half way
    EXPECT_NEAR(prop.GetTransform().LocalPosition().x, 1.0f, 1e-3f);
    EXPECT_NEAR(prop.GetTransform().LocalPosition().y, 0.5f, 1e-3f); // the top of the hop
    Frames(3);
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(prop.GetTransform().LocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(prop.GetTransform().LocalPosition().y, 0.0f, 1e-5f);
}

TEST_F(TweenTest, AZeroDelayCallRunsInTheNextFramesTweenPassEvenWhenTimeStands)
{
    SceneTest::Recorder& r = AddRecorder(owner, "r");
    world.Time().SetTimeScale(0.0f);
    int calls = 0;
    // Even with no delay the call is not made inside DelayedCall. It waits for the next frame and
    // then runs once.
    world.Tweens().DelayedCall(r, 0.0f, [&] { ++calls; }).SetUnscaled();
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNext)
{
    SceneTest::Recorder& r = AddRecorder(owner, "r");
    r.On("Update",
         [&]
         {
             // Update runs again in later frames, so the guard lets just one tween be made: while
             // it lives the count is not 0, and afterwards the value is 1.
             if (world.Tweens().ActiveCount() == 0 && value == 0.0f)
                 TweenValue(1.0f, 0.05f).SetEase(Ease::Linear);
         });
    Frames(1);
    // A first step in the same frame would already have moved the value to about 0.33.
    EXPECT_FLOAT_EQ(value, 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(value, 1.0f);
}
