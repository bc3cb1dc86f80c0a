#pragma once

// What a graph node holds. Private to the graph's sources.

#include "engine/animation/animation_graph.h"
#include "engine/animation/clip_sampler.h"

#include <limits>

namespace Engine
{
struct AnimationNodeInput
{
    uint32_t Index = 0; // the source's slot; 0 for an empty input
    uint32_t Generation = 0;
    float Weight = 0.0f;
    bool Additive = false;
    std::vector<float> JointWeights; // the layer's mask, one weight per joint; empty for all joints
};

struct AnimationNodeData
{
    AnimationNodeKind Kind = AnimationNodeKind::None;
    AnimationNode Self;
    std::vector<AnimationNodeInput> Inputs;
    uint32_t OutputIndex = 0;
    uint32_t OutputGeneration = 0;
    int OutputInput = -1;

    double Time = 0.0;
    double PreviousTime = 0.0;
    float Speed = 1.0f;
    double Duration = std::numeric_limits<double>::infinity();
    bool Paused = false;

    std::vector<JointTransform> Pose;
    RootMotionDelta Motion;

    std::shared_ptr<const AnimationClip> Clip;
    ClipBinding Binding;
    bool FootIK = true;
    bool PlayableIK = true;

    std::function<void(AnimationNode, float)> PrepareFrame;
    ScriptTraversal Traversal = ScriptTraversal::Mix;

    std::unique_ptr<AnimationJob> Job;
    // Filled each evaluation; sized with the inputs so that evaluation allocates nothing.
    std::vector<std::span<const JointTransform>> InputPoses;
    std::vector<Vec3> InputVelocities;
    std::vector<Vec3> InputAngularVelocities;
    // The poses a mix blends and their weights: the weighted inputs and the rest pose.
    std::vector<std::span<const JointTransform>> MixPoses;
    std::vector<float> MixWeights;

    void ResizeInputs(int a_count)
    {
        Inputs.resize(static_cast<size_t>(a_count));
        InputPoses.resize(Inputs.size());
        InputVelocities.resize(Inputs.size());
        InputAngularVelocities.resize(Inputs.size());
        MixPoses.resize(Inputs.size() + 1);
        MixWeights.resize(Inputs.size() + 1);
    }
};
} // namespace Engine
