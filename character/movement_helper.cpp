/*
 * Turns sprint, crouch and strafe requests into settings for the animator (tags, calibration set,
 * warping) and the trajectory generator (speed, biases, input profile), and keeps them current.
 * The setters act only on a change and call the matching start or stop method, which passes the
 * settings of the resulting mode through SetTrajectoryData. CustomUpdate, registered by
 * Initialize, then eases the warp rate, watches for lost and regained ground, and continues the
 * sprint ramp; without a configuration it does nothing. A strafe target adds a second callback
 * that keeps the strafe direction aimed at it.
 */
#include "character/movement_helper.h"

#include "character/character_controller_wrapper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/decoupler.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>

namespace Vantrel
{
using Engine::Vec3;
using Kiv::KivAnimator;

namespace
{
const std::string k_calibrationGeneral = "General";
const std::string k_calibrationSprint = "Sprint";
const std::string k_calibrationStrafe = "Strafe";
const std::string k_tagCrouch = "Crouch";
const std::string k_tagStrafe = "Strafe";
const std::string k_favourSprint = "Sprint";

constexpr float k_strafeAngleThreshold = 180.0f;    // degrees
constexpr float k_locomotionAngleThreshold = 60.0f; // degrees
constexpr float k_warpMinAngle = 0.05f;             // degrees

float Now() { return static_cast<float>(Engine::Time::GameTime()); }

// The animator's current warp settings with new angle thresholds.
void SetWarpAngles(KivAnimator& a_animator, float a_angleThreshold)
{
    // The call takes the full set of warp values, so the others are read back from the animator;
    // whatever sets the method or rate must run before this.
    a_animator.SetAngularErrorWarping(a_animator.m_angularWarpType, a_animator.m_angularWarpMethod,
                                      a_animator.m_angularErrorWarpRate, a_animator.m_angularErrorWarpThreshold,
                                      a_angleThreshold, k_warpMinAngle);
}
// The animator's side of entering or leaving strafe: the required tag, the calibration set, and
// whether angular warping measures the error against the trajectory's facing or the heading.
void SwitchStrafeOnAnimator(KivAnimator* a_animator, bool a_strafe)
{
    if (!a_animator)
        return;
    if (a_strafe)
        a_animator->AddRequiredTag(k_tagStrafe);
    else
        a_animator->RemoveRequiredTag(k_tagStrafe);
    a_animator->SetCalibrationData(a_strafe ? k_calibrationStrafe : k_calibrationGeneral);
    a_animator->m_angularWarpMethod =
        a_strafe ? Kiv::EAngularErrorWarpMethod::TrajectoryFacing : Kiv::EAngularErrorWarpMethod::CurrentHeading;
}
} // namespace

VZCharacter_MovementHelper::VZCharacter_MovementHelper(VZCharacter* a_character) : VZCharacterHelper(a_character) {}

// Both callbacks refer to this object, so they must be gone before it is.
VZCharacter_MovementHelper::~VZCharacter_MovementHelper()
{
    if (character)
    {
        character->UnregisterCustomUpdateMethod(UpdateCallback());
        character->UnregisterCustomUpdateMethod(StrafeTargetCallback());
    }
}

void VZCharacter_MovementHelper::Initialize()
{
    if (!character)
    {
        Engine::Log::Message("Character null?!");
        return;
    }
    kivAnimator = character->kivAnimator;
    kivTrajectoryGenerator = character->kivTrajectoryGenerator;
    speedRamp = std::make_unique<VZLocomotionTagController>(kivAnimator.Get(), kivTrajectoryGenerator.Get(), character);
    character->RegisterCustomUpdateMethod(UpdateCallback());
    // A deliberate mismatch: the first CustomUpdate sees a change and applies the walk or run
    // settings.
    couldRun = !canRun;
}

void VZCharacter_MovementHelper::Release()
{
    if (character)
        character->UnregisterCustomUpdateMethod(UpdateCallback());
}

void VZCharacter_MovementHelper::ReapplyMode()
{
    m_reapplyModePending = true;
    // The first update would put the walk or run record back over a sprint.
    couldRun = canRun;
}

// Sets tags and calibration again for the modes the character is already in. Until the animator
// has data the request stays pending, and CustomUpdate tries again on its next call.
void VZCharacter_MovementHelper::ApplyPendingMode()
{
    auto* animator = kivAnimator.Get();
    // A model just switched on sets its animator up at its start.
    if (!animator || !animator->CurrentAnimData() || !config())
        return;
    m_reapplyModePending = false;
    if (isCrouching)
        animator->AddRequiredTag(k_tagCrouch);
    if (isStrafing)
        animator->AddRequiredTag(k_tagStrafe);
    const bool sprinting = currentMode == CharacterMode::Sprint;
    animator->SetCalibrationData(isStrafing  ? k_calibrationStrafe
                                 : sprinting ? k_calibrationSprint
                                             : k_calibrationGeneral);
    if (sprinting && speedRamp)
        speedRamp->BeginSprint();
    character->SetConfig(config());
}

const VZJumpSettings* VZCharacter_MovementHelper::JumpSettings() const
{
    const auto& settings = config();
    return settings ? settings->configJump.get() : nullptr;
}

// Unlike the other two setters this one leaves the flag to StartSprint and StopSprint, because a
// start may be refused.
void VZCharacter_MovementHelper::SetSprinting(bool a_value)
{
    if (a_value == isSprinting)
        return;
    a_value ? StartSprint() : StopSprint();
}

void VZCharacter_MovementHelper::SetCrouching(bool a_value)
{
    if (a_value == isCrouching)
        return;
    a_value ? StartCrouch() : StopCrouch();
    isCrouching = a_value;
}

// The flag changes after the call because StartStrafe reads the old value to tell a fresh entry
// from a repeat.
void VZCharacter_MovementHelper::SetStrafing(bool a_value)
{
    if (a_value == isStrafing)
        return;
    a_value ? StartStrafe() : StopStrafe();
    isStrafing = a_value;
}

// Hands one mode's numbers to the generator and animator. A negative overrideMaxSpeed means the
// mode's own speed; zero or more replaces it, so zero counts as a real limit.
void VZCharacter_MovementHelper::SetTrajectoryData(const LocomotionModeSettings& modeSet,
                                                   const std::shared_ptr<Kiv::KivInputProfile>& inputProfile,
                                                   float overrideMaxSpeed)
{
    auto* animator = kivAnimator.Get();
    auto* generator = kivTrajectoryGenerator.Get();
    if (animator && !modeSet.doLongitudinalErrorWarpWhenNoAmbrel)
        animator->DesiredPlaybackSpeed = modeSet.playbackSpeedMultiplierIfNoLongitudeWarping;
    if (generator)
    {
        generator->m_maxSpeed = overrideMaxSpeed >= 0.0f ? overrideMaxSpeed : modeSet.speed;
        generator->m_kivInputProfile = inputProfile;
        generator->m_posBias = modeSet.moveBias;
        generator->m_dirBias = modeSet.dirBias;
    }
    if (!animator)
        return;
    animator->m_angularErrorWarpRate = modeSet.angularWarpRate;
    animator->m_angularErrorWarpThreshold = modeSet.angularWarpRateMagnitudeThreshold;
    // Stride warping is left as it is; only the other types are switched between Speed and None
    // here.
    if (animator->m_longErrorWarpType == Kiv::ELongitudinalErrorWarp::Stride)
        return;
    if (modeSet.doLongitudinalErrorWarpWhenNoAmbrel)
    {
        animator->SetLongitudinalErrorWarping(Kiv::ELongitudinalErrorWarp::Speed, modeSet.longitudinalErrorWarpRange);
    }
    else
    {
        animator->DesiredPlaybackSpeed = modeSet.playbackSpeedMultiplierIfNoLongitudeWarping;
        animator->SetLongitudinalErrorWarping(Kiv::ELongitudinalErrorWarp::None, Engine::Vec2{0.0f});
    }
}

void VZCharacter_MovementHelper::ApplyWalkOrRun(float a_overrideMaxSpeed)
{
    const auto& settings = *config();
    SetTrajectoryData(canRun ? settings.runSettings : settings.walkSettings, character->inputProfileLocomotion,
                      a_overrideMaxSpeed);
}

// Refused while crouching, outside the Locomotion mode or without a configuration; isSprinting
// then stays as it was.
void VZCharacter_MovementHelper::StartSprint()
{
    if (isSprinting || isCrouching || currentMode != CharacterMode::Locomotion || !config())
        return;
    const auto& settings = *config();
    currentMode = CharacterMode::Sprint;
    if (speedRamp)
        speedRamp->BeginSprint();
    auto* animator = kivAnimator.Get();
    if (animator)
    {
        animator->SetCalibrationData(k_calibrationSprint);
        animator->AddFavourTag(k_favourSprint);
    }
    float maxSpeed = settings.sprintSettings.speed;
    if (settings.doSprintRamp)
    {
        const float current = kivTrajectoryGenerator ? kivTrajectoryGenerator->m_maxSpeed : 0.0f;
        // First step of the ramp, capped at sprint speed; CustomUpdate adds the later steps. From
        // 4 with a rate of 5 and a frame of 0.02 seconds the limit becomes 4.1.
        maxSpeed =
            std::min(settings.sprintSettings.speed, current + settings.sprintRampSpeedRate * Engine::Time::DeltaTime());
    }
    SetTrajectoryData(settings.sprintSettings, character->inputProfileSprint, maxSpeed);
    isSprinting = true;
}

void VZCharacter_MovementHelper::StopSprint()
{
    if (!isSprinting)
        return;
    if (currentMode == CharacterMode::Sprint && config())
    {
        currentMode = CharacterMode::Locomotion;
        if (speedRamp)
            speedRamp->StopSprint(canRun);
        if (auto* animator = kivAnimator.Get())
            animator->SetCalibrationData(k_calibrationGeneral);
        ApplyWalkOrRun();
        if (auto* animator = kivAnimator.Get())
            animator->RemoveFavourTag(k_favourSprint);
    }
    isSprinting = false;
}

void VZCharacter_MovementHelper::StartCrouch()
{
    if (!config())
        return;
    const auto& settings = *config();
    auto* animator = kivAnimator.Get();
    if (animator)
        animator->AddRequiredTag(k_tagCrouch);
    isCrouching = true;
    if (animator)
        animator->SetCalibrationData(isStrafing ? k_calibrationStrafe : k_calibrationGeneral);
    if (isStrafing)
        SetTrajectoryData(settings.crouchStrafeSettings, character->inputProfileStrafe, -1.0f);
    else
        SetTrajectoryData(settings.crouchSettings, character->inputProfileLocomotion, -1.0f);
}

void VZCharacter_MovementHelper::StopCrouch()
{
    if (!config())
        return;
    auto* animator = kivAnimator.Get();
    if (animator)
        animator->RemoveRequiredTag(k_tagCrouch);
    if (isStrafing)
    {
        // Cleared first, since StartStrafe chooses between the crouched and the upright strafe
        // settings by this flag.
        isCrouching = false;
        StartStrafe();
        return;
    }
    if (animator)
        animator->SetCalibrationData(k_calibrationGeneral);
    isCrouching = false;
    if (!isSprinting)
        ApplyWalkOrRun();
}

void VZCharacter_MovementHelper::StartStrafe()
{
    if (!config())
        return;
    const auto& settings = *config();
    auto* animator = kivAnimator.Get();
    auto* generator = kivTrajectoryGenerator.Get();
    SwitchStrafeOnAnimator(animator, true);
    // Upright strafing keeps its own settings but is held to walking speed while canRun is false;
    // crouched strafing uses its own speed.
    if (isCrouching)
        SetTrajectoryData(settings.crouchStrafeSettings, character->inputProfileStrafe, -1.0f);
    else
        SetTrajectoryData(settings.strafeSettings, character->inputProfileStrafe,
                          canRun ? settings.strafeSettings.speed : settings.walkSettings.speed);
    if (animator)
    {
        // Comes after SetTrajectoryData, because it passes on the warp rate and threshold written
        // there.
        SetWarpAngles(*animator, k_strafeAngleThreshold);
        animator->m_pastTrajectoryMode = Kiv::EPastTrajectoryMode::CopyFromCurrentPose;
    }
    if (generator)
    {
        generator->SetStrafing(true);
        // Saved only on a fresh entry. StopCrouch calls this method again during a strafe, when
        // the generator already holds the forced true, and saving that would overwrite the
        // character's own setting.
        if (!isStrafing)
            character->wasFaceDirectionOnIdleEnabled = generator->m_faceDirectionOnIdle;
        generator->m_faceDirectionOnIdle = true;
    }
}

// Undoes StartStrafe and picks the settings by what still holds: crouch before sprint, sprint
// before walk or run.
void VZCharacter_MovementHelper::StopStrafe()
{
    if (!config())
        return;
    const auto& settings = *config();
    auto* animator = kivAnimator.Get();
    auto* generator = kivTrajectoryGenerator.Get();
    SwitchStrafeOnAnimator(animator, false);
    if (isCrouching)
        SetTrajectoryData(settings.crouchSettings, character->inputProfileLocomotion, -1.0f);
    else if (isSprinting)
        SetTrajectoryData(settings.sprintSettings, character->inputProfileSprint, -1.0f);
    else
        ApplyWalkOrRun();
    if (animator)
        animator->m_pastTrajectoryMode = Kiv::EPastTrajectoryMode::ActualHistory;
    if (generator)
    {
        generator->SetStrafing(false);
        // Facing while idle stays on if it was on before the strafe or if the configuration asks
        // for it.
        generator->m_faceDirectionOnIdle =
            character->wasFaceDirectionOnIdleEnabled || settings.faceAwayFromCameraOnIdleInNonStrafeModes;
    }
    if (animator)
        SetWarpAngles(*animator, k_locomotionAngleThreshold);
}

void VZCharacter_MovementHelper::ChangeSprintData() { Engine::Log::Message("Sprint settings changed"); }

void VZCharacter_MovementHelper::UpdateSpeedBehavior()
{
    if (!config())
        return;
    const auto& settings = *config();
    if (isStrafing)
        SetTrajectoryData(settings.strafeSettings, character->inputProfileStrafe,
                          canRun ? settings.strafeSettings.speed : settings.walkSettings.speed);
    else
        ApplyWalkOrRun();
}

// Chooses the angular warp rate for the cached goal speed; needs a configuration. Crouching has
// fixed rates, and at walking speed or below the walk rate holds. Up to run speed the rate is
// blended: with walk 2, run 4 and goal 3 the share is 0.5, so rates of 120 and 180 give 150. Past
// run speed the sprint rate applies at once, and a strafe past its own speed takes the full strafe
// rate.
float VZCharacter_MovementHelper::TargetWarpRate() const
{
    const auto& settings = *config();
    const float g = cachedGoalSpeed;
    const float w = settings.walkSettings.speed;
    const float r = settings.runSettings.speed;
    const float s = settings.strafeSettings.speed;
    const float walkRate = settings.walkSettings.angularWarpRate;
    // Between walk and run speed the rate follows the speed; equal speeds leave the walk rate.
    const float share = r > w ? std::clamp((g - w) / (r - w), 0.0f, 1.0f) : 0.0f;
    if (isCrouching)
        return isStrafing ? settings.crouchStrafeSettings.angularWarpRate : settings.crouchSettings.angularWarpRate;
    if (g <= w)
        return walkRate;
    if (isStrafing && g <= s)
        return walkRate + (settings.strafeSettings.angularWarpRate - walkRate) * share;
    if (isStrafing)
        return settings.strafeSettings.angularWarpRate;
    if (g <= r)
        return walkRate + (settings.runSettings.angularWarpRate - walkRate) * share;
    return settings.sprintSettings.angularWarpRate;
}

// Works at two paces: goal speed and the Ambrel switch are refreshed at the interval, the warp
// rate on each call from the cached speed.
void VZCharacter_MovementHelper::UpdateModeBehavior()
{
    auto* animator = kivAnimator.Get();
    auto* generator = kivTrajectoryGenerator.Get();
    if (!animator || !generator || !config())
        return;
    const auto& settings = *config();
    const float now = Now();
    if (now - lastTimeModeBehaviorUpdate >= MODE_BEHAVIOR_UPDATE_INTERVAL)
    {
        const auto& goal = generator->GetCurrentGoal();
        const Kiv::KivAnimData* data = animator->CurrentAnimData();
        // For an empty goal this wraps round to the largest index; the tests below keep it from
        // being used.
        const std::size_t last = goal.size() - 1;
        // A goal point without its prediction time, or a time of zero, has no speed.
        if (!goal.empty() && data && last < data->PosePredictionTimes.size() && data->PosePredictionTimes[last] != 0.0f)
            cachedGoalSpeed = glm::length(goal[last].Position) / data->PosePredictionTimes[last];
        auto* wrapper = controllerWrapper();
        // Only in Locomotion, as the airborne and landing routines switch Ambrel themselves.
        if (animator->m_longErrorWarpType == Kiv::ELongitudinalErrorWarp::Stride &&
            character->currentState == VZCharacter::CharacterState::Locomotion && settings.minSpeedForAmbrel > 0.0f)
        {
            const float groundSpeed = wrapper ? wrapper->GetCurrentGroundSpeed() : 0.0f;
            // The lower of the two speeds decides, so Ambrel is off both when starting from rest
            // and when about to stop.
            if (std::min(cachedGoalSpeed, groundSpeed) >= settings.minSpeedForAmbrel)
                character->EnableAmbrelIfInUse();
            else
                character->DisableAmbrelIfInUse();
        }
        lastTimeModeBehaviorUpdate = now;
    }

    const float target = TargetWarpRate();
    desiredAngularWarpRate = target;
    const float current = animator->m_angularErrorWarpRate;
    // A higher target is taken at once, a lower one is approached by a share of the gap per frame:
    // from 300 toward 100 with a share of 0.1 the rate becomes 280. The clamp to 1 stops a long
    // frame from overshooting, and a negative constant turns the easing off.
    if (current < target || MODE_BEHAVIOR_ADJUSTMENT_TIME_DEG_PER_SEC_SQUARED < 0.0f)
        animator->m_angularErrorWarpRate = target;
    else if (current != target)
        animator->m_angularErrorWarpRate =
            current +
            (target - current) *
                std::clamp(MODE_BEHAVIOR_ADJUSTMENT_TIME_DEG_PER_SEC_SQUARED * Engine::Time::DeltaTime(), 0.0f, 1.0f);
}

// The order matters. A changed canRun is applied first, since it writes the warp rate that
// UpdateModeBehavior then eases. Input is handled before fall detection, so a jump started by it
// has already left Locomotion and is not timed as a fall.
void VZCharacter_MovementHelper::CustomUpdate()
{
    if (!config())
        return;
    const auto& settings = *config();
    if (m_reapplyModePending)
        ApplyPendingMode();
    if (canRun != couldRun)
    {
        UpdateSpeedBehavior();
        couldRun = canRun;
    }
    UpdateModeBehavior();

    auto* wrapper = controllerWrapper();
    // No wrapper counts as standing on the ground, so no fall is timed.
    const bool grounded = wrapper ? wrapper->IsGrounded() : true;
    // The frame in which ground is regained. During JumpingFalling the airborne routine runs its
    // own landing.
    if (grounded && !wasGrounded && character->currentState != VZCharacter::CharacterState::JumpingFalling)
        NoFallLanding();
    wasGrounded = grounded;
    character->UpdateInput();

    if (character->currentState == VZCharacter::CharacterState::Locomotion)
        DetectFall(grounded);

    auto* generator = kivTrajectoryGenerator.Get();
    // Raises the limit StartSprint began with, frame by frame, until it reaches sprint speed.
    if (currentMode == CharacterMode::Sprint && settings.doSprintRamp && generator &&
        generator->m_maxSpeed < settings.sprintSettings.speed)
    {
        Engine::Log::Message("{}", generator->m_maxSpeed);
        generator->m_maxSpeed =
            std::min(settings.sprintSettings.speed,
                     generator->m_maxSpeed + settings.sprintRampSpeedRate * Engine::Time::DeltaTime());
    }
    if (speedRamp)
        speedRamp->UpdateSpeedRamp();
    lastMode = currentMode;
}

// Aims the strafe at an object. A null target drops the current one but leaves the strafe running;
// a second target only replaces the first.
void VZCharacter_MovementHelper::SetStrafeTarget(Engine::Object* target, bool enterStrafe)
{
    if (enterStrafe && !isStrafing)
    {
        StartStrafe();
        isStrafing = true;
    }
    // A destroyed target counts as none.
    if (!target)
    {
        if (m_strafeTargetActive)
            ClearStrafeTarget(false);
        return;
    }
    auto* generator = kivTrajectoryGenerator.Get();
    const bool alreadySet = m_strafeTargetActive;
    strafeTarget = target;
    if (!strafeIVPP)
        AttachStrafePostProcessor();
    SetStrafePostProcessorActive(true);
    // A second target keeps the camera put aside by the first and its one callback.
    if (alreadySet)
        return;
    if (generator)
    {
        // Kept so that ClearStrafeTarget can give the camera back; it is taken off the generator
        // while the target supplies StrafeDirection.
        strafeBackupCameraTransform = generator->m_camTransform;
        generator->m_camTransform = nullptr;
    }
    character->RegisterCustomUpdateMethod(StrafeTargetCallback());
    m_strafeTargetActive = true;
}

// If the target is destroyed, the last direction stays until the target is cleared.
void VZCharacter_MovementHelper::StrafeTarget_CustomUpdate()
{
    auto* generator = kivTrajectoryGenerator.Get();
    auto* target = strafeTarget.Get();
    if (isStrafing && target && generator)
        generator->StrafeDirection =
            GetStrafeDirection(character->GetTransform().Position(), target->GetTransform().Position());
}

void VZCharacter_MovementHelper::ClearStrafeTarget(bool exitStrafe)
{
    if (!character)
        return;
    auto* generator = kivTrajectoryGenerator.Get();
    // A target destroyed since still has its callback and the camera put aside.
    if (m_strafeTargetActive)
    {
        character->UnregisterCustomUpdateMethod(StrafeTargetCallback());
        m_strafeTargetActive = false;
        strafeTarget = nullptr;
        if (generator)
        {
            generator->StrafeDirection = Vec3{0.0f, 0.0f, 1.0f};
            if (strafeBackupCameraTransform)
                generator->m_camTransform = strafeBackupCameraTransform;
        }
        SetStrafePostProcessorActive(false);
    }
    if (exitStrafe && isStrafing)
    {
        StopStrafe();
        isStrafing = false;
    }
}

// Flattened to the ground and not normalised: from (1, 0, 2) to (4, 5, 6) it gives (3, 0, 4),
// length 5.
Vec3 VZCharacter_MovementHelper::GetStrafeDirection(const Vec3& a_character, const Vec3& a_target)
{
    return {a_target.x - a_character.x, 0.0f, a_target.z - a_character.z};
}

// Moves the body one step along the predicted trajectory. Outside Locomotion it does nothing; the
// jump, fall and landing routines move the body by their own means.
void VZCharacter_MovementHelper::UpdateMovementLogic(float a_deltaTime)
{
    constexpr float k_lookAhead = 0.3f; // seconds of predicted motion the step follows
    auto* decoupler = character ? character->decoupler.Get() : nullptr;
    auto* generator = kivTrajectoryGenerator.Get();
    auto* wrapper = controllerWrapper();
    if (!decoupler || !generator || !wrapper || character->currentState != VZCharacter::CharacterState::Locomotion)
        return;
    const auto [move, yaw] = generator->ExtractMotion(k_lookAhead);
    // Takes out the current rotation: a predicted yaw of 120 for an upright character facing 90
    // leaves a turn of 30.
    const Engine::Quat turn = glm::inverse(character->GetTransform().Rotation()) * Engine::Euler({0.0f, yaw, 0.0f});
    const float relativeYaw = Engine::EulerAngles(turn).y;
    // The part of the look-ahead this frame covers: 0.03 of 0.3 seconds is a tenth of the
    // predicted move and turn.
    const float share = a_deltaTime / k_lookAhead;
    Vec3 step =
        decoupler->CalculateRootMotionBlending(share * move, share * relativeYaw, generator->HasMovementInput()).first;
    // Off the ground the decoupler's gravity step replaces the blended height change.
    if (!wrapper->IsGrounded())
        step.y = decoupler->CalculateGravityMoveDelta(a_deltaTime);
    wrapper->Move(step);
}
} // namespace Vantrel
