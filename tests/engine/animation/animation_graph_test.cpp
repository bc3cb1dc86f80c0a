/*
 * Tests the animation graph by building small graphs of clips, mixers, layers, scripts and jobs,
 * stepping them and reading back the pose, root motion and fired events. A node plays only when it
 * is connected, directly or through others, to the node given to SetOutput. Evaluate advances the
 * graph and replaces the results of the step before, so the tests read them between steps. Most
 * expected numbers follow from the Walk clip: 1 m forward and a spine turn from 0 to 90 degrees in
 * one second, with events at 0.1 and 0.6.
 */
#include "engine/animation/animation_graph.h"

#include "tests/engine/animation/allocation_count.h"
#include "tests/engine/animation/animation_test_support.h"

#include <string>

namespace Engine
{
namespace
{
using Testing::ExpectNear;
using Testing::ExpectRotation;

// A walking clip with events, on the three-joint skeleton.
struct GraphFixture : ::testing::Test
{
    // Must stay above Graph: members are built in the order of declaration, and Graph's
    // initializer reads Body.
    std::shared_ptr<const Skeleton> Body = std::make_shared<Skeleton>(Testing::ThreeJointSkeleton());
    std::shared_ptr<AnimationClip> Walk = MakeWalk();
    AnimationGraph Graph{"Walker", Body};

    static std::shared_ptr<AnimationClip> MakeWalk()
    {
        auto clip = std::make_shared<AnimationClip>(Testing::WalkingClip());
        clip->Looping = true;
        clip->Events = {{0.1f, "Step", "left"}, {0.6f, "Step", "right"}};
        return clip;
    }

    // Joins the string parameters of the last step's events, each followed by a comma. The
    // function name is \"Step\" for both of Walk's events, so only the parameter tells them apart.
    std::string FiredNames() const
    {
        std::string names;
        for (const FiredAnimationEvent& fired : Graph.Events())
            names += fired.Event->StringParameter + ",";
        return names;
    }

    // Joint 1 is the spine in the three-joint skeleton; the result is in degrees.
    float SpineYaw() const { return Yaw(Graph.Pose()[1].Rotation); }
};

TEST_F(GraphFixture, ClipNodePlaysTimeMotionAndEvents)
{
    AnimationNode clip = Graph.CreateClip(Walk);
    Graph.SetOutput(clip);
    Graph.Evaluate(0.25f);
    EXPECT_DOUBLE_EQ(clip.Time(), 0.25);
    EXPECT_NEAR(SpineYaw(), 22.5f, 0.05f);
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.25f});
    EXPECT_EQ(FiredNames(), "left,");
    ASSERT_EQ(Graph.Events().size(), 1u);
    EXPECT_EQ(Graph.Events()[0].Source, clip);
    EXPECT_EQ(Graph.Events()[0].Weight, 1.0f);

    // A jump set once plays: the step covers 0.25 to 0.9 and passes the right step.
    clip.SetTime(0.9);
    // The step adds no time of its own, so the motion is the jump alone: 0.9 - 0.25 = 0.65 m.
    Graph.Evaluate(0.0f);
    EXPECT_EQ(FiredNames(), "right,");
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.65f});

    // Set twice, it yields no motion and no events, then plays on from there.
    clip.SetTime(0.2);
    // The second call makes the step's start equal its end, which leaves nothing to pass through.
    clip.SetTime(0.2);
    Graph.Evaluate(0.0f);
    EXPECT_EQ(FiredNames(), "");
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0});
    // nlerp from 0 to 45 degrees, 0.4 of the way.
    EXPECT_NEAR(SpineYaw(), 17.94f, 0.05f);
    // From 0.2 to 0.7 only the event at 0.6 is passed.
    Graph.Evaluate(0.5f);
    EXPECT_EQ(FiredNames(), "right,");

    // Frame by frame for three loops: every event exactly once a loop, across each wrap.
    clip.SetTime(0.0);
    // Set just once, the way back from 0.7 to 0 would be played and add its events to the first
    // frame.
    clip.SetTime(0.0);
    std::string all;
    for (int frame = 0; frame < 180; ++frame)
    {
        Graph.Evaluate(1.0f / 60.0f);
        // Gathered in every frame, since the next Evaluate replaces the list.
        all += FiredNames();
    }
    EXPECT_EQ(all, "left,right,left,right,left,right,");
}

