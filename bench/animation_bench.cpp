// Pose blending: four clips of 30 joints sampled, blended and brought to model space, as a
// character's slot mixer does each frame.

#include "engine/animation/animation_graph.h"
#include "engine/animation/clip_sampler.h"
#include "engine/animation/pose.h"
#include "engine/animation/skeleton.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace
{
using namespace Engine;

// Sizes the skeleton, the clip tracks and the fixture's pose buffers, which must all agree.
constexpr int k_joints = 30;
constexpr int k_clips = 4;

Skeleton BenchSkeleton()
{
    Skeleton skeleton;
    // A spine of ten joints with two arms and two legs of five hanging off it.
    for (int joint = 0; joint < k_joints; ++joint)
    {
        // Joint 0 is the root and 1 to 9 each follow the one before. From 10 on, each multiple of
        // five starts a limb at joint 5 and the rest continue it: 20 hangs from 5, 21 from 20. A
        // parent's index is below its child's, so it has been added by the time it is named.
        const int parent = joint == 0 ? -1 : (joint < 10 ? joint - 1 : (joint % 5 == 0 ? 5 : joint - 1));
        skeleton.AddJoint("Joint" + std::to_string(joint), parent, {Vec3{0.0f, 0.1f, 0.0f}});
    }
    return skeleton;
}

// The seed alone decides the random rotations, so a given seed builds the same clip on each run
// with the same standard library.
AnimationClip BenchClip(const Skeleton& a_skeleton, unsigned a_seed)
{
    std::mt19937 random{a_seed};
    std::uniform_real_distribution<float> angle{-40.0f, 40.0f};
    const int frames = 31;
    std::vector<std::string> names;
    for (int joint = 0; joint < k_joints; ++joint)
        names.push_back(a_skeleton.JointName(joint));
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    // Tracks are laid out frame by frame, with every joint of one frame together: joint 3 of frame
    // 2 is entry 2 * 30 + 3 = 63.
    for (int frame = 0; frame < frames; ++frame)
        for (int joint = 0; joint < k_joints; ++joint)
        {
            positions.push_back(Vec3{0.0f, 0.1f, 0.01f * static_cast<float>(frame)});
            rotations.push_back(Euler(angle(random), angle(random), angle(random)));
        }
    AnimationClip clip;
    clip.Length = 1.0f;
    clip.Looping = true;
    clip.SetTracks(names, frames, positions, rotations);
    std::vector<RootFrame> root(static_cast<size_t>(frames));
    // The root moves 0.05 forward a frame, reaching 1.5 at frame 30.
    for (int frame = 0; frame < frames; ++frame)
        root[static_cast<size_t>(frame)].Position = Vec3{0.0f, 0.0f, 0.05f * static_cast<float>(frame)};
    clip.SetRootTrack(root);
    return clip;
}

// Holds the clips and all working buffers, set up once so that the timed loops do not pay for
// building them.
struct BlendFixture
{
    Skeleton Body = BenchSkeleton();
    std::array<AnimationClip, k_clips> Clips;
    std::array<ClipBinding, k_clips> Bindings;
    std::array<std::vector<JointTransform>, k_clips> Samples;
    std::vector<JointTransform> Blended = std::vector<JointTransform>(k_joints);
    std::vector<JointTransform> Model = std::vector<JointTransform>(k_joints);
    // These spans point into Samples. Resizing a sample buffer would leave its span dangling, and
    // a copy of the fixture would still view the original's buffers.
    std::array<std::span<const JointTransform>, k_clips> Views;
    // The weights add up to 1.
    const std::array<float, k_clips> Weights{0.4f, 0.3f, 0.2f, 0.1f};

    BlendFixture()
    {
        for (int clip = 0; clip < k_clips; ++clip)
        {
            Clips[static_cast<size_t>(clip)] = BenchClip(Body, static_cast<unsigned>(clip) + 1u);
            // Bound to the clip stored in the array, so the clip has to be assigned first.
            Bindings[static_cast<size_t>(clip)] = ClipBinding{Clips[static_cast<size_t>(clip)], Body};
            // Gives the buffer its full size before the view of it is taken on the next line.
            Samples[static_cast<size_t>(clip)] = Body.RestPose();
            Views[static_cast<size_t>(clip)] = Samples[static_cast<size_t>(clip)];
        }
    }

    // Each step reads what the one before wrote: samples, then the blended local pose, then model
    // space. The views already point at the sample buffers and need no refresh.
    void Run(const std::array<double, k_clips>& a_times)
    {
        for (size_t clip = 0; clip < k_clips; ++clip)
            SampleClip(Clips[clip], Bindings[clip], a_times[clip], Samples[clip]);
        BlendPoses(Views, Weights, Blended);
        LocalToModel(Body, Blended, Model);
    }
};

void pose_blend(benchmark::State& a_state)
{
    BlendFixture fixture;
    std::array<double, k_clips> times{0.0, 0.25, 0.5, 0.75};
    for (auto _ : a_state)
    {
        fixture.Run(times);
        // Times are not wrapped, so the first clip passes its 1 s length after about 60
        // iterations; the clips are marked as looping for this.
        for (double& time : times)
            time += 1.0 / 60.0;
        benchmark::DoNotOptimize(fixture.Model.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pose_blend);

// Every pose jump is a seek: sampling at random times costs what sampling forward does.
void pose_blend_random_times(benchmark::State& a_state)
{
    BlendFixture fixture;
    std::mt19937 random{7};
    std::uniform_real_distribution<double> time{0.0, 100.0};
    // The times are drawn before the timed loop, so the random generator's cost stays out of the
    // result.
    std::vector<std::array<double, k_clips>> table(1024);
    for (auto& row : table)
        for (double& t : row)
            t = time(random);
    size_t next = 0;
    for (auto _ : a_state)
    {
        fixture.Run(table[next]);
        // The mask wraps the row because the table has 1024 entries, a power of two: after row
        // 1023 comes (1023 + 1) & 1023 = 0.
        next = (next + 1) & 1023;
        benchmark::DoNotOptimize(fixture.Model.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pose_blend_random_times);

// The same blend as a graph evaluates it: a mixer of four clip nodes, with root motion and events.
void pose_blend_graph(benchmark::State& a_state)
{
    BlendFixture fixture;
    auto body = std::make_shared<const Skeleton>(fixture.Body);
    AnimationGraph graph{"Bench", body};
    AnimationNode mixer = graph.CreateMixer(k_clips);
    for (size_t clip = 0; clip < k_clips; ++clip)
    {
        AnimationNode node = graph.CreateClip(std::make_shared<const AnimationClip>(fixture.Clips[clip]));
        // Starts the clips a quarter of a second apart, at the same times and with the same
        // weights as pose_blend.
        node.SetTime(0.25 * static_cast<double>(clip));
        mixer.Connect(static_cast<int>(clip), node, fixture.Weights[clip]);
    }
    graph.SetOutput(mixer);
    for (auto _ : a_state)
    {
        graph.Evaluate(1.0f / 60.0f);
        LocalToModel(*body, graph.Pose(), fixture.Model);
        benchmark::DoNotOptimize(fixture.Model.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pose_blend_graph);
} // namespace
