/*
 * Applies displacements and rotations to a character, either through a controller wrapper or
 * straight to a root transform. KivRootMotionApplicator resolves both references in Setup, and its
 * methods choose the target again on every call, so enabling or disabling the wrapper takes effect
 * at once. Locks, scale and gravity act only in HandleRootMotion; the direct placement methods
 * pass their values on unchanged. RootMotionApplicatorTemplate has no wrapper and none of those
 * options.
 */
#include "motion/animator/root_motion.h"

#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/kiv_animator.h"

#include <limits>

namespace Kiv
{
using Engine::Quat;
using Engine::Vec3;

// A wrapper that is already set is kept, so one assigned beforehand wins over the search. The root
// reference, by contrast, is overwritten on every call.
void FindBodyAndRoot(Engine::Object& a_object, const KivAnimator* a_animator,
                     Engine::Ref<KivGameplay::GenericControllerWrapper>& a_wrapper, Engine::Ref<Engine::Object>& a_root)
{
    if (!a_wrapper)
        a_wrapper = a_object.GetComponentInChildren<KivGameplay::GenericControllerWrapper>(true);
    Engine::Object* root = a_animator ? a_animator->AnimationRoot() : nullptr;
    a_root = root ? root : &a_object;
    if (root && !a_wrapper)
        a_wrapper = root->GetComponent<KivGameplay::GenericControllerWrapper>();
}

// The value is signed: a downward pull is negative, so callers add it to a velocity instead of
// subtracting it.
float SceneGravityY(const Engine::World& a_world)
{
    const Engine::PhysicsScene* physics = Engine::PhysicsScene::For(a_world);
    return physics ? physics->Gravity().y : -9.81f;
}

// Falls back to the component's own transform when the reference is empty, so callers can
// dereference the result without a check.
Engine::Transform* KivRootMotionApplicator::RootTransform() const
{
    Engine::Object* root = m_rootTransform.Get();
    return root ? &root->GetTransform() : &GetTransform();
}

// Callers take null as the signal to move the root transform instead.
KivGameplay::GenericControllerWrapper* KivRootMotionApplicator::UsableWrapper() const
{
    KivGameplay::GenericControllerWrapper* wrapper = m_charController.Get();
    return wrapper && wrapper->Enabled() ? wrapper : nullptr;
}

void KivRootMotionApplicator::Setup()
{
    FindBodyAndRoot(GetObject(), GetObject().GetComponentInChildren<KivAnimator>(true), m_charController,
                    m_rootTransform);
    if (!m_charController)
        Engine::Log::Warning("Attached Generic Controller Wrapper is null. Root motion will be applied directly to "
                             "transform");
}

void KivRootMotionApplicator::HandleRootMotion(const Vec3& a_rootDelta, const Quat& a_rootRotDelta, const Vec3& a_warp,
                                               const Quat& a_warpRot, float a_deltaTime)
{
    // The warp is composed after the animated turn, so the final rotation is current x root delta
    // x warp.
    const Quat rotation = a_rootRotDelta * a_warpRot;
    KivGameplay::GenericControllerWrapper* wrapper = UsableWrapper();
    Engine::Transform& root = *RootTransform();
    // This mode returns before gravity is considered, and m_lockRotation has no effect on it.
    if (m_rotationOnly)
    {
        if (wrapper)
            wrapper->Rotate(rotation);
        else
            root.SetRotation(root.Rotation() * rotation);
        return;
    }

    // The axis factors touch only the animated and warped displacement. Gravity replaces y
    // afterwards, so a zero y factor does not hold the character up, while the move scale, applied
    // last, does scale the fall.
    Vec3 move = (a_rootDelta + a_warp) * m_axisLock;
    const float gravity = SceneGravityY(GetWorld());
    if (wrapper)
    {
        // The fall is the current vertical velocity plus this step's gain, times the step: at -2
        // m/s, gravity -9.81 and 0.02 s, y is (-2 - 0.1962) x 0.02, about -0.0439 m. On a grounded
        // wrapper that does not ask for gravity, the animated y stays.
        if (m_enableGravity && (!wrapper->IsGrounded() || wrapper->ApplyGravityWhenGrounded()))
            move.y = (wrapper->Velocity().y + gravity * a_deltaTime) * a_deltaTime;
        move *= m_moveScale;
        if (m_lockRotation)
            wrapper->Move(move);
        else
            wrapper->MoveAndRotate(move, rotation);
        return;
    }

    // Without a body there is no velocity to carry over between frames.
    if (m_enableGravity)
        move.y = gravity * a_deltaTime * a_deltaTime;
    root.Translate(move * m_moveScale, Engine::Space::World);
    if (!m_lockRotation)
        root.SetRotation(root.Rotation() * rotation);
}

void KivRootMotionApplicator::HandleAngularErrorWarping(const Quat& a_warpRot)
{
    // The warp reaches a wrapper even while it is switched off.
    if (KivGameplay::GenericControllerWrapper* wrapper = m_charController.Get())
    {
        wrapper->Rotate(a_warpRot);
        return;
    }
    // The division gives the Euler conversion a unit quaternion. A zero quaternion would divide by
    // zero and spread NaN into the transform, so it becomes the identity and turns nothing.
    const float norm = glm::length(a_warpRot);
    const Quat unit = norm < std::numeric_limits<float>::denorm_min() ? Engine::QuatIdentity() : a_warpRot / norm;
    RootTransform()->Rotate(Engine::EulerAngles(unit), Engine::Space::Self);
}

void KivRootMotionApplicator::SetPosition(const Vec3& a_position)
{
    if (auto* wrapper = UsableWrapper())
        wrapper->SetPosition(a_position);
    else
        RootTransform()->SetPosition(a_position);
}

void KivRootMotionApplicator::SetRotation(const Quat& a_rotation)
{
    if (auto* wrapper = UsableWrapper())
        wrapper->SetRotation(a_rotation);
    else
        RootTransform()->SetRotation(a_rotation);
}

void KivRootMotionApplicator::SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation)
{
    if (auto* wrapper = UsableWrapper())
        wrapper->SetPositionAndRotation(a_position, a_rotation);
    else
        RootTransform()->SetPositionAndRotation(a_position, a_rotation);
}

