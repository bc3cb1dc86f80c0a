#pragma once

// The capsule character controller: a collider that moves only when told to, sliding along what it
// meets, climbing steps up to its step offset, keeping to slopes no steeper than its slope limit,
// and reporting whether it stands on the ground. Its capsule stays upright; its position is the
// object's position. While the component is disabled it neither moves nor collides.

#include "engine/physics/collider.h"

namespace Engine
{
class CharacterController : public Collider
{
public:
    // Moves by a_motion (metres, world space) with collision, and the object with it.
    CollisionFlags Move(const Vec3& a_motion);
    // Moves at a_speed (metres per second, vertical part ignored) with the controller's own gravity
    // over the frame's time step. Returns whether it is grounded afterwards.
    bool SimpleMove(const Vec3& a_speed);

    bool IsGrounded() const;
    CollisionFlags Flags() const;
    Vec3 Velocity() const; // of the latest move, metres per second

    float Radius() const { return m_settings.Radius; }
    void SetRadius(float a_radius);
    float Height() const { return m_settings.Height; }
    void SetHeight(float a_height);
    float StepOffset() const { return m_settings.StepOffset; }
    void SetStepOffset(float a_stepOffset);
    float SlopeLimit() const { return m_settings.SlopeLimit; }
    void SetSlopeLimit(float a_degrees);
    float SkinWidth() const { return m_settings.SkinWidth; }
    void SetSkinWidth(float a_skinWidth);
    bool EnableOverlapRecovery() const { return m_settings.EnableOverlapRecovery; }
    void SetEnableOverlapRecovery(bool a_enable);
    bool DetectCollisions() const { return m_settings.DetectCollisions; }
    void SetDetectCollisions(bool a_detect);

    void SyncPose() override;

protected:
    ColliderShape ScaledShape(const Vec3& a_scale) const override;
    ColliderId Create(PhysicsWorld& a_world) override;
    void ShapeChanged() override { SyncPose(); }

private:
    ControllerSettings WorldSettings() const;
    template <typename T>
    void Set(T ControllerSettings::*a_field, T a_value);

    ControllerSettings m_settings{0.5f, 2.0f, Vec3{0.0f}, 0.3f, 45.0f, 0.01f, true, true};
};
} // namespace Engine
