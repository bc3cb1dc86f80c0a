#pragma once

// A demonstration character driven straight through the motion-matching animator from keys:
//   Left Shift   sprint while held          right mouse button   strafe while held
//   Left Control slide                      Space                jump, landing on the ground below
//   K            dance, and stop dancing    L                    loop the blend space; J and H steer it
// While it slides its capsule is half as tall and the vault detector rests. TestOnPoseChange can be
// bound to the animator's pose-change listeners to log each new pose.

#include "character/parkour/vault_detector.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "examples/locomotion_speed_ramp.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/event_data.h"
#include "motion/database/motion_settings.h"

#include <cstdint>
#include <memory>

namespace KivGameplay
{
class ExampleDemoInput : public Engine::Component
{
public:
    enum class EState : std::int32_t
    {
        General = 0,
        Sliding = 1,
        Jumping = 2,
    };

    // A landing found below the jump's end counts only between these heights under the ray's start.
    static constexpr float k_landingRayHeight = 3.5f;  // metres above the event's root
    static constexpr float k_landingRayLength = 10.0f; // metres
    static constexpr float k_nearestLanding = 1.5f;    // metres of ray, exclusive
    static constexpr float k_farthestLanding = 5.0f;   // metres of ray, exclusive
    static constexpr float k_blendSpaceStep = 0.1f;    // of the blend space's -1..1 range, per key press
    static constexpr int k_demoBlendSpace = 1;         // the database's blend-space id the L key loops

    Engine::Ref<Kiv::KivAnimator> m_kivAnimator;
    Engine::Ref<Kiv::KivTrajectoryGenerator> m_trajectoryGenerator;
    Engine::Ref<Kiv::KivRootMotionApplicator> m_rootMotionAplicator;
    Engine::Ref<LocomotionSpeedRamp> m_locomotionSpeedRamp;
    Engine::Ref<VaultDetector> m_vaultDetector; // rests while sliding
    Engine::Ref<GenericControllerWrapper> m_controller;
    std::shared_ptr<Kiv::KivEventDefinition> m_slideDefinition;
    std::shared_ptr<Kiv::KivEventDefinition> m_jumpDefinition;
    std::shared_ptr<Kiv::KivEventDefinition> m_danceDefinition;
    std::shared_ptr<Kiv::KivInputProfile> m_generalLocomotion;
    std::shared_ptr<Kiv::KivInputProfile> m_strafeLocomotion;
    std::shared_ptr<Kiv::KivInputProfile> m_sprintLocomotion;
    std::shared_ptr<Kiv::WarpModule> m_normalWarpModule;
    std::shared_ptr<Kiv::WarpModule> m_strafeWarpModule;
    EState m_curState = EState::General;
    float m_defaultControllerHeight = 0.0f; // metres
    float m_defaultControllerCenter = 0.0f; // metres: the height of the capsule's centre
    bool bIsDancing = false;

    ExampleDemoInput();

    void TestOnPoseChange(const Kiv::PoseChangeData& a_poseChangeData);

    void Start() override;
    void Update() override;

private:
    void UpdateGeneral();
    void UpdateSliding();
    void UpdateJump();
    void BeginSliding();

    // False when the dance took the frame.
    bool UpdateDance();
    void UpdateSprint();
    void UpdateStrafe();
    void UpdateBlendSpace();
    void UpdateSlideAndJump();
    void BeginJump();
    void SetVaultDetection(bool a_on);
};
} // namespace KivGameplay
