#pragma once

// The playback graph: nodes that play clips, mix and layer poses, run code each frame or run
// jobs over the pose, joined input to output; one output node gives the graph's pose, root
// motion and events. Evaluation allocates nothing once nodes are made (the event list, made for
// 64 events a step, grows only past that).
//
// Time. Each node has a local time that advances by the frame step times its speed; a node's
// inputs see its speed too, and a paused node stops its whole subtree. Playback from the time
// before a step to the time after it is what yields root motion and fires clip events, and a
// node keeps the time before until the next evaluation. SetTime moves the time and leaves the
// time before where it was, so the jump itself plays; setting the same time twice makes both
// equal, and the jump yields no root motion and fires no event.
//
// All of it is main-thread only.

#include "engine/animation/animation_clip.h"
#include "engine/animation/bone_mask.h"
#include "engine/animation/pose.h"
#include "engine/animation/skeleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine
{
class AnimationGraph;
class AnimationJob;
struct AnimationNodeData;

enum class AnimationNodeKind
{
    None,
    Clip,
    Mixer,      // weighted sum of its inputs
    LayerMixer, // input 0, then each further input laid over it under its mask, overriding or adding
    Script,     // runs a callback before each evaluation; passes input 0 through or mixes
    Job,        // runs an AnimationJob over the pose of its inputs
};

enum class ScriptTraversal
{
    Mix,         // the weighted sum of the inputs, like a mixer
    PassThrough, // input 0 as it is, whatever its weight
};

// A generation-counted handle: it reads as invalid once its node or its graph is destroyed, and
// every operation on an invalid handle does nothing and answers a neutral value.
class AnimationNode
{
public:
    AnimationNode() = default;

    bool IsValid() const { return Data() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const AnimationNode& a_other) const = default;
    AnimationNodeKind Kind() const;
    AnimationGraph* Graph() const;

    // Inputs. A node feeds at most one input of one other node.
    int InputCount() const;
    // Growing keeps the inputs there are; shrinking disconnects those beyond the new count.
    void SetInputCount(int a_count);
    AnimationNode Input(int a_input) const;
    // Connects a_source to input a_input. Fails (false) for an input out of range or already
    // taken, a source that is invalid, of another graph, already feeding a node, or above this one.
    bool Connect(int a_input, AnimationNode a_source, float a_weight = 0.0f);
    // Adds an input for a_source and returns its index, or -1 when the connection fails.
    int AddInput(AnimationNode a_source, float a_weight = 0.0f);
    void Disconnect(int a_input);
    // The node this one feeds, and on which input; none when unconnected.
    AnimationNode Output() const;
    int OutputInput() const;
    float InputWeight(int a_input) const;
    void SetInputWeight(int a_input, float a_weight);
    // Layer mixers. An empty mask is refused (false) and the layer keeps its mask.
    bool SetLayerMask(int a_input, const BoneMask& a_mask);
    void SetLayerAdditive(int a_input, bool a_additive);
    bool IsLayerAdditive(int a_input) const;

    // Local time, seconds.
    double Time() const;
    double PreviousTime() const;
    void SetTime(double a_time);
    float Speed() const;
    void SetSpeed(float a_speed);
    // IsDone once the time reaches the duration; durations are infinite until set.
    double Duration() const;
    void SetDuration(double a_duration);
    bool IsDone() const;
    void Pause();
    void Play();
    bool IsPaused() const;

    // Clip nodes.
    const std::shared_ptr<const AnimationClip>& Clip() const;
    // Whether the clip's feet are kept where the clip put them and whether limb goals apply to
    // it. The graph plays clips on the skeleton they were made for, where both hold anyway;
    // the flags are kept for the code that sets them.
    bool ApplyFootIK() const;
    void SetApplyFootIK(bool a_apply);
    bool ApplyPlayableIK() const;
    void SetApplyPlayableIK(bool a_apply);

    // Job nodes: the job, for reading and writing its data between evaluations.
    AnimationJob* Job() const;
    template <typename T>
    T* JobAs() const
    {
        return dynamic_cast<T*>(Job());
    }

    // Disconnects the node from its output and its inputs and frees it; the inputs live on.
    void Destroy();

private:
    friend class AnimationGraph;
    AnimationNodeData* Data() const;

    uint32_t m_graph = 0;
    uint32_t m_graphGeneration = 0;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// An event that playback passed during an evaluation.
struct FiredAnimationEvent
{
    const AnimationEvent* Event = nullptr;
    const AnimationClip* Clip = nullptr;
    float Weight = 0.0f; // the clip's share of the output
    AnimationNode Source;
};

// What a job node's job works on during one evaluation.
struct AnimationStream
{
    float DeltaTime = 0.0f; // seconds of this step, after speeds
    std::span<JointTransform> Output;
    std::span<const std::span<const JointTransform>> Inputs;
    // What the scene shows: the graph's output of the evaluation before, as the animated object
    // put it on screen.
    std::span<const JointTransform> Scene;
    // Root motion as rates: metres a second in the character's space, radians a second about
    // the axis. Input 0's on entry; the job may change them.
    Vec3 Velocity{0.0f};
    Vec3 AngularVelocity{0.0f};
    std::span<const Vec3> InputVelocities;
    std::span<const Vec3> InputAngularVelocities;
};

// A joint of the stream or of the scene pose, bound by index, human bone or path.
struct StreamJoint
{
    int Joint = -1;

    bool IsValid() const { return Joint >= 0; }
    static StreamJoint Of(const Skeleton& a_skeleton, int a_joint);
    static StreamJoint Of(const Skeleton& a_skeleton, HumanBone a_bone);
    static StreamJoint AtPath(const Skeleton& a_skeleton, std::string_view a_path);

    // A handle that names no joint of the pose reads the identity and writes nowhere.
    const JointTransform& Read(std::span<const JointTransform> a_pose) const;
    JointTransform& Write(std::span<JointTransform> a_pose) const;
};

// Work a job node does on the pose each evaluation. The output starts as a copy of input 0 (the
// rest pose without inputs), so a job writes only what it changes.
class AnimationJob
{
public:
    virtual ~AnimationJob() = default;
    virtual void ProcessRootMotion(AnimationStream& a_stream) { (void)a_stream; }
    virtual void ProcessAnimation(AnimationStream& a_stream) = 0;
};

enum class GraphUpdate
{
    GameTime, // the frame loop evaluates a playing graph by each frame's step
    Manual,   // only Evaluate moves it
};

class AnimationGraph
{
public:
    explicit AnimationGraph(std::string a_name, std::shared_ptr<const Skeleton> a_skeleton = {});
    ~AnimationGraph();
    AnimationGraph(const AnimationGraph&) = delete;
    AnimationGraph& operator=(const AnimationGraph&) = delete;

    const std::string& Name() const { return m_name; }
    const std::shared_ptr<const Skeleton>& Body() const { return m_skeleton; }
    int JointCount() const;

    GraphUpdate UpdateMode = GraphUpdate::GameTime;
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }

    AnimationNode CreateClip(std::shared_ptr<const AnimationClip> a_clip);
    AnimationNode CreateMixer(int a_inputs = 0);
    AnimationNode CreateLayerMixer(int a_inputs = 0);
    // a_prepareFrame runs before each evaluation with the node and the step in seconds; it may
    // change the graph below it, which the evaluation then sees.
    AnimationNode CreateScript(int a_inputs, std::function<void(AnimationNode, float)> a_prepareFrame,
                               ScriptTraversal a_traversal = ScriptTraversal::Mix);
    AnimationNode CreateJob(std::unique_ptr<AnimationJob> a_job, int a_inputs = 1);
    // Nodes of the graph that hold a live node.
    int NodeCount() const;

    // The node whose pose is the graph's; none for a graph that shows nothing.
    void SetOutput(AnimationNode a_node);
    AnimationNode Output() const;

    // Prepares, advances every node reachable from the output by a_deltaTime seconds and
    // evaluates. A step of 0 evaluates without moving on.
    void Evaluate(float a_deltaTime);
    // The frame loop's step: evaluates a playing game-time graph.
    void Update(float a_deltaTime);
    // Called after every evaluation, however it was started, with the step: how the animated
    // object learns of a new pose. One listener; setting another replaces it.
    void SetEvaluationListener(std::function<void(float)> a_listener) { m_listener = std::move(a_listener); }

    // The last evaluation's results: a local pose, the root's movement during the step (in the
    // character's space at the step's start) and the events passed, in the order they fired.
    std::span<const JointTransform> Pose() const { return m_pose; }
    const RootMotionDelta& RootMotion() const { return m_rootMotion; }
    std::span<const FiredAnimationEvent> Events() const { return m_events; }
    // The pose the scene shows, for job nodes; the last output unless the animated object
    // writes what it really showed (after limb goals, say).
    std::span<JointTransform> ScenePose() { return m_scene; }

private:
    friend class AnimationNode;
    struct Slot
    {
        uint32_t Generation = 1;
        std::unique_ptr<AnimationNodeData> Node;
    };
    struct EvaluationContext;

    AnimationNode Add(std::unique_ptr<AnimationNodeData> a_node);
    AnimationNodeData* Resolve(uint32_t a_index, uint32_t a_generation) const;
    AnimationNodeData* Resolve(AnimationNode a_node) const;
    void Free(uint32_t a_index);

    void Prepare(AnimationNode a_node, float a_deltaTime, int a_depth);
    void Advance(AnimationNodeData& a_node, double a_deltaTime);
    void EvaluateNode(AnimationNodeData& a_node, float a_weight, float a_deltaTime);
    void EvaluateMix(AnimationNodeData& a_node, float a_weight, float a_deltaTime);
    void EvaluateLayers(AnimationNodeData& a_node, float a_weight, float a_deltaTime);
    void EvaluateJob(AnimationNodeData& a_node, float a_weight, float a_deltaTime);
    void EvaluateClip(AnimationNodeData& a_node, float a_weight);

    std::string m_name;
    std::shared_ptr<const Skeleton> m_skeleton;
    uint32_t m_registryIndex = 0;
    uint32_t m_registryGeneration = 0;
    bool m_playing = false;
    std::vector<Slot> m_slots; // slot 0 is never used, so that a default handle is invalid
    std::vector<uint32_t> m_free;
    AnimationNode m_output;
    std::vector<JointTransform> m_pose;
    std::vector<JointTransform> m_scene;
    RootMotionDelta m_rootMotion;
    std::vector<FiredAnimationEvent> m_events;
    std::function<void(float)> m_listener;
};
} // namespace Engine
