// Routines: where their waits resume in the frame, nesting, and how they end and clean up.

#include "tests/engine/scene/scene_test_support.h"

#include "engine/core/log.h"
#include "engine/scene/scope_exit.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;
using SceneTest::Lines;
using SceneTest::Recorder;
using testing::ElementsAre;

namespace
{
class RoutineTest : public SceneTest::Fixture
{
};

enum class Wait
{
    NextFrame,
    EndOfFrame,
    PhysicsStep,
    Seconds,
};

// Calling this only creates the routine; the body begins when StartRoutine takes it, and then runs
// straight up to its first wait. The arguments are pointers because a coroutine copies its
// parameters into its own frame, so what they point to must live until the routine ends.
Routine WaitOnce(Lines* a_log, Wait a_wait)
{
    a_log->push_back("r.begin");
    switch (a_wait)
    {
    case Wait::NextFrame: co_await NextFrame(); break;
    case Wait::EndOfFrame: co_await EndOfFrame(); break;
    case Wait::PhysicsStep: co_await NextPhysicsStep(); break;
    case Wait::Seconds: co_await Seconds(0.03f); break;
    }
    a_log->push_back("r.after");
}

// Stands for a move that switches gravity off and must put it back however it ends.
Routine GravityOffMove(Lines* a_log, bool* a_gravity)
{
    *a_gravity = false;
    // The guard is a local in the coroutine's frame, so it runs whenever that frame is destroyed,
    // even while the routine is suspended at a wait.
    const ScopeExit restore{[a_gravity] { *a_gravity = true; }};
    a_log->push_back("move.begin");
    // The loop has no exit of its own, so the routine ends only from outside, and the clean-up
    // cannot be the result of a normal return.
    for (;;)
    {
        co_await NextFrame();
        a_log->push_back("move.step");
    }
}

Routine Inner(Lines* a_log)
{
    const ScopeExit cleanup{[a_log] { a_log->push_back("inner.cleanup"); }};
    a_log->push_back("inner.begin");
    co_await NextFrame();
    a_log->push_back("inner.end");
}

Routine Outer(Lines* a_log)
{
    const ScopeExit cleanup{[a_log] { a_log->push_back("outer.cleanup"); }};
    a_log->push_back("outer.begin");
    // The nested routine is a local of this one and declared after cleanup. Locals are destroyed
    // in reverse, so stopping the outer routine cleans up the inner one first.
    Routine inner = Inner(a_log);
    co_await inner;
    a_log->push_back("outer.after inner");
    co_await NextFrame();
    a_log->push_back("outer.end");
}

// Tells temporaries from named objects: with a plain type as F the forwarded condition is an
// rvalue, and with a reference type such as OwningCondition& it is an lvalue.
template <typename F>
concept WaitableCondition = requires(F&& a_condition)
{
    Until(std::forward<F>(a_condition));
};
using OwningCondition = decltype([text = std::string{"x"}] { return text.empty(); });
using PlainCondition = decltype([] { return true; });
// A temporary that owns something is refused; a named local and a trivially copyable one are not.
static_assert(!WaitableCondition<OwningCondition>);
static_assert(WaitableCondition<OwningCondition&>);
static_assert(WaitableCondition<PlainCondition>);
} // namespace

