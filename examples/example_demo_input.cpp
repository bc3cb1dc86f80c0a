/*
 * Turns key presses into animator, trajectory and capsule changes through a three-state machine.
 * Start fills in unset references, and Update then runs the handler of the current state once a
 * frame. The general state reads the keys and can start a slide or a jump; those two states read
 * no keys and only wait for the animator to report the event complete before undoing what they
 * changed. Dancing is a flag inside the general state, not a state of its own.
 */
#include "examples/example_demo_input.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace KivGameplay
{
namespace
{
using Engine::KeyCode;

// Fetched afresh at each call and possibly null, in which case WentDown and WentUp report no key.
const Engine::InputState* Input() { return Engine::InputState::Current(); }

bool WentDown(KeyCode a_key) { return Input() && Input()->KeyWentDown(a_key); }

bool WentUp(KeyCode a_key) { return Input() && Input()->KeyWentUp(a_key); }

constexpr KeyCode k_strafeButton = Engine::MouseButtonKey(1);
} // namespace

ExampleDemoInput::ExampleDemoInput()
{
    RegisterMethod<Kiv::PoseChangeData>("TestOnPoseChange",
                                        [this](Kiv::PoseChangeData a_change) { TestOnPoseChange(a_change); });
}

void ExampleDemoInput::TestOnPoseChange(const Kiv::PoseChangeData& a_poseChangeData)
{
    Engine::Log::Message("Pose Id: {} Speed Mod: {} Time Offset: {}", a_poseChangeData.PoseId,
                         a_poseChangeData.SpeedMod, a_poseChangeData.TimeOffset);
}

void ExampleDemoInput::Start()
{
    // What the scene did not set is looked for: the animated parts on this object or below it,
    // the capsule, the speed ramp and the vault detector on this object.
    Engine::Object& object = GetObject();
    if (!m_kivAnimator)
        m_kivAnimator = object.GetComponentInChildren<Kiv::KivAnimator>(true);
    if (!m_trajectoryGenerator)
        m_trajectoryGenerator = object.GetComponentInChildren<Kiv::KivTrajectoryGenerator>(true);
    if (!m_rootMotionAplicator)
        m_rootMotionAplicator = object.GetComponentInChildren<Kiv::KivRootMotionApplicator>(true);
    if (!m_locomotionSpeedRamp)
        m_locomotionSpeedRamp = object.GetComponent<LocomotionSpeedRamp>();
    if (!m_vaultDetector)
        m_vaultDetector = object.GetComponent<VaultDetector>();
    if (!m_controller)
        m_controller = object.GetComponent<GenericControllerWrapper>();
    // Only these two are required. The ramp, applicator, detector and controller are optional and
    // are tested wherever they are used.
    if (!m_kivAnimator || !m_trajectoryGenerator)
    {
        Engine::Log::Error("ExampleDemoInput needs a KivAnimator and a KivTrajectoryGenerator on '{}' or below it. "
                           "Disabling component",
                           object.Name());
        SetEnabled(false);
        return;
    }
    if (GenericControllerWrapper* controller = m_controller.Get())
    {
        // The standing size has to be recorded before the first slide, because UpdateSliding
        // restores the capsule from these two values.
        m_defaultControllerHeight = controller->Height();
        m_defaultControllerCenter = controller->Center().y;
        controller->Initialize();
    }
    m_trajectoryGenerator->SetInputProfile(m_generalLocomotion);
}

void ExampleDemoInput::Update()
{
    // This guard lets the handlers below dereference both without testing them again.
    if (!m_kivAnimator || !m_trajectoryGenerator)
        return;
    // The ramp runs in every state, so its countdown from run to walk goes on during slides and
    // jumps.
    if (LocomotionSpeedRamp* ramp = m_locomotionSpeedRamp.Get())
        ramp->UpdateSpeedRamp();
    switch (m_curState)
    {
    case EState::General: UpdateGeneral(); break;
    case EState::Sliding: UpdateSliding(); break;
    case EState::Jumping: UpdateJump(); break;
    }
}

void ExampleDemoInput::UpdateGeneral()
{
    // The dance is asked first because it can claim the whole frame. Strafe follows sprint on
    // purpose of effect: when both keys go down in one frame, strafe's calibration and input
    // profile are written last and stay.
    if (!UpdateDance())
        return;
    UpdateSprint();
    UpdateStrafe();
    UpdateBlendSpace();
    UpdateSlideAndJump();
}

bool ExampleDemoInput::UpdateDance()
{
    if (!WentDown(KeyCode::K))
        return !bIsDancing; // while dancing only K counts
    if (!bIsDancing)
    {
        // Without a dance definition the K press has no effect and the other keys are still read
        // this frame.
        if (!m_danceDefinition)
            return true;
        m_kivAnimator->BeginEvent(m_danceDefinition.get(), Kiv::ETags::DoNotUse);
        bIsDancing = true;
        return false;
    }
    // The dance is ended by this call, not by waiting for completion. Returning true afterwards
    // lets the other keys count in the same frame.
    m_kivAnimator->EndLoopEvent();
    bIsDancing = false;
    return true;
}

// Settings change only in the frame the key goes down or up and persist in between, so the two
// branches must cover the same set. Sprinting raises the top speed from 4.3 to 6.7 and lowers both
// biases from 10 to 6; release puts the first values back.
void ExampleDemoInput::UpdateSprint()
{
    Kiv::KivTrajectoryGenerator& generator = *m_trajectoryGenerator;
    LocomotionSpeedRamp* ramp = m_locomotionSpeedRamp.Get();
    if (WentDown(KeyCode::LeftShift))
    {
        if (ramp)
            ramp->BeginSprint();
        generator.SetMaxSpeed(6.7f);
        generator.SetPositionBias(6.0f);
        generator.SetDirectionBias(6.0f);
        m_kivAnimator->SetCalibrationData("Sprint");
        generator.SetInputProfile(m_sprintLocomotion);
    }
    else if (WentUp(KeyCode::LeftShift))
    {
        if (ramp)
            ramp->ResetFromSprint();
        generator.SetMaxSpeed(4.3f);
        generator.SetPositionBias(10.0f);
        generator.SetDirectionBias(10.0f);
        m_kivAnimator->SetCalibrationData("General");
        generator.SetInputProfile(m_generalLocomotion);
    }
}

void ExampleDemoInput::UpdateStrafe()
{
    // As with sprint, what the press sets the release sets back, so a setting added to one branch
    // needs its partner in the other. The exception is the speed ramp: a press ends its sprint,
    // and release does not resume it.
    Kiv::KivAnimator& animator = *m_kivAnimator;
    Kiv::KivTrajectoryGenerator& generator = *m_trajectoryGenerator;
    if (WentDown(k_strafeButton))
    {
        animator.AddRequiredTag("Strafe");
        animator.SetCalibrationData("Strafe");
        animator.SetFavourCurrentPose(true, 0.95f);
        if (LocomotionSpeedRamp* ramp = m_locomotionSpeedRamp.Get())
            ramp->ResetFromSprint();
        animator.SetWarpOverride(m_strafeWarpModule);
        // Strafing faces the way the trajectory faces, quickly, whatever the warp settings say.
        animator.SetAngularErrorWarpMethod(Kiv::EAngularErrorWarpMethod::TrajectoryFacing);
        animator.SetAngularErrorWarpRate(360.0f);
        animator.SetAngularErrorWarpThreshold(270.0f);
        generator.SetTrajectoryMode(Kiv::ETrajectoryMoveMode::Strafe);
        generator.SetInputProfile(m_strafeLocomotion);
        animator.SetPastTrajectoryMode(Kiv::EPastTrajectoryMode::CopyFromCurrentPose);
    }
    else if (WentUp(k_strafeButton))
    {
        animator.RemoveRequiredTag("Strafe");
        animator.SetFavourCurrentPose(false, 1.0f);
        animator.SetCalibrationData(0);
        animator.SetWarpOverride(m_normalWarpModule);
        animator.SetAngularErrorWarpMethod(Kiv::EAngularErrorWarpMethod::CurrentHeading);
        animator.SetAngularErrorWarpRate(60.0f);
        animator.SetAngularErrorWarpThreshold(90.0f);
        generator.SetTrajectoryMode(Kiv::ETrajectoryMoveMode::Normal);
        generator.SetInputProfile(m_generalLocomotion);
        animator.SetPastTrajectoryMode(Kiv::EPastTrajectoryMode::ActualHistory);
    }
}

void ExampleDemoInput::UpdateBlendSpace()
{
    Kiv::KivAnimator& animator = *m_kivAnimator;
    if (WentDown(KeyCode::L))
    {
        // The loop starts at the middle of the blend space. Returning here keeps the code below
        // from writing a position in the same frame.
        animator.BeginLoopBlend(k_demoBlendSpace, 0.0f, 0.0f);
        return;
    }
    // Steps build on the desired position, so quick presses add up even if the blend has yet to
    // catch up. J wins when both keys go down together, and the clamp turns 0.95 plus a step into
    // 1.0 rather than 1.05.
    float x = animator.DesiredBlendSpacePositionX();
    if (WentDown(KeyCode::J))
        x += k_blendSpaceStep;
    else if (WentDown(KeyCode::H))
        x -= k_blendSpaceStep;
    animator.SetBlendSpacePositionX(std::clamp(x, -1.0f, 1.0f));
}

void ExampleDemoInput::UpdateSlideAndJump()
{
    // Left Control takes precedence: if it goes down together with Space, no jump starts, even
    // when there is no slide definition.
    if (WentDown(KeyCode::LeftControl))
    {
        if (!m_slideDefinition)
            return;
        m_kivAnimator->BeginEvent(m_slideDefinition.get(), Kiv::ETags::DoNotUse);
        BeginSliding();
    }
    else if (WentDown(KeyCode::Space) && m_jumpDefinition)
        BeginJump();
}

void ExampleDemoInput::BeginJump()
{
    Kiv::KivAnimator& animator = *m_kivAnimator;
    // The definition is reused for every jump, so old contacts are cleared first and it carries
    // just the one dummy contact, which is moved to the landing point below.
    m_jumpDefinition->ClearContacts();
    m_jumpDefinition->AddDummyContacts(1);
    animator.BeginEvent(m_jumpDefinition.get(), Kiv::ETags::DoNotUse);

    // Land on the ground below where the jump would end, when there is ground a sensible drop away.
    const Engine::Vec3 root = animator.NextEventContactRoot_Actual_World().Position;
    Engine::Vec3 landing = root;
    if (Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld()))
    {
        // The ray starts 3.5 m above the root, so accepted distances between 1.5 and 5 m mean
        // ground from 2 m above the root to 1.5 m below it. Ground level with the root is hit at
        // 3.5 m.
        const Engine::Vec3 from = root + Engine::Vec3{0.0f, k_landingRayHeight, 0.0f};
        const auto hit = physics->Raycast(from, {0.0f, -1.0f, 0.0f}, k_landingRayLength);
        if (hit && hit->Distance > k_nearestLanding && hit->Distance < k_farthestLanding)
            landing = hit->Point;
    }
    // With no physics scene, no hit or a hit outside the range, this is still the event's own
    // root, so the jump lands where it would have anyway.
    animator.ModifyDesiredEventContactPosition(landing);

    // Gravity stays off for the length of the jump; UpdateJump turns it on again when the event
    // completes.
    if (Kiv::KivRootMotionApplicator* applicator = m_rootMotionAplicator.Get())
        applicator->SetEnableGravity(false);
    m_curState = EState::Jumping;
}