// The caller's delta is a world-space displacement, with or without a body.
void KivRootMotionApplicator::Translate(const Vec3& a_delta)
{
    if (auto* wrapper = UsableWrapper())
        wrapper->Move(a_delta);
    else
        RootTransform()->Translate(a_delta, Engine::Space::World);
}

void KivRootMotionApplicator::Rotate(const Vec3& a_axis, float a_angle)
{
    // AngleAxis takes the angle before the axis, the reverse of this method's own parameter order.
    if (auto* wrapper = UsableWrapper())
        wrapper->Rotate(Engine::AngleAxis(a_angle, a_axis));
    else
        RootTransform()->Rotate(a_axis, a_angle, Engine::Space::Self);
}
} // namespace Kiv

// Only the component's own object is searched for an animator, not its children as in
// KivRootMotionApplicator::Setup. Without an animation root, the object itself is the one moved.
void RootMotionApplicatorTemplate::Awake()
{
    const Kiv::KivAnimator* animator = GetObject().GetComponent<Kiv::KivAnimator>();
    Engine::Object* root = animator ? animator->AnimationRoot() : nullptr;
    m_rootTransform = root ? root : &GetObject();
}

Engine::Transform* RootMotionApplicatorTemplate::RootTransform() const
{
    Engine::Object* root = m_rootTransform.Get();
    return root ? &root->GetTransform() : &GetTransform();
}

// The last parameter, the frame time, is left unnamed because no gravity is integrated here and
// both deltas already cover the whole frame.
void RootMotionApplicatorTemplate::HandleRootMotion(const Engine::Vec3& a_rootDelta, const Engine::Quat& a_rootRotDelta,
                                                    const Engine::Vec3& a_warp, const Engine::Quat& a_warpRot, float)
{
    Engine::Transform& root = *RootTransform();
    root.SetPosition(root.Position() + a_rootDelta + a_warp);
    root.SetRotation(root.Rotation() * (a_rootRotDelta * a_warpRot));
}

void RootMotionApplicatorTemplate::HandleAngularErrorWarping(const Engine::Quat& a_warpRot)
{
    Engine::Transform& root = *RootTransform();
    root.SetRotation(root.Rotation() * a_warpRot);
}

void RootMotionApplicatorTemplate::SetPosition(const Engine::Vec3& a_position)
{
    RootTransform()->SetPosition(a_position);
}

void RootMotionApplicatorTemplate::SetRotation(const Engine::Quat& a_rotation)
{
    RootTransform()->SetRotation(a_rotation);
}

void RootMotionApplicatorTemplate::SetPositionAndRotation(const Engine::Vec3& a_position,
                                                          const Engine::Quat& a_rotation)
{
    GetTransform().SetPositionAndRotation(a_position, a_rotation);
}

void RootMotionApplicatorTemplate::Translate(const Engine::Vec3& a_delta)
{
    RootTransform()->Translate(a_delta, Engine::Space::World);
}

// The axis is read in the root's own space, whereas Translate takes a world-space displacement.
void RootMotionApplicatorTemplate::Rotate(const Engine::Vec3& a_axis, float a_angle)
{
    RootTransform()->Rotate(a_axis, a_angle, Engine::Space::Self);
}
