/*
 * Checks the human skeleton and the body meshes skinned to it. The skeleton's rest pose is first
 * brought into model space, where joint positions can be measured as heights, lengths and mirrored
 * pairs. Each character's mesh is then built from its build settings and checked for size, skin
 * weights, normals and winding, with its joint numbers held against the same skeleton. Last, the
 * characters are compared in pairs by their colours.
 */
#include "content/body/characters.h"
#include "content/body/skeleton.h"
#include "engine/animation/pose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Engine::HumanBone;
using Engine::Vec3;

// Rest transforms are stored relative to the parent joint, so they must be chained down the
// skeleton before a position can be read as a place in the body. The output is sized beforehand,
// one entry per joint.
std::vector<Engine::JointTransform> RestModel(const Engine::Skeleton& a_skeleton)
{
    std::vector<Engine::JointTransform> model(a_skeleton.RestPose().size());
    Engine::LocalToModel(a_skeleton, a_skeleton.RestPose(), model);
    return model;
}

TEST(BodySkeleton, HasHumanProportionsAndEveryMainBoneMapped)
{
    const auto skeleton = Content::HumanSkeleton();
    EXPECT_EQ(skeleton->JointCount(), 22);
    const auto model = RestModel(*skeleton);
    // An unmapped bone is reported by name and read as the origin, so the remaining bones are
    // still checked and a negative joint number never becomes an index.
    const auto at = [&](HumanBone a_bone)
    {
        const int joint = skeleton->HumanJoint(a_bone);
        EXPECT_GE(joint, 0) << Engine::HumanBoneName(a_bone);
        return joint >= 0 ? model[static_cast<size_t>(joint)].Position : Vec3{0.0f};
    };
    // Only the mapping matters for these six. With the eight pairs below they name 22 bones, the
    // same number as the joints expected above.
    for (const HumanBone bone :
         {HumanBone::Hips, HumanBone::Spine, HumanBone::Chest, HumanBone::UpperChest, HumanBone::Neck, HumanBone::Head})
        (void)at(bone);
    // Left and right mirror each other across the body's centre plane.
    const std::pair<HumanBone, HumanBone> pairs[] = {
        {HumanBone::LeftShoulder, HumanBone::RightShoulder}, {HumanBone::LeftUpperArm, HumanBone::RightUpperArm},
        {HumanBone::LeftLowerArm, HumanBone::RightLowerArm}, {HumanBone::LeftHand, HumanBone::RightHand},
        {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg}, {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg},
        {HumanBone::LeftFoot, HumanBone::RightFoot},         {HumanBone::LeftToes, HumanBone::RightToes}};
    for (const auto& [left, right] : pairs)
    {
        const Vec3 l = at(left);
        const Vec3 r = at(right);
        // Strictly negative, because two bones both lying on the centre plane would pass the
        // mirror check.
        EXPECT_LT(l.x, 0.0f) << Engine::HumanBoneName(left);
        EXPECT_NEAR(l.x, -r.x, 1e-5f);
        EXPECT_NEAR(l.y, r.y, 1e-5f);
        EXPECT_NEAR(l.z, r.z, 1e-5f);
    }
    // Proportions of a 1.8 m adult: legs about half the height, arms reaching mid-thigh when down.
    EXPECT_NEAR(at(HumanBone::LeftUpperLeg).y, 0.94f, 0.03f);
    // Measuring the left side is enough from here on, since the loop above ties the right side to
    // it.
    EXPECT_NEAR(at(HumanBone::LeftFoot).y, Content::k_ankleHeight, 1e-4f);
    // The toes lie towards positive z, which fixes the way the body faces.
    EXPECT_GT(at(HumanBone::LeftToes).z, 0.1f);
    EXPECT_NEAR(at(HumanBone::LeftToes).y, Content::k_toeHeight, 1e-4f);
    EXPECT_NEAR(at(HumanBone::Head).y, 1.60f, 0.05f);
    // A straight line from joint to joint: it leaves out the fingers, and an elbow bent in the
    // rest pose would shorten it.
    const float armLength = glm::length(at(HumanBone::LeftHand) - at(HumanBone::LeftUpperArm));
    EXPECT_NEAR(armLength, 0.55f, 0.05f);
    const float shoulderWidth = at(HumanBone::RightUpperArm).x - at(HumanBone::LeftUpperArm).x;
    EXPECT_NEAR(shoulderWidth, 0.36f, 0.05f);
}