void ExampleDemoInput::BeginSliding()
{
    m_curState = EState::Sliding;
    if (GenericControllerWrapper* controller = m_controller.Get())
    {
        // Height and centre are both halved so the capsule shrinks towards the ground instead of
        // about its middle. The centre gets 0.05 m on top: a standing centre of 0.9 becomes 0.5.
        controller->SetHeight(0.5f * m_defaultControllerHeight);
        controller->SetCenter({0.0f, 0.5f * m_defaultControllerCenter + 0.05f, 0.0f});
    }
    SetVaultDetection(false);
}

void ExampleDemoInput::UpdateSliding()
{
    // Until the event completes nothing is restored, so the low capsule and the resting detector
    // last exactly as long as the slide state.
    if (!m_kivAnimator->IsEventComplete())
        return;
    m_curState = EState::General;
    if (GenericControllerWrapper* controller = m_controller.Get())
    {
        controller->SetCenter({0.0f, m_defaultControllerCenter, 0.0f});
        controller->SetHeight(m_defaultControllerHeight);
    }
    SetVaultDetection(true);
}

void ExampleDemoInput::UpdateJump()
{
    if (!m_kivAnimator->IsEventComplete())
        return;
    m_curState = EState::General;
    if (Kiv::KivRootMotionApplicator* applicator = m_rootMotionAplicator.Get())
        applicator->SetEnableGravity(true);
}

void ExampleDemoInput::SetVaultDetection(bool a_on)
{
    if (VaultDetector* detector = m_vaultDetector.Get())
        detector->SetEnabled(a_on);
}
} // namespace KivGameplay
