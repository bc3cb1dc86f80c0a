/*
 * Plays a graph for one step in two passes from the output node down. The first runs the script
 * callbacks, which may rebuild the graph. The second moves each node's time on, evaluates its
 * inputs and leaves a pose and a root motion in the node for its parent to use. Speeds scale the
 * step on the way down, and weights are multiplied along it, so that a clip event knows its share
 * of the result. Inputs that a mixer or layer mixer weights at zero move their time on without
 * being played.
 */
#include "engine/animation/animation_graph.h"

#include "engine/animation/animation_node_data.h"

#include <cmath>

namespace Engine
{
namespace
{
// Deeper graphs than this are taken for a mistake (a graph is a handful of levels deep).
constexpr int k_maxDepth = 64;

// Root motion summed by weight; rotations on one side of the quaternion sphere.
struct MotionSum
{
    Vec3 Position{0.0f};
    // Starts at all zeros, not at the identity, so the sum holds just what was added. The dot
    // product with the first rotation is then 0 and that rotation keeps its sign.
    Quat Rotation{0.0f, 0.0f, 0.0f, 0.0f};
    float Weight = 0.0f;

    void Add(const RootMotionDelta& a_motion, float a_weight)
    {
        Position += a_motion.Position * a_weight;
        // A quaternion and its negative are the same rotation, yet added at 0.5 each they would
        // cancel to zero. Flipping the one that points away makes them add up.
        const float side = glm::dot(Rotation, a_motion.Rotation) < 0.0f ? -a_weight : a_weight;
        Rotation += a_motion.Rotation * side;
        Weight += a_weight;
    }
    // What the weights leave out moves nowhere.
    RootMotionDelta Result()
    {
        // A lone motion of 2 m at weight 0.25 gives 0.5 m. This changes the sum itself and brings
        // Weight up to 1, so a caller that needs the original weight reads it before the call.
        if (Weight < 1.0f)
            Add(RootMotionDelta{}, 1.0f - Weight);
        return RootMotionDelta{Position, NormalizeSafe(Rotation)};
    }
};

Vec3 AngularVelocity(const Quat& a_rotation, float a_deltaTime)
{
    // Picks the sign that turns the shorter way, so the angle below is at most half a turn.
    const Quat rotation = a_rotation.w < 0.0f ? -a_rotation : a_rotation;
    const float sine = glm::length(Vec3{rotation.x, rotation.y, rotation.z});
    // A sine near zero gives no axis to divide out, and without a positive step there is no rate.
    if (sine < 1e-7f || a_deltaTime <= 0.0f)
        return Vec3{0.0f};
    // A quarter turn in 0.5 s has a sine and a w of about 0.707: atan2 gives pi/4, the angle is
    // pi/2 and the rate is pi radians a second.
    const float angle = 2.0f * std::atan2(sine, rotation.w);
    return Vec3{rotation.x, rotation.y, rotation.z} / sine * (angle / a_deltaTime);
}

Quat RotationOver(const Vec3& a_angularVelocity, float a_deltaTime)
{
    // The way back from AngularVelocity: pi radians a second over 0.5 s is a quarter turn again.
    const float rate = glm::length(a_angularVelocity);
    if (rate < 1e-7f)
        return QuatIdentity();
    return glm::angleAxis(rate * a_deltaTime, a_angularVelocity / rate);
}
} // namespace

void AnimationGraph::Evaluate(float a_deltaTime)
{
    // Cleared ahead of the early returns, so the events of one step do not show up in the next.
    // The vector keeps its storage.
    m_events.clear();
    // An infinite or NaN step would be added to the nodes' times and spoil them for good, so it
    // counts as 0.
    const float step = std::isfinite(a_deltaTime) ? a_deltaTime : 0.0f;
    if (!Resolve(m_output))
    {
        if (m_skeleton)
            std::copy(m_skeleton->RestPose().begin(), m_skeleton->RestPose().end(), m_pose.begin());
        m_rootMotion = RootMotionDelta{};
        if (m_listener)
            m_listener(step);
        return;
    }
    Prepare(m_output, step, 0);
    // Looked up again because a callback in Prepare may have destroyed the output or set another.
    // If none is left, the pose stays as it was and the motion is zero.
    AnimationNodeData* output = Resolve(m_output);
    if (!output)
    {
        m_rootMotion = RootMotionDelta{};
        if (m_listener)
            m_listener(step);
        return;
    }
    EvaluateNode(*output, 1.0f, step);
    std::copy(output->Pose.begin(), output->Pose.end(), m_pose.begin());
    // Job nodes read m_scene during the evaluation and must find the previous pose there, so it is
    // replaced afterwards. The listener runs last, so what it writes through ScenePose stays until
    // the next evaluation.
    std::copy(m_pose.begin(), m_pose.end(), m_scene.begin());
    m_rootMotion = output->Motion;
    if (m_listener)
        m_listener(step);
}

// Script callbacks first, from the output down, each before the nodes below it, so that the
// changes a callback makes are what the evaluation then plays.
void AnimationGraph::Prepare(AnimationNode a_node, float a_deltaTime, int a_depth)
{
    // The output is at depth 0, so callbacks run down to depth 64.
    AnimationNodeData* node = Resolve(a_node);
    if (!node || a_depth > k_maxDepth)
        return;
    const float step = node->Paused ? 0.0f : a_deltaTime * node->Speed;
    if (node->Kind == AnimationNodeKind::Script && node->PrepareFrame)
    {
        node->PrepareFrame(a_node, step);
        // A callback may destroy nodes, so the pointer is looked up again from the handle, here
        // and after the recursion below.
        node = Resolve(a_node);
    }
    for (int input = 0; node && input < static_cast<int>(node->Inputs.size()); ++input)
    {
        // The link is copied into a handle before the recursion, because a callback further down
        // may resize these inputs.
        const AnimationNodeInput& link = node->Inputs[static_cast<size_t>(input)];
        AnimationNode source = a_node;
        source.m_index = link.Index;
        source.m_generation = link.Generation;
        Prepare(source, step, a_depth + 1);
        node = Resolve(a_node);
    }
}

// Moves a node and everything below it on without playing it: no pose, no motion, no events.
void AnimationGraph::Advance(AnimationNodeData& a_node, double a_deltaTime)
{
    const double step = a_node.Paused ? 0.0 : a_deltaTime * a_node.Speed;
    a_node.Time += step;
    // Closes the span that was skipped. A clip held at weight 0 for 2 s plays just its own step
    // when it returns, without the motion and events of those 2 s.
    a_node.PreviousTime = a_node.Time;
    for (const AnimationNodeInput& input : a_node.Inputs)
        if (AnimationNodeData* source = Resolve(input.Index, input.Generation))
            Advance(*source, step);
}

void AnimationGraph::EvaluateNode(AnimationNodeData& a_node, float a_weight, float a_deltaTime)
{
    const float step = a_node.Paused ? 0.0f : a_deltaTime * a_node.Speed;
    // PreviousTime still holds the end of the last evaluation, or the time before a SetTime. A
    // paused node adds 0 here but still plays a jump made by SetTime.
    a_node.Time += step;
    switch (a_node.Kind)
    {
    case AnimationNodeKind::Clip: EvaluateClip(a_node, a_weight); break;
    case AnimationNodeKind::Mixer: EvaluateMix(a_node, a_weight, step); break;
    case AnimationNodeKind::LayerMixer: EvaluateLayers(a_node, a_weight, step); break;
    case AnimationNodeKind::Script:
        if (a_node.Traversal == ScriptTraversal::Mix)
            EvaluateMix(a_node, a_weight, step);
        else
        {
            AnimationNodeData* source =
                a_node.Inputs.empty() ? nullptr : Resolve(a_node.Inputs[0].Index, a_node.Inputs[0].Generation);
            if (source)
            {
                // Input 0 gets this node's full weight, as its link weight has no say here.
                EvaluateNode(*source, a_weight, step);
                std::copy(source->Pose.begin(), source->Pose.end(), a_node.Pose.begin());
                a_node.Motion = source->Motion;
            }
            else
                a_node.Motion = RootMotionDelta{};
            // The other inputs are not shown but keep time, so their clocks have not fallen behind
            // if they are mixed later.
            for (size_t input = 1; input < a_node.Inputs.size(); ++input)
                if (AnimationNodeData* other = Resolve(a_node.Inputs[input].Index, a_node.Inputs[input].Generation))
                    Advance(*other, step);
        }
        break;
    case AnimationNodeKind::Job: EvaluateJob(a_node, a_weight, step); break;
    case AnimationNodeKind::None: break;
    }
    // Has to follow the switch, since EvaluateClip reads the span from PreviousTime to Time.
    a_node.PreviousTime = a_node.Time;
}

void AnimationGraph::EvaluateClip(AnimationNodeData& a_node, float a_weight)
{
    const AnimationClip* clip = a_node.Clip.get();
    if (!clip)
    {
        a_node.Motion = RootMotionDelta{};
        return;
    }
    if (m_skeleton)
    {
        // Joints without a track stand at rest.
        if (!a_node.Binding.AnimatesEveryJoint)
            std::copy(m_skeleton->RestPose().begin(), m_skeleton->RestPose().end(), a_node.Pose.begin());
        // The pose is taken at the end of the span, while the motion and events below cover all of
        // it.
        SampleClip(*clip, a_node.Binding, a_node.Time, a_node.Pose);
    }
    a_node.Motion = clip->RootMotionBetween(a_node.PreviousTime, a_node.Time);
    // An input at weight 0 under a job node still gets here and is sampled, but fires no events.
    if (a_weight > 0.0f)
        clip->ForEachEvent(a_node.PreviousTime, a_node.Time,
                           [&](const AnimationEvent& a_event) {
                               // Holds pointers to the event and the clip, not copies, so an entry
                               // is usable only while the clip lives.
                               m_events.push_back(FiredAnimationEvent{&a_event, clip, a_weight, a_node.Self});
                           });
}

void AnimationGraph::EvaluateMix(AnimationNodeData& a_node, float a_weight, float a_deltaTime)
{
    MotionSum motion;
    size_t mixed = 0;
    for (const AnimationNodeInput& input : a_node.Inputs)
    {
        AnimationNodeData* source = Resolve(input.Index, input.Generation);
        if (!source)
            continue;
        // A negative weight counts as 0 in a mixer.
        if (input.Weight <= 0.0f)
        {
            Advance(*source, a_deltaTime);
            continue;
        }
        // An input at 0.4 in a mixer that itself counts for 0.5 fires its events with a weight of
        // 0.2.
        EvaluateNode(*source, a_weight * input.Weight, a_deltaTime);
        a_node.MixPoses[mixed] = source->Pose;
        a_node.MixWeights[mixed] = input.Weight;
        ++mixed;
        motion.Add(source->Motion, input.Weight);
    }
    // What the weights leave out is the rest pose.
    if (motion.Weight < 1.0f && m_skeleton)
    {
        // Inputs at 0.5 and 0.2 leave 0.3 for the rest pose. When all inputs are mixed this entry
        // follows the last of them, so both lists need room for one more than there are inputs.
        a_node.MixPoses[mixed] = m_skeleton->RestPose();
        a_node.MixWeights[mixed] = 1.0f - motion.Weight;
        ++mixed;
    }
    BlendPoses(std::span{a_node.MixPoses}.first(mixed), std::span{a_node.MixWeights}.first(mixed), a_node.Pose);
    // Has to come after the rest pose is added, because Result raises motion.Weight to 1.
    a_node.Motion = motion.Result();
}

void AnimationGraph::EvaluateLayers(AnimationNodeData& a_node, float a_weight, float a_deltaTime)
{
    std::span<JointTransform> pose{a_node.Pose};
    std::span<const JointTransform> rest;
    if (m_skeleton)
        rest = m_skeleton->RestPose();
    std::copy(rest.begin(), rest.end(), pose.begin());
    MotionSum motion;
    RootMotionDelta layered;
    // Layers are applied in input order, each on what the ones before it left, so reordering the
    // inputs changes the pose.
    for (size_t index = 0; index < a_node.Inputs.size(); ++index)
    {
        const AnimationNodeInput& input = a_node.Inputs[index];
        AnimationNodeData* source = Resolve(input.Index, input.Generation);
        if (!source)
            continue;
        if (input.Weight == 0.0f)
        {
            Advance(*source, a_deltaTime);
            continue;
        }
        // EvaluateClip fires nothing at a weight of 0 or below, so a negative layer weight passes
        // down its size without the sign.
        EvaluateNode(*source, a_weight * std::abs(input.Weight), a_deltaTime);
        if (index == 0)
        {
            // Input 0 is the base: its mask and additive flag are not looked at.
            BlendOverride(pose, source->Pose, input.Weight, {});
            motion.Add(source->Motion, Clamp01(input.Weight));
            layered = motion.Result();
        }
        else if (input.Additive)
            BlendAdditive(pose, source->Pose, rest, input.Weight, input.JointWeights);
        else
        {
            BlendOverride(pose, source->Pose, input.Weight, input.JointWeights);
            // A layer moves the root only when its mask holds the top joint.
            if (input.JointWeights.empty() || input.JointWeights[0] > 0.0f)
            {
                // With 0.1 m so far and a layer that moves 0.04 m at weight 0.25, the root moves
                // 0.075 + 0.01 = 0.085 m. The top joint's mask weight decides whether this happens
                // but does not scale it.
                MotionSum mix;
                mix.Add(layered, 1.0f - Clamp01(input.Weight));
                mix.Add(source->Motion, Clamp01(input.Weight));
                layered = mix.Result();
            }
        }
    }
    // Additive layers have changed the pose but not this motion.
    a_node.Motion = layered;
}

void AnimationGraph::EvaluateJob(AnimationNodeData& a_node, float a_weight, float a_deltaTime)
{
    std::span<const JointTransform> rest;
    if (m_skeleton)
        rest = m_skeleton->RestPose();
    for (size_t index = 0; index < a_node.Inputs.size(); ++index)
    {
        const AnimationNodeInput& input = a_node.Inputs[index];
        AnimationNodeData* source = Resolve(input.Index, input.Generation);
        // What an unconnected input shows the job. Written at each evaluation, since values from
        // the last one would otherwise remain.
        a_node.InputPoses[index] = rest;
        a_node.InputVelocities[index] = Vec3{0.0f};
        a_node.InputAngularVelocities[index] = Vec3{0.0f};
        if (!source)
            continue;
        // Inputs are evaluated whatever their weight and handed over unweighted, which leaves the
        // blending to the job. The weight matters just for the events fired below.
        EvaluateNode(*source, a_weight * input.Weight, a_deltaTime);
        a_node.InputPoses[index] = source->Pose;
        if (a_deltaTime > 0.0f)
        {
            a_node.InputVelocities[index] = source->Motion.Position / a_deltaTime;
            a_node.InputAngularVelocities[index] = AngularVelocity(source->Motion.Rotation, a_deltaTime);
        }
    }
    const std::span<const JointTransform> first = a_node.InputPoses.empty() ? rest : a_node.InputPoses[0];
    std::copy(first.begin(), first.end(), a_node.Pose.begin());
    AnimationNodeData* firstSource =
        a_node.Inputs.empty() ? nullptr : Resolve(a_node.Inputs[0].Index, a_node.Inputs[0].Generation);
    a_node.Motion = firstSource ? firstSource->Motion : RootMotionDelta{};
    if (!a_node.Job)
        return;

    AnimationStream stream;
    // This is the node's own step, so the job of a paused node still runs, with a DeltaTime of 0.
    stream.DeltaTime = a_deltaTime;
    stream.Output = a_node.Pose;
    stream.Inputs = a_node.InputPoses;
    stream.Scene = m_scene;
    stream.InputVelocities = a_node.InputVelocities;
    stream.InputAngularVelocities = a_node.InputAngularVelocities;
    if (!a_node.InputVelocities.empty())
    {
        stream.Velocity = a_node.InputVelocities[0];
        stream.AngularVelocity = a_node.InputAngularVelocities[0];
    }
    // Kept to see whether the job changes a rate. If not, input 0's motion stays exact, without
    // the rounding of a trip to rates and back. If it does, the motion is rebuilt from both rates:
    // 2 m a second over 0.5 s becomes 1 m.
    const Vec3 velocity = stream.Velocity;
    const Vec3 angularVelocity = stream.AngularVelocity;
    // Both calls share one stream, so ProcessAnimation sees the rates ProcessRootMotion left and
    // may change them again.
    a_node.Job->ProcessRootMotion(stream);
    a_node.Job->ProcessAnimation(stream);
    // A step of 0 has no rates to speak of: the motion stays input 0's unless the job set one.
    if (a_deltaTime > 0.0f && (stream.Velocity != velocity || stream.AngularVelocity != angularVelocity))
        a_node.Motion =
            RootMotionDelta{stream.Velocity * a_deltaTime, RotationOver(stream.AngularVelocity, a_deltaTime)};
}
} // namespace Engine
