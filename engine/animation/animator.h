#pragma once

// The animated object's animator: it plays a graph on the object's bones. Each frame (or each
// physics step) it evaluates the graph, then delivers the clip events passed as messages of the
// events' function names (the argument is the AnimationEvent), hands over the root's movement
// (moving the object itself when ApplyRootMotion is set, and raising OnAnimatorMove), puts the
// pose on the bone objects, and runs the limb-goal pass: OnAnimatorIK for each layer, then the
// two-bone reach of every limb whose goal has weight.
//
// Without a graph of its own making, an animator with a controller plays the controller.

#include "engine/animation/animation_graph.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/human_bone.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <memory>

namespace Engine
{
class Object;
class Runtime;
class Transform;

enum class AnimatorUpdateMode
{
    Normal,         // each frame, by the frame's scaled step
    AnimatePhysics, // each physics step, by the fixed step
    UnscaledTime,   // each frame, by the real step, whatever the time scale
};

class Animator : public Component
{
public:
    explicit Animator(std::shared_ptr<const Skeleton> a_avatar = {},
                      std::shared_ptr<const AnimatorController> a_controller = {});
    ~Animator() override;

    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;
    // Moves the object by the root's movement. A component that moves the character itself from
    // OnAnimatorMove (through a controller, say) clears it.
    bool ApplyRootMotion = true;
    float Speed = 1.0f; // factor on every step

    // The skeleton whose joints are the bones: objects below this one at the joints' paths,
    // made where missing. Replacing it rebinds the bones and restarts the controller.
    void SetAvatar(std::shared_ptr<const Skeleton> a_avatar);
    const std::shared_ptr<const Skeleton>& Avatar() const { return m_avatar; }
    bool IsHuman() const { return m_avatar && m_avatar->IsHumanoid(); }
    // The bone object's transform; nullptr for a bone the avatar lacks.
    Transform* BoneTransform(HumanBone a_bone) const;
    Transform* JointBone(int a_joint) const;

    void SetController(std::shared_ptr<const AnimatorController> a_controller);
    bool HasController() const { return m_machine != nullptr; }
    AnimatorStateMachine* StateMachine() const { return m_machine.get(); }
    // A node that plays this animator's controller in another graph (a layer of it); the
    // controller then plays there only. None without a controller.
    AnimationNode CreateControllerNode(AnimationGraph& a_graph);

    // Plays a_source's graph on this animator, with a_source as the graph's output. A game-time
    // graph is evaluated by the animator; a manual one is applied whenever its owner evaluates it.
    // The graph's skeleton must be the avatar.
    void PlayGraph(AnimationNode a_source);
    void StopGraph();
    AnimationNode GraphSource() const { return m_source; }

    // The last evaluation's root movement, in world space: the step's change of position and
    // rotation (applied after the current rotation), and the same as rates.
    Vec3 DeltaPosition() const { return m_deltaPosition; }
    Quat DeltaRotation() const { return m_deltaRotation; }
    Vec3 Velocity() const { return m_velocity; }
    Vec3 AngularVelocity() const { return m_angularVelocity; } // radians a second
    // Where the root is once the step's movement is taken.
    Vec3 RootPosition() const;
    Quat RootRotation() const;

    // Limb goals, in world space; weights 0 to 1. They hold until changed.
    void SetIKPosition(LimbGoal a_goal, const Vec3& a_position) { Goal(a_goal).Position = a_position; }
    void SetIKPositionWeight(LimbGoal a_goal, float a_weight) { Goal(a_goal).PositionWeight = Clamp01(a_weight); }
    void SetIKRotation(LimbGoal a_goal, const Quat& a_rotation) { Goal(a_goal).Rotation = a_rotation; }
    void SetIKRotationWeight(LimbGoal a_goal, float a_weight) { Goal(a_goal).RotationWeight = Clamp01(a_weight); }
    Vec3 IKPosition(LimbGoal a_goal) const { return Goal(a_goal).Position; }
    float IKPositionWeight(LimbGoal a_goal) const { return Goal(a_goal).PositionWeight; }
    Quat IKRotation(LimbGoal a_goal) const { return Goal(a_goal).Rotation; }
    float IKRotationWeight(LimbGoal a_goal) const { return Goal(a_goal).RotationWeight; }
    // Layers whose limb-goal pass runs: the controller's single layer.
    int LayerCount() const { return 1; }

    // The controller's parameters and states (see AnimatorStateMachine); without a controller
    // they log a warning and do nothing.
    static int StringToHash(std::string_view a_text) { return Engine::StringToHash(a_text); }
    void SetBool(std::string_view a_name, bool a_value);
    void SetBool(int a_hash, bool a_value);
    bool GetBool(std::string_view a_name) const;
    void SetTrigger(std::string_view a_name);
    void SetTrigger(int a_hash);
    void ResetTrigger(std::string_view a_name);
    void Play(std::string_view a_state, float a_normalizedTime = 0.0f);
    void CrossFade(std::string_view a_state, float a_normalizedDuration, float a_normalizedTime = 0.0f);
    void CrossFadeInFixedTime(std::string_view a_state, float a_seconds, float a_normalizedTime = 0.0f);
    std::string_view CurrentStateName() const;
    float CurrentStateNormalizedTime() const;
    bool IsInTransition() const;

    // Back to the start: parameters at their defaults, the controller's default state from its
    // beginning, the bones at rest and no limb goals.
    void Rebind();

    // The frame loop's animation steps: each phase advances the animators that update in it.
    static void RunPhase(World& a_world, bool a_physicsStep);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct LimbTarget
    {
        Vec3 Position{0.0f};
        Quat Rotation = QuatIdentity();
        float PositionWeight = 0.0f;
        float RotationWeight = 0.0f;
    };

    LimbTarget& Goal(LimbGoal a_goal) { return m_goals[static_cast<size_t>(a_goal)]; }
    const LimbTarget& Goal(LimbGoal a_goal) const { return m_goals[static_cast<size_t>(a_goal)]; }
    AnimationGraph* PlayingGraph() const { return m_source.Graph(); }
    void BindBones();
    void StartController();
    void Step(float a_deltaTime);
    void Apply(float a_deltaTime);
    void DeliverEvents(const AnimationGraph& a_graph);
    void MoveRoot(const AnimationGraph& a_graph, float a_deltaTime);
    void PoseBones(const AnimationGraph& a_graph);
    void ReachLimbs();
    void ReachLimb(LimbGoal a_goal, HumanBone a_upper, HumanBone a_lower, HumanBone a_end, const Vec3& a_bendHint);
    void ShowScenePose(AnimationGraph& a_graph);

    std::shared_ptr<const Skeleton> m_avatar;
    std::shared_ptr<const AnimatorController> m_controller;
    std::unique_ptr<AnimatorStateMachine> m_machine;
    std::unique_ptr<AnimationGraph> m_ownGraph; // plays the controller when nothing else does
    std::vector<Ref<Object>> m_bones;           // by joint
    AnimationNode m_source;
    bool m_awake = false;

    Vec3 m_deltaPosition{0.0f};
    Quat m_deltaRotation = QuatIdentity();
    Vec3 m_velocity{0.0f};
    Vec3 m_angularVelocity{0.0f};
    std::array<LimbTarget, k_limbGoalCount> m_goals{};
    std::vector<AnimationEvent> m_eventsToDeliver;
    std::vector<Component*> m_receivers; // the object's components, gathered for each callback
};

// Adds the animation steps to a frame loop: animators that animate with physics run after each
// physics step's callbacks, the others in the frame's animation step.
void InstallAnimation(Runtime& a_runtime);
} // namespace Engine
