#include "content/body/skeleton.h"
#include "content/motion/clip_measure.h"
#include "content/motion/moves.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Engine::Vec3;

// The lowest joint of a frame, metres above the ground.
float Lowest(const Engine::AnimationClip& a_clip, int a_frame)
{
    std::vector<Engine::JointTransform> model;
    Content::FramePose(a_clip, *Content::HumanSkeleton(), a_frame, model);
    float lowest = 10.0f;
    for (const Engine::JointTransform& joint : model)
        lowest = std::min(lowest, joint.Position.y);
    return lowest;
}

float AnkleHeight(const Engine::AnimationClip& a_clip, int a_frame, Content::BodyJoint a_foot)
{
    std::vector<Engine::JointTransform> model;
    Content::FramePose(a_clip, *Content::HumanSkeleton(), a_frame, model);
    return model[static_cast<size_t>(Content::Index(a_foot))].Position.y;
}

// No part of a move goes into the ground, and the moves that start from standing begin with both
// feet down, as the locomotion stands.
TEST(Moves, StayOutOfTheGroundAndBeginStanding)
{
    for (const Content::MoveClip& move : Content::MoveClips())
    {
        const Engine::AnimationClip& clip = *move.Clip;
        SCOPED_TRACE(clip.Name);
        ASSERT_GE(clip.FrameCount(), 2);
        for (int frame = 0; frame < clip.FrameCount(); ++frame)
            EXPECT_GT(Lowest(clip, frame), Content::k_toeHeight - 0.01f) << "frame " << frame;
        if (move.FallPosition)
            continue;
        // A move is an event of the database and names its marker.
        EXPECT_FALSE(move.Marker.EventName.empty());
        EXPECT_EQ(move.Marker.Contacts.size(), move.Marker.Actions.size());
        if (!clip.Name.starts_with("Jump"))
            continue;
        for (const Content::BodyJoint foot : {Content::BodyJoint::LeftFoot, Content::BodyJoint::RightFoot})
        {
            EXPECT_NEAR(AnkleHeight(clip, 0, foot), Content::k_ankleHeight, 0.01f);
        }
    }
}

// In the air the feet are drawn up; the roll turns the body over on the ground and travels on,
// and the heavy landing stays where it lands.
TEST(Moves, JumpsTuckAndTheRollTravelsOverTheGround)
{
    const auto moves = Content::MoveClips();
    const auto find = [&](const char* a_name) -> const Engine::AnimationClip&
    {
        return *std::find_if(moves.begin(), moves.end(),
                             [&](const Content::MoveClip& a_move) { return a_move.Clip->Name == a_name; })
                    ->Clip;
    };
    for (const char* jump : {"Jump", "JumpBig"})
    {
        const Engine::AnimationClip& clip = find(jump);
        float highest = 0.0f;
        for (int frame = 0; frame < clip.FrameCount(); ++frame)
            highest = std::max(highest, AnkleHeight(clip, frame, Content::BodyJoint::LeftFoot));
        EXPECT_GT(highest, 0.25f) << jump;
    }
    const Engine::AnimationClip& roll = find("LandRoll");
    float lowestHead = 10.0f;
    std::vector<Engine::JointTransform> model;
    for (int frame = 0; frame < roll.FrameCount(); ++frame)
    {
        Content::FramePose(roll, *Content::HumanSkeleton(), frame, model);
        lowestHead =
            std::min(lowestHead, model[static_cast<size_t>(Content::Index(Content::BodyJoint::Head))].Position.y);
    }
    EXPECT_LT(lowestHead, 0.4f); // the head goes down near the ground as the body turns over
    EXPECT_GT(Content::RootSpeed(roll), 2.0f);
    EXPECT_LT(Content::RootSpeed(find("LandHeavy")), 0.05f);
}
} // namespace
