#pragma once

// The character's locomotion: its modes (walking or running as the run permission allows,
// sprinting, crouching, strafing), the mode records it pushes into the trajectory generator and
// the animator, the per-frame update that eases the angular warp rate, detects falls and
// landings and hands the input on, the walk/run/sprint favour tags, and the airborne half: jump,
// fall and the three landings.

#include "character/character.h"
#include "character/input_scheme.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "motion/database/tags.h"

#include <memory>

namespace Kiv
{
class KivEventDefinition;
enum class EKivRootMotion : std::int32_t;
} // namespace Kiv

namespace Vantrel
{
// Walk, run and sprint favour tags by the input's magnitude and the sprint switch.
class VZLocomotionTagController
{
public:
    enum class LocoState : std::int32_t
    {
        Walk = 0,
        Run = 1,
        Sprint = 2,
    };
    // An input magnitude of 0.7, squared in single precision and then stored just below it.
    static constexpr float k_runThreshold = 0.48999998f;

    VZLocomotionTagController(Kiv::KivAnimator* a_animator, Kiv::KivTrajectoryGenerator* a_generator,
                              VZCharacter* a_character);

    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    Engine::Ref<Kiv::KivTrajectoryGenerator> kivTrajectoryGenerator;
    Engine::Ref<VZCharacter> character;
    Kiv::ETags walkTag = Kiv::ETags::None;
    Kiv::ETags runTag = Kiv::ETags::None;
    Kiv::ETags sprintTag = Kiv::ETags::None;
    bool tagsSet = false;
    float favourMultiplier = 0.6f;
    float speedDowngradeTime = 0.3f; // seconds below the threshold before running drops to walking
    float speedTimer = -1.0f;        // seconds; negative while idle
    LocoState currentState = LocoState::Walk;

    void Initialize(Kiv::KivAnimator* a_animator, Kiv::KivTrajectoryGenerator* a_generator, VZCharacter* a_character);
    void CheckTags();
    void UpdateSpeedRamp();
    void BeginSprint();
    void StopSprint(bool canRun);

private:
    float InputMagnitudeSquared() const;
    void AddTags(Kiv::ETags a_tags);
    void RemoveTags(Kiv::ETags a_tags);
    void SetMultiplier();
};

// Turns the input by the camera's heading while a strafe target has taken the camera from the
// trajectory generator.
class CustomStrafeIVPP : public Engine::AssetOf<CustomStrafeIVPP, VZInputVectorPostProcessorBase>
{
public:
    static constexpr std::string_view k_assetType = "CustomStrafeIVPP";

    Engine::Ref<Engine::Object> camTransform;

    void PostProcessInputVector(VZInputSchemeBase& inputScheme, Engine::Vec3& inputVectorLocalSpace) override;

    template <class A>
    void Fields(A& a)
    {
        VZInputVectorPostProcessorBase::Fields(a);
        a.RunTime("camTransform", camTransform);
    }
};

class VZCharacter_MovementHelper : public VZCharacterHelper
{
public:
    enum class CharacterMode : std::int32_t
    {
        Locomotion = 0,
        Sprint = 1,
    };

    explicit VZCharacter_MovementHelper(VZCharacter* a_character);
    ~VZCharacter_MovementHelper() override;

    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    Engine::Ref<Kiv::KivTrajectoryGenerator> kivTrajectoryGenerator;
    bool isSprinting = false;
    bool isCrouching = false;
    bool isStrafing = false;
    CharacterMode currentMode = CharacterMode::Locomotion;
    CharacterMode lastMode = CharacterMode::Locomotion;
    Engine::Ref<Engine::Object> strafeTarget;
    std::shared_ptr<CustomStrafeIVPP> strafeIVPP; // made by the first strafe target
    Engine::Ref<Engine::Object> strafeBackupCameraTransform;
    std::unique_ptr<VZLocomotionTagController> speedRamp;
    bool wasGrounded = true;
    bool couldRun = true;
    bool canRun = true;
    bool forceHardLandingOneShot = false;
    bool doFallDetection = true;
    bool canJump = true;
    float timeStartedFalling = -1.0f; // game time
    Engine::Listeners<bool> onJump;   // whether the jump is big
    Engine::Listeners<int> onLand;    // the LandingType
    bool wasGravityEnabledInRootMotionApplicator = true;
    Kiv::EKivRootMotion initialRMMode{}; // the animator's root-motion mode put aside; Off at first
    Engine::Vec3 initialVelocity{0.0f};
    float MODE_BEHAVIOR_UPDATE_INTERVAL = 0.05f;                  // seconds between goal-speed samples
    float MODE_BEHAVIOR_ADJUSTMENT_TIME_DEG_PER_SEC_SQUARED = 10; // per second; negative: no easing
    float lastTimeModeBehaviorUpdate = 0.0f;
    float desiredAngularWarpRate = -1.0f; // degrees per second
    float cachedGoalSpeed = 0.0f;         // metres per second
    float maxFallSpeed = 0.0f;            // lowest vertical speed of the airborne phase, metres per second
    bool lastLandingWasFromJump = false;

