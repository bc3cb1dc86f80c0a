#pragma once

// A rigid body: makes the collider on its own object a body that the simulation moves (or, when
// kinematic, that only MovePosition and its transform move). The simulation writes the body's pose
// back to the transform after every physics step.

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

namespace Engine
{
class Collider;

class Rigidbody : public Component
{
public:
    bool IsKinematic() const { return m_kinematic; }
    void SetKinematic(bool a_kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool a_useGravity);
    float Mass() const { return m_mass; } // kilograms
    void SetMass(float a_mass);

    // Metres per second; for a kinematic body, that of its latest step.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& a_velocity);
    Vec3 Position() const;
    // The body arrives there during the next physics step.
    void MovePosition(const Vec3& a_position);

    // The collider this body moves: the first on its object that is not a character controller.
    Collider* BodyCollider() const;
    // Called by a collider of its object when it enters the world.
    void AttachTo(Collider& a_collider);

    void OnEnable() override;
    void OnDestroy() override;

private:
    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_mass = 1.0f;
    Vec3 m_velocity{0.0f}; // kept until there is a collider to move
};
} // namespace Engine
