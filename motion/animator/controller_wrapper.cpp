/*
 * Carries out moves, turns and capsule settings at once, on the character controller that Awake
 * finds on the same object. Methods that need the controller fetch it through Controller(), so
 * once it is gone the queries give zero or false and the capsule setters do nothing. Displacements
 * go through the controller while collision is on and otherwise shift the transform directly;
 * turns and placements write the transform in either case.
 */
#include "motion/animator/controller_wrapper.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace KivGameplay
{
using Engine::Quat;
using Engine::Vec3;

// Until this has found a controller, Controller() returns null. On failure the wrapper switches
// itself off, but its methods can still be called: moves then become plain translations.
void CapsuleControllerWrapper::Awake()
{
    m_characterController = GetObject().GetComponent<Engine::CharacterController>();
    if (!m_characterController)
    {
        Engine::Log::Error("CapsuleControllerWrapper on '{}' needs a CharacterController on its own object", Name());
        SetEnabled(false);
        return;
    }
    // The watch, not the raw pointer, tells later whether the controller still exists, so both
    // must come from the same component.
    m_controllerWatch = m_characterController->Watch();
    m_characterController->SetEnableOverlapRecovery(true);
}

// Fetch the controller anew in each method instead of keeping the result: the pointer member is
// not cleared when the controller is destroyed and would dangle.
Engine::CharacterController* CapsuleControllerWrapper::Controller() const
{
    return m_controllerWatch.Alive() ? m_characterController : nullptr;
}

// Disabling the wrapper hands the body back to whoever moves it next, with its collider on.
void CapsuleControllerWrapper::OnEnable()
{
    if (auto* controller = Controller())
        controller->SetEnabled(true);
}

void CapsuleControllerWrapper::OnDisable()
{
    if (auto* controller = Controller())
        controller->SetEnabled(true);
}

bool CapsuleControllerWrapper::IsGrounded() const
{
    const auto* controller = Controller();
    return controller && controller->IsGrounded();
}

Vec3 CapsuleControllerWrapper::Velocity() const
{
    const auto* controller = Controller();
    return controller ? controller->Velocity() : Vec3{0.0f};
}

void CapsuleControllerWrapper::SetCollisionEnabled(bool value)
{
    // The controller is touched only on a change, so repeating a value leaves its enabled state
    // alone. The flag is stored even without a controller, because Move and MoveAndRotate read it.
    if (value != m_enableCollision)
    {
        if (auto* controller = Controller())
            controller->SetEnabled(value);
    }
    m_enableCollision = value;
}

void CapsuleControllerWrapper::Move(const Vec3& a_move)
{
    auto* controller = Controller();
    if (m_enableCollision && controller)
        controller->Move(a_move);
    else
        GetTransform().Translate(a_move, Engine::Space::World);
}

void CapsuleControllerWrapper::MoveAndRotate(const Vec3& a_move, const Quat& a_rotDelta)
{
    // Turning first does not bend the move: a_move is already in world space.
    Rotate(a_rotDelta);
    auto* controller = Controller();
    if (m_enableCollision && controller)
    {
        // The simple move takes the displacement as a speed: it adds the controller's own gravity.
        controller->Move(a_move);
        controller->SimpleMove(a_move);
    }
    else
    {
        GetTransform().Translate(a_move, Engine::Space::World);
    }
}

void CapsuleControllerWrapper::Rotate(const Quat& a_rotDelta)
{
    GetTransform().SetRotation(GetTransform().Rotation() * a_rotDelta);
}

float CapsuleControllerWrapper::MaxStepHeight() const
{
    const auto* controller = Controller();
    return controller ? controller->StepOffset() : 0.0f;
}

void CapsuleControllerWrapper::SetMaxStepHeight(float value)
{
    if (auto* controller = Controller())
        controller->SetStepOffset(value);
}

float CapsuleControllerWrapper::Height() const
{
    const auto* controller = Controller();
    return controller ? controller->Height() : 0.0f;
}

void CapsuleControllerWrapper::SetHeight(float value)
{
    if (auto* controller = Controller())
        controller->SetHeight(value);
}

Vec3 CapsuleControllerWrapper::Center() const
{
    const auto* controller = Controller();
    return controller ? controller->Center() : Vec3{0.0f};
}

void CapsuleControllerWrapper::SetCenter(const Vec3& value)
{
    if (auto* controller = Controller())
        controller->SetCenter(value);
}

float CapsuleControllerWrapper::Radius() const
{
    const auto* controller = Controller();
    return controller ? controller->Radius() : 0.0f;
}

void CapsuleControllerWrapper::SetRadius(float value)
{
    if (auto* controller = Controller())
        controller->SetRadius(value);
}

// Repeats the setting Awake made, so calling it several times ends in the same state.
void CapsuleControllerWrapper::Initialize()
{
    if (auto* controller = Controller())
        controller->SetEnableOverlapRecovery(true);
}

void CapsuleControllerWrapper::SetPosition(const Vec3& a_position) { GetTransform().SetPosition(a_position); }

void CapsuleControllerWrapper::SetRotation(const Quat& a_rotation) { GetTransform().SetRotation(a_rotation); }

void CapsuleControllerWrapper::SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation)
{
    GetTransform().SetPositionAndRotation(a_position, a_rotation);
}
} // namespace KivGameplay
