/*
 * Turns the movement asked of a character during a frame into one actual move, through either a
 * CharacterController or a Rigidbody with a capsule, as useRigidbody selects. Callers add
 * displacements and rotations at any time in the frame; LateUpdate integrates the vertical speed,
 * refreshes the grounded state, applies the sum once and clears it. The grounded state found in
 * one frame therefore steers the vertical speed of the next. The capsule accessors hide which of
 * the two bodies is in use, and the remaining queries probe the physics scene around the
 * character's pivot.
 */
#include "character/character_controller_wrapper.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"

#include <cmath>

namespace KivGameplay
{
using Engine::Quat;
using Engine::Vec3;

namespace
{
constexpr float k_standardGravity = -9.81f;    // metres per second², without a physics scene
constexpr float k_groundedPinSpeed = -2.0f;    // metres per second pressing a grounded capsule down
constexpr float k_fallingGravityFactor = 1.5f; // falls accelerate faster than rises slow
constexpr float k_groundCastRadius = 0.1f;     // metres
constexpr float k_groundCastExtra = 0.1f;      // metres added to the check distance
constexpr float k_minRigidbodyMove = 0.001f;   // metres; shorter moves of the body are dropped
} // namespace

void VZCharacterControllerWrapper::Awake()
{
    // The shared slot is taken only while it is empty, so a second wrapper does not displace the
    // first.
    if (!Instance)
        Instance = this;
    m_characterController = GetObject().GetComponent<Engine::CharacterController>();
    if (!useRigidbody)
    {
        if (auto* controller = Controller())
            controller->SetEnableOverlapRecovery(true);
        else
            Engine::Log::Error("VZCharacterControllerWrapper on '{}' needs a CharacterController on its object",
                               Name());
        return;
    }
    _rigidbody = GetObject().GetComponent<Engine::Rigidbody>();
    _capsuleCollider = GetObject().GetComponent<Engine::CapsuleCollider>();
    if (!_rigidbody || !_capsuleCollider)
        Engine::Log::Error("VZCharacterControllerWrapper on '{}' needs a Rigidbody and a CapsuleCollider on its object",
                           Name());
    // The body moves the object in this mode, so a CharacterController beside it is switched off.
    // OnEnable leaves it off, because it acts only when useRigidbody is false.
    if (auto* controller = Controller())
        controller->SetEnabled(false);
}

void VZCharacterControllerWrapper::OnEnable()
{
    if (!useRigidbody)
    {
        if (auto* controller = Controller())
            controller->SetEnabled(true);
    }
}

void VZCharacterControllerWrapper::Start() { Initialize(); }

// Takes the first active and enabled animator on this object or below it. When there is none,
// kivAnimator keeps its earlier value.
void VZCharacterControllerWrapper::Initialize()
{
    for (auto* animator : GetObject().GetComponentsInChildren<Kiv::KivAnimator>())
    {
        if (animator->IsActiveAndEnabled())
        {
            kivAnimator = animator;
            return;
        }
    }
}

void VZCharacterControllerWrapper::Update()
{
    // Rewritten each frame, so a visibility set elsewhere lasts only until the next Update.
    if (auto* button = jumpBtn.Get())
        button->SetActive(gravityEnabled);
}

// The result is signed, negative for downward gravity; LateUpdate adds it as it is and Jump relies
// on the sign.
float VZCharacterControllerWrapper::GravityY() const
{
    const auto* physics = Engine::PhysicsScene::For(GetWorld());
    return physics ? physics->Gravity().y : k_standardGravity;
}

void VZCharacterControllerWrapper::LateUpdate()
{
    const float dt = Engine::Time::DeltaTime();
    const float g = GravityY();
    const auto gravityStep = [&]
    {
        // Chosen by the speed before the step. With g = -9.81 and dt = 0.02, a rising character
        // loses 0.196 m/s in a frame, while a falling one gains 0.294 m/s downwards.
        const float factor = verticalSpeed < 0.0f ? k_fallingGravityFactor : 1.0f;
        verticalSpeed += dt * g * factor;
    };
    if (currentlyGrounded)
    {
        // Only a downward speed is replaced, so the launch speed set by Jump survives while the
        // character still counts as grounded. Resetting each frame also stops gravity from piling
        // up on the ground: at dt = 0.02 the speed goes from -2 to about -2.29, then starts from
        // -2 again.
        if (verticalSpeed < 0.0f)
            verticalSpeed = k_groundedPinSpeed;
        if (gravityEnabled)
            gravityStep();
        else
            verticalSpeed = 0.0f;
    }
    else if (gravityEnabled)
    {
        gravityStep();
    }
    else
    {
        verticalSpeed = 0.0f;
        // Without gravity, a jumping or falling character also loses the vertical part of the
        // moves callers asked for. In other states that part is kept, so requested motion can
        // still raise or lower the character.
        if (isJumpingOrFalling)
            wantedMoveDelta.y = 0.0f;
    }

    // Runs after the speed step, so on the frame of touchdown the character still moves at its
    // falling speed and is pinned from the next one. With an external check, currentlyGrounded is
    // left as its owner set it.
    if (!useExternalGroundCheck)
        currentlyGrounded = GroundedCheck();
    // Speed becomes a displacement here. A rigidbody gets only the requested moves, without
    // verticalSpeed.
    if (!useRigidbody)
        wantedMoveDelta.y += verticalSpeed * dt;
    ActualMoveAndRotate(wantedMoveDelta, wantedRotDelta);
    // Cleared even when ActualMoveAndRotate returned early for a paused animator, so motion
    // requested during a pause is dropped rather than released in one jump afterwards.
    wantedMoveDelta = Vec3{0.0f};
    wantedRotDelta = Engine::QuatIdentity();
}

bool VZCharacterControllerWrapper::GroundedCheck()
{
    // A height that has stayed the same for longer than the set duration counts as standing,
    // whatever the cast would find. With a duration of 0.5 s and the last change at 10.0 s, this
    // holds once game time passes 10.5 s.
    if (automaticForceGroundedWhenCharacterYUnchanged &&
        static_cast<float>(Engine::Time::GameTime()) - forcedGroundLastYChangeTime > automaticForceGroundedDuration)
        return true;

    auto* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics)
        return false;
    const Vec3 origin = GetTransform().Position() + Vec3{0.0f, groundOffset, 0.0f};
    // All hits are needed, not just the nearest: the sphere may meet the character's own collider
    // first, and that one is skipped below.
    const auto hits =
        physics->SphereCastAll(origin, k_groundCastRadius, Vec3{0.0f, -1.0f, 0.0f},
                               groundCheckDistance + k_groundCastExtra, groundLayers, Engine::QueryTriggers::Ignore);
    for (const auto& hit : hits)
    {
        if (!hit.HitCollider || &hit.HitCollider->GetObject() == &GetObject())
            continue;
        if (debugMode)
            Engine::Log::Message("DEBUG: GroundCheck cast hit: currentlyGrounded( {} ): {} vs me {}", currentlyGrounded,
                                 hit.HitCollider->Name(), Name());
        return true;
    }
    if (debugMode)
        Engine::Log::Message("DEBUG: GroundCheck cast miss");
    return false;
}

