#include "engine/animation/animation_clip.h"

#include "engine/animation/clip_sampler.h"
#include "tests/engine/animation/animation_test_support.h"

#include <string>

namespace Engine
{
namespace
{
using Testing::ExpectNear;
using Testing::ExpectRotation;

TEST(ClipSampling, KeysAndMidKeysOnEitherSideOfTheEnds)
{
    const Skeleton skeleton = Testing::ThreeJointSkeleton();
    AnimationClip clip = Testing::WalkingClip();
    const ClipBinding binding{clip, skeleton};
    struct Row
    {
        bool Looping;
        double Time;
        float SpineYaw;
    };
    // Frames every 0.5 s; the spine turns 0, 45, 90 degrees on them.
    const Row rows[] = {
        {false, 0.0, 0.0f},  {false, 0.5, 45.0f}, {false, 0.25, 22.5f}, {false, 0.875, 78.75f}, {false, 7.0, 90.0f},
        {false, -1.0, 0.0f}, {true, 1.25, 22.5f}, {true, -0.25, 67.5f}, {true, 3.5, 45.0f},     {true, 1000.25, 22.5f},
    };
    for (const Row& row : rows)
    {
        clip.Looping = row.Looping;
        std::vector<JointTransform> pose = skeleton.RestPose();
        SampleClip(clip, binding, row.Time, pose);
        ExpectRotation(pose[1].Rotation, YawRotation(row.SpineYaw));
        // The root follows the hips on the ground, so they stay above the origin.
        ExpectNear(pose[0].Position, {0, 1, 0});
        // The leg has no track and keeps what the pose held.
        ExpectNear(pose[2].Position, {0, -0.5f, 0});
    }
}

TEST(ClipSampling, WhatRootMotionLeavesStaysInThePose)
{
    const Skeleton skeleton = Testing::ThreeJointSkeleton();
    AnimationClip clip = Testing::WalkingClip(1.0f, 3, 2.0f, 90.0f);
    const ClipBinding binding{clip, skeleton};
    std::vector<JointTransform> pose = skeleton.RestPose();

    clip.RootMotion = RootMotionFlags{false, false, false};
    SampleClip(clip, binding, 0.5, pose);
    ExpectNear(pose[0].Position, {0, 1, 1});
    ExpectRotation(pose[0].Rotation, YawRotation(45.0f));

    clip.RootMotion = RootMotionFlags{true, false, false};
    SampleClip(clip, binding, 0.5, pose);
    ExpectNear(pose[0].Position, {0, 1, 0});
    ExpectRotation(pose[0].Rotation, YawRotation(45.0f));
}

TEST(ClipRootMotion, DeltasAcrossLoopsAndEnds)
{
    AnimationClip clip = Testing::WalkingClip(1.0f, 11, 1.0f, 90.0f);
    struct Row
    {
        const char* Name;
        bool Looping;
        double From, To;
        Vec3 Position;
        float Yaw;
    };
    // The root walks 1 m along its start's z while turning 90 degrees, over 1 s, on straight
    // keyed segments. From 0.5 to 1.5: (-0.3536, 0, 0.3536) seen from 45 degrees to the end, then
    // 0.5 m more along the new start's z, which faces 90 degrees: (0, 0, 0.7071) in all.
    const Row rows[] = {
        {"within a loop", true, 0.0, 0.5, {0, 0, 0.5f}, 45.0f},
        {"across the wrap", true, 0.5, 1.5, {0, 0, 0.70711f}, 90.0f},
        {"two loops", true, 0.0, 2.0, {1, 0, 1}, 180.0f},
        {"backward", true, 1.5, 0.5, {0.70711f, 0, 0}, -90.0f},
        {"no loop stops at the end", false, 0.5, 3.0, {-0.35355f, 0, 0.35355f}, 45.0f},
        {"no loop before the start", false, -2.0, 0.5, {0, 0, 0.5f}, 45.0f},
        {"set twice", true, 0.7, 0.7, {0, 0, 0}, 0.0f},
        // A step that ends a hair short of the loop's end, which rounds onto it as a float: 2 cm
        // along the root's path, seen from the root facing 88.2 degrees.
        {"just short of the end", true, 0.98, 1.0 - 1e-9, {-0.01999f, 0, 0.00063f}, 1.8f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        clip.Looping = row.Looping;
        const RootMotionDelta delta = clip.RootMotionBetween(row.From, row.To);
        ExpectNear(delta.Position, row.Position, 1e-3f);
        ExpectRotation(delta.Rotation, YawRotation(row.Yaw), 0.05f);
    }

    // Frame-sized steps add up to the one long step.
    clip.Looping = true;
    RootMotionDelta stepped;
    for (double time = 0.5; time < 2.7 - 1e-9; time += 1.0 / 60.0)
        stepped = Then(stepped, clip.RootMotionBetween(time, std::min(time + 1.0 / 60.0, 2.7)));
    const RootMotionDelta whole = clip.RootMotionBetween(0.5, 2.7);
    ExpectNear(stepped.Position, whole.Position, 1e-3f);
    ExpectRotation(stepped.Rotation, whole.Rotation, 0.05f);
}

TEST(ClipRootMotion, FlagsChooseWhatLeavesThePose)
{
    AnimationClip clip = Testing::WalkingClip(1.0f, 3, 1.0f, 90.0f);
    clip.RootMotion = RootMotionFlags{true, false, false};
    RootMotionDelta delta = clip.RootMotionBetween(0.0, 1.0);
    ExpectNear(delta.Position, {0, 0, 1});
    ExpectRotation(delta.Rotation, QuatIdentity());

    clip.RootMotion = RootMotionFlags{false, false, true};
    delta = clip.RootMotionBetween(0.0, 1.0);
    ExpectNear(delta.Position, {0, 0, 0});
    ExpectRotation(delta.Rotation, YawRotation(90.0f));

    clip.SetRootTrack({});
    delta = clip.RootMotionBetween(0.0, 1.0);
    ExpectNear(delta.Position, {0, 0, 0});
}

std::string Fired(const AnimationClip& a_clip, double a_from, double a_to)
{
    std::string fired;
    a_clip.ForEachEvent(a_from, a_to, [&](const AnimationEvent& a_event) { fired += a_event.FunctionName; });
    return fired;
}

TEST(ClipEvents, FireOncePerPassingAndNeverOnASetTime)
{
    AnimationClip clip = Testing::WalkingClip();
    clip.Events = {{0.9f, "C"}, {0.0f, "A"}, {0.5f, "B"}, {1.0f, "E"}};
    clip.SortEvents();
    struct Row
    {
        bool Looping;
        double From, To;
        const char* Expected;
    };
    const Row rows[] = {
        // In a looping clip an event at the very end fires there, just before the next loop's
        // events at 0.
        {true, 0.0, 0.1, "A"},   {true, 0.8, 1.2, "CEA"},  {true, 0.6, 0.6, ""},    {true, 0.4, 2.6, "BCEABCEAB"},
        {true, 1.2, 0.8, "AEC"}, {true, -0.2, 0.1, "CEA"}, {false, 0.8, 1.0, "CE"}, {false, 1.0, 1.5, ""},
        {false, 0.95, 9.0, "E"}, {false, -1.0, 0.2, "A"},  {false, 0.6, 0.2, "B"},
    };
    for (const Row& row : rows)
    {
        clip.Looping = row.Looping;
        EXPECT_EQ(Fired(clip, row.From, row.To), row.Expected)
            << (row.Looping ? "looping " : "") << row.From << " -> " << row.To;
    }

    // Stepping three times through a looping clip fires every event three times.
    clip.Looping = true;
    std::string fired;
    for (int frame = 0; frame < 180; ++frame)
        fired += Fired(clip, frame / 60.0, (frame + 1) / 60.0);
    EXPECT_EQ(fired, "ABCEABCEABCE");
}

TEST(ClipCurves, ByNameOrZero)
{
    AnimationClip clip;
    clip.Curves.push_back({"Speed", FloatCurve::Linear(0, 0, 1, 2)});
    EXPECT_NEAR(clip.CurveValue("Speed", 0.25f), 0.5f, 1e-5f);
    EXPECT_EQ(clip.CurveValue("Missing", 0.25f), 0.0f);
    EXPECT_EQ(clip.FindCurve("Missing"), nullptr);
}

TEST(ClipTracks, MismatchedSizesAreRefused)
{
    AnimationClip clip = Testing::WalkingClip();
    EXPECT_FALSE(clip.SetTracks({"Hips"}, 3, std::vector<Vec3>(2), std::vector<Quat>(3)));
    EXPECT_FALSE(clip.SetTracks({"Hips"}, 1, std::vector<Vec3>(1), std::vector<Quat>(1)));
    EXPECT_EQ(clip.TrackCount(), 2);
    EXPECT_FALSE(clip.SetRootTrack(std::vector<RootFrame>(2)));
    EXPECT_TRUE(clip.HasRootTrack());
}
} // namespace
} // namespace Engine
