/*
 * Plays an animation graph on an object and its bones. InstallAnimation hooks RunPhase into the
 * frame; it steps each active animator, whose graph calls back into Apply once evaluated. Apply
 * then moves the root, poses the bones, sends events, calls the move and IK receivers, bends the
 * limbs to their goals and writes the result back to the graph. A controller runs as a state
 * machine, either in a graph the animator owns or as a node in someone else's. Receivers may
 * destroy the animator midway, so LifetimeWatch guards the steps that follow their calls.
 */
#include "engine/animation/animator.h"

#include "engine/animation/two_bone_ik.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scope_exit.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
namespace
{
// Enabled animators of every world, in creation order.
std::vector<Animator*>& ActiveAnimators()
{
    // Holds raw pointers, so an animator must leave the list before it goes: OnDisable, OnDestroy
    // and the destructor each erase it, and erasing one that is absent does nothing.
    static std::vector<Animator*> animators;
    return animators;
}

void WarnNoController(std::string_view a_call) { Log::Warning("Animator: {} needs a controller", a_call); }
} // namespace

Animator::Animator(std::shared_ptr<const Skeleton> a_avatar, std::shared_ptr<const AnimatorController> a_controller)
    : m_avatar(std::move(a_avatar)),
      m_controller(std::move(a_controller))
{
    // Up to 16 events in one evaluation fit without the list growing.
    m_eventsToDeliver.reserve(16);
}

Animator::~Animator()
{
    std::erase(ActiveAnimators(), this);
    // A graph owned elsewhere can outlive this animator, so its listener is taken off. The
    // animator's own graph needs no such step, as it is destroyed just below.
    if (AnimationGraph* graph = PlayingGraph(); graph && graph != m_ownGraph.get())
        graph->SetEvaluationListener({});
    m_machine.reset();
    m_ownGraph.reset();
}

void Animator::Awake()
{
    // From here on SetAvatar and SetController act at once; before this they only store what they
    // are given. The bones are bound before the controller can start a graph that poses them.
    m_awake = true;
    BindBones();
    StartController();
}

void Animator::OnEnable()
{
    std::vector<Animator*>& animators = ActiveAnimators();
    // The list must hold an animator once at most, or it would be stepped twice a frame.
    if (std::find(animators.begin(), animators.end(), this) != animators.end())
        return;
    // Inserting by serial keeps the list sorted, which lower_bound itself relies on. With 3, 7 and
    // 9 enabled, turning 7 off and on again puts it back between the other two.
    const auto at =
        std::lower_bound(animators.begin(), animators.end(), this,
                         [](const Animator* a_a, const Animator* a_b) { return a_a->Serial() < a_b->Serial(); });
    animators.insert(at, this);
}

void Animator::OnDisable() { std::erase(ActiveAnimators(), this); }

void Animator::OnDestroy()
{
    std::erase(ActiveAnimators(), this);
    // Takes the listener off, so a graph that plays on no longer poses the destroyed object's
    // bones.
    StopGraph();
}

void Animator::SetAvatar(std::shared_ptr<const Skeleton> a_avatar)
{
    m_avatar = std::move(a_avatar);
    if (!m_awake)
        return;
    // Bones first, then the controller, because its own graph is built for the new avatar and its
    // pose must match the bones in number.
    BindBones();
    StartController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> a_controller)
{
    m_controller = std::move(a_controller);
    if (m_awake)
        StartController();
}

// Bones are the objects below this one at the joints' paths; missing ones are made, at rest.
void Animator::BindBones()
{
    // Rebuilt from nothing, with one entry per joint in joint order, so a joint's index is also
    // its bone's index. Without an avatar the list stays empty.
    m_bones.clear();
    if (!m_avatar)
        return;
    Transform& root = GetTransform();
    for (int joint = 0; joint < m_avatar->JointCount(); ++joint)
    {
        // An object already at the path is taken as it stands; only newly made bones are set to
        // rest.
        Transform* bone = root.Find(m_avatar->JointPath(joint));
        if (!bone)
        {
            const int parent = m_avatar->Parent(joint);
            // Reads the parent's entry in m_bones, which works only because a parent's joint index
            // is lower than its children's.
            Transform* under = parent < 0 ? &root : &m_bones[static_cast<size_t>(parent)]->GetTransform();
            bone = &GetWorld().CreateObject(m_avatar->JointName(joint), under).GetTransform();
            const Engine::JointTransform& rest = m_avatar->RestPose()[static_cast<size_t>(joint)];
            bone->SetLocalPosition(rest.Position);
            bone->SetLocalRotation(rest.Rotation);
            bone->SetLocalScale(rest.Scale);
        }
        m_bones.emplace_back(&bone->GetObject());
    }
}

