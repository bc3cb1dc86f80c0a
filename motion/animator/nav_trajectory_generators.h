#pragma once

// Trajectory generators for characters that a navigation agent drives: their goal comes from the
// agent rather than from input, and they set the agent's speed from the animation's root motion so
// the agent does not run ahead of the animated body. Each needs an Engine::NavAgent on its object or
// below; without one it logs and disables itself.

#include "engine/navigation/nav_agent.h"
#include "motion/animator/trajectory.h"
#include "motion/database/motion_settings.h"

#include <vector>

namespace Kiv
{
// Heads for the agent's steering target; the prediction relaxes on a worker like the input-driven
// generator's.
class KivTrajectoryGenerator_BasicAI : public KivTrajectoryGeneratorBase
{
public:
    float m_maxSpeed = 4.0f;            // metres per second
    float m_moveResponsiveness = 15.0f; // position relaxation rate, per second
    float m_turnResponsiveness = 10.0f; // facing relaxation rate, per second
    float m_stoppingDist = 1.0f;        // held against the squared distance to the destination
    ETrajectoryMoveMode m_trajectoryMode = ETrajectoryMoveMode::Normal;
    bool m_applyRootSpeedToNavAgent = true;
    bool m_faceDirectionOnIdle = false;
    Engine::Ref<Engine::NavAgent> m_navAgent;
    bool m_hasInputThisFrame = false;
    Engine::PersistentArray<Engine::Vec3> m_newTrajPositions;

    Engine::Vec3 StrafeDirection{0.0f, 0.0f, 1.0f};
    Engine::Vec3 InputVector{0.0f}; // unit direction to the steering target

    float MoveResponsiveness() const { return m_moveResponsiveness; }
    void SetMoveResponsiveness(float a_rate) { m_moveResponsiveness = a_rate; }
    float TurnResponsiveness() const { return m_turnResponsiveness; }
    void SetTurnResponsiveness(float a_rate) { m_turnResponsiveness = a_rate; }
    bool FaceDirectiononIdle() const { return m_faceDirectionOnIdle; }
    void SetFaceDirectiononIdle(bool a_face) { m_faceDirectionOnIdle = a_face; }
    float MaxSpeed() const { return m_maxSpeed; }
    void SetMaxSpeed(float a_speed) { m_maxSpeed = a_speed; }
    float StoppingDistance() const { return m_stoppingDist; }
    void SetStoppingDistance(float a_distance) { m_stoppingDist = a_distance; }
    ETrajectoryMoveMode TrajectoryMode() const { return m_trajectoryMode; }
    void SetTrajectoryMode(ETrajectoryMoveMode a_mode) { m_trajectoryMode = a_mode; }
    bool ApplyRootSpeedToNavAgent() const { return m_applyRootSpeedToNavAgent; }
    void SetApplyRootSpeedToNavAgent(bool a_apply) { m_applyRootSpeedToNavAgent = a_apply; }
    bool HasMovementInput() const override { return m_hasInputThisFrame; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void UpdatePrediction(float a_deltaTime) override;
    void Setup(const std::vector<float>&) override {}
    using KivTrajectoryGeneratorBase::Setup;
    void InitializeNativeData() override;
    void DisposeNativeData() override;
};

// Lays the predicted points along the agent's path, on the main thread, in the late pass.
class KivTrajectoryGenerator_AI : public KivTrajectoryGeneratorBase
{
public:
    float m_maxSpeed = 4.0f;     // metres along the path of the last prediction entry
    float m_moveRate = 15.0f;    // position relaxation rate, per second
    float m_turnRate = 10.0f;    // facing relaxation rate, per update
    float m_stoppingDist = 1.0f; // metres of path left under which the prediction settles to rest
    bool m_strafe = false;
    bool m_applyRootSpeedToNavAgent = true;
    bool m_faceDirectionOnIdle = false;
    bool m_hasInputThisFrame = false;
    Engine::PersistentArray<Engine::Vec3> m_newTrajectoryPositions;
    Engine::Ref<Engine::NavAgent> m_navAgent;
    std::vector<Engine::Vec3> m_path; // the first 10 of the agent's path corners, made at start

    Engine::Vec3 StrafeLookVector{0.0f}; // the facing while strafing or idle

    bool Strafing() const { return m_strafe; }
    void SetStrafing(bool a_on) { m_strafe = a_on; }
    float MaxSpeed() const { return m_maxSpeed; }
    void SetMaxSpeed(float a_speed) { m_maxSpeed = a_speed; }
    float StoppingDistance() const { return m_stoppingDist; }
    void SetStoppingDistance(float a_metres) { m_stoppingDist = a_metres; }
    bool FaceDirectiononIdle() const { return m_faceDirectionOnIdle; }
    void SetFaceDirectiononIdle(bool a_face) { m_faceDirectionOnIdle = a_face; }
    bool HasMovementInput() const override { return m_hasInputThisFrame; }

    void Start() override;
    void LateUpdate() override;

protected:
    void UpdatePrediction(float a_deltaTime) override;
    void Setup(const std::vector<float>&) override {}
    using KivTrajectoryGeneratorBase::Setup;
    void InitializeNativeData() override;
    void DisposeNativeData() override;
};
} // namespace Kiv
