#pragma once

// The trajectory generator that gameplay code feeds: a movement input (the stick's two axes, or a
// vector set by code) becomes a desired velocity and facing, and each update a worker job relaxes
// the predicted trajectory toward them.

#include "engine/navigation/nav_agent.h"
#include "motion/animator/trajectory.h"
#include "motion/database/motion_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace Kiv
{
// Moves every predicted step toward the desired displacement and every predicted facing toward the
// desired one, by a share that grows along the trajectory.
struct TrajectoryGeneratorJob
{
    Engine::Vec3* TrajectoryPositions = nullptr; // updated in place
    float* TrajectoryRotations = nullptr;        // degrees, updated in place
    Engine::Vec3* NewTrajectoryPositions = nullptr;
    int Count = 0; // entries of each buffer
    float CurrentRotation = 0.0f;
    Engine::Vec3 DesiredLinearDisplacement{0.0f}; // metres per prediction entry
    float DesiredOrientation = 0.0f;              // degrees
    float MoveRate = 0.0f;
    float TurnRate = 0.0f;

    void Execute() const;
};

// Radians; the shortest way from a to b, a_t not clamped.
float LerpAngle(float a_angleA, float a_angleB, float a_t);

// The speed a navigation agent should walk so that it keeps level with the animated body: the frame's
// root displacement projected on the agent's way, per second, at least 0.5 m/s. None when the
// agent stands or the frame has no time.
std::optional<float> AgentSpeedFromRootMotion(const Engine::Vec3& a_agentVelocity, const Engine::Vec3& a_rootDelta,
                                              float a_deltaTime);

// Heading for a navigation agent's steering target.
struct AgentSteering
{
    Engine::Vec3 InputVector{0.0f}; // unit direction to the target; zero when stopped
    bool HasInput = false;
    Engine::Vec3 Velocity{0.0f}; // metres per second
};
// Stops when the stopping distance exceeds the squared distance to the destination; otherwise heads
// for the steering target at the distance left, at most a_speedLimit metres per second.
AgentSteering SteerToAgent(const Engine::NavAgent& a_agent, const Engine::Vec3& a_position, float a_stoppingDistance,
                           float a_speedLimit);

struct PathPrediction
{
    float Reach = 0.0f;            // metres along the path of the last entry
    float StoppingDistance = 0.0f; // metres of path left under which the prediction settles to rest
    float MoveRate = 0.0f;         // position relaxation for this update, already times its time step
    float TurnRate = 0.0f;         // facing relaxation, per update
    bool FacePath = true;          // each entry faces along the path; otherwise all face Facing
    float Facing = 0.0f;           // degrees
};
// Relaxes the predicted offsets (from a_position) toward points spread evenly along the agent's path
// corners, read into a_path, and the facings toward the path's direction. Runs on the calling thread;
// true when the character is to move.
bool PredictAlongAgentPath(const Engine::NavAgent& a_agent, const Engine::Vec3& a_position,
                           const PathPrediction& a_prediction, std::span<Engine::Vec3> a_path,
                           std::span<Engine::Vec3> a_positions, std::span<float> a_facings,
                           std::span<Engine::Vec3> a_scratch);

class KivTrajectoryGenerator : public KivTrajectoryGeneratorBase
{
public:
    static constexpr std::string_view k_horizontalAxis = "Horizontal";
    static constexpr std::string_view k_verticalAxis = "Vertical";
    // The touch controls' axes by name, each in -1..1; none reads 0.
    static inline std::function<float(std::string_view)> AxisReader;

    KivTrajectoryGenerator();

    float m_simulationSpeedScale = 1.0f;
    float m_maxSpeed = 4.0f; // metres per second at full input
    float m_posBias = 15.0f; // position relaxation rate, per second
    float m_dirBias = 10.0f; // facing relaxation rate, per second
    ETrajectoryMoveMode m_trajectoryMode = ETrajectoryMoveMode::Normal;
    ETrajectoryControlMode m_controlMode = ETrajectoryControlMode::UserInput;
    bool m_customInput = false;
    bool m_resetDirectionOnOnInput = true;
    float m_stoppingDistance = 1.0f; // metres
    bool m_applyRootSpeedToNavAgent = true;
    bool m_faceDirectionOnIdle = false;
    float m_scaleAdjustment = 1.0f;
    Engine::Ref<Engine::Object> m_camTransform;
    std::shared_ptr<KivInputProfile> m_kivInputProfile;
    std::shared_ptr<TrajectoryGeneratorModule> m_trajectoryGeneratorModule;
    bool m_hasInputThisFrame = false;
    Engine::PersistentArray<Engine::Vec3> m_newTrajPositions;
    float m_posBiasMultiplier = 1.0f;
    float m_dirBiasMultiplier = 1.0f;
    float m_lastDesiredOrientation = 0.0f; // degrees
    Engine::Ref<Engine::NavAgent> m_navAgent;
    std::vector<Engine::Vec3> m_path; // the first 5 of the agent's path corners, made at start

    Engine::Vec3 StrafeDirection{0.0f, 0.0f, 1.0f};
    Engine::Vec3 InputVector{0.0f};       // x right, z forward
    Engine::Vec3 LinearInputVector{0.0f}; // the input in the camera's frame

    bool Strafing() const { return m_trajectoryMode == ETrajectoryMoveMode::Strafe; }
    void SetStrafing(bool a_on) { m_trajectoryMode = a_on ? ETrajectoryMoveMode::Strafe : ETrajectoryMoveMode::Normal; }
    bool Climbing() const { return m_trajectoryMode == ETrajectoryMoveMode::Climb; }
    void SetClimbing(bool a_on) { m_trajectoryMode = a_on ? ETrajectoryMoveMode::Climb : ETrajectoryMoveMode::Normal; }
    ETrajectoryControlMode ControlMode() const { return m_controlMode; }
    // Steering modes need a navigation agent in this object or below; without one the write is ignored.
    void SetControlMode(ETrajectoryControlMode a_mode);
    Engine::Vec2 InputVector2D() const { return {InputVector.x, InputVector.z}; }
    void SetInputVector2D(const Engine::Vec2& a_input) { InputVector = {a_input.x, 0.0f, a_input.y}; }
    float DesiredOrientation() const { return m_lastDesiredOrientation; }
    // The camera whose frame turns the input; none leaves the input in world axes.
    Engine::Object* RelativeCameraTransform() const { return m_camTransform.Get(); }
    void SetRelativeCameraTransform(Engine::Object* a_camera) { m_camTransform = a_camera; }
    // Scales the prediction's relaxation rates, for characters that play faster or slower than real time.
    float SimulationSpeedScale() const { return m_simulationSpeedScale; }
    void SetSimulationSpeedScale(float a_scale) { m_simulationSpeedScale = a_scale; }
    void SetInput(const Engine::Vec2& a_input) { InputVector = {a_input.x, 0.0f, a_input.y}; }
    ETrajectoryMoveMode TrajectoryMode() const { return m_trajectoryMode; }
    void SetTrajectoryMode(ETrajectoryMoveMode a_mode) { m_trajectoryMode = a_mode; }
    bool FaceDirectionOnIdle() const { return m_faceDirectionOnIdle; }
    void SetFaceDirectionOnIdle(bool a_face) { m_faceDirectionOnIdle = a_face; }
    float StoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float a_metres) { m_stoppingDistance = a_metres; }
    bool ApplyRootSpeedToNavAgent() const { return m_applyRootSpeedToNavAgent; }
    void SetApplyRootSpeedToNavAgent(bool a_apply) { m_applyRootSpeedToNavAgent = a_apply; }
    float ScaleAdjustment() const { return m_scaleAdjustment; }
    void SetScaleAdjustment(float a_scale) { m_scaleAdjustment = a_scale; }
    float MaxSpeed() const { return m_maxSpeed; }
    void SetMaxSpeed(float a_speed) { m_maxSpeed = a_speed; }
    float PositionBias() const { return m_posBias; }
    void SetPositionBias(float a_rate) { m_posBias = a_rate; }
    float DirectionBias() const { return m_dirBias; }
    void SetDirectionBias(float a_rate) { m_dirBias = a_rate; }
    const std::shared_ptr<KivInputProfile>& InputProfile() const { return m_kivInputProfile; }
    void SetInputProfile(std::shared_ptr<KivInputProfile> a_profile) { m_kivInputProfile = std::move(a_profile); }

    // A null module changes nothing; the module's fields are copied, the module itself is kept.
    void SetTrajectoryModule(const std::shared_ptr<TrajectoryGeneratorModule>& a_trajGenModule);
    // The input turned into the camera's frame, then into this object's.
    Engine::Vec3 GetRelativeInputVector() const;

    bool HasMovementInput() const override { return m_hasInputThisFrame; }
    void ResetMotion(float a_rotation) override;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // Feeds the frame's root motion back to the navigation agent as its speed.
    void LateUpdate() override;

protected:
    void UpdatePrediction(float a_deltaTime) override;
    void Setup(const std::vector<float>&) override {}
    using KivTrajectoryGeneratorBase::Setup;
    void InitializeNativeData() override;
    void DisposeNativeData() override;

private:
    Engine::NavAgent* FindNavAgent();
    Engine::Vec3 UserInputVelocity();
    // Toward the agent's steering target, slowing inside the last metres to the destination.
    Engine::Vec3 SteeringVelocity();
    // Lays the predicted points along the agent's path, on this thread.
    void PredictAlongPath();
    float DesiredFacing(const Engine::Vec3& a_displacement) const;
    // The camera's forward on the ground, or none.
    const Engine::Transform* Camera() const;
};
} // namespace Kiv
