#include "engine/animation/animation_import.h"

#include "engine/animation/clip_sampler.h"
#include "tests/engine/animation/animation_test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Engine
{
namespace
{
using Testing::ExpectNear;

// The sample models of the model reader's test package; tests that need them skip without them.
std::string SampleModel(const std::string& a_relative)
{
    for (const char* root : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
    {
        const std::filesystem::path path = std::filesystem::path{root} / a_relative;
        if (std::filesystem::exists(path))
            return path.string();
    }
    return {};
}

std::vector<JointTransform> ModelPose(const AnimationImport& a_import, float a_time)
{
    const Skeleton& skeleton = *a_import.Skeleton;
    const AnimationClip& clip = *a_import.Clips.front();
    std::vector<JointTransform> local = skeleton.RestPose();
    SampleClip(clip, ClipBinding{clip, skeleton}, a_time, local);
    std::vector<JointTransform> model(local.size());
    LocalToModel(skeleton, local, model);
    return model;
}

const JointTransform& Bone(const AnimationImport& a_import, const std::vector<JointTransform>& a_model,
                           HumanBone a_bone)
{
    const int joint = a_import.Skeleton->HumanJoint(a_bone);
    EXPECT_GE(joint, 0) << HumanBoneName(a_bone);
    return a_model[static_cast<size_t>(std::max(joint, 0))];
}

TEST(AnimationImport, CapturedBvhInMetresOnOurAxes)
{
    const std::string path = SampleModel("BVH/Boxing_Toes.bvh");
    if (path.empty())
        GTEST_SKIP() << "the sample models are not installed";
    const AnimationImport imported = ImportAnimation(path);
    ASSERT_TRUE(imported.Ok()) << imported.Error;

    // 21 joints and five end sites; 3069 frames 0.01 s apart.
    const Skeleton& skeleton = *imported.Skeleton;
    EXPECT_EQ(skeleton.JointCount(), 26);
    EXPECT_EQ(skeleton.JointPath(skeleton.HumanJoint(HumanBone::LeftFoot)), "Hips/LeftHip/LeftKnee/LeftAnkle");
    EXPECT_EQ(skeleton.JointName(skeleton.HumanJoint(HumanBone::LeftUpperArm)), "LeftShoulder");
    ASSERT_EQ(imported.Clips.size(), 1u);
    const AnimationClip& clip = *imported.Clips.front();
    EXPECT_NEAR(clip.Length, 30.68f, 1e-3f);
    EXPECT_NEAR(clip.FrameRate, 100.0f, 1e-3f);
    EXPECT_EQ(clip.FrameCount(), 3069);

    // The first frame puts the hips at (-6.10, 91.75, 50.17) centimetres, right-handed: the root
    // lies beneath them with x mirrored, and the hips keep their height in the pose.
    ASSERT_TRUE(clip.HasRootTrack());
    ExpectNear(clip.RootTrack().front().Position, {0.0610161f, 0.0f, 0.5016503f});
    for (const float time : {0.0f, 10.0f, 20.0f})
    {
        SCOPED_TRACE(time);
        const std::vector<JointTransform> model = ModelPose(imported, time);
        const Vec3 hips = Bone(imported, model, HumanBone::Hips).Position;
        EXPECT_NEAR(hips.x, 0.0f, 1e-4f);
        EXPECT_NEAR(hips.z, 0.0f, 1e-4f);
        EXPECT_GT(hips.y, 0.8f);
        EXPECT_LT(hips.y, 1.1f);
        EXPECT_GT(Bone(imported, model, HumanBone::Head).Position.y, hips.y + 0.3f);
        // The root faces where the legs face: left on -x, toes ahead of the ankles.
        EXPECT_LT(Bone(imported, model, HumanBone::LeftUpperLeg).Position.x, 0.0f);
        EXPECT_GT(Bone(imported, model, HumanBone::RightUpperLeg).Position.x, 0.0f);
        EXPECT_GT(Bone(imported, model, HumanBone::LeftToes).Position.z,
                  Bone(imported, model, HumanBone::LeftFoot).Position.z);
        EXPECT_LT(Bone(imported, model, HumanBone::LeftFoot).Position.y, 0.2f);
    }

    AnimationImportSettings centimetres;
    centimetres.UnitScale = 1.0f;
    centimetres.FrameRate = 50.0f;
    centimetres.Looping = true;
    const AnimationImport unscaled = ImportAnimation(path, centimetres);
    ASSERT_TRUE(unscaled.Ok()) << unscaled.Error;
    ExpectNear(unscaled.Clips.front()->RootTrack().front().Position, {6.10161f, 0.0f, 50.16503f}, 1e-3f);
    EXPECT_EQ(unscaled.Clips.front()->FrameCount(), 1535);
    EXPECT_TRUE(unscaled.Clips.front()->Looping);
}

TEST(AnimationImport, GltfSkinWithoutHumanoidBones)
{
    const std::string path = SampleModel("glTF2/simple_skin/simple_skin.gltf");
    if (path.empty())
        GTEST_SKIP() << "the sample models are not installed";
    const AnimationImport imported = ImportAnimation(path);
    ASSERT_TRUE(imported.Ok()) << imported.Error;
    // Two skin joints below the skinned node, the first 1 m up; one rotation track of 5.5 s.
    ASSERT_EQ(imported.Skeleton->JointCount(), 2);
    EXPECT_EQ(imported.Skeleton->Parent(1), 0);
    ExpectNear(imported.Skeleton->RestPose()[0].Position, {0, 1, 0});
    EXPECT_FALSE(imported.Skeleton->IsHumanoid());
    ASSERT_EQ(imported.Clips.size(), 1u);
    EXPECT_EQ(imported.Clips.front()->Name, "simple_skin");
    EXPECT_NEAR(imported.Clips.front()->Length, 5.5f, 1e-4f);
    EXPECT_EQ(imported.Clips.front()->FrameCount(), 166);
    // At 1 s the file turns the second joint 90 degrees about its +z: a bone along +y then points
    // along the file's -x, which is our +x.
    const std::vector<JointTransform> model = ModelPose(imported, 1.0f);
    ExpectNear(model[1].Rotation * k_up, k_right, 1e-3f);
    // Nothing walks: the root stays put.
    const RootMotionDelta motion = imported.Clips.front()->RootMotionBetween(0.0, 5.5);
    ExpectNear(motion.Position, Vec3{0.0f});
}

// A root joint above the hips, which the file moves 1 m forward over a second, turning it a
// quarter turn toward the file's +x at the end; written with CRLF line ends.
constexpr const char* k_rootedBvh =
    "HIERARCHY\r\nROOT Root\r\n{\r\n  OFFSET 0 0 0\r\n"
    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\r\n"
    "  JOINT Hips\r\n  {\r\n    OFFSET 0 90 0\r\n    CHANNELS 3 Zrotation Xrotation Yrotation\r\n"
    "    JOINT LeftUpLeg\r\n    {\r\n      OFFSET 10 0 0\r\n      CHANNELS 3 Zrotation Xrotation Yrotation\r\n"
    "      End Site\r\n      {\r\n        OFFSET 0 -40 0\r\n      }\r\n    }\r\n  }\r\n}\r\n"
    "MOTION\r\nFrames: 3\r\nFrame Time: 0.5\r\n"
    "0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 50 0 0 0 0 0 0 0 0 0\r\n0 0 100 0 0 90 0 0 0 0 0 0\r\n";

TEST(AnimationImport, RootJointOfTheFileCarriesTheMotion)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "animation_import_root_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "rooted.bvh").string();
    std::ofstream{path, std::ios::binary} << k_rootedBvh;
    const AnimationImport imported = ImportAnimation(path);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(imported.Ok()) << imported.Error;

    const Skeleton& skeleton = *imported.Skeleton;
    EXPECT_EQ(skeleton.JointPath(skeleton.HumanJoint(HumanBone::LeftUpperLeg)), "Root/Hips/LeftUpLeg");
    const AnimationClip& clip = *imported.Clips.front();
    EXPECT_NEAR(clip.Length, 1.0f, 1e-5f);
    // Right-handed +y turns take z toward x; mirrored, the quarter turn is toward -x: yaw 270.
    const RootMotionDelta motion = clip.RootMotionBetween(0.0, 1.0);
    ExpectNear(motion.Position, {0, 0, 1});
    Testing::ExpectRotation(motion.Rotation, YawRotation(270.0f), 0.05f);
    ExpectNear(clip.RootMotionBetween(0.0, 0.5).Position, {0, 0, 0.5f});

    // The pose stands at the origin: the root joint at it, the hips 0.9 m up, the left leg on -x.
    const std::vector<JointTransform> model = ModelPose(imported, 0.5f);
    ExpectNear(model[0].Position, {0, 0, 0});
    ExpectNear(Bone(imported, model, HumanBone::Hips).Position, {0, 0.9f, 0});
    ExpectNear(Bone(imported, model, HumanBone::LeftUpperLeg).Position, {-0.1f, 0.9f, 0});
}

TEST(AnimationImport, FailuresNameTheFileAndTheReason)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "animation_import_test";
    std::filesystem::create_directories(folder);
    const std::string text = (folder / "notes.bvh").string();
    std::ofstream{text} << "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0\n";
    const std::string missing = (folder / "missing.bvh").string();
    for (const std::string& path : {missing, text})
    {
        const AnimationImport imported = ImportAnimation(path);
        EXPECT_FALSE(imported.Ok());
        EXPECT_TRUE(imported.Error.starts_with(path + ": ")) << imported.Error;
        EXPECT_GT(imported.Error.size(), path.size() + 2);
        EXPECT_EQ(imported.Skeleton, nullptr);
        EXPECT_TRUE(imported.Clips.empty());
    }
    std::filesystem::remove_all(folder);
}
} // namespace
} // namespace Engine