TEST_F(GraphFixture, MixerWeighsPosesAndMotionAndSkipsSilentInputs)
{
    // A distance of 0 gives this clip no root motion, while its spine turns as Walk's does.
    auto still = std::make_shared<AnimationClip>(Testing::WalkingClip(1.0f, 3, 0.0f));
    still->Events = {{0.1f, "Silent", "still"}};
    AnimationNode mixer = Graph.CreateMixer(2);
    AnimationNode walk = Graph.CreateClip(Walk);
    AnimationNode stand = Graph.CreateClip(still);
    ASSERT_TRUE(mixer.Connect(0, walk, 0.75f));
    ASSERT_TRUE(mixer.Connect(1, stand, 0.0f));
    Graph.SetOutput(mixer);
    Graph.Evaluate(0.5f);
    // Three quarters of the walk and a quarter of nothing.
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.375f});
    EXPECT_EQ(FiredNames(), "left,") << "a silent input fires nothing";
    EXPECT_DOUBLE_EQ(stand.Time(), 0.5) << "but its time moves on";
    ASSERT_EQ(Graph.Events().size(), 1u);
    // An event carries the weight of the input it came through, where a clip that is itself the
    // output gives 1.
    EXPECT_FLOAT_EQ(Graph.Events()[0].Weight, 0.75f);

    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    Graph.Evaluate(0.5f);
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.25f});
    // At 1 s the looping walk is back at 0 degrees and the still clip, which does not loop, holds
    // its last 90.
    EXPECT_NEAR(SpineYaw(), 45.0f, 0.05f);
    // The still clip now has weight, but its event at 0.1 lies behind the 0.5 s it had already
    // reached and does not fire late.
    EXPECT_EQ(FiredNames(), "right,");
}

TEST_F(GraphFixture, LayerMixerMasksAddsAndGrows)
{
    AnimationNode layers = Graph.CreateLayerMixer(2);
    AnimationNode base = Graph.CreateClip(Walk);
    // The layer holds the spine at a quarter turn past the base's.
    auto twist = std::make_shared<AnimationClip>(Testing::WalkingClip(1.0f, 3, 3.0f, 40.0f));
    AnimationNode layer = Graph.CreateClip(twist);
    ASSERT_TRUE(layers.Connect(0, base, 1.0f));
    ASSERT_TRUE(layers.Connect(1, layer, 1.0f));
    Graph.SetOutput(layers);

    EXPECT_FALSE(layers.SetLayerMask(1, BoneMask{})) << "an empty mask is refused";
    ASSERT_TRUE(layers.SetLayerMask(1, BoneMask{{{"Hips/Spine", true}}}));
    Graph.Evaluate(0.5f);
    // Spine from the layer (45 degrees at 0.5 s in both clips); hips and root motion from the base.
    EXPECT_NEAR(SpineYaw(), 45.0f, 0.05f);
    ExpectRotation(Graph.Pose()[0].Rotation, QuatIdentity(), 0.05f);
    // The twist clip covers 3 m a second, so any share of its motion would show here as more than
    // 0.5 m.
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.5f});

    // Additive: the layer's difference from the rest pose comes on top of the base.
    layers.SetLayerAdditive(1, true);
    EXPECT_TRUE(layers.IsLayerAdditive(1));
    Graph.Evaluate(0.25f);
    // Both clips are now at 0.75 s with the spine at 67.5 degrees. The rest pose has it at 0, so
    // the layer adds its full angle.
    EXPECT_NEAR(SpineYaw(), 67.5f + 67.5f, 0.1f);

    // More inputs keep the connections there are.
    layers.SetInputCount(5);
    EXPECT_EQ(layers.InputCount(), 5);
    EXPECT_EQ(layers.Input(1), layer);
    EXPECT_TRUE(layers.IsLayerAdditive(1));
    // Shrinking cuts the link of the input that is dropped, and the layer's own side of it is
    // cleared too.
    layers.SetInputCount(1);
    EXPECT_FALSE(layer.Output().IsValid());
}