// Starts over from the current controller: any earlier state machine and own graph are dropped,
// and the states begin anew. With no controller it leaves neither behind.
void Animator::StartController()
{
    // Asked before anything is reset, so the own graph is unhooked while it still exists. A graph
    // from elsewhere is left playing.
    const bool ownGraphPlaying = m_ownGraph && PlayingGraph() == m_ownGraph.get();
    if (ownGraphPlaying)
        StopGraph();
    m_machine.reset();
    m_ownGraph.reset();
    if (!m_controller)
        return;
    // Made even when another graph plays here, so that CreateControllerNode can place the
    // controller in that graph and parameters can be set.
    m_machine = std::make_unique<AnimatorStateMachine>(m_controller);
    // The controller plays on its own unless another graph already plays here.
    if (PlayingGraph())
        return;
    m_ownGraph = std::make_unique<AnimationGraph>(Name() + "_Controller", m_avatar);
    PlayGraph(m_machine->CreateNode(*m_ownGraph));
}

// Hands the controller over to the caller's graph and retires the own one. If the own graph was
// playing, nothing drives the bones until the caller passes a node to PlayGraph. Gives an empty
// node when there is no controller.
AnimationNode Animator::CreateControllerNode(AnimationGraph& a_graph)
{
    if (!m_machine)
        return {};
    const AnimationNode node = m_machine->CreateNode(a_graph);
    if (m_ownGraph && PlayingGraph() == m_ownGraph.get())
        StopGraph();
    m_ownGraph.reset();
    return node;
}

// Makes the node its graph's output and listens to that graph. A node without a graph only warns,
// and whatever was playing carries on.
void Animator::PlayGraph(AnimationNode a_source)
{
    AnimationGraph* graph = a_source.Graph();
    if (!graph)
    {
        Log::Warning("Animator: PlayGraph on {} was given no node", Name());
        return;
    }
    // Must come before the new listener is set: when the same graph is played again, stopping
    // afterwards would remove the listener just added.
    StopGraph();
    graph->SetOutput(a_source);
    graph->Play();
    // The graph can outlive this animator, so the listener carries a watch and tests it before it
    // touches the captured pointer.
    const LifetimeWatch watch = Watch();
    graph->SetEvaluationListener(
        [this, watch](float a_deltaTime)
        {
            if (watch.Alive())
                Apply(a_deltaTime);
        });
    m_source = a_source;
}

void Animator::StopGraph()
{
    // Only lets go of the graph: the listener is removed, but the graph is neither paused nor
    // destroyed here.
    if (AnimationGraph* graph = PlayingGraph())
        graph->SetEvaluationListener({});
    m_source = AnimationNode{};
}

Transform* Animator::JointBone(int a_joint) const
{
    // Takes any index, so the negative one of an unmapped human bone gives null. A bone whose
    // object has been destroyed gives null as well.
    if (a_joint < 0 || a_joint >= static_cast<int>(m_bones.size()))
        return nullptr;
    Object* bone = m_bones[static_cast<size_t>(a_joint)].Get();
    return bone ? &bone->GetTransform() : nullptr;
}

Transform* Animator::BoneTransform(HumanBone a_bone) const
{
    return m_avatar ? JointBone(m_avatar->HumanJoint(a_bone)) : nullptr;
}

Vec3 Animator::RootPosition() const
{
    // With root motion applied, MoveRoot has already added the step to the transform, and adding
    // it here would count it twice. Without it, an object at x = 2 with a step of 0.1 reports 2.1,
    // where the motion would have taken it.
    return GetTransform().Position() + (ApplyRootMotion ? Vec3{0.0f} : m_deltaPosition);
}

Quat Animator::RootRotation() const
{
    return ApplyRootMotion ? GetTransform().Rotation() : GetTransform().Rotation() * m_deltaRotation;
}

// --- A step ---

