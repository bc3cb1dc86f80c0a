#include "content/body/skeleton.h"
#include "content/motion/bvh_writer.h"
#include "content/motion/clip_measure.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/motion_assets.h"
#include "content/motion/motion_database.h"
#include "content/motion/moves.h"
#include "content/motion/parkour_moves.h"
#include "engine/animation/animation_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using Engine::Vec3;

const Content::MotionRecipe& Recipe(const std::string& a_name)
{
    static const std::vector<Content::MotionRecipe> recipes = Content::LocomotionRecipes();
    const auto found = std::find_if(recipes.begin(), recipes.end(),
                                    [&](const Content::MotionRecipe& a_recipe) { return a_recipe.Name == a_name; });
    EXPECT_NE(found, recipes.end()) << a_name;
    return *found;
}

// Each frame's joints in the root's frame, as a bake sees them.
std::vector<std::vector<Vec3>> BodyFrames(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton)
{
    std::vector<std::vector<Vec3>> frames;
    std::vector<Engine::JointTransform> model;
    for (int frame = 0; frame < a_clip.FrameCount(); ++frame)
    {
        Content::FramePose(a_clip, a_skeleton, frame, model);
        Engine::RootFrame root;
        if (a_clip.HasRootTrack())
            root = a_clip.RootTrack()[static_cast<size_t>(frame)];
        std::vector<Vec3> joints;
        const int hips = a_skeleton.HumanJoint(Engine::HumanBone::Hips);
        for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
        {
            // A file with its own root joint above the hips keeps the skeleton's joints under it.
            const int top = a_skeleton.Parent(hips) >= 0 ? a_skeleton.Parent(hips) : -1;
            if (joint == top)
                continue;
            const Vec3 world = model[static_cast<size_t>(joint)].Position;
            joints.push_back(glm::conjugate(root.Rotation) * (world - root.Position));
        }
        frames.push_back(joints);
    }
    return frames;
}

// A clip written as BVH and read back by the importer is the same motion: the body in the root's
// frame to a millimetre and the root's path itself, turns included.
TEST(MotionFiles, ClipsWrittenAsBvhReadBackAsTheSameMotion)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "motion_files";
    std::filesystem::create_directories(folder);
    for (const char* name : {"RunCutLeft_135", "CrouchIdle_Shift", "Strafe_BackRight"})
    {
        SCOPED_TRACE(name);
        const auto clip = Content::MakeClip(Recipe(name));
        const std::filesystem::path file = folder / (std::string(name) + ".bvh");
        ASSERT_EQ(Content::WriteBvh(*clip, *Content::HumanSkeleton(), file), "");
        const Engine::AnimationImport imported = Engine::ImportAnimation(file.string());
        ASSERT_TRUE(imported.Ok()) << imported.Error;
        ASSERT_EQ(imported.Clips.size(), 1u);
        const Engine::AnimationClip& read = *imported.Clips[0];
        EXPECT_EQ(read.Name, name);
        EXPECT_EQ(imported.Skeleton->JointCount(), Content::k_bodyJointCount + 1);
        ASSERT_EQ(read.FrameCount(), clip->FrameCount());
        EXPECT_NEAR(read.Length, clip->Length, 1e-4f);

        const auto expected = BodyFrames(*clip, *Content::HumanSkeleton());
        const auto actual = BodyFrames(read, *imported.Skeleton);
        float worst = 0.0f;
        for (size_t frame = 0; frame < expected.size(); ++frame)
            for (size_t joint = 0; joint < expected[frame].size(); ++joint)
                worst = std::max(worst, glm::length(expected[frame][joint] - actual[frame][joint]));
        EXPECT_LT(worst, 0.001f);
        for (int frame = 0; frame < clip->FrameCount(); frame += 7)
        {
            const Engine::RootFrame a = clip->RootTrack()[static_cast<size_t>(frame)];
            const Engine::RootFrame b = read.RootTrack()[static_cast<size_t>(frame)];
            EXPECT_LT(glm::length(a.Position - b.Position), 0.001f);
            EXPECT_GT(std::abs(glm::dot(a.Rotation, b.Rotation)), 0.99999f);
        }
    }
}

// The steady gaits run at the speeds of the walking, running and sprinting modes.
TEST(MotionFiles, SteadyGaitsRunAtTheModeSpeeds)
{
    for (const auto& [name, speed] :
         {std::pair{"Walk", Content::k_walkModeSpeed}, std::pair{"Run", Content::k_runModeSpeed},
          std::pair{"Sprint", Content::k_sprintModeSpeed}})
        EXPECT_NEAR(Content::RootSpeed(*Content::MakeClip(Recipe(name))), speed, 0.02f * speed) << name;
}

// The database the build bakes, as the game loads it.
class GameDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto loaded = Content::MotionDatabase();
        ASSERT_TRUE(loaded) << loaded.Error().File << ": " << loaded.Error().Reason;
        s_data = loaded.Value();
    }
    static inline std::shared_ptr<Kiv::KivAnimData> s_data;

    static bool Has(const std::vector<std::string>& a_names, const std::string& a_name)
    {
        return std::find(a_names.begin(), a_names.end(), a_name) != a_names.end();
    }
};