TEST_F(GraphFixture, ScriptNodePreparesBeforeItsInputsPlay)
{
    int calls = 0;
    float step = 0.0f;
    // The callback holds references to calls and step, so the graph may run it only while this
    // test body is active.
    AnimationNode script = Graph.CreateScript(
        1,
        [&](AnimationNode a_self, float a_step)
        {
            ++calls;
            step = a_step;
            // The first frame builds what it plays, and it plays in that same frame.
            if (!a_self.Input(0).IsValid())
                a_self.Connect(0, a_self.Graph()->CreateClip(Walk), 0.0f);
        },
        ScriptTraversal::PassThrough);
    // The speed scales both the step the callback gets and the time its input moves: 0.075 * 2 =
    // 0.15. Without it the clip would stop short of the event at 0.1.
    script.SetSpeed(2.0f);
    Graph.SetOutput(script);
    Graph.Evaluate(0.075f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(step, 0.15f);
    EXPECT_EQ(FiredNames(), "left,") << "pass-through plays input 0 whatever its weight";
    EXPECT_NEAR(script.Input(0).Time(), 0.15, 1e-6);
}

// Reads the input's spine and the scene's, and writes the spine turned back by the scene's yaw;
// it also doubles the root's speed.
struct TwistJob : AnimationJob
{
    StreamJoint Spine;
    // Starts at a value no check expects, so that a reading of 0 proves the job has run.
    float SceneYaw = -1.0f;

    void ProcessRootMotion(AnimationStream& a_stream) override { a_stream.Velocity *= 2.0f; }
    // The written spine is the input's plus a fixed 10 degrees. The scene's yaw is only recorded
    // for the test and does not enter the pose.
    void ProcessAnimation(AnimationStream& a_stream) override
    {
        SceneYaw = Yaw(Spine.Read(a_stream.Scene).Rotation);
        Spine.Write(a_stream.Output).Rotation = Spine.Read(a_stream.Inputs[0]).Rotation * YawRotation(10.0f);
    }
};

TEST_F(GraphFixture, JobNodeWorksOnTheStream)
{
    auto job = std::make_unique<TwistJob>();
    job->Spine = StreamJoint::AtPath(*Body, "Hips/Spine");
    ASSERT_TRUE(job->Spine.IsValid());
    EXPECT_EQ(StreamJoint::Of(*Body, HumanBone::Chest).IsValid(), false);
    // The graph takes ownership and leaves job empty, so from here on the job is reached through
    // JobAs.
    AnimationNode node = Graph.CreateJob(std::move(job));
    ASSERT_TRUE(node.Connect(0, Graph.CreateClip(Walk), 1.0f));
    Graph.SetOutput(node);
    // The spine gets 22.5 + 10 = 32.5 degrees, and the doubled velocity turns 0.25 m into 0.5 m.
    Graph.Evaluate(0.25f);
    EXPECT_NEAR(SpineYaw(), 32.5f, 0.05f);
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0.5f});
    EXPECT_NEAR(node.JobAs<TwistJob>()->SceneYaw, 0.0f, 0.05f);
    Graph.Evaluate(0.25f);
    EXPECT_NEAR(node.JobAs<TwistJob>()->SceneYaw, 32.5f, 0.05f) << "the scene shows the last output";

    // A joint that was not found reads the identity and writes nowhere.
    node.JobAs<TwistJob>()->Spine = StreamJoint::AtPath(*Body, "Hips/Tail");
    Graph.Evaluate(0.25f);
    // With nothing written, the output keeps the input's spine: 67.5 degrees at 0.75 s, without
    // the extra 10.
    EXPECT_NEAR(SpineYaw(), 67.5f, 0.05f);
}

TEST_F(GraphFixture, PauseSpeedAndUpdateModes)
{
    AnimationNode mixer = Graph.CreateMixer(1);
    AnimationNode clip = Graph.CreateClip(Walk);
    mixer.Connect(0, clip, 1.0f);
    Graph.SetOutput(mixer);
    mixer.SetSpeed(2.0f);
    clip.SetSpeed(0.5f);
    // Speeds multiply on the way down: 0.1 * 2 * 0.5 = 0.1. Evaluate moves the graph even though
    // Play has not been called on it.
    Graph.Evaluate(0.1f);
    EXPECT_NEAR(clip.Time(), 0.1, 1e-6);

    mixer.Pause();
    // Pausing the mixer also holds the clip below it, which was not paused itself.
    Graph.Evaluate(0.1f);
    EXPECT_NEAR(clip.Time(), 0.1, 1e-6);
    ExpectNear(Graph.RootMotion().Position, {0, 0, 0});
    mixer.Play();

    Graph.Update(0.1f);
    EXPECT_NEAR(clip.Time(), 0.1, 1e-6) << "a graph that is not playing stands still";
    Graph.Play();
    Graph.Update(0.1f);
    EXPECT_NEAR(clip.Time(), 0.2, 1e-6);
    // In this mode Update does nothing, even on a playing graph; only Evaluate moves it.
    Graph.UpdateMode = GraphUpdate::Manual;
    Graph.Update(0.1f);
    EXPECT_NEAR(clip.Time(), 0.2, 1e-6);
    Graph.Evaluate(0.1f);
    EXPECT_NEAR(clip.Time(), 0.3, 1e-6);

    // The duration is compared with the clip's own time: 0.3 is short of 0.4, and the next step
    // reaches it.
    clip.SetDuration(0.4);
    EXPECT_FALSE(clip.IsDone());
    Graph.Evaluate(0.1f);
    EXPECT_TRUE(clip.IsDone());
}

