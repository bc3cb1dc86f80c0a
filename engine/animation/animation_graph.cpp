/*
 * Keeps the nodes of a playback graph in numbered slots and gives out handles that are looked up
 * again at each use. A handle names its graph and its slot, both with a generation: the first pair
 * is checked against a registry shared by all graphs, the second against the graph's own slots. A
 * handle that outlives its node therefore resolves to null and does not reach freed memory. Links
 * are stored on both ends, and Connect and Disconnect change the two together. Destroying a node
 * unlinks it first, then frees its slot for reuse.
 */
#include "engine/animation/animation_graph.h"

#include "engine/animation/animation_node_data.h"

namespace Engine
{
namespace
{
// Every live graph, so that a node handle can tell whether its graph still exists.
struct GraphRegistry
{
    // Index 0 is taken by a null entry from the start, so a default handle, whose graph index is
    // 0, names no graph. This list and Generations run in parallel and have to grow together.
    std::vector<AnimationGraph*> Graphs{nullptr};
    std::vector<uint32_t> Generations{1};
    // Indices of destroyed graphs, reused last in, first out. Their generations have already moved
    // on.
    std::vector<uint32_t> Free;
};

GraphRegistry& Registry()
{
    // Made on first use, inside a graph's constructor at the latest. A graph with static lifetime
    // is therefore destroyed before the registry that its destructor needs.
    static GraphRegistry registry;
    return registry;
}

// Clip() returns a reference, so an invalid handle needs a lasting empty pointer to refer to; a
// temporary would dangle.
const std::shared_ptr<const AnimationClip> k_noClip;
} // namespace

// --- The graph ---

AnimationGraph::AnimationGraph(std::string a_name, std::shared_ptr<const Skeleton> a_skeleton)
    : m_name(std::move(a_name)),
      m_skeleton(std::move(a_skeleton)),
      m_slots(1)
{
    GraphRegistry& registry = Registry();
    if (registry.Free.empty())
    {
        registry.Graphs.push_back(nullptr);
        registry.Generations.push_back(1);
        m_registryIndex = static_cast<uint32_t>(registry.Graphs.size() - 1);
    }
    else
    {
        m_registryIndex = registry.Free.back();
        registry.Free.pop_back();
    }
    registry.Graphs[m_registryIndex] = this;
    // Goes into the handles this graph makes, to tell them from those of an earlier graph at the
    // same index. If index 3 has been used once before, its generation is now 2, while the old
    // handles still say 1.
    m_registryGeneration = registry.Generations[m_registryIndex];
    if (m_skeleton)
    {
        // Gives both poses their length, one transform per joint. Evaluate copies into them
        // without resizing.
        m_pose = m_skeleton->RestPose();
        m_scene = m_pose;
    }
    m_events.reserve(64);
}

AnimationGraph::~AnimationGraph()
{
    GraphRegistry& registry = Registry();
    registry.Graphs[m_registryIndex] = nullptr;
    // Makes all handles to this graph's nodes stale, so it has to happen before the index is
    // handed out again.
    ++registry.Generations[m_registryIndex];
    registry.Free.push_back(m_registryIndex);
}

int AnimationGraph::JointCount() const { return m_skeleton ? m_skeleton->JointCount() : 0; }

AnimationNode AnimationGraph::Add(std::unique_ptr<AnimationNodeData> a_node)
{
    uint32_t index;
    if (m_free.empty())
    {
        // Growing may move the slots, so the reference below is taken afterwards. The nodes stay
        // where they are, since a slot owns its node through a pointer.
        m_slots.emplace_back();
        index = static_cast<uint32_t>(m_slots.size() - 1);
    }
    else
    {
        index = m_free.back();
        m_free.pop_back();
    }
    Slot& slot = m_slots[index];
    AnimationNode handle;
    handle.m_graph = m_registryIndex;
    handle.m_graphGeneration = m_registryGeneration;
    handle.m_index = index;
    handle.m_generation = slot.Generation;
    // The node knows its own handle so that evaluation can name it as the source of a fired event.
    a_node->Self = handle;
    if (m_skeleton)
        a_node->Pose = m_skeleton->RestPose();
    slot.Node = std::move(a_node);
    return handle;
}

AnimationNodeData* AnimationGraph::Resolve(uint32_t a_index, uint32_t a_generation) const
{
    // Slot 0 stands for no node: Disconnect writes index 0 into a link, and this test turns it
    // into null.
    if (a_index == 0 || a_index >= m_slots.size())
        return nullptr;
    const Slot& slot = m_slots[a_index];
    return slot.Generation == a_generation ? slot.Node.get() : nullptr;
}

AnimationNodeData* AnimationGraph::Resolve(AnimationNode a_node) const
{
    // Slot numbers repeat from graph to graph, so a foreign handle could match a slot here by
    // chance. Its graph is compared first.
    if (a_node.m_graph != m_registryIndex || a_node.m_graphGeneration != m_registryGeneration)
        return nullptr;
    return Resolve(a_node.m_index, a_node.m_generation);
}

void AnimationGraph::Free(uint32_t a_index)
{
    Slot& slot = m_slots[a_index];
    slot.Node.reset();
    // A handle with generation 1 stops matching once this becomes 2, even after a new node moves
    // into the slot. Links are not touched here; Destroy clears them before it calls this.
    ++slot.Generation;
    m_free.push_back(a_index);
}

int AnimationGraph::NodeCount() const
{
    int count = 0;
    // Freed slots stay in the list without a node and slot 0 has none, so the list's size would
    // count too many.
    for (const Slot& slot : m_slots)
        count += slot.Node ? 1 : 0;
    return count;
}

AnimationNode AnimationGraph::CreateClip(std::shared_ptr<const AnimationClip> a_clip)
{
    auto node = std::make_unique<AnimationNodeData>();
    node->Kind = AnimationNodeKind::Clip;
    // The binding reads the clip, so it is made before the pointer is moved away below. Without a
    // clip or a skeleton the node keeps its default binding.
    if (a_clip && m_skeleton)
        node->Binding = ClipBinding{*a_clip, *m_skeleton};
    node->Clip = std::move(a_clip);
    return Add(std::move(node));
}

AnimationNode AnimationGraph::CreateMixer(int a_inputs)
{
    auto node = std::make_unique<AnimationNodeData>();
    node->Kind = AnimationNodeKind::Mixer;
    // A negative count gives a node without inputs.
    node->ResizeInputs(std::max(a_inputs, 0));
    return Add(std::move(node));
}

AnimationNode AnimationGraph::CreateLayerMixer(int a_inputs)
{
    auto node = std::make_unique<AnimationNodeData>();
    node->Kind = AnimationNodeKind::LayerMixer;
    node->ResizeInputs(std::max(a_inputs, 0));
    return Add(std::move(node));
}

AnimationNode AnimationGraph::CreateScript(int a_inputs, std::function<void(AnimationNode, float)> a_prepareFrame,
                                           ScriptTraversal a_traversal)
{
    auto node = std::make_unique<AnimationNodeData>();
    node->Kind = AnimationNodeKind::Script;
    node->ResizeInputs(std::max(a_inputs, 0));
    node->PrepareFrame = std::move(a_prepareFrame);
    node->Traversal = a_traversal;
    return Add(std::move(node));
}

AnimationNode AnimationGraph::CreateJob(std::unique_ptr<AnimationJob> a_job, int a_inputs)
{
    auto node = std::make_unique<AnimationNodeData>();
    node->Kind = AnimationNodeKind::Job;
    node->ResizeInputs(std::max(a_inputs, 0));
    node->Job = std::move(a_job);
    return Add(std::move(node));
}

// A stale handle, or one of another graph, clears the output; the former output is not kept.
void AnimationGraph::SetOutput(AnimationNode a_node) { m_output = Resolve(a_node) ? a_node : AnimationNode{}; }

AnimationNode AnimationGraph::Output() const { return Resolve(m_output) ? m_output : AnimationNode{}; }

void AnimationGraph::Update(float a_deltaTime)
{
    // Evaluate checks neither condition, so a direct call also moves a stopped or manual graph.
    if (m_playing && UpdateMode == GraphUpdate::GameTime)
        Evaluate(a_deltaTime);
}

// --- Node handles ---

AnimationNodeData* AnimationNode::Data() const
{
    const GraphRegistry& registry = Registry();
    // The index is checked before it is used on Generations. If the generation matches too, the
    // graph is the one that made the handle, and its own slot check decides about the node.
    if (m_graph == 0 || m_graph >= registry.Graphs.size() || registry.Generations[m_graph] != m_graphGeneration)
        return nullptr;
    const AnimationGraph* graph = registry.Graphs[m_graph];
    return graph ? graph->Resolve(m_index, m_generation) : nullptr;
}

AnimationGraph* AnimationNode::Graph() const { return IsValid() ? Registry().Graphs[m_graph] : nullptr; }

AnimationNodeKind AnimationNode::Kind() const
{
    const AnimationNodeData* data = Data();
    return data ? data->Kind : AnimationNodeKind::None;
}

int AnimationNode::InputCount() const
{
    const AnimationNodeData* data = Data();
    return data ? static_cast<int>(data->Inputs.size()) : 0;
}

void AnimationNode::SetInputCount(int a_count)
{
    AnimationNodeData* data = Data();
    if (!data)
        return;
    // Has to run before the resize, because the sources' back links are reached through the inputs
    // about to go. Shrinking from 4 inputs to 2 disconnects inputs 2 and 3. Disconnect leaves the
    // count alone, so the loop's bound holds.
    for (int input = std::max(a_count, 0); input < InputCount(); ++input)
        Disconnect(input);
    data->ResizeInputs(std::max(a_count, 0));
}

AnimationNode AnimationNode::Input(int a_input) const
{
    const AnimationNodeData* data = Data();
    if (!data || a_input < 0 || a_input >= static_cast<int>(data->Inputs.size()))
        return {};
    const AnimationNodeInput& input = data->Inputs[static_cast<size_t>(a_input)];
    // A link stores just a slot and its generation. The copy of this handle supplies the graph,
    // which both ends share.
    AnimationNode source = *this;
    source.m_index = input.Index;
    source.m_generation = input.Generation;
    return source.IsValid() ? source : AnimationNode{};
}

// Checks everything before writing anything, so a refused connection leaves both nodes as they
// were. A new source does not push out an old one; the input has to be disconnected first.
bool AnimationNode::Connect(int a_input, AnimationNode a_source, float a_weight)
{
    AnimationNodeData* data = Data();
    AnimationNodeData* source = a_source.Data();
    if (!data || !source || a_source.m_graph != m_graph || a_input < 0 || a_input >= InputCount() ||
        Input(a_input).IsValid() || a_source.Output().IsValid())
        return false;
    // Walks up from this node along the outputs. If A feeds B and B feeds C, connecting C to an
    // input of A meets C on the way and is refused; a node connected to itself is refused at the
    // first step. Evaluation recurses down the inputs and would not come back from a loop.
    for (AnimationNode above = *this; above.IsValid(); above = above.Output())
        if (above == a_source)
            return false;
    AnimationNodeInput& input = data->Inputs[static_cast<size_t>(a_input)];
    input.Index = a_source.m_index;
    input.Generation = a_source.m_generation;
    input.Weight = a_weight;
    // The source's half of the link, which Output, the walk above and Destroy rely on.
    source->OutputIndex = m_index;
    source->OutputGeneration = m_generation;
    source->OutputInput = a_input;
    return true;
}

int AnimationNode::AddInput(AnimationNode a_source, float a_weight)
{
    const int input = InputCount();
    if (!IsValid() || !a_source.IsValid())
        return -1;
    // Connect needs the input to exist, so it is added first and taken back if the link is
    // refused.
    SetInputCount(input + 1);
    if (Connect(input, a_source, a_weight))
        return input;
    SetInputCount(input);
    return -1;
}

void AnimationNode::Disconnect(int a_input)
{
    AnimationNodeData* data = Data();
    if (!data || a_input < 0 || a_input >= InputCount())
        return;
    // The source is found through the input, so its half is cleared before the input's own fields.
    if (AnimationNodeData* source = Input(a_input).Data())
    {
        source->OutputIndex = 0;
        source->OutputGeneration = 0;
        source->OutputInput = -1;
    }
    // The weight, mask and additive flag stay with the input. Connect overwrites the weight, but
    // the mask and the flag then apply to the next source.
    AnimationNodeInput& input = data->Inputs[static_cast<size_t>(a_input)];
    input.Index = 0;
    input.Generation = 0;
}

AnimationNode AnimationNode::Output() const
{
    const AnimationNodeData* data = Data();
    if (!data || data->OutputIndex == 0)
        return {};
    AnimationNode output = *this;
    output.m_index = data->OutputIndex;
    output.m_generation = data->OutputGeneration;
    return output.IsValid() ? output : AnimationNode{};
}

int AnimationNode::OutputInput() const { return Output().IsValid() ? Data()->OutputInput : -1; }

float AnimationNode::InputWeight(int a_input) const
{
    const AnimationNodeData* data = Data();
    return data && a_input >= 0 && a_input < InputCount() ? data->Inputs[static_cast<size_t>(a_input)].Weight : 0.0f;
}

void AnimationNode::SetInputWeight(int a_input, float a_weight)
{
    if (AnimationNodeData* data = Data(); data && a_input >= 0 && a_input < InputCount())
        data->Inputs[static_cast<size_t>(a_input)].Weight = a_weight;
}

bool AnimationNode::SetLayerMask(int a_input, const BoneMask& a_mask)
{
    AnimationNodeData* data = Data();
    if (!data || a_mask.Empty() || a_input < 0 || a_input >= InputCount())
        return false;
    const AnimationGraph* graph = Graph();
    // The joint weights are worked out once here, for the graph's skeleton, and not at each
    // evaluation. Without a skeleton the list is empty, which EvaluateLayers takes as including
    // the top joint.
    data->Inputs[static_cast<size_t>(a_input)].JointWeights =
        graph->Body() ? a_mask.JointWeights(*graph->Body()) : std::vector<float>{};
    return true;
}

void AnimationNode::SetLayerAdditive(int a_input, bool a_additive)
{
    if (AnimationNodeData* data = Data(); data && a_input >= 0 && a_input < InputCount())
        data->Inputs[static_cast<size_t>(a_input)].Additive = a_additive;
}

bool AnimationNode::IsLayerAdditive(int a_input) const
{
    const AnimationNodeData* data = Data();
    return data && a_input >= 0 && a_input < InputCount() && data->Inputs[static_cast<size_t>(a_input)].Additive;
}

double AnimationNode::Time() const
{
    const AnimationNodeData* data = Data();
    return data ? data->Time : 0.0;
}

double AnimationNode::PreviousTime() const
{
    const AnimationNodeData* data = Data();
    return data ? data->PreviousTime : 0.0;
}

void AnimationNode::SetTime(double a_time)
{
    // The next evaluation adds its step to the new time: at 1.0, SetTime(3.0) and then a step of
    // 0.1 play from 1.0 to 3.1. An infinite or NaN time is dropped, since later steps could not
    // bring it back to a usable value.
    if (AnimationNodeData* data = Data(); data && std::isfinite(a_time))
    {
        data->PreviousTime = data->Time;
        data->Time = a_time;
    }
}

float AnimationNode::Speed() const
{
    const AnimationNodeData* data = Data();
    // An invalid handle answers normal speed, so it does not read as a stopped node.
    return data ? data->Speed : 1.0f;
}

void AnimationNode::SetSpeed(float a_speed)
{
    if (AnimationNodeData* data = Data(); data && std::isfinite(a_speed))
        data->Speed = a_speed;
}

double AnimationNode::Duration() const
{
    const AnimationNodeData* data = Data();
    return data ? data->Duration : 0.0;
}

void AnimationNode::SetDuration(double a_duration)
{
    if (AnimationNodeData* data = Data())
        data->Duration = a_duration;
}

bool AnimationNode::IsDone() const
{
    const AnimationNodeData* data = Data();
    // Reaching the duration does not stop the node; its time runs on past it.
    return data && data->Time >= data->Duration;
}

void AnimationNode::Pause()
{
    if (AnimationNodeData* data = Data())
        data->Paused = true;
}

void AnimationNode::Play()
{
    if (AnimationNodeData* data = Data())
        data->Paused = false;
}

bool AnimationNode::IsPaused() const
{
    const AnimationNodeData* data = Data();
    return data && data->Paused;
}

const std::shared_ptr<const AnimationClip>& AnimationNode::Clip() const
{
    const AnimationNodeData* data = Data();
    return data ? data->Clip : k_noClip;
}

bool AnimationNode::ApplyFootIK() const
{
    const AnimationNodeData* data = Data();
    return data && data->FootIK;
}

void AnimationNode::SetApplyFootIK(bool a_apply)
{
    if (AnimationNodeData* data = Data())
        data->FootIK = a_apply;
}

bool AnimationNode::ApplyPlayableIK() const
{
    const AnimationNodeData* data = Data();
    return data && data->PlayableIK;
}

void AnimationNode::SetApplyPlayableIK(bool a_apply)
{
    if (AnimationNodeData* data = Data())
        data->PlayableIK = a_apply;
}

AnimationJob* AnimationNode::Job() const
{
    const AnimationNodeData* data = Data();
    return data ? data->Job.get() : nullptr;
}

void AnimationNode::Destroy()
{
    AnimationNodeData* data = Data();
    if (!data)
        return;
    // OutputInput is passed by value, which matters because Disconnect sets that field of this
    // node to -1 as it runs. The handle is copied because Disconnect is not const.
    if (const AnimationNode output = Output(); output.IsValid())
        AnimationNode{output}.Disconnect(data->OutputInput);
    for (int input = 0; input < InputCount(); ++input)
        Disconnect(input);
    // Fetched while the node still exists, since Graph() answers null once the slot is freed.
    AnimationGraph* graph = Graph();
    if (graph->m_output == *this)
        graph->m_output = AnimationNode{};
    graph->Free(m_index);
}

StreamJoint StreamJoint::Of(const Skeleton& a_skeleton, int a_joint)
{
    // An index outside the skeleton becomes -1, for which IsValid is false.
    return StreamJoint{a_joint >= 0 && a_joint < a_skeleton.JointCount() ? a_joint : -1};
}

StreamJoint StreamJoint::Of(const Skeleton& a_skeleton, HumanBone a_bone)
{
    return StreamJoint{a_skeleton.HumanJoint(a_bone)};
}

const JointTransform& StreamJoint::Read(std::span<const JointTransform> a_pose) const
{
    static const JointTransform identity;
    // Checked against the pose passed in, not the skeleton the joint came from, so a shorter or
    // empty pose also reads as the identity.
    return Joint >= 0 && static_cast<size_t>(Joint) < a_pose.size() ? a_pose[static_cast<size_t>(Joint)] : identity;
}

JointTransform& StreamJoint::Write(std::span<JointTransform> a_pose) const
{
    // Takes the writes of handles without a joint. It is reset at each such call, so one caller's
    // values do not show up for the next, and each thread has its own.
    static thread_local JointTransform nowhere;
    if (Joint >= 0 && static_cast<size_t>(Joint) < a_pose.size())
        return a_pose[static_cast<size_t>(Joint)];
    nowhere = JointTransform{};
    return nowhere;
}

StreamJoint StreamJoint::AtPath(const Skeleton& a_skeleton, std::string_view a_path)
{
    return StreamJoint{a_skeleton.FindJointByPath(a_path)};
}
} // namespace Engine
