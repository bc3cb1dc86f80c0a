// The bake of ten minutes of motion: twenty clips of 30 s on a body of 30 joints, walked and turned,
// sampled at the default pose interval with five trajectory points and three matched joints.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/pre_process_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace Engine;

constexpr int k_joints = 30;
constexpr int k_clips = 20;
constexpr float k_clipSeconds = 30.0f;
constexpr float k_frameRate = 30.0f;

std::shared_ptr<Skeleton> BenchBody()
{
    auto body = std::make_shared<Skeleton>();
    // A spine of ten joints with two arms and two legs of five hanging off it.
    for (int joint = 0; joint < k_joints; ++joint)
    {
        // Joints 1 to 9 each hang off the one before, joints 10, 15, 20 and 25 start a limb at
        // joint 5, and the rest continue their limb, so 12 hangs off 11. A parent's index is
        // always below its child's, so the parent has already been added when it is named.
        const int parent = joint == 0 ? -1 : (joint < 10 ? joint - 1 : (joint % 5 == 0 ? 5 : joint - 1));
        body->AddJoint("Joint" + std::to_string(joint), parent, {Vec3{0.0f, 0.1f, 0.0f}});
    }
    // These are the three bones that bake_ten_minutes matches on. 14 and 19 are the tips of the
    // first two limbs, 10 to 14 and 15 to 19.
    body->SetHumanJoint(HumanBone::Hips, 0);
    body->SetHumanJoint(HumanBone::LeftFoot, 14);
    body->SetHumanJoint(HumanBone::RightFoot, 19);
    return body;
}

std::shared_ptr<AnimationClip> BenchClip(const Skeleton& a_body, int a_index)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = "Clip" + std::to_string(a_index);
    clip->Length = k_clipSeconds;
    clip->FrameRate = k_frameRate;
    // 30 s at 30 frames a second is 900 steps, and the one added makes 901 frames, so that the
    // last lies exactly at the clip's length.
    const int frames = static_cast<int>(k_clipSeconds * k_frameRate) + 1;
    std::vector<std::string> names;
    for (int joint = 0; joint < k_joints; ++joint)
        names.push_back(a_body.JointName(joint));
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<RootFrame> root;
    // Speeds rise from 1.0 for clip 0 to 4.8 for clip 19, while the turn cycles through 0, 10, 20,
    // 30 and 40, so no two clips hold the same motion.
    const float speed = 1.0f + 0.2f * static_cast<float>(a_index);
    const float turn = 10.0f * static_cast<float>(a_index % 5); // degrees a second
    Vec3 place{0.0f};
    for (int frame = 0; frame < frames; ++frame)
    {
        const float t = static_cast<float>(frame) / k_frameRate;
        const Quat yaw = YawRotation(turn * t);
        // Frame 0 takes no step, so the track starts at the origin. Each later frame moves along
        // its own heading by a thirtieth of the speed.
        if (frame > 0)
            place += yaw * Vec3{0.0f, 0.0f, speed / k_frameRate};
        root.push_back(RootFrame{place, yaw});
        for (int joint = 0; joint < k_joints; ++joint)
        {
            // Only joint 0 carries the travel and the heading; the others keep the offset they
            // were given in BenchBody. Both arrays are filled frame by frame and, within a frame,
            // in the order of the names, which gives 901 * 30 = 27,030 entries each.
            positions.push_back(joint == 0 ? place + Vec3{0.0f, 1.0f, 0.0f} : Vec3{0.0f, 0.1f, 0.0f});
            // Adding the joint index to the phase puts neighbouring joints one radian apart, so
            // the limbs don't swing as one.
            rotations.push_back(joint == 0 ? yaw : AngleAxis(20.0f * std::sin(6.0f * t + joint), Vec3{1, 0, 0}));
        }
    }
    clip->SetTracks(names, frames, positions, rotations);
    clip->SetRootTrack(root);
    return clip;
}

void bake_ten_minutes(benchmark::State& a_state)
{
    const std::shared_ptr<Skeleton> body = BenchBody();
    auto settings = Asset::Create<KivEditor::KivPreProcessData>("Bench");
    settings->m_targetPrefab = Kiv::AnimationFile::Of(body, {}, "Body");
    settings->m_trajectoryTimes = {-0.5f, -0.25f, 0.25f, 0.5f, 1.0f};
    settings->m_poseJoints = {KivEditor::PoseJoint{"", HumanBone::LeftFoot},
                              KivEditor::PoseJoint{"", HumanBone::RightFoot},
                              KivEditor::PoseJoint{"", HumanBone::Hips}};
    for (int i = 0; i < k_clips; ++i)
    {
        auto composite = Asset::Create<KivEditor::KivAnimationClipComposite>();
        composite->PrimaryClip = Kiv::AnimationFile::Of(body, {BenchClip(*body, i)});
        composite->Looping = i % 2 == 0;
        // Called once the clip and the looping flag are set, before the settings receive the
        // composite.
        composite->ValidateBaseData();
        settings->Entries.m_compositeCategories.front().Composites.push_back(composite);
    }
    std::size_t poses = 0;
    for (auto _ : a_state)
    {
        const std::shared_ptr<Kiv::KivAnimData> data = settings->PreProcessAnimationDataRuntime();
        // Declared outside the loop, the count survives to the counter below. A bake that returns
        // null reports 0 poses instead of being dereferenced.
        poses = data ? data->Poses.size() : 0;
        benchmark::DoNotOptimize(poses);
    }
    a_state.counters["poses"] = static_cast<double>(poses);
    a_state.counters["motion_s"] = static_cast<double>(k_clips) * k_clipSeconds;
}
BENCHMARK(bake_ten_minutes)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
