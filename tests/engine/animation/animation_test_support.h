#pragma once

// Small hand-built skeletons and clips whose samples can be worked out on paper.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace Engine::Testing
{
inline void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-4f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

inline void ExpectRotation(const Quat& a_actual, const Quat& a_expected, float a_degrees = 0.01f)
{
    EXPECT_LT(Angle(a_actual, a_expected), a_degrees);
}

// Hips at 1 m, a spine 0.5 m above them and a leg 0.5 m below.
inline Skeleton ThreeJointSkeleton()
{
    Skeleton skeleton;
    skeleton.AddJoint("Hips", -1, {Vec3{0, 1, 0}});
    skeleton.AddJoint("Spine", 0, {Vec3{0, 0.5f, 0}});
    skeleton.AddJoint("LeftUpLeg", 0, {Vec3{0, -0.5f, 0}});
    return skeleton;
}

// A clip of a_frames frames over a_length seconds on the hips and the spine: the hips walk
// a_speed metres a second along z at 1 m high while turning a_turn degrees over the clip, the spine
// turns about y from 0 to 90 degrees over the clip. The root follows the hips on the ground.
inline AnimationClip WalkingClip(float a_length = 1.0f, int a_frames = 3, float a_speed = 1.0f, float a_turn = 0.0f)
{
    AnimationClip clip;
    clip.Name = "Walk";
    clip.Length = a_length;
    clip.FrameRate = static_cast<float>(a_frames - 1) / a_length;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<RootFrame> root;
    for (int frame = 0; frame < a_frames; ++frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(a_frames - 1);
        const Vec3 ground{0.0f, 0.0f, a_speed * a_length * t};
        const Quat yaw = YawRotation(a_turn * t);
        positions.push_back(ground + Vec3{0, 1, 0});
        rotations.push_back(yaw);
        positions.push_back(Vec3{0, 0.5f, 0});
        rotations.push_back(YawRotation(90.0f * t));
        root.push_back(RootFrame{ground, yaw});
    }
    EXPECT_TRUE(clip.SetTracks({"Hips", "Spine"}, a_frames, positions, rotations));
    EXPECT_TRUE(clip.SetRootTrack(root));
    return clip;
}
} // namespace Engine::Testing
