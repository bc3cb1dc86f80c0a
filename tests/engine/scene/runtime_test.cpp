// The frame loop: the order of its steps, its clock, its hooks and work posted from other threads.

#include "tests/engine/scene/scene_test_support.h"

#include "engine/scene/scope_exit.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <thread>

using namespace Engine;
using SceneTest::Lines;
using SceneTest::Recorder;
using testing::ElementsAre;

namespace
{
class RuntimeTest : public SceneTest::Fixture
{
};

struct Caller : Component
{
    // Set after AddComponent has returned, so the registered lambda captures this and reads the
    // pointer only when the call comes due.
    Lines* log = nullptr;
    Caller()
    {
        RegisterMethod("Call", [this] { log->push_back("delayed call"); });
    }
};

// Each kind waits once and then logs, so the place of its line in the log shows where in the frame
// the runtime resumes that kind of wait.
Routine Mark(Lines* a_log, int a_kind)
{
    switch (a_kind)
    {
    case 0:
        co_await NextFrame();
        a_log->push_back("frame routine");
        break;
    case 1:
        co_await EndOfFrame();
        a_log->push_back("end-of-frame routine");
        break;
    case 2:
        co_await NextPhysicsStep();
        a_log->push_back("physics routine");
        break;
    }
}
} // namespace

TEST_F(RuntimeTest, AFrameRunsItsStepsInOrder)
{
    runtime.AddHook(FramePhase::Input, [this] { log.push_back("input"); });
    runtime.AddHook(FramePhase::PhysicsStep, [this] { log.push_back("simulation"); });
    runtime.AddHook(FramePhase::Animation, [this] { log.push_back("animation"); });
    runtime.AddHook(FramePhase::Render, [this] { log.push_back("drawing"); });
    Recorder& a = MakeRecorder("a");
    Caller& caller = a.GetObject().AddComponent<Caller>();
    caller.log = &log;
    // This gets the first Start of "a" out of the way. One frame lasts 0.0167 s, short of the 0.02
    // s physics step; two make 0.0333 s, so the second frame holds exactly one step.
    Frames(1);

    // In the second frame: one physics step, a routine of each kind, a delayed call, a tween, a
    // post, a destruction.
    a.StartRoutine(Mark(&log, 0));
    a.StartRoutine(Mark(&log, 1));
    a.StartRoutine(Mark(&log, 2));
    // A delay of zero does not call at once: the call waits for the delayed-call step of the next
    // frame, after the frame routines.
    caller.Invoke("Call", 0.0f);
    float value = 0.0f;
    // With a duration of zero the tween finishes on its first step, so OnComplete fires within the
    // frame under test.
    world.Tweens()
        .Float(
            a.GetObject(), [&] { return value; }, [&](float a_value) { value = a_value; }, 1.0f, 0.0f)
        .OnComplete([this] { log.push_back("tween"); });
    // Posting from the main thread is queued too, not run on the spot; otherwise the Take below
    // would discard the line.
    world.PostToMainThread([this] { log.push_back("posted"); });
    Recorder& doomed = MakeRecorder("doomed");
    // Disabled before it is destroyed, so it adds no update lines and no OnDisable to the frame,
    // leaving OnDestroy alone to mark when destruction happens.
    doomed.SetEnabled(false);
    world.Destroy(doomed);
    MakeRecorder("new");
    // Drops the first frame and the Awake, OnEnable and OnDisable lines that the setup has just
    // logged.
    Take();
    Frames(1);
    // "new" starts before the physics step and so takes part in it. Destruction falls after the
    // end-of-frame routines but before drawing, so a destroyed object is not there to be drawn.
    EXPECT_THAT(Take(),
                ElementsAre("input", "new.Start", "a.FixedUpdate", "new.FixedUpdate", "simulation", "physics routine",
                            "a.Update", "new.Update", "frame routine", "delayed call", "tween", "posted", "animation",
                            "a.LateUpdate", "new.LateUpdate", "end-of-frame routine", "doomed.OnDestroy", "drawing"));
}

