/*
 * Turns movement input or a navigation agent's route into predicted offsets and facings that relax
 * toward a desired motion. UpdatePrediction is the hub: in user input and basic steering modes it
 * derives one velocity and one facing and schedules TrajectoryGeneratorJob to blend the buffers,
 * while the complex mode bends them along the agent's corners before returning. Both routes write
 * the position and facing buffers in place and use m_newTrajPositions as scratch, so a job from an
 * earlier update must have finished before the next prediction starts. LateUpdate closes the loop
 * by setting the agent's speed from the root motion the animator reports.
 */
#include "motion/animator/trajectory_generator.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"

#include <cmath>

namespace Kiv
{
using Engine::Vec3;

namespace
{
constexpr float k_twoPi = 6.2831855f;
constexpr float k_degToRad = 0.017453292f;
constexpr float k_radToDeg = 57.29578f;

// The unsigned angle between the two, negated when up points against their cross product.
float SignedAngleAboutUp(const Vec3& a_from, const Vec3& a_to)
{
    // The product of lengths lets callers pass vectors that are not normalized. A vector of zero
    // length has no direction and yields an angle of 0 rather than a division by zero.
    const float lengths = glm::length(a_from) * glm::length(a_to);
    if (lengths < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // the clamp prevents that.
    const float angle = std::acos(std::clamp(glm::dot(a_from, a_to) / lengths, -1.0f, 1.0f)) * k_radToDeg;
    return glm::dot(Engine::k_up, glm::cross(a_from, a_to)) < 0.0f ? -angle : angle;
}

Vec3 GroundForward(const Engine::Transform& a_camera)
{
    // The flattened vector is shorter than 1 when the camera is tilted, and zero when it looks
    // straight up or down. SignedAngleAboutUp divides by the length, and gives 0 for the zero
    // vector.
    Vec3 forward = a_camera.Forward();
    forward.y = 0.0f;
    return forward;
}
} // namespace

float LerpAngle(float a_angleA, float a_angleB, float a_t)
{
    // With a difference of 270 degrees, doubling gives 540, the remainder by 360 is 180, and
    // subtracting 270 leaves -90, the shorter way round. The result is not wrapped: from 350 to 10
    // degrees it climbs from 350 toward 370.
    const float d = std::fmod(a_angleB - a_angleA, k_twoPi);
    const float shortest = std::fmod(2.0f * d, k_twoPi) - d;
    return a_angleA + shortest * a_t;
}

void TrajectoryGeneratorJob::Execute() const
{
    const int n = Count;
    if (n <= 0)
        return;
    // Entry 0 is the character's present position, so its offset is pinned to zero and the other
    // entries are built up from it.
    NewTrajectoryPositions[0] = Vec3{0.0f};
    TrajectoryRotations[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        // The weight runs from just above 0 to 1 at the last entry, so the near future changes
        // slowly and the far end reacts first. A single entry skips the loop, and with it the
        // division by n - 1.
        const float w = static_cast<float>(i) / static_cast<float>(n - 1);
        const Vec3 delta = TrajectoryPositions[i] - TrajectoryPositions[i - 1];
        // With MoveRate 0.25 the last entry takes 1 - exp(-0.25), about 22% of the change, and the
        // middle one about 12%. The exponential makes two half-length updates toward the same
        // target equal one full update, and for rates of zero or more the share cannot pass 1 and
        // overshoot.
        const float kp = static_cast<float>(1.0 - std::exp(-static_cast<double>(MoveRate * w)));
        // The step between neighbours is blended, not the offset itself, and is added to the new
        // previous entry, so a change near the start shifts everything after it. The old positions
        // are still needed for the next step, hence the separate output buffer.
        NewTrajectoryPositions[i] = NewTrajectoryPositions[i - 1] + delta + (DesiredLinearDisplacement - delta) * kp;
        const float kr = static_cast<float>(1.0 - std::exp(-static_cast<double>(TurnRate * w)));
        // Each facing depends on its own old value alone, so it can be updated in place.
        TrajectoryRotations[i] =
            LerpAngle(TrajectoryRotations[i] * k_degToRad, DesiredOrientation * k_degToRad, kr) * k_radToDeg;
    }
    for (int i = 0; i < n; ++i)
        TrajectoryPositions[i] = NewTrajectoryPositions[i];
}

AgentSteering SteerToAgent(const Engine::NavAgent& a_agent, const Vec3& a_position, float a_stoppingDistance,
                           float a_speedLimit)
{
    AgentSteering steering;
    const Vec3 toDestination = a_agent.Destination() - a_position;
    const float squaredDistance = glm::dot(toDestination, toDestination);
    // The stopping distance is held against the squared distance.
    if (a_stoppingDistance > squaredDistance)
        return steering;
    // The steering target gives the direction, while the distance to the final destination sets
    // the speed below.
    steering.InputVector = a_agent.SteeringTarget() - a_position;
    const float squared = glm::dot(steering.InputVector, steering.InputVector);
    // Written as a negated comparison so that a NaN length also ends here, without input.
    if (!(squared > 0.001f))
        return steering;
    const float length = std::sqrt(squared);
    steering.InputVector = length > 0.00001f ? steering.InputVector / length : Vec3{0.0f};
    steering.HasInput = true;
    // The distance left is taken as a speed: 3 m from the destination with a limit of 4 gives 3
    // m/s, so the agent eases in.
    steering.Velocity = steering.InputVector * std::min(std::sqrt(squaredDistance), a_speedLimit);
    return steering;
}

bool PredictAlongAgentPath(const Engine::NavAgent& a_agent, const Vec3& a_position, const PathPrediction& a_prediction,
                           std::span<Vec3> a_path, std::span<Vec3> a_positions, std::span<float> a_facings,
                           std::span<Vec3> a_scratch)
{
    // The shortest buffer sets the count, so no index below can run past the end of any of the
    // three.
    const int n = static_cast<int>(std::min({a_positions.size(), a_facings.size(), a_scratch.size()}));
    if (n == 0)
        return false;
    const auto weight = [n](int a_i) { return n > 1 ? static_cast<float>(a_i) / static_cast<float>(n - 1) : 0.0f; };
    const auto share = [](float a_rate) { return static_cast<float>(1.0 - std::exp(-static_cast<double>(a_rate))); };
    const std::span<Vec3> pos = a_positions;
    const std::span<Vec3> scratch = a_scratch;

    scratch[0] = Vec3{0.0f};
    a_facings[0] = 0.0f;
    bool hasInput = false;
    if (a_agent.RemainingDistance() < a_prediction.StoppingDistance)
    {
        // Close to the destination each offset shrinks toward the origin, the character's own
        // position. Facings after entry 0 keep their values, and the function reports no input.
        for (int i = 1; i < n; ++i)
            scratch[i] = pos[i] - pos[i] * share(a_prediction.MoveRate * weight(i));
    }
    else
    {
        const int corners = a_agent.GetPathCorners(a_path);
        // k is the corner that ends the current segment and walked the path length before that
        // segment. Both carry over between entries because reach grows with i, so the corners are
        // walked once in total.
        int k = 1;
        float walked = 0.0f;
        for (int i = 1; i < n; ++i)
        {
            // Example: with Reach 4 and weight 0.75 the reach is 3 m. If the first segment is 2 m
            // and the second 3 m, walked becomes 2 and the target lies (3 - 2) / 3 of the way
            // along the second.
            const float reach = weight(i) * a_prediction.Reach;
            Vec3 target{0.0f};
            // With no corners, or just one, there is no segment to follow and the target stays at
            // the character's position.
            if (corners > 0)
            {
                Vec3 previous = a_path[static_cast<std::size_t>(k - 1)] - a_position;
                while (k < corners)
                {
                    const Vec3 current = a_path[static_cast<std::size_t>(k)] - a_position;
                    const float segment = glm::length(current - previous);
                    // walked never passes reach, so a zero-length segment never divides here.
                    if (walked + segment > reach)
                    {
                        target = previous + (current - previous) * ((reach - walked) / segment);
                        break;
                    }
                    // The path ends before the reach does, so this entry and those after it aim at
                    // the last corner.
                    if (k == corners - 1)
                    {
                        target = current;
                        break;
                    }
                    walked += segment;
                    previous = current;
                    ++k;
                }
            }
            const Vec3 delta = pos[i] - pos[i - 1];
            // The old step is blended toward the step that would lead from the old previous entry
            // to the target. Once the offsets match their targets the two steps are equal and the
            // prediction stays put.
            scratch[i] =
                scratch[i - 1] + delta + ((target - pos[i - 1]) - delta) * share(a_prediction.MoveRate * weight(i));
        }

        float desired = a_prediction.Facing;
        for (int i = 1; i < n; ++i)
        {
            const Vec3 a = scratch[i - 1];
            const Vec3 b = scratch[i];
            // The last entry has no successor, so its own step is extended and it faces the way it
            // arrived.
            const Vec3 next = i + 1 < n ? scratch[i + 1] : b + (b - a);
            if (a_prediction.FacePath)
                desired = SignedAngleAboutUp(Engine::k_forward, next - b);
            // The threshold is on the squared length: steps of about 0.22 m or less keep their old
            // facing, as their direction is too unsteady to turn toward.
            if (glm::dot(b - a, b - a) > 0.05f)
                a_facings[i] = LerpAngle(a_facings[i] * k_degToRad, desired * k_degToRad,
                                         std::clamp(share(a_prediction.TurnRate * weight(i)), 0.0f, 1.0f)) *
                               k_radToDeg;
        }
        hasInput = true;
    }
    for (int i = 0; i < n; ++i)
        pos[i] = scratch[i];
    return hasInput;
}

KivTrajectoryGenerator::KivTrajectoryGenerator() = default;

void KivTrajectoryGenerator::SetControlMode(ETrajectoryControlMode a_mode)
{
    // Returning to user input needs no agent, so the search is skipped in that case.
    if (a_mode == ETrajectoryControlMode::UserInput || FindNavAgent())
        m_controlMode = a_mode;
}

void KivTrajectoryGenerator::SetTrajectoryModule(const std::shared_ptr<TrajectoryGeneratorModule>& a_trajGenModule)
{
    if (!a_trajGenModule)
        return;
    // The module is kept so that Start can apply it again. Its values overwrite the component's
    // own settings, and later edits to the module have no effect here until it is set again.
    m_trajectoryGeneratorModule = a_trajGenModule;
    const TrajectoryGeneratorModule& module = *a_trajGenModule;
    m_maxSpeed = module.MaxSpeed;
    m_posBias = module.PosBias;
    m_dirBias = module.DirBias;
    m_trajectoryMode = module.TrajectoryMode;
    // Written directly, without the agent check in SetControlMode. If no agent is held,
    // UpdatePrediction falls back to user input.
    m_controlMode = module.ControlMode;
    p_flattenTrajectory = module.FlattenTrajectory;
    m_customInput = module.CustomInput;
    m_resetDirectionOnOnInput = module.ResetDirectionOnNoInput;
    m_stoppingDistance = module.StoppingDistance;
    m_applyRootSpeedToNavAgent = module.ApplyRootSpeedToNavAgent;
    m_faceDirectionOnIdle = module.FaceDirectionOnIdle;
    m_scaleAdjustment = module.ScaleAdjustment;
    m_kivInputProfile = module.InputProfile;
}

const Engine::Transform* KivTrajectoryGenerator::Camera() const
{
    const Engine::Object* camera = m_camTransform.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

Vec3 KivTrajectoryGenerator::GetRelativeInputVector() const
{
    const Engine::Transform* camera = Camera();
    // Without a camera the input comes back unchanged, not turned into this object's frame either.
    if (!camera)
        return InputVector;
    const Vec3 world =
        Engine::AngleAxis(SignedAngleAboutUp(Engine::k_forward, GroundForward(*camera)), Engine::k_up) * InputVector;
    return GetTransform().InverseTransformDirection(world);
}

void KivTrajectoryGenerator::ResetMotion(float a_rotation)
{
    KivTrajectoryGeneratorBase::ResetMotion(a_rotation);
    // HasMovementInput reports false from here until the next prediction finds input.
    m_hasInputThisFrame = false;
}

void KivTrajectoryGenerator::InitializeNativeData()
{
    KivTrajectoryGeneratorBase::InitializeNativeData();
    // Disposing first lets this run again with a different iteration count. The max keeps a
    // negative count from turning into a huge unsigned size.
    m_newTrajPositions.Dispose();
    m_newTrajPositions.Allocate(static_cast<std::size_t>(std::max(p_trajectoryIterations, 0)));
}

void KivTrajectoryGenerator::DisposeNativeData()
{
    KivTrajectoryGeneratorBase::DisposeNativeData();
    // A scheduled job holds a raw pointer into this buffer, so none may still be running when it
    // is released.
    m_newTrajPositions.Dispose();
}

void KivTrajectoryGenerator::Start()
{
    m_path.assign(5, Vec3{0.0f});
    // Looked for whatever the mode, so that a settings module may switch to steering later.
    FindNavAgent();
    if (m_controlMode != ETrajectoryControlMode::UserInput && !m_navAgent.Get())
    {
        m_controlMode = ETrajectoryControlMode::UserInput;
        Engine::Log::Message("Trajectory generator was set to an AI control mode but a NavAgent could not be "
                             "found.The trajectory has been reverted to user control mode.");
    }
    StrafeDirection = Engine::k_forward;
    // Gives DesiredFacing a sensible value to hold if no movement has happened yet.
    m_lastDesiredOrientation = CurrentYaw(GetTransform());
    // Applied last so that the module's settings win over those made above, including the control
    // mode.
    if (m_trajectoryGeneratorModule)
        SetTrajectoryModule(m_trajectoryGeneratorModule);
}

Engine::NavAgent* KivTrajectoryGenerator::FindNavAgent()
{
    // The agent found is cached; the children are searched again only while the reference is
    // empty.
    if (!m_navAgent.Get())
        m_navAgent = GetObject().GetComponentInChildren<Engine::NavAgent>();
    return m_navAgent.Get();
}

void KivTrajectoryGenerator::Update()
{
    // Update and FixedUpdate test the same condition in opposite senses, so the trajectory
    // advances on one clock and not on both.
    if (!UpdatesWithPhysics())
        UpdatePastTrajectory(Engine::Time::DeltaTime());
}

void KivTrajectoryGenerator::FixedUpdate()
{
    if (UpdatesWithPhysics())
        UpdatePastTrajectory(Engine::Time::FixedDeltaTime());
}

std::optional<float> AgentSpeedFromRootMotion(const Vec3& a_agentVelocity, const Vec3& a_rootDelta, float a_deltaTime)
{
    // The negated comparison also rejects a NaN frame time; the second test rejects an infinite
    // one.
    if (!(a_deltaTime > 0.0f) || !std::isfinite(a_deltaTime))
        return std::nullopt;
    const Vec3 planned = a_agentVelocity * a_deltaTime;
    const float squared = glm::dot(planned, planned);
    // A standing agent has no way to measure the motion along.
    if (!(squared > 0.0f))
        return std::nullopt;
    const float along = glm::dot(planned, a_rootDelta);
    const float lengths = glm::length(planned) * glm::length(a_rootDelta);
    // Root motion straight against the agent's way counts as none.
    const bool against = lengths >= 1e-15f && along <= -lengths;
    // Example: velocity (2, 0, 0) over 0.1 s plans 0.2 m. A root delta of (0.3, 0, 0.1) gives
    // along 0.06 and squared 0.04, so the projection is 1.5 times the plan, 0.3 m, or 3 m/s.
    const float speed = against ? 0.0f : glm::length(planned * (along / squared)) / a_deltaTime;
    // Must come before the max, which would pass a NaN through.
    if (std::isnan(speed))
        return std::nullopt;
    // The floor matters because a velocity of zero yields no result above: an agent slowed to a
    // standstill would get no new speed from here.
    return std::max(speed, 0.5f);
}

void KivTrajectoryGenerator::LateUpdate()
{
    Engine::NavAgent* agent = m_navAgent.Get();
    const Engine::Animator* host = p_animator.Get();
    if (!agent || !host || !m_applyRootSpeedToNavAgent || m_controlMode == ETrajectoryControlMode::UserInput)
        return;
    // When there is no measurable speed the agent keeps the one it has.
    if (const std::optional<float> speed =
            AgentSpeedFromRootMotion(agent->Velocity(), host->DeltaPosition(), Engine::Time::DeltaTime()))
        agent->SetSpeed(*speed);
}

Vec3 KivTrajectoryGenerator::SteeringVelocity()
{
    // Clears the multipliers an input profile may have left from user control, which would
    // otherwise keep scaling the job's rates. The caller must have checked that the agent exists.
    m_posBiasMultiplier = 1.0f;
    m_dirBiasMultiplier = 1.0f;
    const AgentSteering steering =
        SteerToAgent(*m_navAgent.Get(), GetTransform().Position(), m_stoppingDistance, m_maxSpeed * m_scaleAdjustment);
    InputVector = steering.InputVector;
    m_hasInputThisFrame = steering.HasInput;
    return steering.Velocity;
}

void KivTrajectoryGenerator::PredictAlongPath()
{
    // Covers a prediction that runs before Start has sized the buffer.
    if (m_path.empty())
        m_path.assign(6, Vec3{0.0f});
    PathPrediction prediction;
    // The speed's number is used as metres: at 4 m/s and scale 1 the last entry aims 4 m along the
    // path.
    prediction.Reach = m_maxSpeed * m_scaleAdjustment;
    prediction.StoppingDistance = m_stoppingDistance;
    prediction.MoveRate = m_posBias * Engine::Time::DeltaTime();
    prediction.TurnRate = m_dirBias;
    prediction.FacePath = m_trajectoryMode != ETrajectoryMoveMode::Strafe;
    if (!prediction.FacePath || (m_faceDirectionOnIdle && !m_hasInputThisFrame))
        prediction.Facing = SignedAngleAboutUp(Engine::k_forward, StrafeDirection);
    m_hasInputThisFrame =
        PredictAlongAgentPath(*m_navAgent.Get(), GetTransform().Position(), prediction, m_path, p_trajPositions.Span(),
                              p_trajFacingAngles.Span(), m_newTrajPositions.Span());
}

Vec3 KivTrajectoryGenerator::UserInputVelocity()
{
    // With custom input, gameplay code has already written InputVector and the axes are not read.
    if (!m_customInput)
    {
        const auto axis = [](std::string_view a_name) { return AxisReader ? AxisReader(a_name) : 0.0f; };
        InputVector = {axis(k_horizontalAxis), 0.0f, axis(k_verticalAxis)};
    }
    const float squared = glm::dot(InputVector, InputVector);
    // Longer input is cut to length 1, so a full diagonal (1, 0, 1) is no faster than straight
    // ahead. Shorter input keeps its length, so half a tilt gives half the speed.
    if (squared > 1.0f)
    {
        const float length = std::sqrt(squared);
        InputVector = length > 0.00001f ? InputVector / length : Vec3{0.0f};
    }
    Vec3 bias{1.0f};
    if (m_kivInputProfile)
    {
        // The profile's x scales the input, y the position rate and z the facing rate.
        const Vec3 remap = m_kivInputProfile->GetInputScale(InputVector);
        InputVector *= remap.x;
        bias = remap;
        // The animator gets the reciprocal, so input scaled by 0.5 sends 2. Zero is skipped to
        // avoid dividing by it.
        if (KivAnimator* animator = p_kivAnimator.Get(); animator && remap.x != 0.0f)
            animator->SetLongErrorWarpScale(1.0f / remap.x);
    }
    m_posBiasMultiplier = m_kivInputProfile ? bias.y : 1.0f;
    m_dirBiasMultiplier = m_kivInputProfile ? bias.z : 1.0f;

    // Tested after the profile, so input scaled down to nothing counts as none. The limit is a
    // squared length, about 0.03 of full tilt.
    if (glm::dot(InputVector, InputVector) <= 0.001f)
    {
        m_hasInputThisFrame = false;
        return Vec3{0.0f};
    }
    m_hasInputThisFrame = true;
    const float speed = m_maxSpeed * m_scaleAdjustment;
    const Engine::Transform* camera = Camera();
    if (!camera)
        return InputVector * speed;
    // Turns the input by the camera's yaw alone, so pushing forward moves along the ground the way
    // the camera looks, whatever its pitch.
    LinearInputVector =
        Engine::AngleAxis(SignedAngleAboutUp(Engine::k_forward, GroundForward(*camera)), Engine::k_up) * InputVector;
    return LinearInputVector * speed;
}

float KivTrajectoryGenerator::DesiredFacing(const Vec3& a_displacement) const
{
    // Strafing, climbing and, if enabled, standing idle take the facing from the camera or
    // StrafeDirection instead of from the movement.
    const bool facesDirection = m_trajectoryMode == ETrajectoryMoveMode::Strafe ||
                                m_trajectoryMode == ETrajectoryMoveMode::Climb ||
                                (!m_hasInputThisFrame && m_faceDirectionOnIdle);
    if (facesDirection)
    {
        const Engine::Transform* camera = Camera();
        if (m_controlMode == ETrajectoryControlMode::UserInput && camera)
            return SignedAngleAboutUp(Engine::k_forward, GroundForward(*camera));
        return SignedAngleAboutUp(Engine::k_forward, StrafeDirection);
    }
    // The displacement is per prediction entry: the limit is 0.01 m, which at 20 entries per
    // second means 0.2 m/s. Movement along +x gives 90 degrees.
    if (glm::dot(a_displacement, a_displacement) > 0.0001f)
        return std::atan2(a_displacement.x, a_displacement.z) * k_radToDeg;
    if (m_resetDirectionOnOnInput)
        return CurrentYaw(GetTransform());
    return m_lastDesiredOrientation;
}

void KivTrajectoryGenerator::UpdatePrediction(float a_deltaTime)
{
    const int count = static_cast<int>(p_trajPositions.Size());
    // The job writes count entries to the scratch buffer, so nothing is predicted until the
    // buffers exist and that one is large enough.
    if (count == 0 || p_trajFacingAngles.Size() == 0 || m_newTrajPositions.Size() < static_cast<std::size_t>(count))
        return;
    // Both steering routes below dereference the agent without a check, so the mode must be
    // corrected before it is used.
    if (m_controlMode != ETrajectoryControlMode::UserInput && !m_navAgent.Get())
    {
        Engine::Log::Warning("KivTrajectoryGenerator lost its NavAgent; it reverts to user control.");
        m_controlMode = ETrajectoryControlMode::UserInput;
    }
    if (m_controlMode == ETrajectoryControlMode::AI_Complex)
    {
        PredictAlongPath();
        return;
    }
    const Vec3 velocity = m_controlMode == ETrajectoryControlMode::AI_Basic ? SteeringVelocity() : UserInputVelocity();
    // Converts metres per second into metres per entry: 4 m/s at 20 entries per second is 0.2 m.
    // p_sampleRate must not be zero.
    const Vec3 displacement = velocity / p_sampleRate;
    const float facing = DesiredFacing(displacement);
    m_lastDesiredOrientation = facing;

    TrajectoryGeneratorJob job;
    // The job works on raw pointers into these arrays, so they must not be read, resized or
    // released until m_predictionJob has completed.
    job.TrajectoryPositions = p_trajPositions.Data();
    job.TrajectoryRotations = p_trajFacingAngles.Data();
    job.NewTrajectoryPositions = m_newTrajPositions.Data();
    job.Count = count;
    job.DesiredLinearDisplacement = displacement;
    job.DesiredOrientation = facing;
    // Rates per second become rates for this update: 15 at a 1/60 s step, with both scales at 1,
    // gives 0.25.
    job.MoveRate = m_posBias * m_posBiasMultiplier * m_simulationSpeedScale * a_deltaTime;
    job.TurnRate = m_dirBias * m_dirBiasMultiplier * m_simulationSpeedScale * a_deltaTime;
    m_predictionJob = Engine::Jobs::Schedule(job);
}
} // namespace Kiv
