/*
 * Carries control and state between a running coroutine and the record the scheduler keeps for it.
 * Timed, condition and handle waits go through Suspend, which stores the coroutine, its wait and a
 * stamp there for a later pass to test. Nested routines share the outer routine's record and hand
 * control to each other directly, with no pass in between.
 */
#include "engine/scene/routine.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/routine_scheduler.h"

#include <exception>

namespace Engine
{
Routine& Routine::operator=(Routine&& a_other) noexcept
{
    if (this != &a_other)
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = a_other.m_handle;
        a_other.m_handle = {};
    }
    return *this;
}

Routine::~Routine()
{
    // Release empties the handle, so a frame handed to the scheduler is not destroyed here.
    if (m_handle)
        m_handle.destroy();
    m_handle = {};
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle a_handle) noexcept
{
    promise_type& promise = a_handle.promise();
    if (promise.Continuation)
    {
        if (promise.Record)
            promise.Record->Current = promise.Continuation;
        return promise.Continuation;
    }
    // Without a continuation the outermost routine has ended; control returns to
    // RoutineScheduler::Resume, which then sees Root.done().
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept
{
    try
    {
        // Rethrown only to read its type. Nothing leaves this function, so the coroutine goes on
        // to its final suspend and a routine awaiting it inline continues as after a normal
        // return.
        throw;
    }
    catch (const std::exception& error)
    {
        Log::Error("Routine ended by an exception: {}", error.what());
    }
    catch (...)
    {
        Log::Error("Routine ended by an exception");
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Routine::Handle a_parent) const
{
    promise_type& child = Child.promise();
    child.Record = a_parent.promise().Record;
    child.Continuation = a_parent;
    if (child.Record)
        child.Record->Current = Child;
    return Child;
}

namespace RoutineDetail
{
void Suspend(Routine::Handle a_handle, const RoutineWaitState& a_wait)
{
    RoutineRecord* record = a_handle.promise().Record;
    if (!record)
        return;
    const RoutineScheduler& scheduler = *record->Scheduler;
    record->Current = a_handle;
    record->Wait = a_wait;
    // The stamp must come from the same counter that Due compares it with.
    switch (a_wait.Kind)
    {
    case RoutineWait::EndOfFrame: record->WaitStamp = scheduler.EndOfFramePass(); break;
    case RoutineWait::PhysicsStep: record->WaitStamp = scheduler.PhysicsStepPass(); break;
    default: record->WaitStamp = scheduler.GetClock().FrameCount(); break;
    }
}

double Now(Routine::Handle a_handle, bool a_unscaled)
{
    const RoutineRecord* record = a_handle.promise().Record;
    if (!record)
        return 0.0;
    const Clock& clock = record->Scheduler->GetClock();
    return a_unscaled ? clock.UnscaledTime() : clock.GameTime();
}

void FixedWait::await_suspend(Routine::Handle a_handle) const
{
    RoutineWaitState wait;
    wait.Kind = Kind;
    // Seconds(0.5f) awaited at game time 12.0 gives a deadline of 12.5.
    if (Kind == RoutineWait::Seconds || Kind == RoutineWait::RealSeconds)
        wait.Deadline = Now(a_handle, Kind == RoutineWait::RealSeconds) + static_cast<double>(Duration);
    Suspend(a_handle, wait);
}
} // namespace RoutineDetail

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle a_handle)
{
    const RoutineRecord* record = a_handle.promise().Record;
    // Returning false resumes the caller at once, without a wait.
    if (!record || !record->Scheduler->IsRunning(Id))
        return false;
    if (record->Id == Id)
    {
        Log::Error("Routine: a routine cannot wait for its own end");
        return false;
    }
    RoutineWaitState wait;
    wait.Kind = RoutineWait::Routine;
    wait.Awaited = Id;
    RoutineDetail::Suspend(a_handle, wait);
    return true;
}
} // namespace Engine
