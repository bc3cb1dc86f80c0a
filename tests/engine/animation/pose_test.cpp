#include "engine/animation/pose.h"

#include "tests/engine/animation/animation_test_support.h"

namespace Engine
{
namespace
{
using Testing::ExpectNear;
using Testing::ExpectRotation;

std::vector<JointTransform> Pose(float a_yaw, Vec3 a_position)
{
    return {JointTransform{a_position, YawRotation(a_yaw)}, JointTransform{a_position, YawRotation(a_yaw)}};
}

TEST(PoseBlending, WeightedSumsTakeTheShortWay)
{
    std::vector<JointTransform> a = Pose(0.0f, {0, 0, 0});
    std::vector<JointTransform> b = Pose(90.0f, {2, 0, 0});
    // The same rotation written on the other side of the quaternion sphere blends the same.
    b[1].Rotation = -b[1].Rotation;
    // Five joints, so that the blend works through a whole block of four and one more.
    a.resize(5, a[0]);
    b.resize(5, b[1]);
    std::vector<JointTransform> blended(5);
    const std::span<const JointTransform> poses[] = {a, b};
    const float weights[] = {0.75f, 0.25f};
    BlendPoses(poses, weights, blended);
    for (const JointTransform& joint : blended)
    {
        ExpectNear(joint.Position, {0.5f, 0, 0});
        // nlerp of 0 and 90 degrees at a quarter: atan2(0.25 sin 45, 0.75 + 0.25 cos 45) x 2.
        ExpectRotation(joint.Rotation,
                       YawRotation(2.0f * std::atan2(0.25f * 0.70711f, 0.75f + 0.25f * 0.70711f) * k_radToDeg));
        ExpectNear(joint.Scale, Vec3{1.0f});
    }
}

TEST(PoseBlending, LayersOverrideOrAddUnderAMask)
{
    struct Row
    {
        const char* Name;
        bool Additive;
        float Weight;
        std::vector<float> Mask;
        float Yaw0, Yaw1;
        float X0, X1;
    };
    // Base: yaw 10 at x 1. Layer: yaw 30 at x 3. Reference of the additive layer: yaw 0 at x 0.
    const Row rows[] = {
        {"override", false, 1.0f, {}, 30, 30, 3, 3},
        {"override half", false, 0.5f, {}, 20, 20, 2, 2},
        {"override masked", false, 1.0f, {1, 0}, 30, 10, 3, 1},
        {"additive", true, 1.0f, {}, 40, 40, 4, 4},
        {"additive half", true, 0.5f, {0, 1}, 10, 25, 1, 2.5f},
        {"nothing", false, 0.0f, {}, 10, 10, 1, 1},
    };
    const std::vector<JointTransform> layer = Pose(30.0f, {3, 0, 0});
    const std::vector<JointTransform> reference = Pose(0.0f, {0, 0, 0});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        std::vector<JointTransform> base = Pose(10.0f, {1, 0, 0});
        if (row.Additive)
            BlendAdditive(base, layer, reference, row.Weight, row.Mask);
        else
            BlendOverride(base, layer, row.Weight, row.Mask);
        ExpectRotation(base[0].Rotation, YawRotation(row.Yaw0), 0.05f);
        ExpectRotation(base[1].Rotation, YawRotation(row.Yaw1), 0.05f);
        EXPECT_NEAR(base[0].Position.x, row.X0, 1e-5f);
        EXPECT_NEAR(base[1].Position.x, row.X1, 1e-5f);
    }
}
} // namespace
} // namespace Engine
