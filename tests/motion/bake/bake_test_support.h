/*
 * Builds a four-joint body and clips sampled from functions of time, so a test can work out the
 * expected bake values by hand. PathClip turns a root path and optional foot lifts into tracks,
 * and LineClip is its straight-line case. File pairs a clip with a body, Composite wraps that file
 * for authoring, and Add places the composite in the object that Settings returns. A test normally
 * goes through them in that order and then bakes or detects on the result.
 */
#pragma once

// A small humanoid body and made-up clips whose root paths are known, with settings to bake them.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/core/asset.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/pre_process_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace KivEditor::Testing
{
using Engine::Vec3;

// The tolerance applies to each axis separately, not to the distance between the points.
inline void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-3f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

// Hips 1 m up; feet 0.9 m below them and 0.1 m to each side; a head 0.7 m above.
inline std::shared_ptr<Engine::Skeleton> Body()
{
    auto body = std::make_shared<Engine::Skeleton>();
    // Joint indices follow the order of these calls, and both the parent numbers and the
    // SetHumanJoint numbers below rely on it. Moving a line means renumbering all of them.
    body->AddJoint("Hips", -1, {Vec3{0, 1, 0}});
    body->AddJoint("LeftFoot", 0, {Vec3{-0.1f, -0.9f, 0}});
    body->AddJoint("RightFoot", 0, {Vec3{0.1f, -0.9f, 0}});
    body->AddJoint("Head", 0, {Vec3{0, 0.7f, 0}});
    body->SetHumanJoint(Engine::HumanBone::Hips, 0);
    body->SetHumanJoint(Engine::HumanBone::LeftFoot, 1);
    body->SetHumanJoint(Engine::HumanBone::RightFoot, 2);
    body->SetHumanJoint(Engine::HumanBone::Head, 3);
    return body;
}

struct FeetLift
{
    float Left = 0.0f; // metres above the foot's rest height
    float Right = 0.0f;
};

// A clip of a_length seconds at 60 frames a second whose root follows a_root; the hips ride 1 m
// above the root, and a_feet (when given) lifts the feet.
inline std::shared_ptr<Engine::AnimationClip> PathClip(const std::string& a_name, float a_length,
                                                       const std::function<Engine::RootFrame(float)>& a_root,
                                                       const std::function<FeetLift(float)>& a_feet = {},
                                                       bool a_looping = false)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = a_length;
    clip->Looping = a_looping;
    // A sample at both ends, hence the + 1: 1 s gives 61 frames. At least two are made because the
    // time of a frame is found by dividing by frames - 1.
    const int frames = std::max(2, static_cast<int>(std::lround(a_length * 60.0f)) + 1);
    // Derived from the rounded frame count so the last frame falls on a_length: 0.99 s gives 60
    // frames at 59 / 0.99, about 59.6 a second. The lower bound keeps a zero length from dividing
    // by zero.
    clip->FrameRate = static_cast<float>(frames - 1) / std::max(a_length, 1e-6f);
    std::vector<Vec3> positions;
    std::vector<Engine::Quat> rotations;
    std::vector<Engine::RootFrame> root;
    for (int f = 0; f < frames; ++f)
    {
        const float t = a_length * static_cast<float>(f) / static_cast<float>(frames - 1);
        const Engine::RootFrame frame = a_root(t);
        // Calling an empty std::function throws, so a clip without a_feet takes the zero lifts
        // instead.
        const FeetLift lift = a_feet ? a_feet(t) : FeetLift{};
        // Each frame adds Hips, LeftFoot, RightFoot in the order of the names given to SetTracks;
        // the Head gets no track. The feet are relative to the hips, so a lift of 0.2 puts a foot
        // at -0.7.
        positions.push_back(frame.Position + Vec3{0, 1, 0});
        rotations.push_back(frame.Rotation);
        positions.push_back(Vec3{-0.1f, -0.9f + lift.Left, 0});
        rotations.push_back(Engine::QuatIdentity());
        positions.push_back(Vec3{0.1f, -0.9f + lift.Right, 0});
        rotations.push_back(Engine::QuatIdentity());
        root.push_back(frame);
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(clip->SetTracks({"Hips", "LeftFoot", "RightFoot"}, frames, positions, rotations));
    EXPECT_TRUE(clip->SetRootTrack(root));
    return clip;
}

// Straight ahead (+z) at a_speed metres a second.
inline std::shared_ptr<Engine::AnimationClip> LineClip(const std::string& a_name, float a_length, float a_speed,
                                                       bool a_looping = false)
{
    return PathClip(
        a_name, a_length,
        [a_speed](float a_t) {
            return Engine::RootFrame{Vec3{0, 0, a_speed * a_t}};
        },
        {}, a_looping);
}

// The default argument is evaluated on each call, so files made without a body do not share a
// skeleton.
inline ClipFile File(std::shared_ptr<Engine::AnimationClip> a_clip, std::shared_ptr<Engine::Skeleton> a_body = Body())
{
    return Kiv::AnimationFile::Of(std::move(a_body), {std::move(a_clip)});
}

// Settings on the test body matching both feet, with the given trajectory times.
inline std::shared_ptr<KivPreProcessData> Settings(std::vector<float> a_times = {-0.2f, 0.2f, 0.4f})
{
    std::shared_ptr<KivPreProcessData> settings = Engine::Asset::Create<KivPreProcessData>("Test settings");
    settings->m_targetPrefab = Kiv::AnimationFile::Of(Body(), {}, "Body");
    settings->m_trajectoryTimes = std::move(a_times);
    // The paths must match the joint names and parents in Body().
    settings->m_poseJoints = {PoseJoint{"Hips/LeftFoot", Engine::HumanBone::LeftFoot},
                              PoseJoint{"Hips/RightFoot", Engine::HumanBone::RightFoot}};
    return settings;
}

inline std::shared_ptr<KivAnimationClipComposite> Composite(std::shared_ptr<Engine::AnimationClip> a_clip,
                                                            bool a_looping = false)
{
    // The name is read here, before the next line moves a_clip away and leaves it null.
    auto composite = Engine::Asset::Create<KivAnimationClipComposite>(a_clip->Name);
    composite->PrimaryClip = File(std::move(a_clip));
    composite->Looping = a_looping;
    composite->ValidateBaseData();
    return composite;
}

inline void Add(KivPreProcessData& a_settings, std::shared_ptr<KivAnimationClipComposite> a_composite)
{
    // Relies on the entries already holding a category, as none is created here.
    a_settings.Entries.m_compositeCategories.front().Composites.push_back(std::move(a_composite));
}
} // namespace KivEditor::Testing
