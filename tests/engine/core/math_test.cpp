/*
 * Pins down the conventions of the rotation and angle helpers: degrees, the sign of a yaw, the
 * order of Euler turns, and wrapping at 360. Rotations are mostly judged by where they carry the
 * axis vectors, because a quaternion and its negation describe the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace Engine
{
namespace
{
void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-4f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

TEST(Math, PositiveYawTurnsForwardTowardRight)
{
    ExpectNear(YawRotation(90.0f) * k_forward, k_right);
    ExpectNear(Euler(0.0f, 90.0f, 0.0f) * k_forward, k_right);
    // Yaw reports angles from 0 up to 360, so -30 comes back as -30 + 360 = 330.
    EXPECT_NEAR(Yaw(YawRotation(-30.0f)), 330.0f, 1e-3f);
    EXPECT_NEAR(SignedAngle(k_forward, k_right, k_up), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(k_right, k_forward, k_up), -90.0f, 1e-4f);
}

TEST(Math, EulerAppliesZThenXThenY)
{
    // Pitching down 90 and then yawing 90: forward goes to -y and stays there; up goes to z, then x.
    const Quat q = Euler(90.0f, 90.0f, 0.0f);
    ExpectNear(q * k_forward, -k_up);
    ExpectNear(q * k_up, k_right);
    // Roll applies first: roll 90 takes right to up, the pitch of 90 then carries up to forward.
    ExpectNear(Euler(90.0f, 0.0f, 90.0f) * k_right, k_forward);
}

TEST(Math, EulerAnglesRoundTrip)
{
    // Includes angles just below a full turn, a half turn, and a pitch of 89, close to the 90 at
    // which yaw and roll turn about the same line.
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {0, 359, 0}, {45, 180, 10}, {89, 30, 0}};
    for (const Vec3& angles : cases)
    {
        const Quat q = Euler(angles);
        // Compares rotations and not angles, since different triples can give the same rotation.
        const Quat back = Euler(EulerAngles(q));
        EXPECT_LT(Angle(q, back), 0.05f) << angles.x << " " << angles.y << " " << angles.z;
    }
    ExpectNear(EulerAngles(Euler(-10.0f, 20.0f, 0.0f)), {350.0f, 20.0f, 0.0f}, 1e-3f);
}

TEST(Math, AnglesWrapAndTakeTheShortWay)
{
    struct Row
    {
        float From, To, Delta;
    };
    // From 350 to 10 the plain difference is -340, and adding 360 gives the short way, 20. A half
    // turn comes out as +180, also for 540 - 360.
    const Row rows[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {720, 0, 0}};
    for (const Row& row : rows)
        EXPECT_NEAR(DeltaAngle(row.From, row.To), row.Delta, 1e-4f) << row.From << " -> " << row.To;
    EXPECT_NEAR(WrapAngle(-90.0f), 270.0f, 1e-4f);
    EXPECT_EQ(WrapAngle(360.0f), 0.0f);
    // A zero length or two equal ends would mean dividing by zero; both helpers give 0 instead.
    EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
}

TEST(Math, LookRotationFacesItsForward)
{
    // Lengths differ, so the expected forward is normalized. Straight up and straight down are
    // parallel to k_up, which then cannot settle the roll.
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {-3, 0.5f, 2}};
    for (const Vec3& direction : directions)
        ExpectNear(LookRotation(direction) * k_forward, glm::normalize(direction));
    ExpectNear(LookRotation(k_right) * k_up, k_up);
    EXPECT_EQ(Angle(LookRotation(Vec3{0.0f}), QuatIdentity()), 0.0f);
    // Opposite directions have no unique turning axis; only the resulting direction is checked.
    ExpectNear(FromToRotation(k_forward, -k_forward) * k_forward, -k_forward);
}
} // namespace
} // namespace Engine
