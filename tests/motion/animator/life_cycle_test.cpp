/*
 * Follows the animator's graph nodes and its reference on the database from creation to release,
 * both in a graph of its own and in one the caller hands in. The caller's graph has to be
 * requested, connected, played and registered by hand, and may die before or after the animator.
 * The other tests jump back to the start pose under three transition methods, strip the layers off
 * a running graph, and check the speed of the first pose. Tests that loop over cases share one
 * database, so each pass undoes what it changed there.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "motion/animator/kiv_layer.h"

namespace Kiv::Testing
{
namespace
{
// The clip a slot plays, or none.
std::string SlotClip(const KivPlayableState& a_slot)
{
    // Validity is checked before the clip is read, since a slot that plays nothing holds no usable
    // node.
    return a_slot.TargetPlayable.IsValid() && a_slot.TargetPlayable.Clip() ? a_slot.TargetPlayable.Clip()->Name : "";
}

TEST_F(AnimatorStage, AUserGraphHoldsTheAnimatorsNodesAndTheCallerDrivesIt)
{
    // The two passes differ only in when the database is acquired: with manual set, by the end of
    // the first frame, otherwise not before the playable is created. Both must meet at one
    // reference, and the release at the end lets the second pass count from 0 again.
    for (const bool manual : {false, true})
    {
        SCOPED_TRACE(manual ? "initialised at start" : "initialised by the graph");
        Engine::LogCapture log;
        Character character = AddCharacter(
            [manual](KivAnimator& a_animator)
            {
                // With this switch the animator builds no graph by itself, so KivPlayableGraph()
                // stays null until the caller supplies one.
                a_animator.p_DIYPlayableGraph = true;
                a_animator.p_manualInitialize = manual;
            });
        KivAnimator& animator = *character.Animator;
        character.Goal->Goal = Path(true);
        TheRuntime.RunFrame();
        EXPECT_EQ(animator.KivPlayableGraph(), nullptr);
        EXPECT_EQ(Database->NativeDataRefCount(), manual ? 1 : 0);

        auto graph = std::make_unique<Engine::AnimationGraph>("Mine", Body);
        Engine::AnimationNode script = animator.CreateMotionMatchingPlayable(graph.get());
        ASSERT_TRUE(script.IsValid());
        EXPECT_EQ(animator.KivPlayableGraph(), graph.get());
        // The script node is the single point the caller connects: the layer mixer hangs below it,
        // with input 0 at full weight and the start clip already in slot 0.
        EXPECT_EQ(script.Input(0), animator.LayerMixerPlayable());
        EXPECT_EQ(animator.LayerMixerPlayable().InputCount(), 3);
        EXPECT_FLOAT_EQ(animator.LayerMixerPlayable().InputWeight(0), 1.0f);
        EXPECT_EQ(SlotClip(animator.AnimationState()[0]), "Walk");
        // Built, not played and not registered: acquired once whichever way it was initialised.
        EXPECT_EQ(Database->NativeDataRefCount(), 1);
        EXPECT_FALSE(animator.HostAnimator()->GraphSource().IsValid());
        EXPECT_EQ(Manager->AnimatorCount(), 0);
        // A second request is harmless to the first: it returns the same node with a warning and
        // builds nothing new.
        EXPECT_EQ(animator.CreateMotionMatchingPlayable(graph.get()), script);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "already built"), 1);

        // The caller plays its graph, with the animator's nodes under its own mixer, and has the
        // manager run the animator: the runner takes the turn the goal asks for.
        Engine::AnimationNode top = graph->CreateMixer(1);
        ASSERT_TRUE(top.Connect(0, script, 1.0f));
        graph->SetOutput(top);
        animator.HostAnimator()->PlayGraph(top);
        Manager->RegisterKivAnimator(animator);
        const Engine::Vec3 before = animator.GetTransform().Position();
        TheRuntime.RunFrames(10);
        // Clip 1 is the turn. Reaching it shows that registration started the search, and the
        // distance covered shows that root motion reaches the transform.
        EXPECT_EQ(animator.ChosenPose().AnimId, 1);
        EXPECT_EQ(SlotClip(animator.AnimationState()[std::size_t(animator.PrimaryBlendChannel())]), "Turn");
        EXPECT_GT(glm::length(animator.GetTransform().Position() - before), 0.05f);

        // The caller's graph goes first; the animator then drops its nodes' handles and releases.
        animator.HostAnimator()->StopGraph();
        graph.reset();
        EXPECT_EQ(animator.KivPlayableGraph(), nullptr);
        animator.ResetPose();
        TheRuntime.RunFrame();
        // The reference belongs to the animator, not to the graph, so it is still released here
        // although the graph is long gone.
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
        EXPECT_EQ(Database->NativeDataRefCount(), 0);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    }
}

TEST_F(AnimatorStage, AUserGraphIsRefusedWithoutTheSwitchOrAGraph)
{
    Engine::LogCapture log;
    Character plain = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    Character diy = AddCharacter([](KivAnimator& a_animator) { a_animator.p_DIYPlayableGraph = true; });
    TheRuntime.RunFrame();
    // This graph stays empty throughout: neither the refusal of the plain animator nor the null
    // request may leave a node in it.
    Engine::AnimationGraph graph("Mine", Body);
    // The plain animator answers with the script node of its own graph, and builds nothing here.
    EXPECT_EQ(plain.Animator->CreateMotionMatchingPlayable(&graph).Graph(), plain.Animator->KivPlayableGraph());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "without checking DIYPlayableGraph"), 1);
    EXPECT_FALSE(diy.Animator->CreateMotionMatchingPlayable(nullptr).IsValid());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "is invalid"), 1);
    EXPECT_EQ(graph.NodeCount(), 0);
    // The one reference is the plain animator's. The other was never given a graph, so its failed
    // request must not acquire the database.
    EXPECT_EQ(Database->NativeDataRefCount(), 1);
}

// A user graph needs no host animator; what the animator acquired for it is released all the same.
TEST_F(AnimatorStage, AHostlessAnimatorOfAUserGraphReleasesWhatItAcquired)
{
    // The object gets no Engine::Animator, so HostAnimator() is null and the caller evaluates the
    // graph directly.
    Engine::Object& object = TheWorld.CreateObject("Puppet");
    KivAnimator& animator = object.AddComponent<KivAnimator>();
    animator.m_animData = {Database};
    animator.p_DIYPlayableGraph = true;
    TheRuntime.RunFrame();
    Engine::AnimationGraph graph("Mine", Body);
    const Engine::AnimationNode script = animator.CreateMotionMatchingPlayable(&graph);
    ASSERT_TRUE(script.IsValid());
    EXPECT_EQ(animator.HostAnimator(), nullptr);
    EXPECT_EQ(Database->NativeDataRefCount(), 1);
    graph.SetOutput(script);
    graph.Evaluate(0.1f);
    TheWorld.Destroy(object);
    TheRuntime.RunFrame();
    EXPECT_EQ(Database->NativeDataRefCount(), 0);
    // The graph outlives the animator; evaluating it no longer reaches the animator.
    graph.Evaluate(0.1f);
}

TEST_F(AnimatorStage, ResetPoseJumpsBackToTheStartPoseAndTheAnimatorCarriesOn)
{
    for (const ETransitionMethod method :
         {ETransitionMethod::Blend, ETransitionMethod::None, ETransitionMethod::Inertialization})
    {
        SCOPED_TRACE(static_cast<int>(method));
        Character character =
            AddCharacter([method](KivAnimator& a_animator) { a_animator.m_transitionMethod = method; });
        KivAnimator& animator = *character.Animator;
        // A start pose other than 0 makes the reset distinguishable from a plain restart: pose 2
        // lies 0.2 s into the walk.
        Database->StartPoseId = 2;
        character.Goal->Goal = Path(true);
        TheRuntime.RunFrames(10);
        ASSERT_EQ(animator.ChosenPose().AnimId, 1);

        // The goal still asks for the turn, so a search would leave the start pose again.
        // Switching it off keeps the result of the reset in place for the checks.
        animator.m_doNotSearch = true;
        animator.ResetPose();
        EXPECT_EQ(animator.ChosenPoseId(), 2);
        EXPECT_EQ(animator.DominantPoseId(), 2);
        EXPECT_FLOAT_EQ(animator.TimeSinceMotionChosen(), 0.0f);
        Engine::AnimationNode mixer = animator.MixerPlayable();
        // Inertialization plays from a mixer with one input per clip, so the walk is input 0 and
        // the turn input 1. The other methods play from blend slots, where the reset must leave
        // the walk dominant in slot 0 and every other slot empty.
        if (method == ETransitionMethod::Inertialization)
        {
            // Only the walk's input plays, from the start pose's time.
            EXPECT_FLOAT_EQ(mixer.InputWeight(0), 1.0f);
            EXPECT_FLOAT_EQ(mixer.InputWeight(1), 0.0f);
            EXPECT_EQ(mixer.Input(0).Clip()->Name, "Walk");
            EXPECT_NEAR(mixer.Input(0).Time(), 0.2, 1e-6);
        }
        else
        {
            const auto& slots = animator.AnimationState();
            EXPECT_EQ(SlotClip(slots[0]), "Walk");
            EXPECT_EQ(slots[0].BlendStatus, EBlendStatus::Dominant);
            EXPECT_NEAR(slots[0].TargetPlayable.Time(), 0.2, 1e-6);
            EXPECT_FLOAT_EQ(mixer.InputWeight(0), 1.0f);
            for (std::size_t slot = 1; slot < slots.size(); ++slot)
                EXPECT_EQ(slots[slot].BlendStatus, EBlendStatus::None);
        }
        TheRuntime.RunFrames(3);
        EXPECT_EQ(animator.DominantPose().AnimId, 0);

        // Searching again, it finds its way back to the turn.
        animator.m_doNotSearch = false;
        TheRuntime.RunFrames(10);
        EXPECT_EQ(animator.ChosenPose().AnimId, 1);
        // The character goes and the start pose returns to 0, because the next pass uses the same
        // database.
        TheWorld.Destroy(animator.GetObject());
        TheRuntime.RunFrame();
        Database->StartPoseId = 0;
    }
}

TEST_F(AnimatorStage, ResetPlayableGraphRemovesTheLayersAndKeepsTheController)
{
    // The controller gives the layer mixer a real node on input 1, so the test can tell a node
    // that was kept from one that was removed or rebuilt.
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->States.push_back({"Wave", MakeClip("Wave", true)});
    Character character = AddCharacter(
        [&](KivAnimator& a_animator)
        {
            a_animator.m_doNotSearch = true;
            a_animator.GetObject().GetComponent<Engine::Animator>()->SetController(controller);
        });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    Engine::AnimationNode layers = animator.LayerMixerPlayable();
    const Engine::AnimationNode controllerNode = layers.Input(1);
    ASSERT_TRUE(controllerNode.IsValid());
    // The count is taken before any layer exists; matching it after the reset shows that the
    // layers' nodes were destroyed and not just disconnected.
    const int nodesBefore = animator.KivPlayableGraph()->NodeCount();

    const int wave = animator.AddLayer(MakeClip("Wave", true), 1.0f);
    const int nod = animator.AddLayer(MakeClip("Nod", false));
    // Three kinds of fade are running when the reset comes: a layer's weight, a cross-fade between
    // clips and the controller's weight. The slowest, at 1 per second, needs a whole second and
    // the fastest 15 frames, so none has finished after three.
    animator.BlendInLayer(nod, 2.0f);
    animator.TransitionLayerClip(wave, MakeClip("Turn", false), 4.0f);
    animator.BlendInController(1.0f);
    TheRuntime.RunFrames(3);
    ASSERT_EQ(layers.InputCount(), 4);
    ASSERT_GT(layers.InputWeight(1), 0.0f);

    animator.ResetPlayableGraph();
    // The same mixer shrinks from four inputs back to three. Input 0 has full weight again, and
    // the controller falls to 0 but keeps its node.
    EXPECT_EQ(layers.InputCount(), 3);
    EXPECT_FLOAT_EQ(layers.InputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(layers.InputWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(layers.InputWeight(2), 0.0f);
    EXPECT_EQ(layers.Input(1), controllerNode);
    EXPECT_FALSE(layers.Input(2).IsValid());
    EXPECT_EQ(animator.GetLayer(wave), nullptr);
    EXPECT_EQ(animator.TransitioningLayerCount(), 0);
    EXPECT_EQ(animator.KivPlayableGraph()->NodeCount(), nodesBefore);

    // Nothing fades any more, and new layers take the freed inputs.
    TheRuntime.RunFrames(5);
    // A controller fade that survived the reset would have raised this weight during the five
    // frames.
    EXPECT_FLOAT_EQ(layers.InputWeight(1), 0.0f);
    EXPECT_EQ(animator.AddLayer(MakeClip("Nod", false), 0.5f), 2);
    TheRuntime.RunFrames(2);
    EXPECT_FLOAT_EQ(layers.InputWeight(2), 0.5f);
}
} // namespace
} // namespace Kiv::Testing

namespace Kiv::Testing
{
namespace
{
// The all-clips mixer starts its first pose as it starts any other: at the clip record's speed.
TEST_F(AnimatorStage, TheAllClipsMixerStartsTheFirstPoseByItsType)
{
    Database->ClipsData[0].PlaybackSpeed = 1.5f;
    // Pose 2 belongs to the walk, clip 0, which is why input 0 carries the weight below.
    Database->StartPoseId = 2;
    Character character = AddCharacter(
        [](KivAnimator& a_animator)
        {
            a_animator.m_transitionMethod = ETransitionMethod::Inertialization;
            a_animator.m_playbackSpeed = 2.0f;
            a_animator.m_doNotSearch = true;
        });
    TheRuntime.RunFrame();
    Engine::AnimationNode mixer = character.Animator->MixerPlayable();
    EXPECT_FLOAT_EQ(mixer.InputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(mixer.InputWeight(1), 0.0f);
    // The clip record's speed and the animator's own multiply: 1.5 * 2 = 3.
    EXPECT_FLOAT_EQ(mixer.Input(0).Speed(), 3.0f);
    EXPECT_EQ(character.Animator->DominantPoseId(), 2);
}
} // namespace
} // namespace Kiv::Testing
