/*
 * Moves a character's body from the trajectory prediction while the animated model is left to
 * follow. Awake gathers the three components this needs and switches the component off if one is
 * absent. Each UpdateMovementLogic call then takes the predicted motion, cuts it down to the step,
 * passes it through the decoupler's blending and hands the result to the controller.
 */
#include "examples/decouple_movement_control.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace KivExamples
{
ExampleDecoupleMovementControl::ExampleDecoupleMovementControl()
{
    RegisterMethod<float>("UpdateMovementLogic", [this](float a_deltaTime) { UpdateMovementLogic(a_deltaTime); });
}

void ExampleDecoupleMovementControl::Awake()
{
    m_trajectoryGenerator = GetObject().GetComponentInChildren<Kiv::KivTrajectoryGenerator>(true);
    m_animDecoupler = GetObject().GetComponent<Kiv::KivAnimationDecoupler>();
    m_charController = GetObject().GetComponent<KivGameplay::GenericControllerWrapper>();
    // The first absent component in this order picks the message, so one error is logged even when
    // several are absent; null means all three were found.
    const char* missing = !m_trajectoryGenerator ? "ExampleDecoupleMovementControl cannot find a trajectory generator "
                                                   "component. Disabling component"
                          : !m_animDecoupler     ? "ExampleDecoupleMovementControl cannot find a KivAnimationDecoupler "
                                                   "component. Disabling component"
                          : !m_charController    ? "ExampleDecoupleMovementControl canno find a "
                                                   "GenericControllerWrapper component. Disabling component"
                                                 : nullptr;
    if (missing)
    {
        Engine::Log::Error("{}", missing);
        SetEnabled(false);
    }
}

void ExampleDecoupleMovementControl::UpdateMovementLogic(float a_deltaTime)
{
    Kiv::KivTrajectoryGenerator* generator = m_trajectoryGenerator.Get();
    Kiv::KivAnimationDecoupler* decoupler = m_animDecoupler.Get();
    KivGameplay::GenericControllerWrapper* body = m_charController.Get();
    // A direct call gets here whatever the enabled state, so the flag is tested along with the
    // references.
    if (!Enabled() || !generator || !decoupler || !body)
        return;
    const auto [offset, facing] = generator->ExtractMotion(k_lookAhead);
    // The part of the look-ahead this step covers: 0.03 s out of 0.3 s takes a tenth of the
    // predicted offset and a tenth of the turn.
    const float share = a_deltaTime / k_lookAhead;
    const float yawStep = Engine::DeltaAngle(Engine::Yaw(generator->GetTransform().Rotation()), facing) * share;
    const auto [move, yaw] =
        decoupler->CalculateRootMotionBlending(offset * share, yawStep, generator->HasMovementInput());
    (void)yaw; // the body keeps its heading; the model turns as it animates
    // Both choices are already distances for this step, so neither is multiplied by the time
    // again.
    const float vertical = body->IsGrounded() ? move.y : decoupler->CalculateGravityMoveDelta(a_deltaTime);
    body->Move({move.x, vertical, move.z});
}
} // namespace KivExamples
