/*
 * Checks the demo's generated moves and the motion database baked for it. For the slide and jump
 * clips, stored joint tracks are turned into positions in the clip's space, and hip and foot
 * heights are read from those at chosen frames. The database is then searched for the events,
 * blend spaces, calibration sets and tags that are looked up by name. A name that resolves is not
 * enough for events and tags: baked entries must carry them too.
 */
#include "content/body/skeleton.h"
#include "content/motion/demo_motion.h"
#include "content/motion/demo_moves.h"
#include "content/scenes/demo_kit.h"
#include "engine/animation/pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Engine::Vec3;

// Every joint's place in the clip's space at stored frame a_frame, found from the stored tracks.
std::vector<Vec3> JointsAt(const Engine::AnimationClip& a_clip, int a_frame)
{
    const Engine::Skeleton& skeleton = *Content::HumanSkeleton();
    // One slot per joint, in the skeleton's order, which is what lets callers pick a joint from
    // the result by its body joint index.
    std::vector<Engine::JointTransform> local(static_cast<std::size_t>(skeleton.JointCount()));
    for (int joint = 0; joint < skeleton.JointCount(); ++joint)
        local[static_cast<std::size_t>(joint)] = {a_clip.TrackPosition(a_frame, joint),
                                                  a_clip.TrackRotation(a_frame, joint)};
    std::vector<Engine::JointTransform> model(local.size());
    // The tracks hold each joint relative to its parent, so a height means nothing until the chain
    // is composed.
    Engine::LocalToModel(skeleton, local, model);
    std::vector<Vec3> positions;
    for (const Engine::JointTransform& joint : model)
        positions.push_back(joint.Position);
    return positions;
}

// Reads the nearest stored frame without blending: at 60 frames a second, 0.45 s is frame 27.
// Rounding keeps a product that falls just short of a whole number from landing one frame early.
// The time is not clamped, so it must lie within the clip.
float Hips(const Engine::AnimationClip& a_clip, float a_time)
{
    const int frame = static_cast<int>(std::lround(a_time * a_clip.FrameRate));
    return JointsAt(a_clip, frame)[Content::Index(Content::BodyJoint::Hips)].y;
}

// Both moves begin and end standing, go where they say, keep every foot out of the ground and
// reach their low or high point between.
TEST(DemoMoves, TheSlideGoesLowAndTheJumpHighBetweenStandingPoses)
{
    const struct
    {
        std::shared_ptr<Engine::AnimationClip> Clip;
        float Distance; // metres of root travel
        float Middle;   // seconds
        // Open bounds on the hip height at Middle alone, not over the whole clip. Standing hips
        // are near 0.98, so the slide must sink well below that and the jump rise well above.
        float LowestHips, HighestHips;
    } rows[] = {{Content::MakeSlideClip(), 3.2f, 0.6f, 0.45f, 0.6f},
                {Content::MakeJumpClip(), 2.5f, 0.45f, 1.35f, 1.5f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Clip->Name);
        const Engine::AnimationClip& clip = *row.Clip;
        EXPECT_NEAR(clip.ExtractedRoot(clip.Length).Position.z, row.Distance, 1e-3f);
        // The start is held loosely, from 0.8 to 1.0, while the end must meet the standing height
        // to a millimetre.
        EXPECT_NEAR(Hips(clip, 0.0f), 0.9f, 0.1f);
        EXPECT_NEAR(Hips(clip, clip.Length), 0.98f, 1e-3f);
        const float middle = Hips(clip, row.Middle);
        EXPECT_GT(middle, row.LowestHips);
        EXPECT_LT(middle, row.HighestHips);
        // Both ends are stored, hence the extra one: a second at 30 frames a second has 31 frames,
        // numbered 0 to 30.
        const int frames = static_cast<int>(std::lround(clip.Length * clip.FrameRate)) + 1;
        // The foot joint sits at the ankle, so it is held against the ankle's height and not
        // against zero, with a centimetre to spare.
        for (int frame = 0; frame < frames; ++frame)
            for (const Content::BodyJoint foot : {Content::BodyJoint::LeftFoot, Content::BodyJoint::RightFoot})
                EXPECT_GT(JointsAt(clip, frame)[Content::Index(foot)].y, Content::k_ankleHeight - 0.01f)
                    << "frame " << frame;
    }
}

TEST(DemoMotion, TheBakedDatabaseHoldsWhatTheDemoAsksFor)
{
    const std::shared_ptr<Kiv::KivAnimData> data = Content::DemoDatabase();
    ASSERT_TRUE(data);
    for (const char* event : {Content::k_demoSlideEvent, Content::k_demoJumpEvent, Content::k_demoDanceEvent,
                              "Turn90_Left", "Turn90_Right", "Turn180_Left", "Turn180_Right"})
    {
        const int id = Content::DemoEventId(event);
        // This must stop the test on a negative id, which would turn into a huge index in the cast
        // below.
        ASSERT_GE(id, 0) << event;
        EXPECT_EQ(data->EventNames.at(static_cast<std::size_t>(id)), event);
        // Being listed by name does not prove the event was baked, so at least one entry must also
        // carry its id.
        EXPECT_TRUE(std::any_of(data->Events.begin(), data->Events.end(),
                                [id](const Kiv::EventData& a_event) { return a_event.EventId == id; }))
            << event;
    }
    EXPECT_EQ(data->BlendSpaceIdFromName(Content::k_demoGrooveBlendSpace), 1);
    EXPECT_EQ(data->BlendSpaceIdFromName(Content::k_demoWaveBlendSpace), 0);
    // Stops here on a wrong count, as the next lines index the sets directly; their order is part
    // of what is checked.
    ASSERT_EQ(data->CalibrationSets.size(), 3u);
    EXPECT_EQ(data->CalibrationSets[0]->CalibrationName, "General");
    EXPECT_EQ(data->CalibrationSets[1]->CalibrationName, "Sprint");
    EXPECT_EQ(data->CalibrationSets[2]->CalibrationName, "Strafe");
    // Strafing has poses of its own, and each pace favours some.
    const Kiv::ETags strafe = data->TagFromName("Strafe");
    // Tags are bit masks, so a pose counts even when it carries others besides this one.
    EXPECT_TRUE(std::any_of(data->Poses.begin(), data->Poses.end(),
                            [strafe](const Kiv::PoseData& a_pose)
                            { return (Kiv::Bits(a_pose.Tags) & Kiv::Bits(strafe)) != 0; }));
    for (const char* pace : {"Walk", "Run", "Sprint"})
    {
        const Kiv::ETags favour = data->FavourTagFromName(pace);
        EXPECT_NE(favour, Kiv::ETags::None) << pace;
        // Favour tags are kept in a field of their own, apart from the plain tags searched for
        // strafing.
        EXPECT_TRUE(std::any_of(data->Poses.begin(), data->Poses.end(),
                                [favour](const Kiv::PoseData& a_pose)
                                { return (Kiv::Bits(a_pose.FavourTags) & Kiv::Bits(favour)) != 0; }))
            << pace;
    }
    // Shared while held.
    EXPECT_EQ(Content::DemoDatabase(), data);
}
} // namespace