TEST_F(GraphFixture, HandlesConnectionsAndDestruction)
{
    AnimationNode mixer = Graph.CreateMixer(2);
    AnimationNode clip = Graph.CreateClip(Walk);
    AnimationNode other = Graph.CreateMixer(1);
    ASSERT_TRUE(mixer.Connect(0, clip, 1.0f));
    EXPECT_FALSE(mixer.Connect(0, other)) << "input taken";
    EXPECT_FALSE(other.Connect(0, clip)) << "the clip already feeds a node";
    EXPECT_FALSE(mixer.Connect(5, other)) << "no such input";
    // Makes the chain clip, mixer, other, which the cycle check below needs.
    ASSERT_TRUE(other.Connect(0, mixer));
    EXPECT_FALSE(mixer.Connect(1, other)) << "a cycle";
    AnimationGraph elsewhere{"Elsewhere", Body};
    EXPECT_FALSE(mixer.Connect(1, elsewhere.CreateClip(Walk))) << "another graph";
    EXPECT_EQ(clip.Output(), mixer);
    EXPECT_EQ(clip.OutputInput(), 0);
    // The new input goes at the end, although input 1 is still free.
    EXPECT_EQ(mixer.AddInput(Graph.CreateClip(Walk), 0.5f), 2);
    EXPECT_EQ(mixer.InputCount(), 3);

    mixer.Disconnect(0);
    EXPECT_FALSE(mixer.Input(0).IsValid());
    EXPECT_FALSE(clip.Output().IsValid());
    ASSERT_TRUE(mixer.Connect(0, clip));

    const int before = Graph.NodeCount();
    clip.Destroy();
    EXPECT_FALSE(clip.IsValid());
    EXPECT_FALSE(mixer.Input(0).IsValid());
    EXPECT_EQ(Graph.NodeCount(), before - 1);
    // The slot is reused; the old handle stays dead.
    AnimationNode reused = Graph.CreateClip(Walk);
    EXPECT_TRUE(reused.IsValid());
    EXPECT_FALSE(clip.IsValid());
    EXPECT_EQ(clip.Time(), 0.0);
    // A write through the dead handle must not reach the node that now has its slot, so that
    // node's time stays 0.
    clip.SetTime(3.0);
    EXPECT_EQ(reused.Time(), 0.0);

    // Declared outside the block so that the handle outlives the graph its node belongs to.
    AnimationNode orphan;
    {
        AnimationGraph scratch{"Scratch", Body};
        orphan = scratch.CreateClip(Walk);
        EXPECT_TRUE(orphan.IsValid());
    }
    EXPECT_FALSE(orphan.IsValid()) << "a destroyed graph takes its nodes along";
    EXPECT_EQ(orphan.Kind(), AnimationNodeKind::None);
    EXPECT_EQ(orphan.Graph(), nullptr);
}

TEST_F(GraphFixture, EvaluationAllocatesNothing)
{
    // Script, layer mixer, mixer, job and clips are put in one graph, so a single count covers all
    // of them.
    AnimationNode script = Graph.CreateScript(
        1, [](AnimationNode, float) {}, ScriptTraversal::PassThrough);
    AnimationNode layers = Graph.CreateLayerMixer(2);
    AnimationNode mixer = Graph.CreateMixer(2);
    script.Connect(0, layers, 1.0f);
    layers.Connect(0, mixer, 1.0f);
    auto job = std::make_unique<TwistJob>();
    job->Spine = StreamJoint::AtPath(*Body, "Hips/Spine");
    layers.Connect(1, Graph.CreateJob(std::move(job)), 0.5f);
    layers.SetLayerMask(1, BoneMask{{{"Hips/Spine", true}}});
    mixer.Connect(0, Graph.CreateClip(Walk), 0.6f);
    mixer.Connect(1, Graph.CreateClip(Walk), 0.4f);
    Graph.SetOutput(script);
    // The first step is left out of the count; only the steps after it must get by without
    // allocating.
    Graph.Evaluate(1.0f / 60.0f);

    const long before = Testing::AllocationCount();
    // Two seconds of frames take the clips through their wraps and events. Names are not gathered
    // here, since building strings may allocate.
    for (int frame = 0; frame < 120; ++frame)
        Graph.Evaluate(1.0f / 60.0f);
    EXPECT_EQ(Testing::AllocationCount(), before);
    // The last frame runs from 2 s to 121/60 s, which is just after a wrap and short of the event
    // at 0.1.
    EXPECT_EQ(FiredNames(), "");
}
} // namespace
} // namespace Engine