TEST_F(RuntimeTest, FixedFramesAreASixtiethOfASecondWithPhysicsStepsOfTwoHundredths)
{
    int steps = 0;
    runtime.AddHook(FramePhase::PhysicsStep,
                    [&]
                    {
                        ++steps;
                        EXPECT_TRUE(world.Time().InFixedStep());
                        EXPECT_FLOAT_EQ(world.Time().DeltaTime(), 0.02f);
                    });
    // Sixty frames of 1/60 s make one second, and 1 / 0.02 gives the 50 steps expected below.
    Frames(60);
    // A reference to the live clock, so the same name serves for the checks after the second run
    // of frames.
    const Clock& clock = world.Time();
    EXPECT_EQ(clock.FrameCount(), 60);
    EXPECT_NEAR(clock.GameTime(), 1.0, 1e-6);
    EXPECT_NEAR(clock.RealTime(), 1.0, 1e-6);
    // Between frames DeltaTime is the frame's length again, although the hook above read 0.02 from
    // the same clock.
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(clock.FixedTime(), 1.0, 1e-6);

    // At half speed game time and physics go half as fast; unscaled and real time do not.
    world.Time().SetTimeScale(0.5f);
    // Another real second adds 0.5 s of game time, hence 25 more steps. The hook still runs, so it
    // also checks that the time scale changes the number of steps and not their length.
    Frames(60);
    EXPECT_NEAR(clock.GameTime(), 1.5, 1e-6);
    EXPECT_NEAR(clock.UnscaledTime(), 2.0, 1e-6);
    EXPECT_EQ(steps, 75);
    EXPECT_EQ(&Time::Current(), &world.Time());
}

TEST_F(RuntimeTest, HooksMayRemoveThemselvesAndAddOthers)
{
    // Captured by reference, because the hook needs its own id and AddHook returns that only after
    // the lambda has been made.
    Runtime::HookId once = 0;
    once = runtime.AddHook(FramePhase::Input,
                           [&]
                           {
                               log.push_back("once");
                               runtime.RemoveHook(once);
                               runtime.AddHook(FramePhase::Input, [&] { log.push_back("added"); });
                           });
    runtime.AddHook(FramePhase::Input, [&] { log.push_back("always"); });
    Frames(2);
    // In the first frame "once" removes itself without making the loop skip "always", and the hook
    // it adds waits for the next frame. In the second, "added" runs last, in order of
    // registration.
    EXPECT_THAT(Take(), ElementsAre("once", "always", "always", "added"));
}

TEST_F(RuntimeTest, ShuttingDownInsideAFrameOnlyAsksToQuit)
{
    Recorder& a = MakeRecorder("a");
    a.On("Update", [&] { world.Shutdown(); });
    // Three frames are asked for but the request comes in the first, so the count stays at 1. That
    // frame's object still exists afterwards: the world is not emptied under a running callback.
    Frames(3);
    EXPECT_TRUE(runtime.QuitRequested());
    EXPECT_EQ(world.Time().FrameCount(), 1);
    EXPECT_EQ(world.ObjectCount(), 1);
}

TEST(RuntimeThreaded, WorkPostedFromOtherThreadsRunsOnTheMainThreadInOrderOfPosting)
{
    Runtime runtime{RuntimeOptions{true}};
    World& world = runtime.GetWorld();
    const std::thread::id main = std::this_thread::get_id();
    constexpr int k_threads = 4;
    constexpr int k_posts = 100;
    // One list per posting thread, filled only by the posted work. As that runs inside RunFrame on
    // this thread, neither the lists nor offMain need a lock.
    std::vector<std::vector<int>> seen(k_threads);
    int offMain = 0;
    {
        // The jthreads join when this block ends, before the results are checked and before the
        // runtime they post to is destroyed.
        std::vector<std::jthread> threads;
        for (int t = 0; t < k_threads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < k_posts; ++i)
                        world.PostToMainThread(
                            [&, t, i]
                            {
                                // Adds 1 for each post that runs on a thread other than the one
                                // calling RunFrame.
                                offMain += std::this_thread::get_id() != main;
                                seen[static_cast<size_t>(t)].push_back(i);
                            });
                });
        while (seen[0].size() + seen[1].size() + seen[2].size() + seen[3].size() < k_threads * k_posts)
            runtime.RunFrame();
    }
    EXPECT_EQ(offMain, 0);
    // Order is promised per posting thread only: each list must read 0 to 99, while the
    // interleaving of the four threads is left open.
    for (const std::vector<int>& posts : seen)
    {
        ASSERT_EQ(posts.size(), static_cast<size_t>(k_posts));
        EXPECT_TRUE(std::is_sorted(posts.begin(), posts.end()));
    }
}

