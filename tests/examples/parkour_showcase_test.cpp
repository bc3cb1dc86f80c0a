/*
 * Tests a sequencer that plays moves while it raises and sinks an obstacle and a platform around
 * the character, together with a few companion components and the stored form of a move. Most
 * tests describe a move by edge positions relative to the character, start it with Play and step
 * the runtime at 60 frames a second. Prop tops, character height and hand weights are then
 * compared with values worked out from the edges and clip lengths. The clips carry a name and a
 * length and no motion, so the lengths set the timing. The last test needs no runtime: it writes a
 * move to disk and reads it back.
 */
#include "examples/parkour_showcase.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/asset_library.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace Vantrel
{
namespace
{
using Engine::Vec3;

ClipPtr Clip(const char* a_name, float a_length)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = a_length;
    return clip;
}

// A sequencer on a character without an animator (the props and the character are what move),
// with unit-box props and keys fed before each frame.
struct Showcase : ::testing::Test
{
    Engine::InputState Input;
    // The world comes from the runtime and the three objects from the world, so this order of
    // declaration has to stay.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::Object& Character = TheWorld.CreateObject("Character");
    Engine::Object& Obstacle = TheWorld.CreateObject("Obstacle");
    Engine::Object& Platform = TheWorld.CreateObject("Platform");
    AnimatorSequential* Sequence = nullptr;

    Showcase()
    {
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
        Sequence = &Character.AddComponent<AnimatorSequential>();
        // Set before the first frame, so that the moves played are the ones a test starts.
        Sequence->autoplayOnRun = false;
        Sequence->obstacleObject = &Obstacle;
        Sequence->platformObject = &Platform;
        TheRuntime.RunFrames(1);
    }

    void Play(const AnimationClipDemoInfo& a_info)
    {
        // The sequencer gets a copy, so a test can change its own move and play it again, as the
        // hand test does. The routine runs up to its first wait at once: tests check the props'
        // starting height straight after Play, with no frame between.
        Sequence->clipInfos = {Engine::Asset::Clone(a_info)};
        Sequence->StartRoutine(Sequence->PlayClip(0, true, false));
    }
    // Adding 0.5 rounds to the nearest frame, so 0.55 s gives 33 frames even if the product falls
    // just short of 33.
    void Seconds(float a_seconds) { TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }
    float Top(const Engine::Object& a_box) const
    {
        // The props are unit boxes with their origin in the middle, so the scale is the height: a
        // centre at 0.4 with a scale of 0.8 has its top at 0.8.
        return a_box.GetTransform().Position().y + a_box.GetTransform().LocalScale().y / 2.0f;
    }
    float CharacterY() const { return Character.GetTransform().Position().y; }
    void Press(Engine::KeyCode a_key)
    {
        Input.SetKey(a_key, true);
        TheRuntime.RunFrames(1);
        Input.SetKey(a_key, false);
        TheRuntime.RunFrames(1);
    }
};

TEST_F(Showcase, AnObstacleRisesWithoutAnEntryClipAndStaysWithoutAnExitClip)
{
    Character.GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
    AnimationClipDemoInfo vault;
    vault.clip = Clip("Vault", 1.0f);
    vault.obstacleFrontEdge = {0.0f, 0.8f, 1.0f};
    vault.obstacleBackEdge = {0.0f, 0.8f, 1.5f};
    Play(vault);
    // Its top starts a tenth of its height below the ground, centred between the faces ahead.
    EXPECT_NEAR(Top(Obstacle), -0.08f, 1e-4f);
    // The faces lie 1 m and 1.5 m ahead, so the middle is 1.25 m from the character's z of 4 and
    // the depth is 0.5.
    EXPECT_NEAR(Obstacle.GetTransform().Position().z, 4.0f + 1.25f, 1e-4f);
    EXPECT_NEAR(Obstacle.GetTransform().LocalScale().z, 0.5f, 1e-4f);
    // The rise takes a quarter second: after 0.1 s the top is on its way, and after 0.3 s in all
    // it is up.
    Seconds(0.1f);
    EXPECT_GT(Top(Obstacle), 0.0f);
    EXPECT_LT(Top(Obstacle), 0.8f);
    Seconds(0.2f);
    EXPECT_NEAR(Top(Obstacle), 0.8f, 1e-4f) << "up within a quarter second";
    Seconds(2.0f);
    EXPECT_NEAR(Top(Obstacle), 0.8f, 1e-4f) << "no exit clip: it stays";
}

TEST_F(Showcase, APlatformLiftsTheCharacterAndSinksWithIt)
{
    AnimationClipDemoInfo drop;
    drop.clip = Clip("Drop", 1.0f);
    drop.exitClip = Clip("Exit", 1.0f);
    // The platform reaches from 1 m behind the character to 1 m ahead, so the character stands on
    // it; the obstacle begins 1 m beyond.
    drop.platformFrontEdge = {0.0f, 1.5f, -1.0f};
    drop.platformBackEdge = {0.0f, 1.5f, 1.0f};
    drop.obstacleFrontEdge = {0.0f, 1.0f, 2.0f};
    drop.obstacleBackEdge = {0.0f, 1.0f, 2.5f};
    Play(drop);
    // Unlike the obstacle, the platform starts with its top level with the ground, since the
    // character is already standing there.
    EXPECT_NEAR(Top(Platform), 0.0f, 1e-4f);
    EXPECT_TRUE(Platform.ActiveSelf());
    float lowest = 1.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        TheRuntime.RunFrames(1);
        lowest = std::min(lowest, CharacterY());
        // The max stands for the rule that a top below the ground does not take the character down
        // with it.
        EXPECT_NEAR(CharacterY(), std::max(Top(Platform), 0.0f), 1e-4f) << "rides on the top";
    }
    EXPECT_GE(lowest, 0.0f);
    // 20 frames and 0.4 s make 0.73 s: the rise is over and the 1 s clip is still playing.
    Seconds(0.4f);
    EXPECT_NEAR(CharacterY(), 1.5f, 1e-4f);
    // The exit clip starts at 1 s; the platform is down 0.1 s before it ends, with the character,
    // and the obstacle sinks without moving the character again.
    Seconds(0.55f);
    // This is at 1.28 s. The platform has until 1.9 s to go down, so the character is part of the
    // way.
    EXPECT_GT(CharacterY(), 0.0f);
    EXPECT_LT(CharacterY(), 1.5f);
    // This brings the time to 2.03 s, just past the end of the exit clip, when both props have to
    // be down.
    Seconds(0.75f);
    EXPECT_NEAR(CharacterY(), 0.0f, 1e-3f);
    EXPECT_NEAR(Top(Platform), -1.5f, 1e-3f) << "a whole height below the ground";
    EXPECT_NEAR(Top(Obstacle), -1.0f, 1e-3f);
}