void VZCharacterControllerWrapper::ActualMoveAndRotate(const Vec3& a_move, const Quat& a_rotDelta)
{
    // Without an animator there is no pause to honour.
    if (zeroizeMoveAndRotateWhenKivPaused && kivAnimator && kivAnimator->IsPaused())
        return;
    if (debugMode && glm::length(a_move) > 0.0f)
        Engine::Log::Message("AMR called with nonzero a_move");

    auto& transform = GetTransform();
    // Multiplying on the right applies the delta in the character's own axes, whereas a_move is in
    // world space.
    transform.SetRotation(transform.Rotation() * a_rotDelta);
    if (useRigidbody)
    {
        if (auto* body = _rigidbody.Get(); body && glm::length(a_move) > k_minRigidbodyMove)
            body->MovePosition(transform.Position() + a_move);
    }
    else
    {
        auto* controller = Controller();
        // With collision off or no usable controller, the object is shifted directly and nothing
        // stops it at walls or floors.
        if (m_enableCollision && controller && controller->IsActiveAndEnabled())
            controller->Move(a_move);
        else
            transform.Translate(a_move, Engine::Space::World);
    }
    // Tracked in both modes, so the forced grounding follows a body that moves too.
    if (automaticForceGroundedWhenCharacterYUnchanged)
    {
        const float y = transform.Position().y;
        // An exact comparison: the smallest change in height restarts the time that GroundedCheck
        // measures.
        if (y != forcedGroundLastY)
        {
            forcedGroundLastYChangeTime = static_cast<float>(Engine::Time::GameTime());
            forcedGroundLastY = y;
        }
    }
}