TEST(BodyMesh, EveryCharacterIsOneSkinnedMeshWithinBudget)
{
    const auto skeleton = Content::HumanSkeleton();
    ASSERT_GE(Content::Characters().size(), 4u);
    std::vector<int> triangleCounts;
    for (const Content::CharacterLook& look : Content::Characters())
    {
        SCOPED_TRACE(look.Name);
        const Engine::MeshData mesh = Content::MakeBodyMesh(look.Build);
        EXPECT_LE(mesh.TriangleCount(), Content::k_maxBodyTriangles);
        EXPECT_GT(mesh.TriangleCount(), 600);
        // These sizes must match before the loop below, which uses one vertex number for all the
        // arrays.
        ASSERT_EQ(mesh.Joints.size(), mesh.Positions.size());
        ASSERT_EQ(mesh.Weights.size(), mesh.Positions.size());
        ASSERT_EQ(mesh.Uvs.size(), mesh.Positions.size());
        Engine::Bounds bounds = Engine::Bounds::Of(mesh.Positions);
        EXPECT_NEAR(bounds.Max.y, Content::k_bodyHeight, 0.03f);
        EXPECT_NEAR(bounds.Min.y, 0.0f, 0.01f);
        for (size_t v = 0; v < mesh.Positions.size(); ++v)
        {
            const Engine::Vec4 w = mesh.Weights[v];
            // Weights that do not sum to one would scale a vertex towards or away from the origin
            // when skinned.
            ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f) << "vertex " << v;
            // All four slots are checked, even those with no weight, so an unused slot must still
            // hold a valid joint number.
            for (int k = 0; k < 4; ++k)
                ASSERT_LT(mesh.Joints[v][static_cast<size_t>(k)], skeleton->JointCount());
            ASSERT_NEAR(glm::length(mesh.Normals[v]), 1.0f, 1e-4f);
        }
        // Faces turn outward: on the whole the normals agree with the winding.
        int outward = 0;
        for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3)
        {
            const Vec3 a = mesh.Positions[mesh.Indices[t]];
            const Vec3 b = mesh.Positions[mesh.Indices[t + 1]];
            const Vec3 c = mesh.Positions[mesh.Indices[t + 2]];
            // The cross product gives the side the winding faces, and it is compared with the
            // first corner's normal only. A triangle without area gives zero and counts as
            // outward.
            if (glm::dot(glm::cross(b - a, c - a), mesh.Normals[mesh.Indices[t]]) >= 0.0f)
                ++outward;
        }
        // A few triangles may disagree where smoothed normals lean away from the face: of 1000, at
        // least 951 must agree.
        EXPECT_GT(outward, mesh.TriangleCount() * 95 / 100);
    }
}

TEST(BodyMesh, CharactersDifferInBuildAndColours)
{
    const auto characters = Content::Characters();
    // Starting the second index after the first takes each pair once and never sets a character
    // against itself; four characters make six pairs.
    for (size_t a = 0; a < characters.size(); ++a)
        for (size_t b = a + 1; b < characters.size(); ++b)
        {
            const Content::BodyBuild& x = characters[a].Build;
            const Content::BodyBuild& y = characters[b].Build;
            // One difference among these three is enough. Shoes and hair do not count, so two
            // characters differing only there would fail.
            const bool colours = x.Top != y.Top || x.Bottom != y.Bottom || x.Skin != y.Skin;
            EXPECT_TRUE(colours) << characters[a].Name << " and " << characters[b].Name;
            for (const auto color : {x.Top, x.Bottom, x.Shoes, x.Skin, x.Hair})
                EXPECT_NE(color, Content::PaletteColor::Accent) << characters[a].Name;
        }
}
} // namespace