TEST_F(RoutineTest, WaitsResumeAtTheirPlaceInTheFrame)
{
    struct Case
    {
        Wait Kind;
        int Frames;
        Lines Expected;
    };
    const std::vector<Case> cases = {
        {Wait::NextFrame, 1, {"r.begin", "a.Start", "a.Update", "r.after", "a.LateUpdate"}},
        {Wait::EndOfFrame, 1, {"r.begin", "a.Start", "a.Update", "a.LateUpdate", "r.after"}},
        // The first frame (1/60 s) has no physics step; the second has one.
        {Wait::PhysicsStep,
         2,
         {"r.begin", "a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "r.after", "a.Update", "a.LateUpdate"}},
        {Wait::Seconds,
         2,
         {"r.begin", "a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update", "r.after", "a.LateUpdate"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(static_cast<int>(row.Kind));
        SceneTest::Stage stage;
        // The recorder supplies the landmarks: where "r.after" falls among its callbacks shows at
        // which point of the frame the wait resumed.
        Recorder& a = stage.MakeRecorder("a");
        stage.Take();
        // The routine runs to its first wait inside this call, so "r.begin" comes before a.Start.
        // For the 0.03 s wait, frame 1 reaches 0.017 s and frame 2 reaches 0.033 s, which is where
        // it resumes, after Update and before LateUpdate.
        a.StartRoutine(WaitOnce(&stage.log, row.Kind));
        stage.Frames(row.Frames);
        EXPECT_EQ(stage.Take(), row.Expected);
    }
}

TEST_F(RoutineTest, ScaledSecondsStopWithTimeAndRealSecondsDoNot)
{
    Recorder& a = MakeRecorder("a");
    bool scaledDone = false;
    bool realDone = false;
    // The lambda captures nothing and takes a pointer instead. Captures live in the lambda object
    // and not in the coroutine's frame, so a routine that outlived the lambda would read them
    // after they were gone.
    const auto scaled = [](bool* a_done) -> Routine
    {
        co_await Seconds(0.1f);
        *a_done = true;
    };
    const auto real = [](bool* a_done) -> Routine
    {
        co_await RealSeconds(0.1f);
        *a_done = true;
    };
    a.StartRoutine(scaled(&scaledDone));
    a.StartRoutine(real(&realDone));
    world.Time().SetTimeScale(0.0f);
    Frames(5); // 0.083 s
    EXPECT_FALSE(realDone);
    // Seven frames make 0.117 s of real time, past the 0.1 s wait, while game time has not moved
    // at all.
    Frames(2);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    world.Time().SetTimeScale(1.0f);
    // The scaled wait begins to count only now: five frames give 0.083 s, and the sixth reaches
    // 0.1 s and ends it.
    Frames(5);
    EXPECT_FALSE(scaledDone);
    Frames(1);
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, ConditionsAreTestedOnceAFrameAndHoldingOnesDoNotWait)
{
    Recorder& a = MakeRecorder("a");
    int counter = 0;
    int steps = 0;
    const auto story = [](int* a_counter, int* a_steps) -> Routine
    {
        co_await Until([a_counter] { return *a_counter >= 0; }); // holds: no wait
        ++*a_steps;
        // A condition that owns something is a named local.
        const auto reached = [a_counter, target = std::string{"3"}] { return std::to_string(*a_counter) == target; };
        // The named condition lives in the coroutine's frame and so stays valid through the whole
        // wait, together with the string it owns.
        co_await Until(reached);
        ++*a_steps;
        co_await While([a_counter] { return *a_counter < 5; });
        ++*a_steps;
    };
    a.StartRoutine(story(&counter, &steps));
    EXPECT_EQ(steps, 1);
    // The loop variable is what the conditions read through the pointer. Frames with counter 1 and
    // 2 leave steps at 1, counter 3 ends the Until and makes it 2, and counter 5 ends the While
    // and makes it 3.
    for (counter = 1; counter <= 5; ++counter)
    {
        Frames(1);
        EXPECT_EQ(steps, counter < 3 ? 1 : (counter < 5 ? 2 : 3)) << "counter " << counter;
    }
}

TEST_F(RoutineTest, ANestedRoutineRunsInlineAndEndsWithItsOuterRoutine)
{
    Recorder& a = MakeRecorder("a");
    Take();
    // Starting the outer routine also enters the inner one at once, up to its first wait, so both
    // begin lines are logged before any frame.
    a.StartRoutine(Outer(&log));
    EXPECT_THAT(Take(), ElementsAre("outer.begin", "inner.begin"));
    // When the inner routine ends, the outer goes on in the same pass, without losing a frame. Its
    // own NextFrame then holds it until the frame after.
    Frames(1);
    EXPECT_THAT(Take(),
                ElementsAre("a.Start", "a.Update", "inner.end", "inner.cleanup", "outer.after inner", "a.LateUpdate"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.FixedUpdate", "a.Update", "outer.end", "outer.cleanup", "a.LateUpdate"));

    // Stopped while the inner one waits: both clean up.
    const RoutineHandle handle = a.StartRoutine(Outer(&log));
    Take();
    a.StopRoutine(handle);
    EXPECT_THAT(Take(), ElementsAre("inner.cleanup", "outer.cleanup"));
    EXPECT_FALSE(a.IsRoutineRunning(handle));
}

TEST_F(RoutineTest, WaitingForAnotherRoutinesEnd)
{
    Recorder& a = MakeRecorder("a");
    const RoutineHandle inner = a.StartRoutine(Inner(&log));
    const auto waiter = [](Lines* a_log, RoutineHandle a_other) -> Routine
    {
        // Waits on a handle, so the two routines stay independent: the other one belongs to the
        // component and is not a local of this one, as a nested routine would be.
        co_await a_other;
        a_log->push_back("waiter.done");
    };
    a.StartRoutine(waiter(&log, inner));
    Take();
    Frames(1);
    // The waiter was started later, so it sees the end in the same pass.
    EXPECT_THAT(Take(),
                ElementsAre("a.Start", "a.Update", "inner.end", "inner.cleanup", "waiter.done", "a.LateUpdate"));
}

TEST_F(RoutineTest, EveryWayOfEndingRunsTheCleanUp)
{
    struct Case
    {
        const char* Name;
        std::function<void(Recorder&, RoutineHandle, World&)> End;
        // Decides what is expected right after End: the direct ways restore gravity before they
        // return, while the two destructions leave the routine alive until the frame is over.
        bool TakesAFrame; // destruction ends it at the end of the frame
    };
    const std::vector<Case> cases = {
        {"StopRoutine", [](Recorder& a_r, RoutineHandle a_h, World&) { a_r.StopRoutine(a_h); }, false},
        {"StopAllRoutines", [](Recorder& a_r, RoutineHandle, World&) { a_r.StopAllRoutines(); }, false},
        {"component disabled", [](Recorder& a_r, RoutineHandle, World&) { a_r.SetEnabled(false); }, false},
        {"object deactivated", [](Recorder& a_r, RoutineHandle, World&) { a_r.GetObject().SetActive(false); }, false},
        {"parent deactivated",
         [](Recorder& a_r, RoutineHandle, World&) { a_r.GetTransform().Parent()->GetObject().SetActive(false); },
         false},
        {"object destroyed", [](Recorder& a_r, RoutineHandle, World& a_w) { a_w.Destroy(a_r.GetObject()); }, true},
        {"component destroyed", [](Recorder& a_r, RoutineHandle, World& a_w) { a_w.Destroy(a_r); }, true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        SceneTest::Stage stage;
        // The mover gets a parent for every row, because one of them ends the routine by
        // deactivating the parent and not the object itself.
        Object& parent = stage.world.CreateObject("parent");
        Object& object = stage.world.CreateObject("mover", &parent.GetTransform());
        Recorder& mover = stage.AddRecorder(object, "m");
        bool gravity = true;
        const RoutineHandle handle = mover.StartRoutine(GravityOffMove(&stage.log, &gravity));
        stage.Frames(2);
        EXPECT_FALSE(gravity);

        row.End(mover, handle, stage.world);
        EXPECT_EQ(gravity, row.TakesAFrame ? false : true);
        stage.Frames(1);
        EXPECT_TRUE(gravity);
        EXPECT_FALSE(stage.world.Routines().IsRunning(handle));
        stage.Take();
        // The log was emptied just before, so a "move.step" found now could come only from a
        // routine that went on running after its end.
        stage.Frames(2);
        for (const std::string& line : stage.Take())
            EXPECT_NE(line, "move.step");
    }
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectEndsAtItsNextWait)
{
    Recorder& a = MakeRecorder("a");
    const auto story = [](Lines* a_log, Object* a_object) -> Routine
    {
        const ScopeExit cleanup{[a_log] { a_log->push_back("cleanup"); }};
        co_await NextFrame();
        // The routine deactivates the object it belongs to while its own body is executing. The
        // body is not cut off here: it runs on to the next co_await, where it is ended and its
        // locals are destroyed, so "never" is not logged.
        a_object->SetActive(false);
        a_log->push_back("after deactivating");
        co_await NextFrame();
        a_log->push_back("never");
    };
    a.StartRoutine(story(&log, &a.GetObject()));
    Frames(1);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "after deactivating",
                                    "cleanup"));
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutinesCreateAndDestroyObjectsAndStartEachOther)
{
    Recorder& a = MakeRecorder("a");
    const auto spawner = [](World* a_world, Lines* a_log) -> Routine
    {
        Object& spawned = a_world->CreateObject("spawned");
        Recorder& b = spawned.AddComponent<Recorder>(*a_log, "b");
        // This flag lives in the spawner's frame and the other routine writes to it through a
        // pointer. The spawner has to outlast that routine, which it does by waiting until after b
        // is gone.
        bool gravity = true;
        b.StartRoutine(GravityOffMove(a_log, &gravity));
        co_await NextFrame();
        a_world->Destroy(spawned);
        // Routines waiting for the end of the frame resume before the pending destructions are
        // carried out, so Find still sees the object. In the next frame it is gone and the
        // clean-up has restored gravity.
        co_await EndOfFrame();
        a_log->push_back(a_world->Find("spawned") ? "still there" : "gone");
        co_await NextFrame();
        a_log->push_back(a_world->Find("spawned") ? "still there" : "gone");
        a_log->push_back(gravity ? "gravity back" : "gravity off");
    };
    a.StartRoutine(spawner(&world, &log));
    Take();
    Frames(2);
    // b is destroyed in the routine pass: it gets no late update, and its own routine still takes
    // its step in that pass.
    EXPECT_THAT(Take(), ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "move.step", "a.LateUpdate",
                                    "still there", "b.OnDisable", "b.OnDestroy", "a.FixedUpdate", "a.Update", "gone",
                                    "gravity back", "a.LateUpdate"));
}

TEST_F(RoutineTest, RefusedAndFailedRoutines)
{
    LogCapture capture;
    Object& object = world.CreateObject("o");
    Recorder& a = AddRecorder(object, "a");
    object.SetActive(false);
    bool ran = false;
    const auto marks = [](bool* a_ran) -> Routine
    {
        *a_ran = true;
        // The co_return is what makes this body a coroutine, as it has no wait in it.
        co_return;
    };
    // On an inactive object StartRoutine refuses: the handle tests false, the body never begins,
    // and one warning is logged.
    EXPECT_FALSE(a.StartRoutine(marks(&ran)));
    EXPECT_FALSE(ran);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);

    object.SetActive(true);
    const RoutineHandle quick = a.StartRoutine(marks(&ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(a.IsRoutineRunning(quick)); // ended in its first step

    const auto throws = []() -> Routine
    {
        co_await NextFrame();
        throw std::runtime_error("broken");
    };
    const RoutineHandle failing = a.StartRoutine(throws());
    // The exception is thrown while the frame resumes the routine. It does not leave Frames: it
    // ends that one routine and is logged as an error with its text.
    Frames(1);
    EXPECT_FALSE(a.IsRoutineRunning(failing));
    EXPECT_EQ(capture.Count(LogLevel::Error, "broken"), 1);
}

TEST_F(RoutineTest, ARoutineStartedInAwakeEndsWhenItsComponentDisablesItselfThere)
{
    bool gravity = true;
    Object& object = world.CreateObject("o");
    // Inactive first, so that Awake has not run yet when the hook is installed. Activation then
    // runs it.
    object.SetActive(false);
    Recorder& a = AddRecorder(object, "a");
    a.On("Awake",
         [&]
         {
             a.StartRoutine(GravityOffMove(&log, &gravity));
             a.SetEnabled(false);
         });
    object.SetActive(true);
    // No frame has run, so the routine was ended and cleaned up within the activation itself, and
    // nothing is left to resume later.
    EXPECT_TRUE(gravity);
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}
