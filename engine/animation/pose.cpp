/*
 * Composes joint transforms, carries local poses into model space, and mixes or layers poses.
 * BlendPoses gathers the rotations of four joints into rows of x, y, z and w, so that one vector
 * operation serves four joints, and sums positions and scales joint by joint. The layering
 * functions change the base pose in place, so each layer works on the result of the one before.
 * Joint spans are indexed without size checks, so the caller must pass spans that cover each
 * joint.
 */
#include "engine/animation/pose.h"

#include "engine/animation/skeleton.h"

#include "engine/animation/lanes.h"

#include <algorithm>
#include <cstring>

namespace Engine
{
namespace
{
Quat Nlerp(const Quat& a_from, const Quat& a_to, float a_t)
{
    // A quaternion and its negative are the same rotation. Flipping the target when the dot
    // product is negative blends along the shorter way.
    const float sign = glm::dot(a_from, a_to) < 0.0f ? -1.0f : 1.0f;
    return glm::normalize(a_from * (1.0f - a_t) + a_to * (a_t * sign));
}

inline JointTransform CombineInline(const JointTransform& a_parent, const JointTransform& a_child)
{
    // The parent's scale applies first, then its rotation, then its position: a child at (1, 0, 0)
    // under an unrotated parent at (0, 1, 0) with scale 2 lands at (2, 1, 0).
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
    // The conjugate is the inverse only for a unit quaternion, so the rotation must be normalised.
    const Quat rotation = glm::conjugate(a_transform.Rotation);
    const Vec3 scale = 1.0f / a_transform.Scale;
    // The offset is turned and scaled back too, because Combine applies position last. Position
    // (4, 0, 0) with scale 2 and no rotation gives position (-2, 0, 0) and scale 0.5. No scale
    // component may be 0.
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
    // AddJoint accepts only parents that already exist, so a parent's model transform is finished
    // before its children read it.
    for (int joint = 0; joint < count; ++joint)
    {
        const int parent = parents[joint];
        a_model[static_cast<size_t>(joint)] =
            parent < 0 ? a_local[static_cast<size_t>(joint)]
                       : CombineInline(a_model[static_cast<size_t>(parent)], a_local[static_cast<size_t>(joint)]);
    }
}

void BlendPoses(std::span<const std::span<const JointTransform>> a_poses, std::span<const float> a_weights,
                std::span<JointTransform> a_out)
{
    using namespace Lanes4;
    // Surplus poses or weights are ignored, and with none a_out is left as it was.
    const size_t count = std::min(a_poses.size(), a_weights.size());
    if (count == 0)
        return;
    const size_t joints = a_out.size();
    static_assert(sizeof(Quat) == sizeof(Lanes), "quaternions are stored x, y, z, w");
    // Four joints at a time, so that their rotations are normalised together.
    for (size_t block = 0; block < joints; block += 4)
    {
        // The last block can be short: 10 joints make blocks of 4, 4 and 2.
        const size_t lanes = std::min<size_t>(4, joints - block);
        const auto rotations = [&](size_t a_pose, Lanes* a_rows)
        {
            // Lanes without a joint stay zero, so nothing is read past the end of a pose.
            Lanes columns[4] = {};
            for (size_t lane = 0; lane < lanes; ++lane)
                std::memcpy(&columns[lane], &a_poses[a_pose][block + lane].Rotation, sizeof(Lanes));
            Transpose(columns[0], columns[1], columns[2], columns[3], a_rows);
        };
        Lanes first[4];
        rotations(0, first);
        Lanes sum[4];
        // Adding a number to a zero vector copies it into all four lanes.
        const Lanes firstWeight = Lanes{} + a_weights[0];
        for (int row = 0; row < 4; ++row)
            sum[row] = first[row] * firstWeight;
        for (size_t pose = 1; pose < count; ++pose)
        {
            Lanes other[4];
            rotations(pose, other);
            const Lanes weight = Lanes{} + a_weights[pose];
            // Each rotation joins the first's side of the quaternion sphere.
            const LaneMask flip =
                first[0] * other[0] + first[1] * other[1] + first[2] * other[2] + first[3] * other[3] < Lanes{};
            // The choice is made per lane, so one joint can flip while its neighbours do not.
            const Lanes signedWeight = flip ? -weight : weight;
            for (int row = 0; row < 4; ++row)
                sum[row] += other[row] * signedWeight;
        }
        const Lanes length = Sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2] + sum[3] * sum[3]);
        // Unused lanes and sums that cancel out have length 0. They divide by 1 instead and become
        // the identity, x, y, z = 0 and w = 1.
        const LaneMask empty = length <= Lanes{};
        const Lanes inverse = (Lanes{} + 1.0f) / (empty ? Lanes{} + 1.0f : length);
        Lanes normalised[4];
        for (int row = 0; row < 3; ++row)
            normalised[row] = empty ? Lanes{} : sum[row] * inverse;
        normalised[3] = empty ? Lanes{} + 1.0f : sum[3] * inverse;
        Lanes columns[4];
        Transpose(normalised[0], normalised[1], normalised[2], normalised[3], columns);

        for (size_t lane = 0; lane < lanes; ++lane)
        {
            const size_t joint = block + lane;
            // Positions and scales are not divided by the total weight, so the weights should add
            // up to 1. Positions 4 and 8 at weights 0.5 and 0.25 give 4, not their average of
            // 5.33. For rotations the normalising cancels the total.
            Vec3 position = a_poses[0][joint].Position * a_weights[0];
            Vec3 scale = a_poses[0][joint].Scale * a_weights[0];
            for (size_t pose = 1; pose < count; ++pose)
            {
                position += a_poses[pose][joint].Position * a_weights[pose];
                scale += a_poses[pose][joint].Scale * a_weights[pose];
            }
            a_out[joint].Position = position;
            a_out[joint].Scale = scale;
            std::memcpy(&a_out[joint].Rotation, &columns[lane], sizeof(Lanes));
        }
    }
}

void BlendOverride(std::span<JointTransform> a_base, std::span<const JointTransform> a_layer, float a_weight,
                   std::span<const float> a_jointWeights)
{
    for (size_t joint = 0; joint < a_base.size(); ++joint)
    {
        const float weight = a_weight * MaskWeight(a_jointWeights, joint);
        // Negative weights are skipped here, while BlendAdditive lets them take the layer's
        // difference away.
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
        // Scale differences are ratios: layer 3 over reference 2 is 1.5, which at weight 0.5
        // multiplies the base by 1.25.
        base.Scale *= Vec3{1.0f} + (layer.Scale / reference.Scale - Vec3{1.0f}) * weight;
        // The delta is what follows the reference to reach the layer, so it multiplies the base on
        // the right. At weight 1, a base equal to the reference ends at the layer's rotation.
        const Quat delta = glm::conjugate(reference.Rotation) * layer.Rotation;
        base.Rotation = glm::normalize(base.Rotation * Nlerp(QuatIdentity(), delta, weight));
    }
}
} // namespace Engine
