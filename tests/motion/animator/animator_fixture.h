#pragma once

// A scene with a search manager and characters that play a small database built here: a looping
// walk straight ahead (poses 0 to 5) and a turn to the right (poses 6 to 11), sampled every 0.1 s
// with one matched joint and two future trajectory points at 0.5 s and 1 s.

#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory.h"
#include "tests/engine/animation/animation_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kiv::Testing
{
// A generator whose goal is whatever the test sets.
class FixedGoal : public Engine::Component, public IKivTrajectory
{
public:
    std::vector<TrajectoryPoint> Goal;
    int Requirements = 0;
    bool Moving = true;

    std::vector<TrajectoryPoint>& GetCurrentGoal() override { return Goal; }
    Engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    void SetGoalRequirements(const std::vector<float>* a_times) override
    {
        ++Requirements;
        if (a_times)
            Goal.resize(a_times->size());
    }
    void SetGoal(const std::vector<TrajectoryPoint>& a_goal) override { Goal = a_goal; }
    void CopyGoalFromPose(const PoseData&) override {}
    void Pause() override {}
    void UnPause() override {}
    void ResetMotion(float) override {}
    bool HasMovementInput() const override { return Moving; }
    bool IsEnabled() const override { return Enabled(); }
};

// A stride warper that doubles the steps and keeps the speed scales it is given.
class DoublingStrides : public Engine::Component, public ILongitudinalWarper
{
public:
    std::vector<float> Scales;
    void ApplySpeedScale(float a_speedScale) override { Scales.push_back(a_speedScale); }
    float RootMotionScale() override { return 2.0f; }
};

inline std::shared_ptr<Engine::AnimationClip> MakeClip(const char* a_name, bool a_looping)
{
    auto clip = std::make_shared<Engine::AnimationClip>(Engine::Testing::WalkingClip(1.2f, 13));
    clip->Name = a_name;
    clip->Looping = a_looping;
    return clip;
}

// Straight ahead, or to the right facing 90 degrees; a_bend moves the first point off the path.
inline std::vector<TrajectoryPoint> Path(bool a_right, float a_bend = 0.0f)
{
    if (a_right)
        return {{{0.5f, 0.0f, a_bend}, 90.0f}, {{1.0f, 0.0f, 0.0f}, 90.0f}};
    return {{{a_bend, 0.0f, 0.5f}, 0.0f}, {{0.0f, 0.0f, 1.0f}, 0.0f}};
}

inline std::shared_ptr<KivAnimData> MakeWalkAndTurn()
{
    auto data = Engine::Asset::Create<KivAnimData>("WalkAndTurn");
    data->PoseInterval = 0.1f;
    data->PosePredictionTimes = {0.5f, 1.0f};
    data->MatchBones = {Engine::HumanBone::Hips};
    data->MatchBonesGeneric = {"Hips"};
    data->Clips = {ClipReference::Of(MakeClip("Walk", true)), ClipReference::Of(MakeClip("Turn", false))};
    data->ClipsData = {ClipData{0, 5, 0, true, 1.2f, 1.0f}, ClipData{6, 11, 1, false, 1.2f, 1.0f}};
    for (int i = 0; i < 12; ++i)
    {
        const bool turn = i >= 6;
        PoseData pose{i,
                      turn ? 1 : 0,
                      -1,
                      0.1f * float(i % 6),
                      Engine::Vec3{0.0f},
                      1,
                      2,
                      1.0f,
                      ETags::None,
                      ETags::None,
                      EGenericTags::None,
                      EUserTags::None,
                      EKivAnimtype::Clip};
        pose.AnimId = turn ? 1 : 0;
        pose.PrimaryClipId = turn ? 1 : 0;
        pose.JointsData[0] = JointData{Engine::Vec3{0.0f, 1.0f, 0.0f}, Engine::Vec3{0.0f}};
        // The turn's poses miss the path to the right by 0.3, 0.2, 0.1, 0, 0.1 and 0.2 m.
        pose.Trajectory = Path(turn, turn ? std::abs(0.1f * float(i - 9)) : 0.0f);
        pose.NextPoseId = i % 6 == 5 ? -1 : i + 1;
        pose.LastPoseId = i % 6 == 0 ? -1 : i - 1;
        data->Poses.push_back(pose);
    }
    auto calibration = std::make_shared<CalibrationData>();
    calibration->Initialize("General", data.get());
    data->CalibrationSets = {calibration};
    return data;
}

// Adds a looping idle (poses 12 and 13) and a fidget that plays once (pose 14) as one idle set.
inline void AddIdleSet(KivAnimData& a_data, int a_minLoops, int a_maxLoops)
{
    a_data.Clips.push_back(ClipReference::Of(MakeClip("Idle", true)));
    a_data.Clips.push_back(ClipReference::Of(MakeClip("Fidget", false)));
    for (int i = 12; i < 15; ++i)
    {
        PoseData pose = a_data.Poses.front();
        pose.PoseId = i;
        pose.AnimType = EKivAnimtype::IdleSet;
        pose.AnimId = 0;
        pose.PrimaryClipId = i < 14 ? 2 : 3;
        pose.Time = i == 13 ? 0.6f : 0.0f;
        pose.NextPoseId = pose.LastPoseId = -1;
        pose.Trajectory = {{Engine::Vec3{0.0f}, 0.0f}, {Engine::Vec3{0.0f}, 0.0f}};
        a_data.Poses.push_back(pose);
    }
    a_data.IdleSets.push_back(
        IdleSetData{ETags::None, 2, {12, 13}, {}, {}, {3}, {14}, a_minLoops, a_maxLoops, 1.0f, ETags::None});
}

struct AnimatorStage : ::testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    std::shared_ptr<const Engine::Skeleton> Body =
        std::make_shared<Engine::Skeleton>(Engine::Testing::ThreeJointSkeleton());
    std::shared_ptr<KivAnimData> Database = MakeWalkAndTurn();
    KivSearchManager* Manager = nullptr;

    AnimatorStage()
    {
        Engine::InstallAnimation(TheRuntime);
        Manager = &TheWorld.CreateObject("Search").AddComponent<KivSearchManager>();
        Manager->m_maxSearchesPerFrame = 8;
    }

    struct Character
    {
        KivAnimator* Animator = nullptr;
        FixedGoal* Goal = nullptr;
    };

    // A character whose animator starts in the first frame; a_setup adjusts it before that.
    template <class Setup>
    Character AddCharacter(Setup&& a_setup)
    {
        Engine::Object& object = TheWorld.CreateObject("Runner");
        object.AddComponent<Engine::Animator>(Body);
        Character character;
        character.Goal = &object.AddComponent<FixedGoal>();
        character.Animator = &object.AddComponent<KivAnimator>();
        character.Animator->m_animData = {Database};
        a_setup(*character.Animator);
        return character;
    }
    Character AddCharacter()
    {
        return AddCharacter([](KivAnimator&) {});
    }
};
} // namespace Kiv::Testing
