// Where the frame's root motion goes, and the turn toward the desired trajectory that removes small
// heading errors without a new search.

#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"

#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// Carries the frame's root motion from the host animator to the root transform or to the root
// motion collaborator. OnAnimatorMove drives the rest: it takes an event's warp or the heading
// correction, scales the position parts by a stride warper, then applies or hands over the result.
// AngularErrorWarp decides whether a correction is due, and ApplyTrajectoryErrorAngularWarping
// measures the error and limits the turn. The measured error stays in m_warp, so a value from an
// earlier frame can be read until it is overwritten.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();

// Unsigned angle between the two, with the sign of up . (from x to).
float SignedYaw(const Engine::Vec3& a_from, const Engine::Vec3& a_to)
{
    // A vector of no length has no direction, and dividing by it would give NaN. Such a pair
    // counts as no turn.
    const float lengths = glm::length(a_from) * glm::length(a_to);
    if (lengths < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(a_from, a_to) / lengths, -1.0f, 1.0f)));
    return glm::dot(Engine::k_up, glm::cross(a_from, a_to)) < 0.0f ? -angle : angle;
}

// Brings a yaw into (-180, 180]: 270 becomes -90, -190 becomes 170, and 180 stays 180.
float HalfTurn(float a_yaw)
{
    float yaw = a_yaw - 360.0f * std::floor(a_yaw / 360.0f);
    return yaw > 180.0f ? yaw - 360.0f : yaw;
}
} // namespace

Engine::Transform& KivAnimator::RootTransform() const
{
    return m_animationRoot ? m_animationRoot->GetTransform() : GetTransform();
}

bool KivAnimator::CanPerformTrajectoryErrorAngularWarping() const
{
    // The tag is read from the interpolated pose, so ComputeCurrentPose decides when a clip may
    // forbid the correction.
    if (CurrentState() != EKivStates::Matching ||
        (Bits(m_poses.CurInterpolatedPose.GenericTags) & Bits(EGenericTags::DisableWarp_TrajLat)))
        return false;
    const Engine::Animator* host = p_animator.Get();
    const Engine::Vec3 velocity = host ? host->Velocity() : Engine::Vec3{0.0f};
    // Squares are compared to spare a root. Without a host the velocity is zero, which passes at a
    // threshold of zero.
    return glm::dot(velocity, velocity) >= m_angularErrorWarpThreshold * m_angularErrorWarpThreshold;
}

// The error is the frame's own yaw plus the yaw from one direction to the other, both in degrees.
// The turn returned is that error cut to what the rate allows. With a rate of 60, a step of 0.02 s
// and a speed of 1 the limit is 1.2, so an error of 10 is worked off by 1.2.
Engine::Quat KivAnimator::ApplyTrajectoryErrorAngularWarping(const Engine::Quat& a_deltaRotation, float a_deltaTime)
{
    const auto& goal = m_poses.DesiredGoal;
    if (goal.empty())
        return Engine::QuatIdentity();
    const TrajectoryPoint& last = goal.back();
    Engine::Vec3 from = Engine::k_forward;
    Engine::Vec3 to = last.Position;
    if (m_angularWarpMethod == EAngularErrorWarpMethod::TrajectoryHeading)
    {
        const auto& own = m_poses.CurInterpolatedPose.Trajectory;
        // A goal longer than the pose's own trajectory has no partner point. The zero vector then
        // makes SignedYaw return 0.
        from = goal.size() - 1 < own.size() ? own[goal.size() - 1].Position : Engine::Vec3{0.0f};
    }
    else if (m_angularWarpMethod == EAngularErrorWarpMethod::TrajectoryFacing)
    {
        const float facing = glm::radians(last.FacingAngle);
        to = {std::sin(facing), 0.0f, std::cos(facing)};
    }
    const float error = HalfTurn(Engine::EulerAngles(a_deltaRotation).y) + SignedYaw(from, to);
    // Stored before the checks below, so the error can be read even when no turn results.
    m_warp.LatErrorWarpAngle = error;
    const float size = std::abs(error);
    // Both bounds are exclusive: a large error is left to stand, and a tiny one is not chased.
    if ((m_angularWarpType != EAngularErrorWarp::On && m_angularWarpType != EAngularErrorWarp::External) ||
        size >= m_angularErrorWarpAngleThreshold || size <= m_angularErrorWarpMinAngleThreshold)
        return Engine::QuatIdentity();
    const float limit = m_angularErrorWarpRate * a_deltaTime * m_playbackSpeed;
    if (error < -k_epsilon)
        return Engine::AngleAxis(std::max(-limit, error), Engine::k_up);
    if (error > k_epsilon)
        return Engine::AngleAxis(std::min(limit, error), Engine::k_up);
    return Engine::QuatIdentity();
}

