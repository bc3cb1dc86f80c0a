/*
 * Binds a set of bones, then moves their offset from the input pose one frame further along a
 * quintic at each evaluation. The module counts the time down on the main thread and copies it
 * into the job, which reaches the bones through spans over arrays the module owns. The job stores
 * the shown pose at the end of each pass, and the next pass measures its velocity from it. The
 * curve is solved anew from the shown pose every frame, so no start pose or elapsed time is kept.
 */
#include "motion/animator/inertialization.h"

#include "engine/animation/animator.h"
#include "engine/animation/bone_mask.h"
#include "engine/animation/human_bone.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace Kiv
{
namespace
{
// Serves both as the length below which an offset has no usable direction and as the shortest
// curve, in seconds.
constexpr float k_smallOffset = 0.00001f;
constexpr float k_smallQuat = 0.0001f;
constexpr float k_minRemainingTime = 0.0001f; // seconds

Engine::Vec3 Axis(const Engine::Quat& a_q) { return Engine::Vec3{a_q.x, a_q.y, a_q.z}; }

// The same orientation on the w >= 0 half of the quaternion sphere, so that an offset is the
// short way round: its angle is at most half a turn.
Engine::Quat ShortWay(const Engine::Quat& a_q) { return a_q.w < 0.0f ? -a_q : a_q; }

// A quaternion of almost no length cannot be inverted or normalized, so it counts as no rotation.
Engine::Quat OrIdentity(const Engine::Quat& a_q)
{
    return glm::length(a_q) < k_smallQuat ? Engine::QuatIdentity() : a_q;
}

struct AxisAngle
{
    Engine::Vec3 Axis{0.0f};
    float Angle = 0.0f; // radians
};

// A unit quaternion's turn; near no turn the vector part itself stands for the axis.
AxisAngle ToAxisAngle(const Engine::Quat& a_q)
{
    // Rounding can leave w just past 1, where acos has no value.
    const float w = std::clamp(a_q.w, -1.0f, 1.0f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    return {s < 0.001f ? Axis(a_q) : Axis(a_q) / s, 2.0f * std::acos(w)};
}
} // namespace

// The starting acceleration a0 is chosen so that the third derivative is zero at the end too. With
// a_x0 = 1, a_u0 = 0 and a_tf = 1 it is -20, the curve is 4t^5 - 15t^4 + 20t^3 - 10t^2 + 1, and
// halfway it gives 0.1875.
float InertializerJob::Inertialize(float a_x0, float a_u0, float a_tf, float a_t)
{
    // Moving toward zero fast enough, the curve ends where the velocity alone would take it.
    if (a_u0 != 0.0f)
    {
        // An offset of 1 moving at -10 a second gives 0.5, so a one-second curve is cut to half a
        // second. An offset that is growing gives a negative reach and keeps a_tf.
        const float reach = -5.0f * a_x0 / a_u0;
        if (reach > 0.0f && reach < a_tf)
            a_tf = reach;
    }
    // Written as a negated test so that a NaN time also ends here, before the divisions by a_tf.
    if (!(a_tf >= k_smallOffset))
        return 0.0f;
    // Past its end the quintic leaves zero again, so the time is held at the end.
    const float t = std::min(a_t, a_tf);
    const float tf2 = a_tf * a_tf;
    const float tf3 = tf2 * a_tf;
    const float a0 = (-8.0f * a_u0 * a_tf - 20.0f * a_x0) / tf2;
    const float a = -(a0 * tf2 + 6.0f * a_u0 * a_tf + 12.0f * a_x0) / (2.0f * tf3 * tf2);
    const float b = (3.0f * a0 * tf2 + 16.0f * a_u0 * a_tf + 30.0f * a_x0) / (2.0f * tf2 * tf2);
    const float c = -(3.0f * a0 * tf2 + 12.0f * a_u0 * a_tf + 20.0f * a_x0) / (2.0f * tf3);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return a * t3 * t2 + b * t2 * t2 + c * t3 + 0.5f * a0 * t2 + a_u0 * t + a_x0;
}

// Reduces the vector to one signed length along a fixed direction, so the scalar curve can decay
// it. Both offsets are taken from the same target, which keeps the target's own movement out of
// the velocity; movement across the direction is dropped.
Engine::Vec3 InertializerJob::Inertialize(const Engine::Vec3& a_p, const Engine::Vec3& a_c, const Engine::Vec3& a_g,
                                          float a_dt, float a_tf, float a_t)
{
    const Engine::Vec3 x = a_c - a_g;
    const Engine::Vec3 y = a_p - a_g;
    const float x0 = glm::length(x);
    const float y0 = glm::length(y);
    // When the current value already sits on the target, the previous offset supplies the
    // direction and so the velocity survives. When both sit there the axis does not matter, as
    // nothing is left to decay.
    Engine::Vec3 n{1.0f, 0.0f, 0.0f};
    if (x0 > k_smallOffset)
        n = x / x0;
    else if (y0 > k_smallOffset)
        n = y / y0;
    // Without a step there is no velocity to carry on.
    const float u0 = a_dt > 0.0f ? (x0 - glm::dot(y, n)) / a_dt : 0.0f;
    return a_g + n * Inertialize(x0, u0, a_tf, a_t);
}

// The same reduction for rotations: the offset becomes an angle about one axis, and that angle
// decays on the scalar curve.
Engine::Quat InertializerJob::Inertialize(const Engine::Quat& a_p, const Engine::Quat& a_c, const Engine::Quat& a_g,
                                          float a_dt, float a_tf, float a_t)
{
    const Engine::Quat p = OrIdentity(a_p);
    const Engine::Quat c = OrIdentity(a_c);
    const Engine::Quat g = OrIdentity(a_g);
    const Engine::Quat inverse = glm::inverse(g);
    const Engine::Quat q0 = ShortWay(glm::normalize(c * inverse));
    const Engine::Quat q1 = ShortWay(glm::normalize(p * inverse));

    const auto [axis, x0] = ToAxisAngle(q0);
    // Only the part of the previous offset that turns about the current axis counts. Angles of
    // 0.25 before and 0.2 now, 0.01 seconds apart, give -5 radians a second.
    const float x1 = 2.0f * std::atan2(glm::dot(Axis(q1), axis), q1.w);
    const float u0 = a_dt > 0.0f ? (x0 - x1) / a_dt : 0.0f;

    const float angle = Inertialize(x0, u0, a_tf, a_t);
    const float half = 0.5f * angle;
    const Engine::Quat r{std::cos(half), axis * std::sin(half)};
    // The offset was formed as c * inverse(g), so it must be applied on the left of g. Normalizing
    // matters because the axis is not of unit length near no turn.
    return glm::normalize(r * g);
}

// Root motion is never blended: the first input's velocities pass straight through.
void InertializerJob::ProcessRootMotion(Engine::AnimationStream& a_stream)
{
    if (a_stream.InputVelocities.empty())
        return;
    a_stream.Velocity = a_stream.InputVelocities[0];
    a_stream.AngularVelocity = a_stream.InputAngularVelocities[0];
}

void InertializerJob::ProcessAnimation(Engine::AnimationStream& a_stream)
{
    // The shortest span sets the count, so cleared spans leave no bones to process.
    const std::size_t count = std::min(
        {TargetAnimationTransforms.size(), CurrentAnimationTransforms.size(), PreviousAnimationTransforms.size()});
    const std::span<const Engine::JointTransform> input =
        a_stream.Inputs.empty() ? std::span<const Engine::JointTransform>{a_stream.Output} : a_stream.Inputs[0];
    for (std::size_t k = 0; k < count; ++k)
    {
        const Engine::JointTransform& target = TargetAnimationTransforms[k].Read(input);
        const Engine::JointTransform& shown = CurrentAnimationTransforms[k].Read(a_stream.Scene);
        TransformData& previous = PreviousAnimationTransforms[k];
        Engine::JointTransform& output = TargetAnimationTransforms[k].Write(a_stream.Output);
        if (!BlendActive)
        {
            if (k == 0)
                output.Position = target.Position;
            output.Rotation = target.Rotation;
            previous.SetPositionAndRotation(shown.Position, shown.Rotation);
            continue;
        }
        // DeltaTime is passed twice: first as the interval the velocity is measured over, last as
        // the step to take along the curve.
        if (k == 0)
            output.Position =
                Inertialize(previous.Position, shown.Position, target.Position, DeltaTime, RemainingTime, DeltaTime);
        output.Rotation =
            Inertialize(previous.Rotation, shown.Rotation, target.Rotation, DeltaTime, RemainingTime, DeltaTime);
        // Must follow the blends above, which still need the older pose. Only the first bone's
        // position is ever read back, so the others store zero.
        previous.SetPositionAndRotation(k == 0 ? shown.Position : Engine::Vec3{0.0f}, shown.Rotation);
    }
}

Engine::AnimationNode InertialBlendModule::Initialize(Engine::Animator* a_animator,
                                                      std::shared_ptr<const Engine::BoneMask> a_mask,
                                                      Engine::AnimationGraph& a_graph,
                                                      Engine::AnimationNode a_layerMixer)
{
    m_animator = a_animator;
    m_mask = std::move(a_mask);
    // Kept as a plain pointer and used again by later bindings, so the graph must outlive them.
    m_graph = &a_graph;
    if (!a_animator || !a_graph.Body())
    {
        Engine::Log::Error("InertialBlendModule: Cannot bind the bones without an animator and its skeleton. The "
                           "inertial blend node was not created.");
        return {};
    }
    auto job = std::make_unique<InertializerJob>();
    job->BlendActive = false;
    job->DeltaTime = Engine::Time::DeltaTime();
    job->RemainingTime = 0.0f;
    m_intertialPlayable = a_graph.CreateJob(std::move(job), 1);
    m_intertialPlayable.Connect(0, a_layerMixer, 1.0f);
    // Binding hands the job its arrays.
    CollectAndBindAnimationTransforms();
    return m_intertialPlayable;
}

// The order of collection matters: the first joint found is the only one whose position the job
// writes, so the humanoid bones go before those of the mask. Mask paths that the skeleton lacks
// are skipped.
void InertialBlendModule::CollectAndBindAnimationTransforms()
{
    const Engine::Animator* animator = m_animator.Get();
    const Engine::Skeleton* skeleton = m_graph ? m_graph->Body().get() : nullptr;
    m_transforms.clear();
    m_transforms.reserve(60);
    if (animator && skeleton)
    {
        if (animator->IsHuman())
            for (int bone = 0; bone < Engine::k_humanBoneCount; ++bone)
                if (const int joint = skeleton->HumanJoint(bone); joint >= 0)
                    m_transforms.push_back(joint);
        if (m_mask)
            for (const Engine::BoneMask::Entry& entry : m_mask->Entries)
                if (const int joint = skeleton->FindJointByPath(entry.Path); joint >= 0)
                    m_transforms.push_back(joint);
    }

    const std::size_t count = m_transforms.size();
    m_targetAnimationTransforms.Allocate(count);
    m_currentAnimationTransforms.Allocate(count);
    m_previousAnimationTransforms.Allocate(count);
    const std::span<const Engine::JointTransform> shown =
        m_graph ? std::span<const Engine::JointTransform>{m_graph->ScenePose()}
                : std::span<const Engine::JointTransform>{};
    // The count is above zero only when a skeleton was found, so the dereference below holds.
    for (std::size_t k = 0; k < count; ++k)
    {
        const Engine::StreamJoint joint = Engine::StreamJoint::Of(*skeleton, m_transforms[k]);
        m_targetAnimationTransforms[k] = joint;
        m_currentAnimationTransforms[k] = joint;
        // Seeding with the pose shown now keeps the first measured velocity from starting at the
        // origin.
        const Engine::JointTransform& now = joint.Read(shown);
        m_previousAnimationTransforms[k] = TransformData{now.Position, now.Rotation};
    }
    // The job holds only spans, so each new allocation has to be handed to it again.
    if (InertializerJob* job = Job())
    {
        job->TargetAnimationTransforms = m_targetAnimationTransforms.Span();
        job->CurrentAnimationTransforms = m_currentAnimationTransforms.Span();
        job->PreviousAnimationTransforms = m_previousAnimationTransforms.Span();
    }
}

// Calling this during a transition just replaces the time left; the curve carries on from the
// shown pose.
void InertialBlendModule::BeginTransition(float a_blendDuration)
{
    m_remainingTime = a_blendDuration;
    m_blending = true;
}

// The frame is taken off before the job sees the time. A 0.25 second blend at 0.0625 second frames
// gives the job 0.1875, 0.125 and 0.0625, then turns blending off; a duration of one frame or less
// never blends.
void InertialBlendModule::UpdateTransition()
{
    if (!m_blending)
        return;
    const float frame = Engine::Time::DeltaTime();
    m_remainingTime -= frame;
    InertializerJob* job = Job();
    if (!job)
        return;
    job->BlendActive = m_remainingTime > 0.0f;
    if (job->BlendActive)
    {
        job->DeltaTime = frame;
        // The floor stays above k_smallOffset, so the curve does not count a sliver of time as
        // already over.
        job->RemainingTime = std::max(m_remainingTime, k_minRemainingTime);
    }
}

// The bound joint list is kept; only the arrays and the job's views of them go. Binding again
// supplies new ones.
void InertialBlendModule::DisposeNativeData()
{
    // A node that outlives the arrays must not read them.
    if (InertializerJob* job = Job())
    {
        job->TargetAnimationTransforms = {};
        job->CurrentAnimationTransforms = {};
        job->PreviousAnimationTransforms = {};
    }
    m_targetAnimationTransforms.Dispose();
    m_currentAnimationTransforms.Dispose();
    m_previousAnimationTransforms.Dispose();
}
} // namespace Kiv