void Animator::RunPhase(World& a_world, bool a_physicsStep)
{
    // Callbacks may enable, disable and destroy animators while the step runs, so the step walks
    // references. The list is kept between steps; a step run from inside a step has its own.
    static std::vector<Ref<Animator>> s_kept;
    static bool s_running = false;
    std::vector<Ref<Animator>> nested;
    // An inner step must not touch s_kept, since the outer one is still walking it.
    std::vector<Ref<Animator>>& animators = s_running ? nested : s_kept;
    const bool outermost = !s_running;
    s_running = true;
    // Runs on every way out, exceptions included. Clearing drops the references but keeps the
    // vector's storage for the next step, and only the outermost step lowers the flag.
    const ScopeExit leave{[&animators, outermost]
                          {
                              animators.clear();
                              if (outermost)
                                  s_running = false;
                          }};
    // Each animator of this world falls in just one of the two phases: AnimatePhysics in the
    // physics step, every other mode in the animation phase.
    for (Animator* animator : ActiveAnimators())
        if (&animator->GetWorld() == &a_world &&
            (animator->UpdateMode == AnimatorUpdateMode::AnimatePhysics) == a_physicsStep)
            animators.emplace_back(animator);
    const Clock& clock = a_world.Time();
    for (const Ref<Animator>& animator : animators)
    {
        // Tested here and not while collecting, because an animator earlier in the list may have
        // disabled or destroyed this one.
        if (!animator || !animator->IsActiveAndEnabled())
            continue;
        const float step = a_physicsStep                                              ? clock.FixedDeltaTime()
                           : animator->UpdateMode == AnimatorUpdateMode::UnscaledTime ? clock.UnscaledDeltaTime()
                                                                                      : clock.DeltaTime();
        // A fixed step of 0.02 s at speed 0.5 advances the animator by 0.01 s.
        animator->Step(step * animator->Speed);
    }
}

void Animator::Step(float a_deltaTime)
{
    AnimationGraph* graph = PlayingGraph();
    // A graph in any other update mode is not advanced from here. Its listener still runs Apply
    // whenever it reports an evaluation.
    if (graph && graph->UpdateMode == GraphUpdate::GameTime)
        graph->Update(a_deltaTime);
}

// The order matters: receivers see the root moved and the bones posed, and the goals they set in
// OnAnimatorIK are in place before the limbs are solved.
void Animator::Apply(float a_deltaTime)
{
    AnimationGraph* graph = PlayingGraph();
    if (!graph)
        return;
    const LifetimeWatch watch = Watch();
    MoveRoot(*graph, a_deltaTime);
    PoseBones(*graph);
    // Receivers may destroy the graph or this animator; what they leave is carried on with.
    DeliverEvents(*graph);
    if (!watch.Alive())
        return;
    // A receiver may add components; it is handed the list as it stood.
    GetObject().CollectComponents(m_receivers);
    for (Component* component : m_receivers)
        if (component->IsActiveAndEnabled())
            component->OnAnimatorMove();
    if (!watch.Alive())
        return;
    for (int layer = 0; layer < LayerCount(); ++layer)
    {
        GetObject().CollectComponents(m_receivers);
        for (Component* component : m_receivers)
            if (component->IsActiveAndEnabled())
                component->OnAnimatorIK(layer);
    }
    if (!watch.Alive())
        return;
    ReachLimbs();
    // Asks for the graph again, since a receiver may have stopped it or started another. This
    // comes last so that the graph gets the bones as the limb goals left them.
    if (AnimationGraph* shown = PlayingGraph())
        ShowScenePose(*shown);
}

void Animator::DeliverEvents(const AnimationGraph& a_graph)
{
    // The events are copied out before the first is sent, because a receiver may destroy the graph
    // that holds them.
    m_eventsToDeliver.clear();
    for (const FiredAnimationEvent& fired : a_graph.Events())
        m_eventsToDeliver.push_back(*fired.Event);
    const LifetimeWatch watch = Watch();
    for (const AnimationEvent& event : m_eventsToDeliver)
    {
        // Once a receiver has destroyed the animator, the remaining events are dropped.
        if (!watch.Alive())
            return;
        GetObject().SendMessage(event.FunctionName, MessageArgument{event});
    }
}