// An exit clip shorter than the platform's lead leaves it no time to sink: it goes down at once
// and the move still ends.
TEST_F(Showcase, AnExitTooShortToSinkThePlatformEndsTheMove)
{
    Engine::LogCapture log;
    AnimationClipDemoInfo drop;
    drop.clip = Clip("Drop", 0.6f);
    // 0.05 s less the lead of 0.1 s would give a sinking time of -0.05 s, which is why there is no
    // gradual descent to check.
    drop.exitClip = Clip("Exit", 0.05f);
    drop.platformFrontEdge = {0.0f, 1.0f, -1.0f};
    drop.platformBackEdge = {0.0f, 1.0f, 1.0f};
    Play(drop);
    Seconds(1.5f);
    EXPECT_NEAR(Top(Platform), -1.0f, 1e-4f);
    EXPECT_NEAR(CharacterY(), 0.0f, 1e-4f);
    EXPECT_TRUE(log.Contains("Play, not crossfade")) << "the move ran to its end";
}

TEST_F(Showcase, TheObstacleSinksOverItsLastThirdOfASecond)
{
    struct Row
    {
        float Exit;     // seconds of exit clip
        float Sinking;  // seconds into the exit clip by which it has begun to sink
        float Standing; // and before which it still stands
    };
    // With 1 s of exit clip the sinking begins at 1 - 1/3 = 0.67 s, between the 0.6 and 0.75 of
    // the row. With 0.3 s the clip is shorter than the third, so sinking begins as soon as the
    // exit clip does.
    for (const Row row : {Row{0.3f, 0.1f, 0.0f}, Row{1.0f, 0.75f, 0.6f}})
    {
        // The row before left the obstacle sunk below the ground.
        Obstacle.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        AnimationClipDemoInfo vault;
        vault.clip = Clip("Vault", 0.5f);
        vault.exitClip = Clip("Exit", row.Exit);
        vault.obstacleFrontEdge = {0.0f, 1.0f, 1.0f};
        vault.obstacleBackEdge = {0.0f, 1.0f, 1.5f};
        Play(vault);
        // The exit clip starts when the 0.5 s clip ends, so the row's times are counted from
        // there.
        Seconds(0.5f + row.Standing);
        EXPECT_NEAR(Top(Obstacle), 1.0f, 1e-4f) << row.Exit;
        Seconds(row.Sinking - row.Standing);
        EXPECT_LT(Top(Obstacle), 1.0f) << row.Exit;
        Seconds(row.Exit + 0.4f);
        EXPECT_NEAR(Top(Obstacle), -1.0f, 1e-4f) << row.Exit;
    }
}

