/*
 * Builds small joint hierarchies by hand and checks which joints are accepted and how they are
 * found again, how parent-relative transforms add up to model space, and how joint names are
 * matched to humanoid bones. AddJoint returns the index that later joints pass as their parent, so
 * each hierarchy grows from the root down. LocalToModel writes into a vector that the caller has
 * already sized to the joint count.
 */
#include "engine/animation/skeleton.h"

#include "tests/engine/animation/animation_test_support.h"

namespace Engine
{
namespace
{
using Testing::ExpectNear;

TEST(Skeleton, JointsPathsAndRefusals)
{
    Skeleton skeleton = Testing::ThreeJointSkeleton();
    EXPECT_EQ(skeleton.AddJoint("Spine", 0, {}), -1) << "a name is taken once";
    EXPECT_EQ(skeleton.AddJoint("Toe", 7, {}), -1) << "a parent must come first";
    // The two refusals above must leave nothing behind: the helper's joints hold 0 to 2, so the
    // next accepted one gets 3.
    EXPECT_EQ(skeleton.AddJoint("Chest", 1, {}), 3);

    EXPECT_EQ(skeleton.JointPath(3), "Hips/Spine/Chest");
    EXPECT_EQ(skeleton.FindJointByPath("Hips/Spine/Chest"), 3);
    // A path starts at the root, so this tail of a valid path finds nothing.
    EXPECT_EQ(skeleton.FindJointByPath("Spine/Chest"), -1);
    EXPECT_EQ(skeleton.FindJointByPath("Hips/LeftUpLeg/Chest"), -1);
    EXPECT_EQ(skeleton.FindJoint("Nope"), -1);
    EXPECT_TRUE(skeleton.IsInSubtree(3, 0));
    EXPECT_FALSE(skeleton.IsInSubtree(2, 1));

    std::vector<JointTransform> model(4);
    LocalToModel(skeleton, skeleton.RestPose(), model);
    ExpectNear(model[3].Position, {0, 1.5f, 0});
    ExpectNear(model[2].Position, {0, 0.5f, 0});
}

TEST(Skeleton, ModelSpaceCarriesParentRotationAndScale)
{
    Skeleton skeleton;
    skeleton.AddJoint("Root", -1, {Vec3{1, 0, 0}, YawRotation(90.0f), Vec3{2.0f}});
    skeleton.AddJoint("Child", 0, {Vec3{0, 0, 1}, YawRotation(90.0f)});
    std::vector<JointTransform> model(2);
    LocalToModel(skeleton, skeleton.RestPose(), model);
    // Forward 1 m, doubled and yawed 90 degrees toward x, from (1, 0, 0).
    ExpectNear(model[1].Position, {3, 0, 0});
    Testing::ExpectRotation(model[1].Rotation, YawRotation(180.0f));
    ExpectNear(model[1].Scale, Vec3{2.0f});
    ExpectNear(TransformPoint(Inverse(model[1]), model[1].Position), Vec3{0.0f});
}

TEST(Skeleton, HumanoidBonesByCommonNames)
{
    struct Row
    {
        const char* Joint;
        HumanBone Bone;
    };
    const Row rows[] = {
        {"Hips", HumanBone::Hips},
        {"Spine", HumanBone::Spine},
        {"Spine1", HumanBone::Chest},
        {"mixamorig:Spine2", HumanBone::UpperChest},
        {"LeftUpLeg", HumanBone::LeftUpperLeg},
        {"RightLeg", HumanBone::RightLowerLeg},
        {"LeftToeBase", HumanBone::LeftToes},
        {"right_foot", HumanBone::RightFoot},
        {"LeftArm", HumanBone::LeftUpperArm},
        {"RightForeArm", HumanBone::RightLowerArm},
        {"LeftHand", HumanBone::LeftHand},
        {"RightShoulder", HumanBone::RightShoulder},
        {"Head", HumanBone::Head},
    };
    Skeleton skeleton;
    int parent = -1;
    // Each row becomes the child of the row before, so RightLeg hangs below LeftUpLeg. The mapping
    // has to succeed from the names despite that.
    for (const Row& row : rows)
        parent = skeleton.AddJoint(row.Joint, parent, {});
    // Both names contain part of a bone's name but must not be mapped, or the count below would
    // exceed the 13 rows.
    skeleton.AddJoint("ToSpine", 0, {});
    skeleton.AddJoint("LHipJoint", 0, {});

    EXPECT_EQ(skeleton.MapHumanoidByName(), static_cast<int>(std::size(rows)));
    for (const Row& row : rows)
        EXPECT_EQ(skeleton.HumanJoint(row.Bone), skeleton.FindJoint(row.Joint)) << row.Joint;
    EXPECT_TRUE(skeleton.IsHumanoid());
    EXPECT_EQ(skeleton.HumanJoint(HumanBone::Jaw), -1);
    // A plain number works as well as the enum: 17 is LeftHand, while 55 and -1 are answered with
    // -1.
    EXPECT_EQ(skeleton.HumanJoint(17), skeleton.FindJoint("LeftHand"));
    EXPECT_EQ(skeleton.HumanJoint(55), -1);
    EXPECT_EQ(skeleton.HumanJoint(-1), -1);
    EXPECT_EQ(HumanBoneName(HumanBone::UpperChest), "UpperChest");
}
} // namespace
} // namespace Engine
