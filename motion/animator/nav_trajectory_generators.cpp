/*
 * Predicts where an agent-driven character will move and face, and records where it has been. Both
 * generators look up their agent in Start, and their later steps do nothing without one.
 * KivTrajectoryGenerator_BasicAI turns the agent's steering into one displacement and a facing,
 * then schedules a job over the trajectory arrays. KivTrajectoryGenerator_AI hands the agent's
 * path to PredictAlongAgentPath and has its result before UpdatePrediction returns. Each owns a
 * scratch position array that is allocated and released along with the base class's native data.
 */
#include "motion/animator/nav_trajectory_generators.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/trajectory_generator.h"

#include <cmath>

namespace Kiv
{
using Engine::Vec3;

namespace
{
constexpr float k_radToDeg = 57.29578f;

// The agent on the object or below; none is logged and the generator turns itself off.
bool FindAgent(KivTrajectoryGeneratorBase& a_generator, Engine::Ref<Engine::NavAgent>& a_agent, const char* a_className)
{
    // An agent that is already assigned wins; the search runs only when the reference is empty.
    if (!a_agent.Get())
        a_agent = a_generator.GetObject().GetComponentInChildren<Engine::NavAgent>();
    if (a_agent.Get())
        return true;
    Engine::Log::Error("{} needs a NavAgent on its object or below; it has been disabled.", a_className);
    a_generator.SetEnabled(false);
    return false;
}

void FeedAgentSpeed(const Engine::Ref<Engine::NavAgent>& a_agent, const Engine::Ref<Engine::Animator>& a_host)
{
    Engine::NavAgent* agent = a_agent.Get();
    const Engine::Animator* host = a_host.Get();
    if (!agent || !host)
        return;
    // An empty result means no usable speed for this frame, and the agent then keeps the speed it
    // had.
    if (const std::optional<float> speed =
            AgentSpeedFromRootMotion(agent->Velocity(), host->DeltaPosition(), Engine::Time::DeltaTime()))
        agent->SetSpeed(*speed);
}

// Degrees from +Z, growing towards +X, with height ignored: (1, 0, 0) gives 90 and (0, 0, -1)
// gives 180. A vector with no horizontal part gives 0, which covers StrafeLookVector's default.
float SignedAngleFromForward(const Vec3& a_to)
{
    return a_to.x == 0.0f && a_to.z == 0.0f ? 0.0f : std::atan2(a_to.x, a_to.z) * k_radToDeg;
}
} // namespace

void KivTrajectoryGenerator_BasicAI::Start()
{
    if (!FindAgent(*this, m_navAgent, "KivTrajectoryGenerator_BasicAI"))
        return;
    // Overwrites any direction set before Start, so callers must set theirs afterwards.
    StrafeDirection = Engine::k_forward;
}

void KivTrajectoryGenerator_BasicAI::Update()
{
    // This check and its opposite in FixedUpdate let just one of the two loops record the past,
    // each with its own time step. Recording in both would count the elapsed time twice.
    if (m_navAgent.Get() && !UpdatesWithPhysics())
        UpdatePastTrajectory(Engine::Time::DeltaTime());
}

void KivTrajectoryGenerator_BasicAI::FixedUpdate()
{
    if (m_navAgent.Get() && UpdatesWithPhysics())
        UpdatePastTrajectory(Engine::Time::FixedDeltaTime());
}

void KivTrajectoryGenerator_BasicAI::LateUpdate()
{
    if (m_applyRootSpeedToNavAgent)
        FeedAgentSpeed(m_navAgent, p_animator);
}

void KivTrajectoryGenerator_BasicAI::InitializeNativeData()
{
    KivTrajectoryGeneratorBase::InitializeNativeData();
    m_newTrajPositions.Dispose();
    // Sized by the same iteration count that UpdatePrediction checks against; a negative count
    // becomes an empty array.
    m_newTrajPositions.Allocate(static_cast<std::size_t>(std::max(p_trajectoryIterations, 0)));
}

void KivTrajectoryGenerator_BasicAI::DisposeNativeData()
{
    KivTrajectoryGeneratorBase::DisposeNativeData();
    m_newTrajPositions.Dispose();
}

void KivTrajectoryGenerator_BasicAI::UpdatePrediction(float a_deltaTime)
{
    const int count = static_cast<int>(p_trajPositions.Size());
    const Engine::NavAgent* agent = m_navAgent.Get();
    // The job works through raw pointers with a single count, so all three arrays must hold at
    // least that many entries before it is scheduled.
    if (!agent || count == 0 || p_trajFacingAngles.Size() < static_cast<std::size_t>(count) ||
        m_newTrajPositions.Size() < static_cast<std::size_t>(count))
        return;
    const AgentSteering steering = SteerToAgent(*agent, GetTransform().Position(), m_stoppingDist, m_maxSpeed);
    InputVector = steering.InputVector;
    m_hasInputThisFrame = steering.HasInput;
    // Distance covered between two neighbouring entries: 4 metres per second at a sample rate of
    // 10 gives 0.4 metres.
    const Vec3 displacement = steering.Velocity / p_sampleRate;

    float facing = CurrentYaw(GetTransform());
    // The strafe direction wins outside Normal mode, and also when idle with m_faceDirectionOnIdle
    // set. Otherwise the facing follows the movement once the squared displacement passes 0.05,
    // about 0.22 metres per entry. At a sample rate of 10, 4 metres per second gives 0.16 and
    // turns the character, while 2 gives 0.04 and keeps the current yaw.
    if (m_trajectoryMode != ETrajectoryMoveMode::Normal || (!m_hasInputThisFrame && m_faceDirectionOnIdle))
        facing = Engine::SignedAngle(Engine::k_forward, StrafeDirection, Engine::k_up);
    // The per-entry displacement, not the velocity: slow motion keeps the current facing.
    else if (glm::dot(displacement, displacement) > 0.05f)
        facing = std::atan2(displacement.x, displacement.z) * k_radToDeg;

    TrajectoryGeneratorJob job;
    // The job holds these addresses after this method returns, so the arrays must not be released
    // or resized until m_predictionJob has finished.
    job.TrajectoryPositions = p_trajPositions.Data();
    job.TrajectoryRotations = p_trajFacingAngles.Data();
    job.NewTrajectoryPositions = m_newTrajPositions.Data();
    job.Count = count;
    job.CurrentRotation = 0.0f;
    job.DesiredLinearDisplacement = displacement;
    job.DesiredOrientation = facing;
    job.MoveRate = m_moveResponsiveness * a_deltaTime;
    job.TurnRate = m_turnResponsiveness * a_deltaTime;
    m_predictionJob = Engine::Jobs::Schedule(job);
}

void KivTrajectoryGenerator_AI::Start()
{
    m_path.assign(10, Vec3{0.0f});
    FindAgent(*this, m_navAgent, "KivTrajectoryGenerator_AI");
}

void KivTrajectoryGenerator_AI::LateUpdate()
{
    if (!m_navAgent.Get())
        return;
    if (m_applyRootSpeedToNavAgent)
        FeedAgentSpeed(m_navAgent, p_animator);
    // The past is recorded here whatever UpdatesWithPhysics says, since this class has no Update
    // or FixedUpdate of its own.
    UpdatePastTrajectory(Engine::Time::DeltaTime());
}

void KivTrajectoryGenerator_AI::InitializeNativeData()
{
    KivTrajectoryGeneratorBase::InitializeNativeData();
    m_newTrajectoryPositions.Dispose();
    m_newTrajectoryPositions.Allocate(static_cast<std::size_t>(std::max(p_trajectoryIterations, 0)));
}

void KivTrajectoryGenerator_AI::DisposeNativeData()
{
    KivTrajectoryGeneratorBase::DisposeNativeData();
    m_newTrajectoryPositions.Dispose();
}

void KivTrajectoryGenerator_AI::UpdatePrediction(float a_deltaTime)
{
    const Engine::NavAgent* agent = m_navAgent.Get();
    if (!agent)
        return;
    // Covers a prediction that runs before Start has sized the path; the ten entries are the room
    // offered for path corners.
    if (m_path.empty())
        m_path.assign(10, Vec3{0.0f});
    PathPrediction prediction;
    prediction.Reach = m_maxSpeed;
    prediction.StoppingDistance = m_stoppingDist;
    prediction.MoveRate = m_moveRate * a_deltaTime;
    prediction.TurnRate = m_turnRate;
    prediction.FacePath = !m_strafe;
    // m_hasInputThisFrame still holds the previous update's result here, because it is assigned
    // only by the call below. Idle facing therefore begins one update after the input stops.
    if (m_strafe || (m_faceDirectionOnIdle && !m_hasInputThisFrame))
        prediction.Facing = SignedAngleFromForward(StrafeLookVector);
    m_hasInputThisFrame =
        PredictAlongAgentPath(*agent, GetTransform().Position(), prediction, m_path, p_trajPositions.Span(),
                              p_trajFacingAngles.Span(), m_newTrajectoryPositions.Span());
}
} // namespace Kiv
