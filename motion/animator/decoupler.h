#pragma once

// Decoupled characters: gameplay logic moves the body (a controller wrapper on the root object)
// while the animated model below it follows loosely. The model keeps where its own root motion
// took it, at the body's height, and never strays more than a set distance from the body. The
// decoupler raises the move-logic listeners in which gameplay moves the body, once per root-motion
// step, and offers root-motion blending and gravity to that logic.

#include "engine/animation/float_curve.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/root_motion.h"

#include <cstdint>
#include <utility>

namespace Engine
{
class Animator;
}

namespace Kiv
{
class KivAnimator;

// Listeners that receive the time step in seconds.
using DeltaTimeEvent = Engine::Listeners<float>;

enum class EDecoupleMode : std::int32_t
{
    Decoupled = 0,
    LockRotation = 1, // the model takes the body's rotation
    LockPosition = 2, // the model stands on the body, turning as it animates
    LockAll = 3,      // the model follows the body exactly
};

class KivAnimationDecoupler : public Engine::Component
{
public:
    float m_maxDecouple = 0.3f; // metres between model and body; made non-negative at start
    EDecoupleMode m_decoupleMode = EDecoupleMode::Decoupled;
    bool m_rootMotionOverride = false;         // move logic takes the model's root motion instead of its own
    bool p_rootMotionOnNoInput = false;        // without input, the root motion's displacement
    bool p_useRootMotionBlending = false;      // blend toward root motion by the heading difference
    float p_minAngleToBlendRootMotion = 15.0f; // degrees at or below which nothing is blended
    float p_rootMotionPercent = 0.75f;         // scales the blend weight
    // Maps the heading difference past the minimum, 0 to 1 over the rest of a half turn, to a weight.
    Engine::FloatCurve p_rootMotionCurve = Engine::FloatCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    bool m_enableGravity = true;
    bool m_fixedUpdateController = false; // the body is moved before animation: the model is placed in the update
    DeltaTimeEvent m_onUpdateMoveLogic;
    float m_verticalSpeed = 0.0f; // metres per second

    float MaxDecouple() const { return m_maxDecouple; }
    void SetMaxDecouple(float a_metres) { m_maxDecouple = a_metres; }
    bool RootMotionOverride() const { return m_rootMotionOverride; }
    void SetRootMotionOverride(bool a_override) { m_rootMotionOverride = a_override; }
    bool EnableGravity() const { return m_enableGravity; }
    void SetEnableGravity(bool a_enable) { m_enableGravity = a_enable; }
    Engine::Object* Model() const { return m_modelTransform.Get(); }

    // After each root-motion step: notes where animation left the model, then has the move logic
    // move the body.
    void UpdatePhase1(float a_deltaTime);
    // Puts the model back where animation left it, at the body's height and within reach of it.
    void UpdatePhase2();
    // The move logic's displacement and yaw step (degrees), with the model's own root motion
    // taken or blended in as the settings say.
    std::pair<Engine::Vec3, float> CalculateRootMotionBlending(const Engine::Vec3& a_moveDelta, float a_rotDelta,
                                                               bool a_hasInput) const;
    // The vertical displacement of one step of gravity, in metres.
    float CalculateGravityMoveDelta(float a_deltaTime);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    Engine::Vec3 HostDeltaPosition() const;
    float HostDeltaYaw() const; // degrees, 0..360

    Engine::Ref<Engine::Object> m_modelTransform;
    Engine::Ref<Engine::Animator> m_animator;
    Engine::Vec3 m_modelPos{0.0f};
    Engine::Quat m_modelRot = Engine::QuatIdentity();
    bool m_fixedUpdate = false;
    Engine::Ref<KivGameplay::GenericControllerWrapper> m_controllerWrapper;
    Engine::Ref<KivAnimator> m_kivAnimator;
};

// The root-motion sink of a decoupled model: moves the model (or, when asked, the body) by the
// root motion and then runs the decoupler's first phase.
class KivDecoupleMotionApplicator : public Engine::Component, public IKivRootMotion
{
public:
    Engine::Ref<KivGameplay::GenericControllerWrapper> m_charController;
    Engine::Ref<KivAnimationDecoupler> m_decoupler;
    Engine::Ref<Engine::Object> m_rootTransform;
    bool ApplyMovementToController = false;

    Engine::Transform& RootTransform() const;

    void HandleRootMotion(const Engine::Vec3& a_rootDelta, const Engine::Quat& a_rootRotDelta,
                          const Engine::Vec3& a_warp, const Engine::Quat& a_warpRot, float a_deltaTime) override;
    void HandleAngularErrorWarping(const Engine::Quat& a_warpRot) override;
    void SetPosition(const Engine::Vec3& a_position) override;
    void SetRotation(const Engine::Quat& a_rotation) override;
    void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) override;
    void Translate(const Engine::Vec3& a_delta) override;
    void Rotate(const Engine::Vec3& a_axis, float a_angle) override;
    void FinalizeRootMotion() override {}

    void Awake() override { Setup(); }
    // Finds the wrapper, the decoupler and the root: run when the component is created.
    virtual void Setup();

private:
    // The wrapper that motion goes to, when motion is to go to one.
    KivGameplay::GenericControllerWrapper* MovingWrapper() const;
};
} // namespace Kiv