Engine::Quat KivAnimator::AngularErrorWarp()
{
    // External passes the check in ApplyTrajectoryErrorAngularWarping but is turned away here, so
    // OnAnimatorMove applies no heading correction for it.
    if (CurrentState() == EKivStates::Event || m_angularWarpType != EAngularErrorWarp::On)
        return Engine::QuatIdentity();
    if (!CanPerformTrajectoryErrorAngularWarping())
    {
        m_warp.LatErrorWarpAngle = 0.0f;
        return Engine::QuatIdentity();
    }
    const Engine::Animator* host = p_animator.Get();
    return ApplyTrajectoryErrorAngularWarping(host ? host->DeltaRotation() : Engine::QuatIdentity(),
                                              m_timing.CurrentDeltaTime);
}

void KivAnimator::OnAnimatorMove()
{
    Engine::Animator* host = p_animator.Get();
    if (!m_graph.AnimMixerConnected || !host)
        return;
    IKivRootMotion* sink = m_collaborators.RootMotion;
    Engine::Transform& root = RootTransform();
    const float dt = m_timing.CurrentDeltaTime;
    if (m_rootMotionMode == EKivRootMotion::Off)
    {
        // Position is left alone in this mode. The turn is multiplied on the right, so it acts in
        // the root's own space.
        root.SetRotation(root.Rotation() * AngularErrorWarp());
    }
    else
    {
        // An event warps toward its contacts and corrects no heading error.
        Engine::Vec3 warp{0.0f};
        Engine::Quat warpRotation = Engine::QuatIdentity();
        if (CurrentState() == EKivStates::Event)
        {
            EventWarpsThisFrame(warp, warpRotation);
            m_warp.RotationWarpThisFrame = warpRotation;
        }
        else
        {
            warpRotation = AngularErrorWarp();
        }
        Engine::Vec3 delta = host->DeltaPosition();
        // A stride warper lengthens or shortens the steps, and the event's warp with them.
        if (ILongitudinalWarper* warper = LongitudinalWarper();
            warper && m_rootMotionMode != EKivRootMotion::RootMotionApplicator_AngularErrorWarpingOnly)
        {
            const float scale = warper->RootMotionScale();
            delta *= scale;
            warp *= scale;
        }
        // Without a sink this mode moves nothing, whereas RootMotionApplicator without one falls
        // through to moving the root directly.
        if (m_rootMotionMode == EKivRootMotion::RootMotionApplicator_AngularErrorWarpingOnly)
        {
            if (sink)
                sink->HandleAngularErrorWarping(warpRotation);
        }
        else if (m_rootMotionMode == EKivRootMotion::RootMotionApplicator && sink)
        {
            sink->HandleRootMotion(delta, host->DeltaRotation(), warp, warpRotation, dt);
        }
        else
        {
            // Position is advanced by a delta, but rotation is replaced by the host's root
            // rotation plus the warp.
            root.SetPositionAndRotation(root.Position() + delta + warp, host->RootRotation() * warpRotation);
        }
    }
    // Called in Off mode too, once the frame's motion has been applied or handed over.
    if (sink)
        sink->FinalizeRootMotion();
}
} // namespace Kiv
