/*
 * Checks when an animator calls the extensions attached to its object, using a component that
 * counts its calls, and then checks the playback sync extension. Each test builds its own scene
 * from the fixture, runs frames and reads the results afterwards. The last one calls the extension
 * directly, with no animator on its object.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/log.h"
#include "motion/animator/playback_sync.h"

namespace Kiv::Testing
{
namespace
{
class CountingExtension : public Engine::Component, public IKivExtension
{
public:
    int Initialized = 0;
    int Phase1 = 0;
    int Phase2 = 0;
    int Post = 0;

    // Every phase is requested unconditionally below, so the component's enabled flag alone
    // decides whether the counters move.
    bool IsEnabled() const override { return Enabled(); }
    bool DoUpdatePhase1() const override { return true; }
    bool DoUpdatePhase2() const override { return true; }
    bool DoUpdatePost() const override { return true; }
    void Initialize() override { ++Initialized; }
    void UpdatePhase1() override { ++Phase1; }
    void UpdatePhase2() override { ++Phase2; }
    void UpdatePost() override { ++Post; }
    void Terminate() override {}
};

TEST_F(AnimatorStage, ExtensionsRunAtThePointsTheyAskForWhileEnabled)
{
    AddIdleSet(*Database, 1, 2);
    CountingExtension* extension = nullptr;
    Character character = AddCharacter(
        [&](KivAnimator& a_animator)
        {
            extension = &a_animator.GetObject().AddComponent<CountingExtension>();
            // Disabled during setup, before the test runs its frames, so the counts show that
            // initialization happens regardless while updates wait for the flag.
            extension->SetEnabled(false);
        });
    character.Goal->Moving = false;
    TheRuntime.RunFrames(2);
    EXPECT_EQ(extension->Initialized, 1);
    // The counters only ever grow, so a zero sum means each of them is zero.
    EXPECT_EQ(extension->Phase1 + extension->Phase2 + extension->Post, 0);

    extension->SetEnabled(true);
    TheRuntime.RunFrame();
    EXPECT_EQ(extension->Phase2, 1);
    EXPECT_EQ(extension->Post, 1);
    // Nothing moves, so the character idles: the idle update runs phase 1's extensions again.
    ASSERT_TRUE(character.Animator->IsIdle());
    EXPECT_EQ(extension->Phase1, 2);

    // Destroyed, an extension is skipped.
    TheWorld.Destroy(*extension);
    // Nothing is read through the pointer after the destruction; the frames only have to run
    // through.
    TheRuntime.RunFrames(2);
}

TEST_F(AnimatorStage, PlaybackSyncFollowsTheHostAnimatorsSpeed)
{
    Character character =
        AddCharacter([](KivAnimator& a_animator) { a_animator.GetObject().AddComponent<KivAnimatorPlaybackSync>(); });
    character.Goal->Goal = Path(false);
    TheRuntime.RunFrame();
    // Changed after a frame has already run, so the next frame must pick up the new speed.
    character.Animator->HostAnimator()->Speed = 1.5f;
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    EXPECT_FLOAT_EQ(animator.PlaybackSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(animator.DesiredPlaybackSpeed, 1.5f);
    // The speed must also reach the state playing on the primary blend channel, not just the
    // animator's own values.
    EXPECT_FLOAT_EQ(animator.AnimationState()[std::size_t(animator.PrimaryBlendChannel())].Speed(), 1.5f);
}

TEST_F(AnimatorStage, PlaybackSyncWithoutAnAnimatorSwitchesItselfOff)
{
    // Capturing starts before the call that logs, or the error would not be counted.
    Engine::LogCapture log;
    auto& sync = TheWorld.CreateObject("Alone").AddComponent<KivAnimatorPlaybackSync>();
    sync.Initialize();
    EXPECT_FALSE(sync.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "KivAnimatorPlaybackSync: Trying to initialize Kiv extension but cannot find KivAnimator "
                        "component."),
              1);
}
} // namespace
} // namespace Kiv::Testing
