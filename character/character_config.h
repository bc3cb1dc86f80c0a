#pragma once

// The player character's settings: one record per locomotion mode, the jump, fall and landing
// settings, and the asset that bundles a database with a configuration for authoring. All are
// shared assets: characters hold them, never copy them.

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "motion/database/anim_data.h"
#include "motion/database/calibration.h"
#include "motion/database/event_data.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel
{
// What one locomotion mode hands the trajectory generator and the animator.
struct LocomotionModeSettings
{
    float speed = 5.0f; // metres per second: the trajectory's maximum speed
    float moveBias = 18.0f;
    float dirBias = 15.0f;
    float angularWarpRate = 60.0f; // degrees per second
    float angularWarpRateMagnitudeThreshold = 1.0f;
    bool doLongitudinalErrorWarpWhenNoAmbrel = false;
    Engine::Vec2 longitudinalErrorWarpRange{0.5f, 1.5f}; // playback-speed factor: minimum, maximum
    float playbackSpeedMultiplierIfNoLongitudeWarping = 1.0f;

    LocomotionModeSettings() = default;
    LocomotionModeSettings(float pSpeed, float pMoveBias, float pDirBias, float pAngularWarpRate,
                           bool doLongErrorWarpWhenNoAmbrel, float longErrorMin, float longErrorMax,
                           float pAngularWarpRateMagnitudeThreshold, float pPlaybackSpeedMultiplierIfNoLongitudeWarping)
        : speed(pSpeed),
          moveBias(pMoveBias),
          dirBias(pDirBias),
          angularWarpRate(pAngularWarpRate),
          angularWarpRateMagnitudeThreshold(pAngularWarpRateMagnitudeThreshold),
          doLongitudinalErrorWarpWhenNoAmbrel(doLongErrorWarpWhenNoAmbrel),
          longitudinalErrorWarpRange(longErrorMin, longErrorMax),
          playbackSpeedMultiplierIfNoLongitudeWarping(pPlaybackSpeedMultiplierIfNoLongitudeWarping)
    {
    }

    template <class A>
    void Fields(A& a)
    {
        a("speed", speed);
        a("moveBias", moveBias);
        a("dirBias", dirBias);
        a("angularWarpRate", angularWarpRate);
        a("angularWarpRateMagnitudeThreshold", angularWarpRateMagnitudeThreshold);
        a("doLongitudinalErrorWarpWhenNoAmbrel", doLongitudinalErrorWarpWhenNoAmbrel);
        a("longitudinalErrorWarpRange", longitudinalErrorWarpRange);
        a("playbackSpeedMultiplierIfNoLongitudeWarping", playbackSpeedMultiplierIfNoLongitudeWarping);
    }
};

// Jump, fall and landing.
class VZJumpSettings : public Engine::AssetOf<VZJumpSettings>
{
public:
    static constexpr std::string_view k_assetType = "VZJumpSettings";

    float jumpHeight = 1.2f;    // metres
    float jumpBigHeight = 2.0f; // metres
    std::shared_ptr<Kiv::KivEventDefinition> jump_EventDef;
    std::shared_ptr<Kiv::KivEventDefinition> landing_EventDef;
    std::shared_ptr<Kiv::KivEventDefinition> landingHeavy_EventDef;             // way ahead blocked, or slow
    std::shared_ptr<Kiv::KivEventDefinition> landingHeavyForwardClear_EventDef; // rolls on forward
    int jumpBig_favourTag = 22;                            // favour-tag id (1 to 32) held during a big jump
    float landing_distanceToCheckForClearPathAhead = 4.0f; // metres
    float landing_HeavySpeedThreshold = -6.5f;             // metres per second; lower impact speeds are heavy
    float landing_minForwardSpeedForLandingEvent = 3.0f;   // metres per second
    float delayGravityTime = 0.0f;                         // seconds
    float standingJumpMaxHorizontalJumpSpeed = 3.0f;       // metres per second, along the raw input
    float standingJumpMaxCharacterSpeedSquared = 2.25f;    // (m/s)²: below it a jump counts as standing

    template <class A>
    void Fields(A& a)
    {
        a("jumpHeight", jumpHeight);
        a("jumpBigHeight", jumpBigHeight);
        a("jump_EventDef", jump_EventDef);
        a("landing_EventDef", landing_EventDef);
        a("landingHeavy_EventDef", landingHeavy_EventDef);
        a("landingHeavyForwardClear_EventDef", landingHeavyForwardClear_EventDef);
        a("jumpBig_favourTag", jumpBig_favourTag);
        a("landing_distanceToCheckForClearPathAhead", landing_distanceToCheckForClearPathAhead);
        a("landing_HeavySpeedThreshold", landing_HeavySpeedThreshold);
        a("landing_minForwardSpeedForLandingEvent", landing_minForwardSpeedForLandingEvent);
        a("delayGravityTime", delayGravityTime);
        a("standingJumpMaxHorizontalJumpSpeed", standingJumpMaxHorizontalJumpSpeed);
        a("standingJumpMaxCharacterSpeedSquared", standingJumpMaxCharacterSpeedSquared);
    }
};

class VZCharacterBaseConfig : public Engine::AssetOf<VZCharacterBaseConfig>
{
public:
    static constexpr std::string_view k_assetType = "VZCharacterBaseConfig";

    std::string description;
    bool faceAwayFromCameraOnIdleInNonStrafeModes = false;
    LocomotionModeSettings walkSettings{2.5f, 18.0f, 15.0f, 30.0f, false, 0.5f, 1.5f, 1.0f, 1.0f};
    LocomotionModeSettings runSettings{5.0f, 18.0f, 15.0f, 30.0f, false, 0.5f, 1.5f, 1.0f, 1.0f};
    LocomotionModeSettings sprintSettings{10.0f, 18.0f, 15.0f, 90.0f, true, 0.5f, 1.5f, 1.0f, 1.0f};
    LocomotionModeSettings crouchSettings{3.0f, 18.0f, 15.0f, 30.0f, false, 0.5f, 1.5f, 1.0f, 1.0f};
    LocomotionModeSettings crouchStrafeSettings{4.5f, 18.0f, 15.0f, 30.0f, false, 0.5f, 1.5f, 1.0f, 1.0f};
    LocomotionModeSettings strafeSettings{4.5f, 18.0f, 15.0f, 30.0f, false, 0.5f, 1.5f, 1.0f, 1.0f};
    float minSpeedForAmbrel = 1.8f; // metres per second
    bool doSprintRamp = false;
    float sprintRampSpeedRate = 0.5f; // metres per second, per second
    std::shared_ptr<VZJumpSettings> configJump;
    bool jumpImpulseOnKeypress = false;
    float fallDetectionTimeDelay = 0.1f;  // seconds airborne before a fall starts
    float minHeightToStartFalling = 0.7f; // metres of drop below which no fall starts

    template <class A>
    void Fields(A& a)
    {
        a("description", description);
        a("faceAwayFromCameraOnIdleInNonStrafeModes", faceAwayFromCameraOnIdleInNonStrafeModes);
        a("walkSettings", walkSettings);
        a("runSettings", runSettings);
        a("sprintSettings", sprintSettings);
        a("crouchSettings", crouchSettings);
        a("crouchStrafeSettings", crouchStrafeSettings);
        a("strafeSettings", strafeSettings);
        a("minSpeedForAmbrel", minSpeedForAmbrel);
        a("doSprintRamp", doSprintRamp);
        a("sprintRampSpeedRate", sprintRampSpeedRate);
        a("configJump", configJump);
        a("jumpImpulseOnKeypress", jumpImpulseOnKeypress);
        a("fallDetectionTimeDelay", fallDetectionTimeDelay);
        a("minHeightToStartFalling", minHeightToStartFalling);
    }
};

// A database and a configuration that belong together; read only by authoring tools.
class TRQAnimDataConfig : public Engine::AssetOf<TRQAnimDataConfig>
{
public:
    static constexpr std::string_view k_assetType = "TRQAnimDataConfig";

    std::string guiName;
    std::string description;
    std::shared_ptr<Kiv::KivAnimData> animData;
    std::shared_ptr<VZCharacterBaseConfig> config;
    std::shared_ptr<Kiv::CalibrationModule> calibrationModule;
    std::vector<std::string> supportedCharacterStates;
    bool hasParkour = false;

    template <class A>
    void Fields(A& a)
    {
        a("guiName", guiName);
        a("description", description);
        a("animData", animData);
        a("config", config);
        a("calibrationModule", calibrationModule);
        a("supportedCharacterStates", supportedCharacterStates);
        a("hasParkour", hasParkour);
    }
};
} // namespace Vantrel
