#include "engine/animation/pose.h"

#include "engine/animation/skeleton.h"

namespace Engine
{
namespace
{
Quat Nlerp(const Quat& a_from, const Quat& a_to, float a_t)
{
    const float sign = glm::dot(a_from, a_to) < 0.0f ? -1.0f : 1.0f;
    return glm::normalize(a_from * (1.0f - a_t) + a_to * (a_t * sign));
}

inline JointTransform CombineInline(const JointTransform& a_parent, const JointTransform& a_child)
{
    return JointTransform{a_parent.Position + a_parent.Rotation * (a_parent.Scale * a_child.Position),
                          a_parent.Rotation * a_child.Rotation, a_parent.Scale * a_child.Scale};
}

float MaskWeight(std::span<const float> a_jointWeights, size_t a_joint)
{
    return a_jointWeights.empty() ? 1.0f : a_jointWeights[a_joint];
}
} // namespace

JointTransform Combine(const JointTransform& a_parent, const JointTransform& a_child)
{
    return CombineInline(a_parent, a_child);
}

JointTransform Inverse(const JointTransform& a_transform)
{
    const Quat rotation = glm::conjugate(a_transform.Rotation);
    const Vec3 scale = 1.0f / a_transform.Scale;
    return JointTransform{scale * (rotation * -a_transform.Position), rotation, scale};
}

Vec3 TransformPoint(const JointTransform& a_transform, const Vec3& a_point)
{
    return a_transform.Position + a_transform.Rotation * (a_transform.Scale * a_point);
}

void LocalToModel(const Skeleton& a_skeleton, std::span<const JointTransform> a_local,
                  std::span<JointTransform> a_model)
{
    const int count = a_skeleton.JointCount();
    const int* parents = a_skeleton.Parents().data();
    for (int joint = 0; joint < count; ++joint)
    {
        const int parent = parents[joint];
        a_model[static_cast<size_t>(joint)] =
            parent < 0 ? a_local[static_cast<size_t>(joint)]
                       : CombineInline(a_model[static_cast<size_t>(parent)], a_local[static_cast<size_t>(joint)]);
    }
}

void ClearPose(std::span<JointTransform> a_sum)
{
    for (JointTransform& joint : a_sum)
        joint = JointTransform{Vec3{0.0f}, Quat{0.0f, 0.0f, 0.0f, 0.0f}, Vec3{0.0f}};
}

void Accumulate(std::span<JointTransform> a_sum, std::span<const JointTransform> a_pose, float a_weight)
{
    for (size_t joint = 0; joint < a_sum.size(); ++joint)
    {
        JointTransform& sum = a_sum[joint];
        const JointTransform& pose = a_pose[joint];
        sum.Position += pose.Position * a_weight;
        sum.Scale += pose.Scale * a_weight;
        // An empty sum takes any side; after that, each rotation joins the side the sum is on.
        const float side = glm::dot(sum.Rotation, pose.Rotation) < 0.0f ? -a_weight : a_weight;
        sum.Rotation += pose.Rotation * side;
    }
}

void FinishAccumulation(std::span<JointTransform> a_sum)
{
    for (JointTransform& joint : a_sum)
    {
        const float length = glm::length(joint.Rotation);
        joint.Rotation = length > 0.0f ? joint.Rotation * (1.0f / length) : QuatIdentity();
    }
}

void BlendOverride(std::span<JointTransform> a_base, std::span<const JointTransform> a_layer, float a_weight,
                   std::span<const float> a_jointWeights)
{
    for (size_t joint = 0; joint < a_base.size(); ++joint)
    {
        const float weight = a_weight * MaskWeight(a_jointWeights, joint);
        if (weight <= 0.0f)
            continue;
        JointTransform& base = a_base[joint];
        const JointTransform& layer = a_layer[joint];
        base.Position += (layer.Position - base.Position) * weight;
        base.Scale += (layer.Scale - base.Scale) * weight;
        base.Rotation = Nlerp(base.Rotation, layer.Rotation, weight);
    }
}

void BlendAdditive(std::span<JointTransform> a_base, std::span<const JointTransform> a_layer,
                   std::span<const JointTransform> a_reference, float a_weight, std::span<const float> a_jointWeights)
{
    for (size_t joint = 0; joint < a_base.size(); ++joint)
    {
        const float weight = a_weight * MaskWeight(a_jointWeights, joint);
        if (weight == 0.0f)
            continue;
        JointTransform& base = a_base[joint];
        const JointTransform& layer = a_layer[joint];
        const JointTransform& reference = a_reference[joint];
        base.Position += (layer.Position - reference.Position) * weight;
        base.Scale *= Vec3{1.0f} + (layer.Scale / reference.Scale - Vec3{1.0f}) * weight;
        const Quat delta = glm::conjugate(reference.Rotation) * layer.Rotation;
        base.Rotation = glm::normalize(base.Rotation * Nlerp(QuatIdentity(), delta, weight));
    }
}
} // namespace Engine
