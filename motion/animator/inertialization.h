#pragma once

// Inertial blending: instead of cross-fading two poses, the output starts where the shown pose
// is, keeps the velocity it had, and the offset to the new input pose decays to nothing along a
// quintic curve over the time left in the transition. The work is a job over the pose in a job
// node that sits between the animator's script node and its layer mixer.
//
// A transition is driven from the main thread: BeginTransition when the input pose jumps, then
// UpdateTransition once a frame before the graph is evaluated. Between transitions the node
// passes its input through and only records the shown pose, so a transition begun at any moment
// starts from a correct velocity.

#include "engine/animation/animation_graph.h"
#include "engine/core/math.h"
#include "engine/core/persistent_array.h"
#include "engine/scene/ref.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine
{
class Animator;
struct BoneMask;
} // namespace Engine

namespace Kiv
{
// A bone's local position and rotation in the pose shown one frame earlier.
struct TransformData
{
    Engine::Vec3 Position{0.0f}; // metres
    Engine::Quat Rotation = Engine::QuatIdentity();

    TransformData() = default;
    TransformData(const Engine::Vec3& a_position, const Engine::Quat& a_rotation)
        : Position(a_position),
          Rotation(a_rotation)
    {
    }
    void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation)
    {
        Position = a_position;
        Rotation = a_rotation;
    }
};

// The per-frame work. The three spans run in parallel, one element per bound bone; the first
// bound bone is the body's top (the hips on a humanoid), the only one whose position blends.
class InertializerJob : public Engine::AnimationJob
{
public:
    bool BlendActive = false;
    float DeltaTime = 0.0f;     // seconds of the frame the offset's velocity was measured over
    float RemainingTime = 0.0f; // seconds left for the offset to reach zero
    std::span<const Engine::StreamJoint> TargetAnimationTransforms;  // read the input, write the output
    std::span<const Engine::StreamJoint> CurrentAnimationTransforms; // read the shown pose
    std::span<TransformData> PreviousAnimationTransforms;

    void ProcessRootMotion(Engine::AnimationStream& a_stream) override;
    void ProcessAnimation(Engine::AnimationStream& a_stream) override;

    // The offset a_x0, moving at a_u0 a second, a_t seconds on along the quintic that reaches
    // zero with no velocity or acceleration after a_tf seconds; the curve is shortened so that it
    // never overshoots zero. Zero once a_tf is (nearly) gone.
    static float Inertialize(float a_x0, float a_u0, float a_tf, float a_t);
    // The target a_g plus the decayed offset of the current value a_c, whose velocity comes from
    // the previous value a_p a_dt seconds earlier.
    static Engine::Vec3 Inertialize(const Engine::Vec3& a_p, const Engine::Vec3& a_c, const Engine::Vec3& a_g,
                                    float a_dt, float a_tf, float a_t);
    static Engine::Quat Inertialize(const Engine::Quat& a_p, const Engine::Quat& a_c, const Engine::Quat& a_g,
                                    float a_dt, float a_tf, float a_t);
};

class InertialBlendModule
{
public:
    InertialBlendModule() = default;
    ~InertialBlendModule() { DisposeNativeData(); }
    InertialBlendModule(const InertialBlendModule&) = delete;
    InertialBlendModule& operator=(const InertialBlendModule&) = delete;

    // Binds a_animator's bones (and those a_mask names, by path) and creates in a_graph the job
    // node with a_layerMixer on its input 0; returns the node, or none without an animator or a
    // skeleton (logged).
    Engine::AnimationNode Initialize(Engine::Animator* a_animator, std::shared_ptr<const Engine::BoneMask> a_mask,
                                     Engine::AnimationGraph& a_graph, Engine::AnimationNode a_layerMixer);
    void CollectAndBindAnimationTransforms();
    void BeginTransition(float a_blendDuration);
    // Once a frame, on the main thread, before the graph is evaluated.
    void UpdateTransition();
    void DisposeNativeData();

    Engine::AnimationNode Node() const { return m_intertialPlayable; }
    bool Blending() const { return m_blending; }
    float RemainingTime() const { return m_remainingTime; }
    // The bound joints of the animator's skeleton, in binding order.
    const std::vector<int>& BoundJoints() const { return m_transforms; }

private:
    InertializerJob* Job() const { return m_intertialPlayable.JobAs<InertializerJob>(); }

    Engine::AnimationNode m_intertialPlayable;
    bool m_blending = false;
    float m_remainingTime = 0.0f; // seconds
    Engine::Ref<Engine::Animator> m_animator;
    std::shared_ptr<const Engine::BoneMask> m_mask;
    Engine::AnimationGraph* m_graph = nullptr;
    std::vector<int> m_transforms;
    Engine::PersistentArray<Engine::StreamJoint> m_targetAnimationTransforms;
    Engine::PersistentArray<Engine::StreamJoint> m_currentAnimationTransforms;
    Engine::PersistentArray<TransformData> m_previousAnimationTransforms;
};
} // namespace Kiv