TEST_F(Showcase, HandsReachForTheObstaclesEdgeNearTheGoal)
{
    auto& animator = Character.AddComponent<Engine::Animator>();
    Sequence->animator = &animator;
    AnimationClipDemoInfo vault;
    vault.clip = Clip("Vault", 5.0f);
    vault.obstacleFrontEdge = {0.0f, 1.0f, 2.0f};
    vault.obstacleBackEdge = {0.0f, 1.0f, 3.0f};
    vault.doLeftHandIK = true;
    vault.leftHandIKOffset = {-0.2f, 0.0f, 0.0f};
    // With -1 the goal is the front edge's own z, 2. With 1.5 the goal is that value, though the
    // hand then reaches for the back edge at 3.
    for (const float playerZ : {-1.0f, 1.5f})
    {
        vault.playerZForMaxIKWeight = playerZ;
        vault.IKTarget = playerZ == -1.0f ? AnimationClipDemoInfo::IKTargetLocation::Front
                                          : AnimationClipDemoInfo::IKTargetLocation::Back;
        // The edges are laid out from where the character is when Play is called, so the second
        // round has to begin at the origin too.
        Character.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        Play(vault);
        Seconds(0.5f);
        const float goal = playerZ == -1.0f ? 2.0f : 1.5f;
        EXPECT_FLOAT_EQ(Sequence->goalZ, goal);
        const float edge = playerZ == -1.0f ? 2.0f : 3.0f;
        // Weight by distance from the goal: full inside 0.25 m, falling to none at 1 m.
        for (const auto& [z, weight] : {std::pair{goal - 1.2f, 0.0f}, std::pair{goal - 0.6f, 0.4f},
                                        std::pair{goal - 0.2f, 1.0f}, std::pair{goal + 0.5f, 0.5f}})
        {
            // Outside the full range the weight is 1 less the distance, on either side of the
            // goal: 0.6 m before it gives 0.4 and 0.5 m past it gives 0.5. At 0.2 m it is 1 and
            // not 0.8.
            Character.GetTransform().SetPosition({0.0f, 0.0f, z});
            Sequence->OnAnimatorIK(0);
            EXPECT_NEAR(animator.IKPositionWeight(Engine::LimbGoal::LeftHand), weight, 1e-4f) << z;
            EXPECT_FLOAT_EQ(animator.IKPositionWeight(Engine::LimbGoal::RightHand), 0.0f);
        }
        // The character has been moved about since Play and the hand's target is still at the
        // edge, so it is tied to the obstacle and not to the character.
        const Vec3 hand = animator.IKPosition(Engine::LimbGoal::LeftHand);
        EXPECT_NEAR(hand.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hand.z, edge, 1e-4f);
        EXPECT_NEAR(hand.x, -0.2f, 1e-4f);
        // 5.5 s in all, past the end of the 5 s clip.
        Seconds(5.0f);
        Sequence->OnAnimatorIK(0);
        EXPECT_FLOAT_EQ(animator.IKPositionWeight(Engine::LimbGoal::LeftHand), 0.0f) << "after the clip";
    }
}

TEST_F(Showcase, KeysToggleQuarterSpeedAndBringTheCharacterHome)
{
    Character.GetTransform().SetPosition({0.0f, 1.0f, 9.0f});
    Press(Engine::KeyCode::Digit0);
    EXPECT_EQ(Character.GetTransform().Position(), Vec3{0.0f});
    Press(Engine::KeyCode::Digit9);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.25f);
    Press(Engine::KeyCode::Digit9);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    // The key goes to a quarter from normal speed and back to normal from the rest, so one press
    // from 0.5 gives 1. It also leaves the scale at 1 when the test ends.
    Engine::Time::SetTimeScale(0.5f);
    Press(Engine::KeyCode::Digit9);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "any other speed goes back to normal";
    // Keys for moves that are not there, and an empty list, play nothing.
    Sequence->clipInfos.clear();
    // Autoplay is on, so the sequencer's own start meets the empty list as well as the keys do.
    Sequence->autoplayOnRun = true;
    Press(Engine::KeyCode::Digit2);
    Press(Engine::KeyCode::Space);
    EXPECT_FALSE(Sequence->currentlyPlaying);
}

TEST_F(Showcase, TheListPlaysAgainAndAgain)
{
    Engine::LogCapture log;
    AnimationClipDemoInfo move;
    move.clip = Clip("Move", 0.5f);
    // The null entry has to be passed over without using up time: 2 s hold four plays of 0.5 s
    // just when nothing comes between them.
    Sequence->clipInfos = {Engine::Asset::Clone(move), nullptr};
    Sequence->autoplayOnRun = true;
    Seconds(2.0f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "PLAYING2: Move dur 0.5"), 4);
    EXPECT_TRUE(Sequence->currentlyPlaying);
}