TEST(RuntimeRealFrames, TheFirstFrameIsASixtiethWhateverLoadingTook)
{
    Runtime runtime;
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(runtime.GetWorld().Time().UnscaledDeltaTime(), 1.0f / 60.0f);
    runtime.RunFrame();
    // Default options measure real time, so the second frame's length is unknown. The first
    // counted as 1/60 s and the second cannot be negative, which gives a lower bound.
    EXPECT_GE(runtime.GetWorld().Time().RealTime(), 1.0 / 60.0);
}

namespace
{
// A busy little scene: spawners that create, move and destroy objects from routines, tweens and
// delayed calls. Its transcript must not depend on where anything was allocated.
struct Spawner : Component
{
    Lines* log = nullptr;
    int spawned = 0;
    Spawner()
    {
        RegisterMethod("Spawn", [this] { SpawnOne(); });
    }
    void Start() override
    {
        InvokeRepeating("Spawn", 0.0f, 0.05f);
        StartRoutine(Sweep(this));
    }
    void SpawnOne()
    {
        // The name takes the count before it is raised and the tween below reads it after: "a-0"
        // heads for x = 1, "a-1" for x = 2.
        Object& object = GetWorld().CreateObject(fmt::format("{}-{}", Name(), spawned++));
        GetWorld().Tweens().Position(object.GetTransform(), {1.0f * spawned, 0.0f, 0.0f}, 0.1f);
        // With a spawn every 0.05 s and a life of 0.2 s, about four objects per spawner are alive
        // at a time, so creation and destruction keep overlapping.
        GetWorld().Destroy(object, 0.2f);
    }
    static Routine Sweep(Spawner* a_self)
    {
        for (;;)
        {
            co_await Seconds(0.07f);
            // Lists every object in the world, not just this spawner's own, so a change in
            // iteration order shows up in the transcript as well as a change in position.
            for (Object* object : a_self->GetWorld().Objects())
                a_self->log->push_back(fmt::format("{:.3f} {} {:.3f}", a_self->GetWorld().Time().GameTime(),
                                                   object->Name(), object->GetTransform().Position().x));
        }
    }
};

Lines Transcript()
{
    // Declared before the runtime, so the spawners' pointers to it stay valid until the runtime
    // has been destroyed.
    Lines log;
    Runtime runtime{RuntimeOptions{true}};
    for (const char* name : {"a", "b", "c"})
        runtime.GetWorld().CreateObject(name).AddComponent<Spawner>().log = &log;
    runtime.RunFrames(120);
    return log;
}
} // namespace

TEST(RuntimeDeterminism, TheSameRunGivesTheSameTranscript)
{
    std::vector<std::unique_ptr<int>> padding; // moves later allocations elsewhere
    const Lines first = Transcript();
    // The blocks stay allocated during the second run, so it cannot simply reuse the addresses of
    // the first.
    for (int i = 0; i < 1000; ++i)
        padding.push_back(std::make_unique<int>(i));
    const Lines second = Transcript();
    // Keeps two empty transcripts from passing as equal. Two seconds give each of the three
    // spawners over 20 sweeps of at least three objects, so 180 lines is a low estimate.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
}
