#pragma once

// The body that root motion moves. The motion-matching code never moves a character itself: it
// hands deltas to a wrapper and reads state back, so an implementation may gather the frame's
// moves and apply them later. Vectors are metres in world space; rotations are unit quaternions,
// and a rotation delta is composed on the right (current x delta, the body's own frame).

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace Engine
{
class CharacterController;
}

namespace KivGameplay
{
class GenericControllerWrapper : public Engine::Component
{
public:
    virtual bool IsGrounded() const = 0;
    virtual Engine::Vec3 Velocity() const = 0; // metres per second, world space
    virtual bool CollisionEnabled() const = 0;
    // With collision off a move is a plain translation.
    virtual void SetCollisionEnabled(bool value) = 0;
    virtual void Move(const Engine::Vec3& a_move) = 0;
    // Rotates first, then moves: the main entry of root motion.
    virtual void MoveAndRotate(const Engine::Vec3& a_move, const Engine::Quat& a_rotDelta) = 0;
    virtual void Rotate(const Engine::Quat& a_rotDelta) = 0;
    virtual float MaxStepHeight() const = 0; // metres
    virtual void SetMaxStepHeight(float value) = 0;
    virtual float Height() const = 0; // metres
    virtual void SetHeight(float value) = 0;
    virtual Engine::Vec3 Center() const = 0; // metres, local to the body
    virtual void SetCenter(const Engine::Vec3& value) = 0;
    virtual float Radius() const = 0; // metres
    virtual void SetRadius(float value) = 0;
    // Gravity is integrated even while grounded.
    virtual bool ApplyGravityWhenGrounded() const = 0;
    // Prepares the body; gameplay code calls it when it starts using the wrapper.
    virtual void Initialize() = 0;
    // Placement at once, without collision.
    virtual void SetPosition(const Engine::Vec3& a_position) = 0;
    virtual void SetRotation(const Engine::Quat& a_rotation) = 0;
    virtual void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) = 0;
    virtual Engine::Vec3 GetCachedMoveDelta() const = 0;
    virtual Engine::Quat GetCachedRotDelta() const = 0;
};

// Applies every operation at once to the capsule character controller on its own object.
class CapsuleControllerWrapper : public GenericControllerWrapper
{
public:
    bool m_applyGravityWhenGrounded = false; // authored
    Engine::CharacterController* m_characterController = nullptr;
    bool m_enableCollision = true;

    bool IsGrounded() const override;
    Engine::Vec3 Velocity() const override;
    bool CollisionEnabled() const override { return m_enableCollision; }
    void SetCollisionEnabled(bool value) override;
    void Move(const Engine::Vec3& a_move) override;
    void MoveAndRotate(const Engine::Vec3& a_move, const Engine::Quat& a_rotDelta) override;
    void Rotate(const Engine::Quat& a_rotDelta) override;
    float MaxStepHeight() const override;
    void SetMaxStepHeight(float value) override;
    float Height() const override;
    void SetHeight(float value) override;
    Engine::Vec3 Center() const override;
    void SetCenter(const Engine::Vec3& value) override;
    float Radius() const override;
    void SetRadius(float value) override;
    bool ApplyGravityWhenGrounded() const override { return m_applyGravityWhenGrounded; }
    void Initialize() override;
    void SetPosition(const Engine::Vec3& a_position) override;
    void SetRotation(const Engine::Quat& a_rotation) override;
    void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) override;
    Engine::Vec3 GetCachedMoveDelta() const override { return Engine::Vec3{0.0f}; }
    Engine::Quat GetCachedRotDelta() const override { return Engine::QuatIdentity(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The controller, unless it was destroyed meanwhile.
    Engine::CharacterController* Controller() const;
    Engine::LifetimeWatch m_controllerWatch;
};
} // namespace KivGameplay