void VZCharacterControllerWrapper::ActualRotate(const Quat& a_rotDelta)
{
    auto& transform = GetTransform();
    transform.SetRotation(transform.Rotation() * a_rotDelta);
}

Vec3 VZCharacterControllerWrapper::Velocity() const
{
    if (useRigidbody)
        return _rigidbody ? _rigidbody->Velocity() : Vec3{0.0f};
    const auto* controller = Controller();
    return controller ? controller->Velocity() : Vec3{0.0f};
}

void VZCharacterControllerWrapper::SetCollisionEnabled(bool value)
{
    // The controller is touched only on a real change and only outside rigidbody mode; the flag is
    // stored in both cases.
    if (!useRigidbody && value != m_enableCollision)
    {
        if (auto* controller = Controller())
            controller->SetEnabled(value);
    }
    m_enableCollision = value;
}

// Takes displacements for this frame, not velocities, so callers scale by frame time themselves.
// Several calls add up, and rotations combine in call order, each in the frame left by the one
// before.
void VZCharacterControllerWrapper::MoveAndRotate(const Vec3& a_move, const Quat& a_rotDelta)
{
    wantedMoveDelta += a_move;
    wantedRotDelta = wantedRotDelta * a_rotDelta;
}

float VZCharacterControllerWrapper::MaxStepHeight() const
{
    // Steps exist only for the CharacterController; rigidbody mode reads 0 and ignores the setter.
    const auto* controller = Controller();
    return !useRigidbody && controller ? controller->StepOffset() : 0.0f;
}

void VZCharacterControllerWrapper::SetMaxStepHeight(float value)
{
    if (auto* controller = Controller(); controller && !useRigidbody)
        controller->SetStepOffset(value);
}

float VZCharacterControllerWrapper::Height() const
{
    // Height, centre and radius share one rule: the capsule collider in rigidbody mode, otherwise,
    // or when that collider is absent, the controller. With neither, reads give zero and writes do
    // nothing.
    if (useRigidbody && _capsuleCollider)
        return _capsuleCollider->Height();
    const auto* controller = Controller();
    return controller ? controller->Height() : 0.0f;
}

void VZCharacterControllerWrapper::SetHeight(float value)
{
    if (useRigidbody && _capsuleCollider)
        _capsuleCollider->SetHeight(value);
    else if (auto* controller = Controller())
        controller->SetHeight(value);
}

Vec3 VZCharacterControllerWrapper::Center() const
{
    if (useRigidbody && _capsuleCollider)
        return _capsuleCollider->Center();
    const auto* controller = Controller();
    return controller ? controller->Center() : Vec3{0.0f};
}

void VZCharacterControllerWrapper::SetCenter(const Vec3& value)
{
    if (useRigidbody && _capsuleCollider)
        _capsuleCollider->SetCenter(value);
    else if (auto* controller = Controller())
        controller->SetCenter(value);
}

float VZCharacterControllerWrapper::Radius() const
{
    if (useRigidbody && _capsuleCollider)
        return _capsuleCollider->Radius();
    const auto* controller = Controller();
    return controller ? controller->Radius() : 0.0f;
}

void VZCharacterControllerWrapper::SetRadius(float value)
{
    if (useRigidbody && _capsuleCollider)
        _capsuleCollider->SetRadius(value);
    else if (auto* controller = Controller())
        controller->SetRadius(value);
}