// Works out the step and the velocities whether or not the root is moved, so that receivers can
// read them and move the object themselves.
void Animator::MoveRoot(const AnimationGraph& a_graph, float a_deltaTime)
{
    Transform& transform = GetTransform();
    const RootMotionDelta& motion = a_graph.RootMotion();
    // The position step is turned into world space here, while the rotation step stays local and
    // is multiplied on the right of the object's rotation.
    m_deltaPosition = transform.TransformVector(motion.Position);
    m_deltaRotation = motion.Rotation;
    m_velocity = a_deltaTime > 0.0f ? m_deltaPosition / a_deltaTime : Vec3{0.0f};
    // A quaternion and its negative are the same rotation; a w of zero or more picks the shorter
    // way. (-0.707, 0, 0.707, 0), or 270 degrees about y, becomes 90 degrees the other way.
    const Quat turn = m_deltaRotation.w < 0.0f ? -m_deltaRotation : m_deltaRotation;
    const float sine = glm::length(Vec3{turn.x, turn.y, turn.z});
    // The vector part divided by its length is the axis, and twice the half angle is the turn. Ten
    // degrees in 0.02 s is 0.1745 / 0.02, about 8.7 radians a second. Without time or a measurable
    // turn there is no rate or axis to compute, so the result is zero.
    m_angularVelocity = a_deltaTime > 0.0f && sine > 1e-7f
                            ? transform.TransformDirection(Vec3{turn.x, turn.y, turn.z} / sine) *
                                  (2.0f * std::atan2(sine, turn.w) / a_deltaTime)
                            : Vec3{0.0f};
    if (ApplyRootMotion)
        transform.SetPositionAndRotation(transform.Position() + m_deltaPosition,
                                         transform.Rotation() * m_deltaRotation);
}

void Animator::PoseBones(const AnimationGraph& a_graph)
{
    const std::span<const Engine::JointTransform> pose = a_graph.Pose();
    // A pose for a different number of joints cannot be matched to these bones, so they are left
    // as they are.
    if (pose.size() != m_bones.size())
        return;
    // Bones destroyed since binding are passed over, and the others still take their own joint's
    // values.
    for (size_t joint = 0; joint < pose.size(); ++joint)
        if (Object* bone = m_bones[joint].Get())
        {
            Transform& transform = bone->GetTransform();
            transform.SetLocalPosition(pose[joint].Position);
            transform.SetLocalRotation(pose[joint].Rotation);
            transform.SetLocalScale(pose[joint].Scale);
        }
}

void Animator::ReachLimbs()
{
    if (!IsHuman())
        return;
    // The hint tells the solver which way the middle joint should bend: knees towards the front,
    // elbows towards the back.
    const Vec3 forward = GetTransform().Forward();
    ReachLimb(LimbGoal::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, forward);
    ReachLimb(LimbGoal::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, forward);
    ReachLimb(LimbGoal::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, -forward);
    ReachLimb(LimbGoal::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, -forward);
}

void Animator::ReachLimb(LimbGoal a_goal, HumanBone a_upper, HumanBone a_lower, HumanBone a_end, const Vec3& a_bendHint)
{
    const LimbTarget& goal = Goal(a_goal);
    Transform* upper = BoneTransform(a_upper);
    Transform* lower = BoneTransform(a_lower);
    Transform* end = BoneTransform(a_end);
    // Needs all three bones and at least one weight above zero. Otherwise the limb keeps the pose
    // the graph gave it.
    if (!upper || !lower || !end || (goal.PositionWeight <= 0.0f && goal.RotationWeight <= 0.0f))
        return;
    // Read before the limb turns, because turning the upper and lower bones carries the end bone
    // with them.
    const Quat endRotation = end->Rotation();
    if (goal.PositionWeight > 0.0f)
    {
        const TwoBoneChain chain{upper->Position(), lower->Position(), end->Position(), upper->Rotation(),
                                 lower->Rotation()};
        const TwoBoneSolution solution = SolveTwoBoneIK(chain, goal.Position, goal.PositionWeight, a_bendHint);
        // Upper before lower: these are world rotations, and turning the upper bone afterwards
        // would swing the lower one away from its solution.
        upper->SetRotation(solution.RootRotation);
        lower->SetRotation(solution.MiddleRotation);
    }
    // The hand or foot keeps its world rotation unless its own goal turns it.
    end->SetRotation(goal.RotationWeight > 0.0f ? Slerp(endRotation, goal.Rotation, goal.RotationWeight) : endRotation);
}