    void Initialize() override;
    // Takes back the per-frame callback, before the helper initialises again on another model.
    void Release();
    // Puts the current mode's tags, calibration and record on the animator the helper now uses,
    // once that animator is set up.
    void ReapplyMode();

    bool Sprinting() const { return isSprinting; }
    void SetSprinting(bool a_value);
    bool Crouching() const { return isCrouching; }
    void SetCrouching(bool a_value);
    bool Strafing() const { return isStrafing; }
    void SetStrafing(bool a_value);

    void StartSprint();
    void StopSprint();
    void StartCrouch();
    void StopCrouch();
    void StartStrafe();
    void StopStrafe();
    void ChangeSprintData();
    void SetCanRun(bool doRun) { canRun = doRun; }
    // A negative overrideMaxSpeed stands for the record's own speed.
    void SetTrajectoryData(const LocomotionModeSettings& modeSet,
                           const std::shared_ptr<Kiv::KivInputProfile>& inputProfile, float overrideMaxSpeed);
    void UpdateSpeedBehavior();
    void UpdateModeBehavior();
    void CustomUpdate();

    void SetStrafeTarget(Engine::Object* target, bool enterStrafe);
    void ClearStrafeTarget(bool exitStrafe);
    void StrafeTarget_CustomUpdate();
    static Engine::Vec3 GetStrafeDirection(const Engine::Vec3& a_character, const Engine::Vec3& a_target);
    void UpdateMovementLogic(float a_deltaTime);

    // Jump, fall and landing.
    void DoJump(bool jumpIsBigJump);
    void DoFall();
    bool CheckMinFallHeight();
    bool IsPathAheadOfCharacterClear(float distanceAheadToCheck);
    Engine::Routine ExecuteJumpAndOrFallEvent(bool doJump, bool isBigJump);
    Engine::Routine DoLand(float landingImpactSpeed, Engine::Vec3 groundSpeedVec);
    Engine::Routine ExecuteLandingEvent(std::shared_ptr<Kiv::KivEventDefinition> eventDefLanding,
                                        Engine::Vec3 groundSpeed, bool doRootMotionForLanding);
    // Ends both; each hands the body back as it was.
    void StopRoutines();

private:
    VZCharacter::CustomUpdateMethod UpdateCallback()
    {
        return VZCharacter::CustomUpdateMethod::Of<&VZCharacter_MovementHelper::CustomUpdate>(this);
    }
    VZCharacter::CustomUpdateMethod StrafeTargetCallback()
    {
        return VZCharacter::CustomUpdateMethod::Of<&VZCharacter_MovementHelper::StrafeTarget_CustomUpdate>(this);
    }
    void ApplyWalkOrRun(float a_overrideMaxSpeed = -1.0f);
    float TargetWarpRate() const;
    const VZJumpSettings* JumpSettings() const;
    bool CanLeaveGround(const char* a_what) const;
    // Root motion, gravity and velocity at take-off, put back when the airborne phase ends.
    void SaveTakeOff();
    void RestoreAirborne(bool a_isBigJump);
    void HandBackInterruptedAirborne(bool a_restored, bool a_isBigJump);
    // The raw input in world space, for a jump from standing.
    Engine::Vec3 StandingJumpInput();
    void NoFallLanding();
    void DetectFall(bool a_grounded);
    void AttachStrafePostProcessor();
    void SetStrafePostProcessorActive(bool a_active);

    void ApplyPendingMode();

    bool m_reapplyModePending = false;
    bool m_strafeTargetActive = false; // the facing callback is registered and the camera put aside

    Engine::RoutineHandle m_airborne;
    Engine::RoutineHandle m_landing;
};
} // namespace Vantrel
