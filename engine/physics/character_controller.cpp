/*
 * Keeps the controller's unscaled settings in the component and a scaled copy in the physics
 * world, which does the actual moving. Both moves run in the same order: SyncPose pushes settings,
 * position and layer, the world moves the capsule, and the resulting position is written back to
 * the object. The state queries forward to the world and fall back to neutral values when there is
 * no scene.
 */
#include "engine/physics/character_controller.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cmath>
#include <type_traits>

namespace Engine
{
ColliderShape CharacterController::ScaledShape(const Vec3& a_scale) const
{
    const Vec3 scale = glm::abs(a_scale);
    return CapsuleShape{m_settings.Radius * std::max(scale.x, scale.z), m_settings.Height * scale.y};
}

// The settings as the world sees them: scaled by the object, the centre turned with it.
ControllerSettings CharacterController::WorldSettings() const
{
    // Sizes take the absolute scale but the centre takes the signed one, so a mirrored object
    // mirrors its centre: centre (0.5, 0, 0) under scale (-2, 1, 1) becomes (-1, 0, 0) before it
    // is turned.
    const Transform& transform = GetTransform();
    const Vec3 scale = glm::abs(transform.LossyScale());
    ControllerSettings settings = m_settings;
    settings.Radius = std::abs(m_settings.Radius) * std::max(scale.x, scale.z);
    settings.Height = std::abs(m_settings.Height) * scale.y;
    settings.Center = transform.Rotation() * (m_center * transform.LossyScale());
    return settings;
}

ColliderId CharacterController::Create(PhysicsWorld& a_world)
{
    return a_world.AddController(
        {GetTransform().Position(), WorldSettings(), GetObject().Layer(), true, static_cast<Collider*>(this)});
}

// Compares with what the world holds, not with the m_synced fields the base class uses, so this
// override neither reads nor updates them.
void CharacterController::SyncPose()
{
    PhysicsScene* scene = Scene();
    if (!scene)
        return;
    PhysicsWorld& world = scene->World3D();
    const ControllerSettings settings = WorldSettings();
    const ControllerSettings current = world.GetControllerSettings(m_id);
    if (settings.Radius != current.Radius || settings.Height != current.Height || settings.Center != current.Center ||
        settings.StepOffset != current.StepOffset || settings.SlopeLimit != current.SlopeLimit ||
        settings.SkinWidth != current.SkinWidth || settings.EnableOverlapRecovery != current.EnableOverlapRecovery ||
        settings.DetectCollisions != current.DetectCollisions)
        world.SetControllerSettings(m_id, settings);
    // Someone placed the object: the controller follows at once, without collision.
    const Vec3 position = GetTransform().Position();
    // Move and SimpleMove copy the world's position to the object, so the two differ here only
    // after something else has moved one of them. The rotation passed is the identity whatever the
    // object's is, which keeps the capsule upright.
    if (position != world.Position(m_id))
        world.SetPose(m_id, position, QuatIdentity());
    if (world.Layer(m_id) != GetObject().Layer())
        world.SetLayer(m_id, GetObject().Layer());
}

CollisionFlags CharacterController::Move(const Vec3& a_motion)
{
    PhysicsScene* scene = Scene();
    if (!scene || !IsActiveAndEnabled())
        return CollidedNone;
    // Settings, placement and layer have to reach the world before the sweep, or the capsule would
    // start from its old place with its old size. a_motion is a distance and is not multiplied by
    // the time step here.
    SyncPose();
    PhysicsWorld& world = scene->World3D();
    const CollisionFlags flags = world.Move(m_id, a_motion, GetWorld().Time().DeltaTime());
    GetTransform().SetPosition(world.Position(m_id));
    return flags;
}

bool CharacterController::SimpleMove(const Vec3& a_speed)
{
    PhysicsScene* scene = Scene();
    if (!scene || !IsActiveAndEnabled())
        return false;
    SyncPose();
    PhysicsWorld& world = scene->World3D();
    const bool grounded = world.SimpleMove(m_id, a_speed, GetWorld().Time().DeltaTime());
    GetTransform().SetPosition(world.Position(m_id));
    return grounded;
}

bool CharacterController::IsGrounded() const
{
    PhysicsScene* scene = Scene();
    return scene && scene->World3D().IsGrounded(m_id);
}

CollisionFlags CharacterController::Flags() const
{
    PhysicsScene* scene = Scene();
    return scene ? scene->World3D().LastCollisionFlags(m_id) : CollidedNone;
}

Vec3 CharacterController::Velocity() const
{
    PhysicsScene* scene = Scene();
    return scene ? scene->World3D().ControllerVelocity(m_id) : Vec3{0.0f};
}

// The setters below share this path. Without a scene the value is only stored, and Create sends it
// through WorldSettings later. A NaN must not get in: it compares unequal even to itself, so
// SyncPose would send the settings again on every call.
template <typename T>
void CharacterController::Set(T ControllerSettings::*a_field, T a_value)
{
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(a_value))
            return; // not a size or an angle: the setting stays as it was
    m_settings.*a_field = a_value;
    if (Scene())
        SyncPose();
}

void CharacterController::SetRadius(float a_radius) { Set(&ControllerSettings::Radius, a_radius); }
void CharacterController::SetHeight(float a_height) { Set(&ControllerSettings::Height, a_height); }
void CharacterController::SetStepOffset(float a_stepOffset) { Set(&ControllerSettings::StepOffset, a_stepOffset); }
void CharacterController::SetSlopeLimit(float a_degrees) { Set(&ControllerSettings::SlopeLimit, a_degrees); }
void CharacterController::SetSkinWidth(float a_skinWidth) { Set(&ControllerSettings::SkinWidth, a_skinWidth); }
void CharacterController::SetEnableOverlapRecovery(bool a_enable)
{
    Set(&ControllerSettings::EnableOverlapRecovery, a_enable);
}
void CharacterController::SetDetectCollisions(bool a_detect) { Set(&ControllerSettings::DetectCollisions, a_detect); }
} // namespace Engine
