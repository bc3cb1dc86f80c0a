/*
 * Keeps an animated model near a body that gameplay logic moves, and passes root motion to one of
 * the two. In a root-motion step the applicator moves the model or the body, then calls
 * UpdatePhase1, which saves the model's world pose and raises the move logic. UpdatePhase2 later
 * restores that pose, since moving the body may have carried the model along, and limits its
 * distance. It relies on the pose saved by the latest first phase, or by Start before there was
 * one.
 */
#include "motion/animator/decoupler.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"

#include <cmath>
#include <limits>

namespace Kiv
{
using Engine::Quat;
using Engine::Vec3;

namespace
{
constexpr float k_shortest = 0.00001f; // metres: shorter offsets and displacements have no direction
} // namespace

void KivAnimationDecoupler::Start()
{
    // Drops the sign and turns infinity into the largest finite float, so -0.3 becomes 0.3 and
    // UpdatePhase2 multiplies by a finite distance.
    m_maxDecouple = std::min(std::abs(m_maxDecouple), std::numeric_limits<float>::max());
    m_controllerWrapper = GetObject().GetComponent<KivGameplay::GenericControllerWrapper>();
    m_kivAnimator = GetObject().GetComponentInChildren<KivAnimator>(true);
    if (!m_kivAnimator)
    {
        Engine::Log::Error("KivAnimationDecoupler: Cannot find child component with KivAnimator attached. Decoupler "
                           "disabled");
        SetEnabled(false);
        return;
    }
    Engine::Object& model = m_kivAnimator->GetObject();
    m_modelTransform = &model;
    m_animator = model.GetComponent<Engine::Animator>();
    // An animator on the model itself is preferred; only without one is the rest of the hierarchy
    // searched.
    if (!m_animator)
        m_animator = GetObject().GetComponentInChildren<Engine::Animator>(true);
    if (!m_animator)
    {
        Engine::Log::Error("KivAnimationDecoupler: Cannot find child component with Animator attached. Decoupler "
                           "disabled");
        SetEnabled(false);
        return;
    }
    // Read once here, the mode settles which of the three update callbacks runs the second phase.
    m_fixedUpdate = m_animator->UpdateMode == Engine::AnimatorUpdateMode::AnimatePhysics;
    // A first saved pose, so that a second phase running before any root-motion step does not send
    // the model to the world origin.
    m_modelPos = model.GetTransform().Position();
    m_modelRot = model.GetTransform().Rotation();
}

// Only one of FixedUpdate, Update and LateUpdate runs the second phase for a given setup. A
// physics-driven animator selects this one, whatever m_fixedUpdateController says; otherwise that
// flag chooses Update over LateUpdate.
void KivAnimationDecoupler::FixedUpdate()
{
    if (m_fixedUpdate)
        UpdatePhase2();
}

void KivAnimationDecoupler::Update()
{
    if (!m_fixedUpdate && m_fixedUpdateController)
        UpdatePhase2();
}

void KivAnimationDecoupler::LateUpdate()
{
    if (!m_fixedUpdate && !m_fixedUpdateController)
        UpdatePhase2();
}

void KivAnimationDecoupler::UpdatePhase1(float a_deltaTime)
{
    Engine::Object* model = m_modelTransform.Get();
    if (!model)
        return;
    // The pose must be read before the listeners run: they move the body, and a model parented to
    // it would already have been dragged along.
    m_modelPos = model->GetTransform().Position();
    m_modelRot = model->GetTransform().Rotation();
    m_onUpdateMoveLogic.Raise(a_deltaTime);
}

void KivAnimationDecoupler::UpdatePhase2()
{
    Engine::Object* model = m_modelTransform.Get();
    if (!model)
        return;
    Engine::Transform& transform = model->GetTransform();
    const Vec3 body = GetTransform().Position();
    const Quat bodyRotation = GetTransform().Rotation();
    // Writing the world pose undoes what the model inherited from the body's move. Taking the
    // height from the body leaves only a horizontal offset to limit below.
    transform.SetPositionAndRotation({m_modelPos.x, body.y, m_modelPos.z}, m_modelRot);

    const Vec3 offset = transform.Position() - body;
    // Squared lengths avoid a root when the model is within reach. With a limit of 0.3 and the
    // model 0.5 m away, 0.25 exceeds 0.09, so the model is pulled back along the same direction to
    // 0.3 m.
    if (glm::dot(offset, offset) > m_maxDecouple * m_maxDecouple)
    {
        const float length = glm::length(offset);
        const Vec3 direction = length > k_shortest ? offset / length : Vec3{0.0f};
        transform.SetPosition(body + direction * m_maxDecouple);
    }
    // The locks come after the distance limit and have the last word: LockPosition discards the
    // limited position, while LockRotation keeps it and replaces only the rotation.
    switch (m_decoupleMode)
    {
    case EDecoupleMode::LockRotation: transform.SetRotation(bodyRotation); break;
    case EDecoupleMode::LockPosition: transform.SetPosition(body); break;
    case EDecoupleMode::LockAll: transform.SetPositionAndRotation(body, bodyRotation); break;
    case EDecoupleMode::Decoupled: break;
    }
}

Vec3 KivAnimationDecoupler::HostDeltaPosition() const
{
    const Engine::Animator* host = m_animator.Get();
    return host ? host->DeltaPosition() : Vec3{0.0f};
}

// The wrapped angle carries no sign: a turn of -5 degrees comes back as 355. Without an animator
// the step is zero.
float KivAnimationDecoupler::HostDeltaYaw() const
{
    const Engine::Animator* host = m_animator.Get();
    return host ? Engine::WrapAngle(Engine::EulerAngles(host->DeltaRotation()).y) : 0.0f;
}

// The settings are tried in order: the override returns the animator's motion untouched, then the
// no-input case replaces the displacement but keeps the caller's yaw, then blending applies.
// Stride scaling comes last, so it also affects a displacement taken from the animator in the
// no-input case, but not the override.
std::pair<Vec3, float> KivAnimationDecoupler::CalculateRootMotionBlending(const Vec3& a_moveDelta, float a_rotDelta,
                                                                          bool a_hasInput) const
{
    if (m_rootMotionOverride)
        return {HostDeltaPosition(), HostDeltaYaw()};

    Vec3 move = a_moveDelta;
    float yaw = a_rotDelta;
    if (!a_hasInput && p_rootMotionOnNoInput)
    {
        move = HostDeltaPosition();
    }
    else if (p_useRootMotionBlending)
    {
        const Engine::Object* model = m_modelTransform.Get();
        const Vec3 forward = model ? model->GetTransform().Forward() : Engine::k_forward;
        // A displacement too short to have a heading counts as straight ahead, so standing still
        // never blends.
        const float angle = glm::length(move) < k_shortest ? 0.0f : Engine::Angle(forward, move);
        const float span = 180.0f - p_minAngleToBlendRootMotion;
        // With the minimum at 15 the span is 165, so a heading 97.5 degrees off gives 82.5 / 165 =
        // 0.5; the linear curve and a percentage of 0.75 make the weight 0.375. The span test
        // prevents a division by zero when the minimum is 180.
        if (angle > p_minAngleToBlendRootMotion && span > 0.0f)
        {
            const float weight = Engine::Clamp01(
                p_rootMotionCurve.Evaluate((angle - p_minAngleToBlendRootMotion) / span) * p_rootMotionPercent);
            move = move + (HostDeltaPosition() - move) * weight;
            yaw = Engine::LerpUnclamped(yaw, HostDeltaYaw(), weight);
        }
    }
    // Stride warping lengthens or shortens the gameplay steps as it does the animation's.
    if (const KivAnimator* animator = m_kivAnimator.Get();
        animator && animator->LongErrorWarpType() == ELongitudinalErrorWarp::Stride)
        if (ILongitudinalWarper* warper = animator->LongitudinalWarper())
            move *= warper->RootMotionScale();
    return {move, yaw};
}

// Speed is updated before it is used. With a gravity of -10 and steps of 0.02 s, the first call
// gives a speed of -0.2 and a move of -0.004 m, the second -0.4 and -0.008 m. Call it once per
// step, as each call adds to the stored speed.
float KivAnimationDecoupler::CalculateGravityMoveDelta(float a_deltaTime)
{
    if (m_enableGravity)
        m_verticalSpeed += SceneGravityY(GetWorld()) * a_deltaTime;
    else
        m_verticalSpeed = 0.0f;
    return m_verticalSpeed * a_deltaTime;
}

void KivDecoupleMotionApplicator::Setup()
{
    FindBodyAndRoot(GetObject(), GetObject().GetComponent<KivAnimator>(), m_charController, m_rootTransform);
    if (KivGameplay::GenericControllerWrapper* wrapper = m_charController.Get())
        m_decoupler = wrapper->GetObject().GetComponent<KivAnimationDecoupler>();
    if (!m_charController)
        Engine::Log::Error("KivDecoupleMotionApplicator on '{}' cannot find a GenericControllerWrapper: root motion "
                           "moves the model and no move logic runs",
                           Name());
    else if (!m_decoupler)
        Engine::Log::Error("KivDecoupleMotionApplicator on '{}' finds no KivAnimationDecoupler beside its "
                           "GenericControllerWrapper: no move logic runs",
                           Name());
}

// Falls back to the applicator's own transform, so motion has somewhere to go when no root was
// found or it has been destroyed.
Engine::Transform& KivDecoupleMotionApplicator::RootTransform() const
{
    Engine::Object* root = m_rootTransform.Get();
    return root ? root->GetTransform() : GetTransform();
}

// The flag governs only root motion and angular warping; the placement, Translate and Rotate calls
// below go to the wrapper whenever there is one.
KivGameplay::GenericControllerWrapper* KivDecoupleMotionApplicator::MovingWrapper() const
{
    return ApplyMovementToController ? m_charController.Get() : nullptr;
}

void KivDecoupleMotionApplicator::HandleRootMotion(const Vec3& a_rootDelta, const Quat& a_rootRotDelta,
                                                   const Vec3& a_warp, const Quat& a_warpRot, float a_deltaTime)
{
    const Vec3 move = a_rootDelta + a_warp;
    const Quat rotation = a_rootRotDelta * a_warpRot;
    if (KivGameplay::GenericControllerWrapper* wrapper = MovingWrapper())
    {
        wrapper->MoveAndRotate(move, rotation);
    }
    else
    {
        Engine::Transform& root = RootTransform();
        root.SetPositionAndRotation(root.Position() + move, root.Rotation() * rotation);
    }
    // This must follow the move above, because the first phase saves the model's pose and would
    // otherwise miss this step's root motion.
    if (KivAnimationDecoupler* decoupler = m_decoupler.Get())
        decoupler->UpdatePhase1(a_deltaTime);
}

void KivDecoupleMotionApplicator::HandleAngularErrorWarping(const Quat& a_warpRot)
{
    if (KivGameplay::GenericControllerWrapper* wrapper = MovingWrapper())
    {
        wrapper->Rotate(a_warpRot);
        return;
    }
    const float norm = glm::length(a_warpRot);
    // Only a length of exactly zero falls below the smallest float; it becomes the identity
    // instead of being divided by.
    const Quat unit = norm < std::numeric_limits<float>::denorm_min() ? Engine::QuatIdentity() : a_warpRot / norm;
    RootTransform().Rotate(Engine::EulerAngles(unit), Engine::Space::Self);
}

void KivDecoupleMotionApplicator::SetPosition(const Vec3& a_position)
{
    if (auto* wrapper = m_charController.Get())
        wrapper->SetPosition(a_position);
    else
        RootTransform().SetPosition(a_position);
}

void KivDecoupleMotionApplicator::SetRotation(const Quat& a_rotation)
{
    if (auto* wrapper = m_charController.Get())
        wrapper->SetRotation(a_rotation);
    else
        RootTransform().SetRotation(a_rotation);
}

void KivDecoupleMotionApplicator::SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation)
{
    if (auto* wrapper = m_charController.Get())
        wrapper->SetPositionAndRotation(a_position, a_rotation);
    else
        RootTransform().SetPositionAndRotation(a_position, a_rotation);
}

// The caller's delta is a world-space displacement, with or without a body.
void KivDecoupleMotionApplicator::Translate(const Vec3& a_delta)
{
    if (auto* wrapper = m_charController.Get())
        wrapper->Move(a_delta);
    else
        RootTransform().Translate(a_delta, Engine::Space::World);
}

// Both branches turn about the object's own axes: the wrapper composes the delta on the right, and
// the transform is told to use its own space.
void KivDecoupleMotionApplicator::Rotate(const Vec3& a_axis, float a_angle)
{
    if (auto* wrapper = m_charController.Get())
        wrapper->Rotate(Engine::AngleAxis(a_angle, a_axis));
    else
        RootTransform().Rotate(a_axis, a_angle, Engine::Space::Self);
}
} // namespace Kiv
