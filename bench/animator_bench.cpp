// One whole frame without drawing for many running characters, each with its own motion-matching
// animator searching a shared database of 10,000 poses at the default interval, its input-driven
// trajectory generator and its skinned pose. `frame/25` and `frame/200` name the character count.

#include "engine/animation/animator.h"
#include "engine/core/jobs.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Kiv;

// Has to divide evenly by k_clips, since the poses are dealt out in equal blocks: 10000 / 20 = 500
// a clip.
constexpr int k_poses = 10000;
constexpr int k_clips = 20;
constexpr float k_clipLength = 5.0f; // seconds: 50 poses at 0.1 s

// A single chain of 22 joints: hips at height 1, then 21 joints, each 0.08 above its parent.
std::shared_ptr<Engine::Skeleton> BenchSkeleton()
{
    auto skeleton = std::make_shared<Engine::Skeleton>();
    skeleton->AddJoint("Hips", -1, {Engine::Vec3{0, 1, 0}});
    for (int joint = 1; joint < 22; ++joint)
        skeleton->AddJoint("Joint" + std::to_string(joint), joint - 1, {Engine::Vec3{0, 0.08f, 0}});
    return skeleton;
}

std::shared_ptr<Engine::AnimationClip> BenchClip(const Engine::Skeleton& a_skeleton, int a_index)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = "Run" + std::to_string(a_index);
    clip->Length = k_clipLength;
    clip->Looping = true;
    const int frames = 31;
    // 31 frames have 30 steps between them, so 30 / 5 s gives 6 frames a second.
    clip->FrameRate = float(frames - 1) / k_clipLength;
    std::vector<std::string> names;
    for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
        names.push_back(a_skeleton.JointName(joint));
    std::vector<Engine::Vec3> positions;
    std::vector<Engine::Quat> rotations;
    std::vector<Engine::RootFrame> root;
    for (int frame = 0; frame < frames; ++frame)
    {
        // Runs from 0 at the first frame to exactly 1 at the last.
        const float t = float(frame) / float(frames - 1);
        for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
        {
            // Only the hips travel, 3 * 5 * t, so they end 15 m ahead after 5 s. That is the 3 m/s
            // the poses give as their velocity, and the root track below covers the same distance.
            positions.push_back(joint == 0 ? Engine::Vec3{0, 1, 3.0f * k_clipLength * t} : Engine::Vec3{0, 0.08f, 0});
            // The joint and clip numbers shift the phase of the swing, so neighbouring joints and
            // clips are not in step.
            rotations.push_back(Engine::AngleAxis(20.0f * std::sin(6.0f * t + float(joint + a_index)), Engine::k_up));
        }
        root.push_back(Engine::RootFrame{Engine::Vec3{0, 0, 3.0f * k_clipLength * t}, Engine::QuatIdentity()});
    }
    clip->SetTracks(names, frames, positions, rotations);
    clip->SetRootTrack(root);
    return clip;
}

