// Transforms: world values through a hierarchy, conversions between spaces, and moving and turning.

#include "tests/engine/scene/scene_test_support.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{
// Make returns the Transform inside a fresh object of the fixture's world, so a test keeps only a
// reference and never frees it.
class TransformTest : public SceneTest::Fixture
{
protected:
    Transform& Make(const std::string& a_name, Transform* a_parent = nullptr)
    {
        return world.CreateObject(a_name, a_parent).GetTransform();
    }
};

// Compares one axis at a time with an absolute tolerance, so a failure tells which component is
// off. The failing line reported is in here, which is why looped callers add a trace first.
void ExpectNear(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-5f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}
} // namespace

TEST_F(TransformTest, WorldPositionThroughAParent)
{
    struct Case
    {
        const char* Name;
        Vec3 ParentPosition;
        Vec3 ParentEuler; // degrees
        Vec3 ParentScale;
        Vec3 ChildLocal;
        Vec3 Expected; // by hand, in the left-handed convention
    };
    // The last row pins the order of scale and rotation: (1, 0, 0) scaled by 2 along x is (2, 0,
    // 0), and yaw 90 takes that to (0, 0, -2). Turning first would give (0, 0, -1), as z has scale
    // 1. In the "scale" row the parent's position is added unscaled: y is 1 + 3 * 1 = 4.
    const Case cases[] = {
        {"offset", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
        {"yaw 90 turns local x to world -z", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
        {"yaw 90 turns local z to world x", {5, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 2}, {7, 0, 0}},
        {"pitch 90 turns forward down", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        {"roll 90 turns right up", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"scale", {0, 1, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 4, 4}},
        {"scale then yaw", {0, 0, 0}, {0, 90, 0}, {2, 1, 1}, {1, 0, 0}, {0, 0, -2}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        // A stage for each row keeps one row's objects and transforms out of the next.
        SceneTest::Stage stage;
        Transform& parent = stage.world.CreateObject("p").GetTransform();
        Transform& child = stage.world.CreateObject("c", &parent).GetTransform();
        parent.SetPosition(row.ParentPosition);
        parent.SetEulerAngles(row.ParentEuler);
        parent.SetLocalScale(row.ParentScale);
        child.SetLocalPosition(row.ChildLocal);
        // The child's position and the parent's point conversion must agree, and the inverse must
        // lead back to the local value. The inverse divides by scale, so rows need non-zero
        // scales.
        ExpectNear(child.Position(), row.Expected);
        ExpectNear(parent.TransformPoint(row.ChildLocal), row.Expected);
        ExpectNear(parent.InverseTransformPoint(row.Expected), row.ChildLocal);
    }
}

TEST_F(TransformTest, AxesAndEulerAngles)
{
    Transform& t = Make("t");
    t.SetEulerAngles({0.0f, 90.0f, 0.0f});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    ExpectNear(t.EulerAngles(), {0, 90, 0}, 1e-3f);

    t.SetEulerAngles({0.0f, -90.0f, 0.0f});
    ExpectNear(t.EulerAngles(), {0, 270, 0}, 1e-3f); // each angle in [0, 360)
    // At yaw -90 the object faces world -x, so that direction is its own +z.
    ExpectNear(t.InverseTransformDirection({-1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, WorldValuesSetThroughARotatedScaledChain)
{
    Transform& a = Make("a");
    Transform& b = Make("b", &a);
    Transform& c = Make("c", &b);
    a.SetPositionAndRotation({1, 0, 0}, Euler(0, 30, 0));
    a.SetLocalScale({2, 2, 2});
    b.SetLocalPosition({0, 1, 0});
    b.SetLocalRotation(Euler(10, 0, 0));

    // Setting world values on c has to work back through b's pitch and a's yaw, scale and offset
    // to find the local ones.
    c.SetPositionAndRotation({3, 4, 5}, Euler(0, 45, 0));
    ExpectNear(c.Position(), {3, 4, 5}, 1e-4f);
    EXPECT_NEAR(Angle(c.Rotation(), Euler(0, 45, 0)), 0.0f, 0.05f);
    // Only a is scaled, so its 2 arrives at c unchanged. Setting position and rotation must not
    // disturb it.
    ExpectNear(c.LossyScale(), {2, 2, 2});
    const Vec3 p{0.3f, -2.0f, 7.0f};
    ExpectNear(c.InverseTransformPoint(c.TransformPoint(p)), p, 1e-4f);
    // A vector takes the scale as well as the rotation, hence the length of 2, but no position.
    ExpectNear(c.TransformVector({1, 0, 0}), c.Right() * 2.0f, 1e-4f);
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOrLocalOnes)
{
    Transform& parent = Make("p");
    parent.SetPositionAndRotation({10, 0, 0}, Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& t = Make("t");
    t.SetPosition({0, 0, 5});

    // Keeping world values means new local ones: the offset (-10, 0, 5) turned back by yaw 90 and
    // halved is (-2.5, 0, -5).
    t.SetParent(&parent);
    ExpectNear(t.Position(), {0, 0, 5}, 1e-4f);
    ExpectNear(t.LossyScale(), {1, 1, 1});
    EXPECT_NEAR(Angle(t.Rotation(), QuatIdentity()), 0.0f, 0.05f);

    t.SetParent(nullptr, false);
    ExpectNear(t.Position(), t.LocalPosition());
    t.SetLocalPosition({1, 0, 0});
    t.SetParent(&parent, false);
    // With local values kept, (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and is moved by
    // the parent's 10 along x.
    ExpectNear(t.Position(), {10, 0, -2}, 1e-4f);
}

TEST_F(TransformTest, TranslateRotateAndLookAt)
{
    Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 1}); // own forward is world x
    ExpectNear(t.Position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {1, 0, 1});

    // Yaw goes from 90 to 180 here, and the world turn of -180 below brings it back to 0, facing
    // +z.
    t.Rotate({0, 90, 0});
    ExpectNear(t.Forward(), {0, 0, -1});
    t.Rotate(k_up, -180.0f, Space::World);
    ExpectNear(t.Forward(), {0, 0, 1});

    t.SetPosition({0, 0, 0});
    t.LookAt({-3, 0, 0});
    ExpectNear(t.Forward(), {-1, 0, 0});
    t.LookAt({0, 0, 0}); // its own position: nothing changes
    ExpectNear(t.Forward(), {-1, 0, 0});
}

TEST_F(TransformTest, HierarchyQueries)
{
    Transform& body = Make("Body");
    Transform& arm = Make("Arm", &body);
    Transform& leg = Make("Leg", &body);
    Transform& hand = Make("Hand", &arm);
    EXPECT_EQ(body.Find("Arm/Hand"), &hand);
    EXPECT_EQ(body.Find("Leg"), &leg);
    EXPECT_EQ(body.Find("Hand"), nullptr); // children only, not grandchildren
    EXPECT_EQ(body.Find("Arm/Foot"), nullptr);
    EXPECT_EQ(hand.Root().GetObject().Name(), "Body");
    EXPECT_TRUE(hand.IsChildOf(body));
    EXPECT_FALSE(body.IsChildOf(hand));
    EXPECT_EQ(leg.SiblingIndex(), 1);
    EXPECT_EQ(body.Child(0), &arm);
    EXPECT_EQ(body.Child(2), nullptr);

    // Moving arm takes hand along, and body drops from two children to one because leg now holds
    // arm.
    arm.SetParent(&leg);
    EXPECT_EQ(body.ChildCount(), 1);
    EXPECT_EQ(leg.Child(0), &arm);
    EXPECT_EQ(body.Find("Leg/Arm/Hand"), &hand);
}
