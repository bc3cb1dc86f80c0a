#include "engine/animation/two_bone_ik.h"

#include "tests/engine/animation/animation_test_support.h"

namespace Engine
{
namespace
{
using Testing::ExpectNear;

// Where the joints go when the bones follow the solved rotations: a plainly different way of
// getting the end than the solver's own.
struct Placed
{
    Vec3 Middle, End;
};

Placed Place(const TwoBoneChain& a_chain, const TwoBoneSolution& a_solution)
{
    const Quat turnRoot = a_solution.RootRotation * glm::inverse(a_chain.RootRotation);
    const Quat turnMiddle = a_solution.MiddleRotation * glm::inverse(a_chain.MiddleRotation);
    const Vec3 middle = a_chain.Root + turnRoot * (a_chain.Middle - a_chain.Root);
    return {middle, middle + turnMiddle * (a_chain.End - a_chain.Middle)};
}

TEST(TwoBoneIK, EndReachesTheTargetWithBoneLengthsKept)
{
    // A leg: hip at 1 m, knee slightly forward at 0.5 m, foot on the ground; 0.5 m bones.
    TwoBoneChain leg{{0, 1, 0}, {}, {}, Euler(10, 20, 0), Euler(-5, 0, 3)};
    leg.Middle = leg.Root + SafeNormalize(Vec3{0, -0.5f, 0.02f}) * 0.5f;
    leg.End = leg.Middle + SafeNormalize(Vec3{0, -0.5f, -0.02f}) * 0.5f;
    struct Row
    {
        const char* Name;
        Vec3 Target;
    };
    const Row rows[] = {
        {"foot lifted", {0, 0.3f, 0.1f}},
        {"foot forward", {0.1f, 0.2f, 0.5f}},
        {"foot to the side", {0.4f, 0.4f, 0.0f}},
        {"knee folded tight", {0, 0.9f, 0.05f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const TwoBoneSolution solved = SolveTwoBoneIK(leg, row.Target, 1.0f, k_forward);
        const Placed placed = Place(leg, solved);
        ExpectNear(placed.End, row.Target, 1e-3f);
        ExpectNear(solved.End, row.Target, 1e-3f);
        EXPECT_NEAR(glm::length(placed.Middle - leg.Root), 0.5f, 1e-4f);
        EXPECT_NEAR(glm::length(placed.End - placed.Middle), 0.5f, 1e-4f);
        // The knee keeps bending forward, the way it bent.
        EXPECT_GT(glm::dot(glm::cross(placed.End - leg.Root, placed.Middle - leg.Root),
                           glm::cross(leg.End - leg.Root, leg.Middle - leg.Root)),
                  0.0f);
    }
}

TEST(TwoBoneIK, WeightsReachAndStraightLimbs)
{
    // A straight arm along x; the hint bends its elbow backward (-z).
    const TwoBoneChain arm{{0, 0, 0}, {0.3f, 0, 0}, {0.6f, 0, 0}, QuatIdentity(), QuatIdentity()};

    const TwoBoneSolution none = SolveTwoBoneIK(arm, {0.2f, 0.2f, 0.0f}, 0.0f, -k_forward);
    Testing::ExpectRotation(none.RootRotation, QuatIdentity());
    Testing::ExpectRotation(none.MiddleRotation, QuatIdentity());

    // Half weight aims at the point halfway from the hand to the target.
    const TwoBoneSolution half = SolveTwoBoneIK(arm, {0.2f, 0.2f, 0.0f}, 0.5f, -k_forward);
    ExpectNear(Place(arm, half).End, {0.4f, 0.1f, 0.0f}, 1e-3f);

    // Bending from straight follows the hint.
    const TwoBoneSolution bent = SolveTwoBoneIK(arm, {0.4f, 0.0f, 0.0f}, 1.0f, -k_forward);
    const Placed placed = Place(arm, bent);
    ExpectNear(placed.End, {0.4f, 0, 0}, 1e-3f);
    EXPECT_LT(placed.Middle.z, -0.1f);

    // Out of reach: straight toward the target.
    const TwoBoneSolution far = SolveTwoBoneIK(arm, {0.0f, 2.0f, 0.0f}, 1.0f, -k_forward);
    ExpectNear(Place(arm, far).End, {0.0f, 0.6f, 0.0f}, 1e-3f);

    // A target at the root leaves the arm as it is.
    const TwoBoneSolution root = SolveTwoBoneIK(arm, {0, 0, 0}, 1.0f, -k_forward);
    Testing::ExpectRotation(root.RootRotation, QuatIdentity());
}
} // namespace
} // namespace Engine