std::shared_ptr<KivAnimData> BenchDatabase(const Engine::Skeleton& a_skeleton)
{
    auto data = Engine::Asset::Create<KivAnimData>("Bench");
    data->PoseInterval = 0.1f;
    // Six times, the negative ones in the past. The trajectory loop below fills one point for
    // each, so its bound of 6 has to change with this list.
    data->PosePredictionTimes = {-0.5f, -0.25f, 0.25f, 0.5f, 0.75f, 1.0f};
    data->MatchBones = {Engine::HumanBone::LeftFoot, Engine::HumanBone::RightFoot, Engine::HumanBone::Hips};
    data->MatchBonesGeneric = {"LeftFoot", "RightFoot", "Hips"};
    const int perClip = k_poses / k_clips;
    for (int clip = 0; clip < k_clips; ++clip)
    {
        data->Clips.push_back(ClipReference::Of(BenchClip(a_skeleton, clip)));
        // The first two numbers are the clip's first and last pose, both inclusive: clip 3 owns
        // 1500 to 1999.
        data->ClipsData.push_back(ClipData{clip * perClip, (clip + 1) * perClip - 1, clip, true, k_clipLength, 1.0f});
    }
    for (int i = 0; i < k_poses; ++i)
    {
        // Inverts the block layout above: pose 1720 falls in clip 1720 / 500 = 3.
        const int clip = i / perClip;
        PoseData pose{i,
                      clip,
                      -1,
                      0.1f * float(i % perClip),
                      Engine::Vec3{0, 0, 3},
                      3,
                      6,
                      1.0f,
                      ETags::None,
                      ETags::None,
                      EGenericTags::None,
                      EUserTags::None,
                      EKivAnimtype::Clip};
        pose.AnimId = clip;
        // Links the poses of a clip into a ring. In clip 0, pose 499 is followed by 499 - 500 + 1
        // = 0, and pose 0 is preceded by 0 + 500 - 1 = 499.
        pose.NextPoseId = i % perClip == perClip - 1 ? i - perClip + 1 : i + 1;
        pose.LastPoseId = i % perClip == 0 ? i + perClip - 1 : i - 1;
        // A turn rate in radians a second, between -0.3 and 0.3, varied so that the poses'
        // trajectories differ.
        const float turn = 0.3f * std::sin(0.01f * float(i) + float(clip));
        // Sets the three joints side by side at x = -0.2, 0 and 0.2, with forward speeds swinging
        // between 2 and 4.
        for (int k = 0; k < 3; ++k)
            pose.JointsData[std::size_t(k)] =
                JointData{Engine::Vec3{0.2f * float(k - 1), 0.1f * std::sin(0.3f * float(i + k)), 0.0f},
                          Engine::Vec3{0.0f, 0.0f, 3.0f + std::cos(0.3f * float(i + k))}};
        for (int q = 0; q < 6; ++q)
        {
            const float time = data->PosePredictionTimes[std::size_t(q)];
            // Bends a 3 m/s run by the turn rate. With turn 0.3 and time 1 the point lies 3 m
            // ahead and about 0.89 m to the side, facing about 17.2 degrees.
            pose.Trajectory[std::size_t(q)] = TrajectoryPoint{
                Engine::Vec3{3.0f * time * std::sin(turn * time), 0.0f, 3.0f * time}, glm::degrees(turn * time)};
        }
        data->Poses.push_back(pose);
    }
    auto calibration = std::make_shared<CalibrationData>();
    // Comes after the loop so that the calibration is handed a database with its clips and poses
    // in place.
    calibration->Initialize("General", data.get());
    data->CalibrationSets = {calibration};
    return data;
}

void AnimatorFrame(benchmark::State& a_state)
{
    const int characters = static_cast<int>(a_state.range(0));
    // The target machine has 8 cores: 8 workers whatever this machine has.
    Engine::JobSystem jobs(8);
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::InstallAnimation(runtime);
    auto skeleton = BenchSkeleton();
    auto database = BenchDatabase(*skeleton);
    Engine::World& world = runtime.GetWorld();
    // The limit follows the number of characters, so it does not hold back the larger run.
    world.CreateObject("Search").AddComponent<KivSearchManager>().m_maxSearchesPerFrame = characters;
    // Borrowed pointers, so that steer() reaches each generator without looking it up every frame.
    std::vector<KivTrajectoryGenerator*> generators;
    for (int i = 0; i < characters; ++i)
    {
        Engine::Object& object = world.CreateObject("Runner");
        // Places the runners in rows of 20, 2 m apart: runner 45 stands at x = 10, z = 4.
        object.GetTransform().SetPosition({2.0f * float(i % 20), 0.0f, 2.0f * float(i / 20)});
        object.AddComponent<Engine::Animator>(skeleton);
        auto& generator = object.AddComponent<KivTrajectoryGenerator>();
        generator.m_customInput = true;
        generators.push_back(&generator);
        // Every animator is given the same database, so its poses exist once however many
        // characters run.
        object.AddComponent<KivAnimator>().m_animData = {database};
    }
    int frame = 0;
    // Gives each runner a unit direction that turns 0.02 radians a frame. The offset of one radian
    // a runner keeps them from all steering the same way.
    auto steer = [&]
    {
        ++frame;
        for (std::size_t i = 0; i < generators.size(); ++i)
        {
            const float angle = 0.02f * float(frame) + float(i);
            generators[i]->InputVector = {std::sin(angle), 0.0f, std::cos(angle)};
        }
    };
    // Thirty untimed frames come first, so that start-up work does not weigh on the measured ones.
    for (int warm = 0; warm < 30; ++warm)
    {
        steer();
        runtime.RunFrame();
    }
    for (auto _ : a_state)
    {
        steer();
        runtime.RunFrame();
    }
    a_state.counters["characters"] = characters;
}
} // namespace

// Wall-clock time is what counts here: by default the library goes by the main thread's CPU time,
// which leaves out work done on other threads.
BENCHMARK(AnimatorFrame)->Name("frame")->Arg(25)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