TEST_F(GameDatabase, CarriesTheNamesTheCharacterAsksFor)
{
    for (const char* favour : {"Walk", "Run", "Sprint"})
        EXPECT_NE(s_data->FavourTagFromName(favour), Kiv::ETags::None) << favour;
    EXPECT_EQ(s_data->FavourTagNames[Content::k_bigJumpFavourTag - 1], "BigJump");
    for (const char* tag : {"Crouch", "Strafe"})
        EXPECT_NE(s_data->TagFromName(tag), Kiv::ETags::None) << tag;
    // The jump reads the first two user tags by bit, not by name.
    ASSERT_GE(s_data->UserTagNames.size(), 2u);
    EXPECT_EQ(s_data->UserTagNames[0], "DisableGravity");
    EXPECT_EQ(s_data->UserTagNames[1], "DisableCollision");
    for (const char* user : {"IgnoreRootMotion", "ZeroizeGroundSpeed", "MidairExitRegion"})
        EXPECT_TRUE(Has(s_data->UserTagNames, user)) << user;
    std::vector<std::string> calibrations;
    for (const auto& set : s_data->CalibrationSets)
        calibrations.push_back(set->CalibrationName);
    EXPECT_EQ(calibrations, (std::vector<std::string>{"General", "Sprint", "Strafe"}));
    EXPECT_GE(s_data->BlendSpaceIdFromName("Falling"), 0);
}

// Every clip the database names is one the game makes, and every pose's required tags have an
// idle set, with a breathing primary and a secondary.
TEST_F(GameDatabase, ClipsBindAndEveryTagSetCanStandStill)
{
    for (const Kiv::ClipReference& clip : s_data->Clips)
        EXPECT_TRUE(clip.Clip) << clip.Name;
    const Kiv::ETags crouch = s_data->TagFromName("Crouch");
    const Kiv::ETags strafe = s_data->TagFromName("Strafe");
    for (const Kiv::ETags tags : {Kiv::ETags::None, crouch, strafe, crouch | strafe})
    {
        const auto set = std::find_if(s_data->IdleSets.begin(), s_data->IdleSets.end(),
                                      [&](const Kiv::IdleSetData& a_set) { return a_set.Tags == tags; });
        ASSERT_NE(set, s_data->IdleSets.end()) << static_cast<unsigned>(tags);
        EXPECT_FALSE(set->PrimaryPoseIds.empty());
        EXPECT_EQ(set->SecondaryClipIds.size(), 1u);
        const bool posesWithTags = std::any_of(s_data->Poses.begin(), s_data->Poses.end(),
                                               [&](const Kiv::PoseData& a_pose) { return a_pose.Tags == tags; });
        EXPECT_TRUE(posesWithTags) << static_cast<unsigned>(tags);
    }
    EXPECT_FALSE(s_data->LeftFootSteps.empty());
    EXPECT_FALSE(s_data->RightFootSteps.empty());
}

// The moves that gameplay starts by event: turns on the spot for either side, the jump (twice:
// the big one by its favour tag) and the three landings, each starting from a baked pose with its
// wind-up before the contact.
TEST_F(GameDatabase, EventsAreReadyToStart)
{
    const std::pair<const char*, int> events[] = {{"Turn90_Left", 1},   {"Turn90_Right", 1}, {"Turn180_Left", 1},
                                                  {"Turn180_Right", 1}, {"Jump", 2},         {"Land", 1},
                                                  {"LandHeavy", 1},     {"LandRoll", 1}};
    for (const auto& [name, count] : events)
    {
        SCOPED_TRACE(name);
        const int id = s_data->EventIdFromName(name);
        ASSERT_GE(id, 0);
        const int records =
            static_cast<int>(std::count_if(s_data->Events.begin(), s_data->Events.end(),
                                           [&](const Kiv::EventData& a_event) { return a_event.EventId == id; }));
        EXPECT_EQ(records, count);
        for (const Kiv::EventData& event : s_data->Events)
            if (event.EventId == id)
            {
                EXPECT_GE(event.StartPoseId, 0);
                EXPECT_EQ(event.RootContactOffset.size(), 1u);
                EXPECT_GE(event.TimeToHit, event.Windup);
            }
    }
    // The jump gives its impulse once the wind-up is over, while the feet are still down.
    const int jump = s_data->EventIdFromName("Jump");
    for (const Kiv::EventData& event : s_data->Events)
    {
        if (event.EventId == jump)
        {
            EXPECT_GT(event.Windup, 0.1f);
        }
    }
}
// A move whose root climbs with the body is baked climbing too: each contact's root offset (the
// root at the contact, from the contact) is what the clip the game plays puts there, so that warping
// lands the played root where the bake meant it to be.
TEST_F(GameDatabase, ParkourContactsHoldTheRootOfTheClipAsItPlays)
{
    for (const Content::MoveClip& move : Content::ParkourMoveClips())
    {
        SCOPED_TRACE(move.Clip->Name);
        const int id = s_data->EventIdFromName(move.Marker.EventName);
        const auto record = std::find_if(s_data->Events.begin(), s_data->Events.end(),
                                         [&](const Kiv::EventData& a_event) { return a_event.EventId == id; });
        ASSERT_NE(record, s_data->Events.end());
        float time = move.Marker.EventTime;
        for (size_t k = 0; k < record->RootContactOffset.size(); ++k)
        {
            if (k > 0)
                time += record->Actions[k];
            const Vec3 root = move.Clip->ExtractedRoot(time).Position;
            const Vec3 contact = move.Marker.Contacts[k].Position;
            EXPECT_NEAR(record->RootContactOffset[k].Position.y, root.y - contact.y, 0.02f) << "contact " << k;
            EXPECT_NEAR(record->RootContactOffset[k].Position.z, root.z - contact.z, 0.02f) << "contact " << k;
        }
    }
}
} // namespace