TEST_F(Showcase, CompanionsFollowPinReplayAndCycle)
{
    // The follower closes on its target's offset without overshooting, and a still frame moves nothing.
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    auto& follow = camera.AddComponent<CameraSmoothFollow>();
    follow.target = &Character;
    Character.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    Seconds(0.1f);
    // The camera has to go from 0 to 10, which is 10 m short of the target at 20. After 0.1 s it
    // must have set out but not arrived.
    const float early = camera.GetTransform().Position().z;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 10.0f);
    Seconds(3.0f);
    EXPECT_NEAR(camera.GetTransform().Position().z, 10.0f, 1e-2f);

    Character.AddComponent<ForceZeroXPostition>();
    Character.GetTransform().SetPosition({2.0f, 1.0f, 3.0f});
    TheRuntime.RunFrames(1);
    // Just x is forced to 0; y and z keep the values set above.
    EXPECT_EQ(Character.GetTransform().Position(), (Vec3{0.0f, 1.0f, 3.0f}));

    // The replayer puts its object back every time its clip has played.
    Engine::Object& actor = TheWorld.CreateObject("Actor");
    actor.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    auto& setter = actor.AddComponent<AnimatorStateSetter>();
    setter.stateToPlay = Clip("Loop", 0.5f);
    setter.resetOnComplete = true;
    // In this first frame the setter takes its play time from the clip and the place to return to
    // from the actor, so the actor is moved away after it.
    TheRuntime.RunFrames(1);
    EXPECT_FLOAT_EQ(setter.TIME_TO_PLAY, 0.5f);
    actor.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Seconds(0.6f);
    EXPECT_EQ(actor.GetTransform().Position(), (Vec3{1.0f, 0.0f, 0.0f}));

    // A single object is switched off and on again at each change; the reset key shows it.
    Engine::Object& shown = TheWorld.CreateObject("Shown");
    auto& cycler = TheWorld.CreateObject("Cycler").AddComponent<ObjectCycler>();
    cycler.objects = {&shown};
    cycler.changeInterval = 1.0f;
    // Starts the interval now. The clock has already run for more than 3 s in this test, so a
    // change could otherwise fall due at once.
    cycler.lastChangeTime = static_cast<float>(Engine::Time::GameTime());
    std::vector<bool> states;
    for (int second = 0; second < 4; ++second)
    {
        // A little more than the interval of 1 s, so that a change falls within each of the four
        // rounds.
        Seconds(1.05f);
        states.push_back(shown.ActiveSelf());
    }
    // With one object in the list, the next to show is the one just hidden. Hiding has to come
    // before showing, or it would end up switched off.
    EXPECT_EQ(states, (std::vector<bool>{true, true, true, true}));
    shown.SetActive(false);
    Press(Engine::KeyCode::R);
    EXPECT_TRUE(shown.ActiveSelf());
}
// A move is authored once and read back as it was written; the clips come from the animator.
TEST(ShowcaseMove, IsStoredWithEverythingButItsClips)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "showcase_move_test";
    // Clears what an interrupted run may have left, so that the load cannot pick up an old file.
    std::filesystem::remove_all(folder);
    auto move = Engine::Asset::Create<AnimationClipDemoInfo>("Vault");
    move->animationName = "Vault - running";
    move->clip = Clip("Vault", 1.0f);
    move->obstacleFrontEdge = {0.0f, 0.9f, 2.0f};
    move->obstacleBackEdge = {0.0f, 0.9f, 2.6f};
    move->doRightHandIK = true;
    move->IKTarget = AnimationClipDemoInfo::IKTargetLocation::Back;
    move->doCrossfade = false;
    {
        // The move is written and read through separate libraries, so the values checked come from
        // the file and not from the object in memory.
        Engine::AssetLibrary writer(folder);
        ASSERT_TRUE(writer.Save(move, "vault.json"));
    }
    Engine::AssetLibrary reader(folder);
    const auto loaded = reader.Load<AnimationClipDemoInfo>("vault.json");
    // Stops the test on a failed load, because the next line dereferences the value.
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    const AnimationClipDemoInfo& read = *loaded.Value();
    EXPECT_EQ(read.animationName, "Vault - running");
    EXPECT_EQ(read.obstacleBackEdge, (Vec3{0.0f, 0.9f, 2.6f}));
    EXPECT_TRUE(read.HasObstacle());
    EXPECT_TRUE(read.doRightHandIK);
    EXPECT_EQ(read.IKTarget, AnimationClipDemoInfo::IKTargetLocation::Back);
    EXPECT_FALSE(read.doCrossfade);
    // The test does not set this one, so the default has to come through the file unchanged.
    EXPECT_FLOAT_EQ(read.fullIKThreshDist, 0.25f);
    EXPECT_FALSE(read.clip);
    std::filesystem::remove_all(folder);
}
} // namespace
} // namespace Vantrel
