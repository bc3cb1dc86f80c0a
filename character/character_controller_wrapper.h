#pragma once

// The player character's movement sink. Unlike the plain capsule wrapper it moves nothing when
// told to: every move and rotation of the frame is gathered, and the late step, after animation
// has delivered its root motion, adds the wrapper's own gravity, checks the ground and applies
// the frame's rotation and move exactly once. It drives the capsule character controller on its
// object (capsule mode) or a rigid body with a capsule collider (rigid-body mode).

#include "engine/core/layers.h"
#include "engine/core/listeners.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/animator/controller_wrapper.h"

namespace Engine
{
class CapsuleCollider;
class CharacterController;
class Rigidbody;
} // namespace Engine

namespace Kiv
{
class KivAnimator;
}

namespace KivGameplay
{
class VZCharacterControllerWrapper : public GenericControllerWrapper
{
public:
    // Ahead of every default-order component, in the per-frame and in the late pass.
    static constexpr int k_executionOrder = -1;

    using LandingEvent = Engine::Listeners<float>;

    // The first wrapper that woke; none once it is destroyed.
    static inline Engine::Ref<VZCharacterControllerWrapper> Instance;

    bool currentlyGrounded = true;
    bool m_applyGravityWhenGrounded = false; // reported only
    Engine::LayerMask groundLayers = 0;      // what counts as ground for every cast of the wrapper
    float groundOffset = 0.2f;        // metres above the position where downward casts start; radius of the height cast
    float groundCheckDistance = 0.2f; // metres; the ground cast reaches 0.1 further
    Engine::Ref<Engine::CharacterController> m_characterController;
    bool gravityEnabled = true;
    bool debugMode = false;
    bool zeroizeMoveAndRotateWhenKivPaused = true;
    bool automaticForceGroundedWhenCharacterYUnchanged = false;
    float automaticForceGroundedDuration = 1.0f; // seconds
    bool jumpForceHandledExternally = false;
    bool isJumpingOrFalling = false; // true exactly while the character is in its jumping-or-falling state
    bool useRigidbody = false;
    bool useExternalGroundCheck = false; // grounded changes only through SetGrounded
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::CapsuleCollider> _capsuleCollider;
    Engine::Ref<Engine::Object> jumpBtn; // shown while gravity is on
    Engine::Vec3 wantedMoveDelta{0.0f};  // metres, gathered since the last late step
    Engine::Quat wantedRotDelta = Engine::QuatIdentity();
    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    bool m_enableCollision = true;
    float verticalSpeed = 0.0f;                // metres per second, up positive
    float blockNonJumpFlyupDuration = 0.5f;    // seconds
    float blockNonJumpFlyupTime = -1.0f;       // game time
    float forcedGroundLastYChangeTime = -1.0f; // game time the height last changed
    float forcedGroundLastY = -1.0f;           // metres

    // The controller wrapper interface.
    bool IsGrounded() const override { return currentlyGrounded; }
    Engine::Vec3 Velocity() const override;
    bool CollisionEnabled() const override { return m_enableCollision; }
    void SetCollisionEnabled(bool value) override;
    void Move(const Engine::Vec3& a_move) override { wantedMoveDelta += a_move; }
    void MoveAndRotate(const Engine::Vec3& a_move, const Engine::Quat& a_rotDelta) override;
    void Rotate(const Engine::Quat& a_rotDelta) override { wantedRotDelta = wantedRotDelta * a_rotDelta; }
    float MaxStepHeight() const override;
    void SetMaxStepHeight(float value) override;
    float Height() const override;
    void SetHeight(float value) override;
    Engine::Vec3 Center() const override;
    void SetCenter(const Engine::Vec3& value) override;
    float Radius() const override;
    void SetRadius(float value) override;
    bool ApplyGravityWhenGrounded() const override { return m_applyGravityWhenGrounded; }
    // Finds the first active and enabled animator on this object or its active children.
    void Initialize() override;
    void SetPosition(const Engine::Vec3& a_position) override;
    void SetRotation(const Engine::Quat& a_rotation) override;
    void SetPositionAndRotation(const Engine::Vec3& a_position, const Engine::Quat& a_rotation) override;
    Engine::Vec3 GetCachedMoveDelta() const override { return Engine::Vec3{0.0f}; }
    Engine::Quat GetCachedRotDelta() const override { return Engine::QuatIdentity(); }

    Engine::LayerMask GroundLayers() const { return groundLayers; }
    void SetGroundLayers(Engine::LayerMask a_layers) { groundLayers = a_layers; }
    // The flag alone; the collider is left as it is.
    bool EnabledCollision() const { return m_enableCollision; }
    void SetEnabledCollision(bool a_enabled) { m_enableCollision = a_enabled; }
    void ConfigureObject(bool cfgApplyGravWhenGrounded, float cfgGroundOffset, float cfgGroundCheckDist,
                         bool cfgGravityEnabled, Engine::LayerMask cfgGroundLayers);
    // Launches with the vertical speed that reaches jumpHeight metres, unless jump forces are
    // handled elsewhere.
    void Jump(float jumpHeight);
    bool GroundedCheck();
    void ActualMoveAndRotate(const Engine::Vec3& a_move, const Engine::Quat& a_rotDelta);
    void ActualRotate(const Engine::Quat& a_rotDelta);
    // A wall straight ahead, within the capsule's radius and 0.1 m, while no event plays.
    bool CurrentlyAgainstAPlatform(Engine::Vec3& platformNormal);
    float GetCurrentGroundSpeed() const; // metres per second, horizontal
    // Metres from the ground below, within maxDistanceToCheck; -1 when there is none.
    float GetHeightAboveGround(float maxDistanceToCheck);
    void BlockNonJumpFlyup(float timeDuration);
    void SetGrounded(bool value) { currentlyGrounded = value; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    Engine::CharacterController* Controller() const { return m_characterController.Get(); }
    float GravityY() const;
};
} // namespace KivGameplay