// The reverse of PoseBones: copies the bones' local transforms into the graph's scene pose,
// including anything receivers or limb goals changed. A destroyed bone leaves its entry untouched.
void Animator::ShowScenePose(AnimationGraph& a_graph)
{
    const std::span<Engine::JointTransform> scene = a_graph.ScenePose();
    if (scene.size() != m_bones.size())
        return;
    for (size_t joint = 0; joint < scene.size(); ++joint)
        if (Object* bone = m_bones[joint].Get())
        {
            const Transform& transform = bone->GetTransform();
            scene[joint] =
                Engine::JointTransform{transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale()};
        }
}

// --- The controller ---

void Animator::SetBool(std::string_view a_name, bool a_value)
{
    // The state machine exists only while a controller is set. Without one, the calls that change
    // something warn and do nothing.
    if (m_machine)
        m_machine->SetBool(a_name, a_value);
    else
        WarnNoController("SetBool");
}

void Animator::SetBool(int a_hash, bool a_value)
{
    if (m_machine)
        m_machine->SetBool(a_hash, a_value);
    else
        WarnNoController("SetBool");
}

// The queries stay silent without a controller and answer false, an empty name or zero, so they
// can be asked every frame without filling the log.
bool Animator::GetBool(std::string_view a_name) const { return m_machine && m_machine->GetBool(a_name); }

void Animator::SetTrigger(std::string_view a_name)
{
    if (m_machine)
        m_machine->SetTrigger(a_name);
    else
        WarnNoController("SetTrigger");
}

void Animator::SetTrigger(int a_hash)
{
    if (m_machine)
        m_machine->SetTrigger(a_hash);
    else
        WarnNoController("SetTrigger");
}

void Animator::ResetTrigger(std::string_view a_name)
{
    if (m_machine)
        m_machine->ResetTrigger(a_name);
    else
        WarnNoController("ResetTrigger");
}

void Animator::Play(std::string_view a_state, float a_normalizedTime)
{
    if (m_machine)
        m_machine->Play(a_state, a_normalizedTime);
    else
        WarnNoController("Play");
}

void Animator::CrossFade(std::string_view a_state, float a_normalizedDuration, float a_normalizedTime)
{
    if (m_machine)
        m_machine->CrossFade(a_state, a_normalizedDuration, a_normalizedTime);
    else
        WarnNoController("CrossFade");
}

void Animator::CrossFadeInFixedTime(std::string_view a_state, float a_seconds, float a_normalizedTime)
{
    if (m_machine)
        m_machine->CrossFadeInFixedTime(a_state, a_seconds, a_normalizedTime);
    else
        WarnNoController("CrossFadeInFixedTime");
}

std::string_view Animator::CurrentStateName() const { return m_machine ? m_machine->CurrentStateName() : ""; }

float Animator::CurrentStateNormalizedTime() const { return m_machine ? m_machine->CurrentNormalizedTime() : 0.0f; }

bool Animator::IsInTransition() const { return m_machine && m_machine->IsInTransition(); }

// Puts the state machine, the limb goals and the bones back to their start. The object itself
// stays where root motion has taken it, and the playing graph is kept. Without an avatar there is
// no rest pose, so the bones are left alone.
void Animator::Rebind()
{
    if (m_machine)
        m_machine->Reset();
    m_goals = {};
    if (!m_avatar)
        return;
    for (int joint = 0; joint < static_cast<int>(m_bones.size()); ++joint)
        if (Transform* bone = JointBone(joint))
        {
            const Engine::JointTransform& rest = m_avatar->RestPose()[static_cast<size_t>(joint)];
            bone->SetLocalPosition(rest.Position);
            bone->SetLocalRotation(rest.Rotation);
            bone->SetLocalScale(rest.Scale);
        }
}

// The hooks capture the world by reference, so it must live as long as the runtime may call them.
// The flag tells RunPhase which animators to step and which clock to use.
void InstallAnimation(Runtime& a_runtime)
{
    World& world = a_runtime.GetWorld();
    a_runtime.AddHook(FramePhase::PhysicsStep, [&world] { Animator::RunPhase(world, true); });
    a_runtime.AddHook(FramePhase::Animation, [&world] { Animator::RunPhase(world, false); });
}
} // namespace Engine