// Placement is immediate and leaves wantedMoveDelta alone, so moves already requested this frame
// are still added from the new position.
void VZCharacterControllerWrapper::SetPosition(const Vec3& a_position) { GetTransform().SetPosition(a_position); }

void VZCharacterControllerWrapper::SetRotation(const Quat& a_rotation) { GetTransform().SetRotation(a_rotation); }

void VZCharacterControllerWrapper::SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation)
{
    GetTransform().SetPositionAndRotation(a_position, a_rotation);
}

void VZCharacterControllerWrapper::ConfigureObject(bool cfgApplyGravWhenGrounded, float cfgGroundOffset,
                                                   float cfgGroundCheckDist, bool cfgGravityEnabled,
                                                   Engine::LayerMask cfgGroundLayers)
{
    m_applyGravityWhenGrounded = cfgApplyGravWhenGrounded;
    groundOffset = cfgGroundOffset;
    groundCheckDistance = cfgGroundCheckDist;
    gravityEnabled = cfgGravityEnabled;
    groundLayers = cfgGroundLayers;
}

// Uses v = sqrt(2·|g|·h), the speed that gravity uses up over the height: 1.2 m at -9.81 gives
// about 4.85 m/s. It replaces any current fall speed and does not check for ground, which is left
// to the caller. With gravityEnabled off, LateUpdate zeroes the speed before it moves anything.
void VZCharacterControllerWrapper::Jump(float jumpHeight)
{
    // A negative height or an upward gravity has no launch speed: the root would be imaginary.
    if (!jumpForceHandledExternally)
        verticalSpeed = std::sqrt(std::max(0.0f, jumpHeight * -2.0f * GravityY()));
    blockNonJumpFlyupTime = static_cast<float>(Engine::Time::GameTime());
}

bool VZCharacterControllerWrapper::CurrentlyAgainstAPlatform(Vec3& platformNormal)
{
    // Set first, so each false return leaves a zero normal.
    platformNormal = Vec3{0.0f};
    if (kivAnimator && kivAnimator->CurrentState() == Kiv::EKivStates::Event)
        return false;
    auto* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics)
        return false;
    // Without a capsule controller the capsule collider's radius stands in.
    const float radius = Controller() ? Controller()->Radius() : (_capsuleCollider ? _capsuleCollider->Radius() : 0.0f);
    const auto& transform = GetTransform();
    // Reaches 0.1 m beyond the capsule's radius, so only a surface almost touching the front
    // counts.
    const auto hit = physics->Raycast(transform.Position(), transform.Forward(), radius + 0.1f, groundLayers);
    if (!hit)
        return false;
    // Flattened but not renormalised: a slope normal of (0.6, 0.8, 0) comes out as (0.6, 0, 0),
    // with length 0.6.
    platformNormal = Vec3{hit->Normal.x, 0.0f, hit->Normal.z};
    return true;
}

float VZCharacterControllerWrapper::GetCurrentGroundSpeed() const
{
    const Vec3 velocity = Velocity();
    return std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
}

float VZCharacterControllerWrapper::GetHeightAboveGround(float maxDistanceToCheck)
{
    auto* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics)
        return -1.0f;
    const Vec3 origin = GetTransform().Position() + Vec3{0.0f, groundOffset, 0.0f};
    // The sphere's radius equals its starting height, so its lowest point begins at the pivot and,
    // over flat ground, the distance travelled is the pivot's height. A result of -1 means no
    // ground within range or no physics scene; test for it before comparing heights.
    const auto hit = physics->SphereCast(origin, groundOffset, Vec3{0.0f, -1.0f, 0.0f}, maxDistanceToCheck,
                                         groundLayers, Engine::QueryTriggers::Ignore);
    return hit ? hit->Distance : -1.0f;
}

void VZCharacterControllerWrapper::BlockNonJumpFlyup(float timeDuration)
{
    // Jump rewrites the start time too but keeps the duration stored here.
    blockNonJumpFlyupDuration = timeDuration;
    blockNonJumpFlyupTime = static_cast<float>(Engine::Time::GameTime());
}
} // namespace KivGameplay
