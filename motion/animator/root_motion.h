#pragma once

// Sinks of the animator's root motion. After the engine computes a frame's root motion the
// animator adds its warping and hands the result to one of these; event alignment and contact
// snapping place the character through them too. Displacements are world-space metres; rotation
// deltas are composed on the right (current x delta).

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/animator/controller_wrapper.h"

namespace Engine
{
class World;
}

namespace Kiv
{
// The vertical pull of the scene's physics, metres per second squared; the engine's standard one
// where a scene has none.
float SceneGravityY(const Engine::World& a_world);

class KivAnimator;
// A sink's body and root: the wrapper as set, else the first on a_object or below it, else the
// one on a_animator's animation root; the root is that animation root when set, else a_object.
void FindBodyAndRoot(Engine::Object& a_object, const KivAnimator* a_animator,
                     Engine::Ref<KivGameplay::GenericControllerWrapper>& a_wrapper,
                     Engine::Ref<Engine::Object>& a_root);

// An optional stride-warping component on the animator's object or below it. With longitudinal error
// warping set to stride, it takes the speed scale each search computes and scales the frame's root motion
// (and an event's position warp) by its own factor. The game has none; without one, stride warping is off.
class ILongitudinalWarper
{
public:
    virtual ~ILongitudinalWarper() = default;
    virtual void ApplySpeedScale(float a_speedScale) = 0;
    virtual float RootMotionScale() = 0;
};

class IKivRootMotion
{
public:
    virtual ~IKivRootMotion() = default;
    virtual void HandleRootMotion(const Engine::Vec3& a_rootDelta, const Engine::Quat& a_rootRotDelta,
                                  const Engine::Vec3& a_warp, const Engine::Quat& a_warpRot, float a_deltaTime) = 0;
    virtual void HandleAngularErrorWarping(const Engine::Quat& a_warpRot) = 0;
    virtual void SetPosition(const Engine::Vec3& a_position) = 0;
    virtual void SetRotation(const Engine::Quat& a_rotation) = 0;
    virtual void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) = 0;
    virtual void Translate(const Engine::Vec3& a_delta) = 0;
    virtual void Rotate(const Engine::Vec3& a_axis, float a_angle) = 0; // degrees
    // Called after every root-motion step.
    virtual void FinalizeRootMotion() = 0;
};

// The general sink: moves a controller wrapper while one is set and enabled, the root transform
// otherwise.
class KivRootMotionApplicator : public Engine::Component, public IKivRootMotion
{
public:
    Engine::Ref<KivGameplay::GenericControllerWrapper> m_charController;
    float m_moveScale = 1.0f;      // on the final displacement, all three axes
    bool m_enableGravity = false;  // the vertical motion is replaced by gravity
    bool m_rotationOnly = false;   // displacement is ignored
    bool m_lockRotation = false;   // rotation is ignored
    Engine::Vec3 m_axisLock{1.0f}; // per-axis factor on the displacement; 0 locks an axis
    Engine::Ref<Engine::Object> m_rootTransform;

    KivGameplay::GenericControllerWrapper* ControllerWrapper() const { return m_charController.Get(); }
    void SetControllerWrapper(KivGameplay::GenericControllerWrapper* a_wrapper) { m_charController = a_wrapper; }
    float SpeedScale() const { return m_moveScale; }
    void SetSpeedScale(float a_scale) { m_moveScale = a_scale; }
    bool EnableGravity() const { return m_enableGravity; }
    void SetEnableGravity(bool a_enable) { m_enableGravity = a_enable; }
    bool RotationOnly() const { return m_rotationOnly; }
    void SetRotationOnly(bool a_rotationOnly) { m_rotationOnly = a_rotationOnly; }
    bool LockRotation() const { return m_lockRotation; }
    void SetLockRotation(bool a_lock) { m_lockRotation = a_lock; }
    Engine::Transform* RootTransform() const;
    void SetRootTransform(Engine::Object* a_root) { m_rootTransform = a_root; }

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
    // Finds the wrapper and the root: run when the component is created.
    virtual void Setup();

private:
    // The wrapper when it is set and enabled.
    KivGameplay::GenericControllerWrapper* UsableWrapper() const;
};

} // namespace Kiv

// The least sink there is: moves the root transform directly.
class RootMotionApplicatorTemplate : public Engine::Component, public Kiv::IKivRootMotion
{
public:
    Engine::Ref<Engine::Object> m_rootTransform;

    Engine::Transform* RootTransform() const;

    void HandleRootMotion(const Engine::Vec3& a_rootDelta, const Engine::Quat& a_rootRotDelta,
                          const Engine::Vec3& a_warp, const Engine::Quat& a_warpRot, float a_deltaTime) override;
    void HandleAngularErrorWarping(const Engine::Quat& a_warpRot) override;
    void SetPosition(const Engine::Vec3& a_position) override;
    void SetRotation(const Engine::Quat& a_rotation) override;
    void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) override;
    void Translate(const Engine::Vec3& a_delta) override;
    void Rotate(const Engine::Vec3& a_axis, float a_angle) override;
    void FinalizeRootMotion() override {}

    void Awake() override;
};
