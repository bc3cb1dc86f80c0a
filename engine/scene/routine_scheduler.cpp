/*
 * Keeps one record per started routine and resumes its current coroutine when a pass of the frame
 * loop finds the wait due. Start runs the first step, and the passes test later waits with Due and
 * continue them with Resume. End destroys the outermost frame but leaves the record in the list,
 * marked finished, until a pass begins with Compact, so routines can be stopped while a loop walks
 * the list.
 */
#include "engine/scene/routine_scheduler.h"

#include "engine/core/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/time_margin.h"

#include <algorithm>

namespace Engine
{
RoutineHandle RoutineScheduler::Start(const Component& a_owner, Routine a_routine)
{
    const Routine::Handle handle = a_routine.Release();
    if (!handle)
        return {};
    auto record = std::make_unique<RoutineRecord>();
    record->Id = m_nextId++;
    record->Scheduler = this;
    record->Owner = &a_owner;
    record->OwnerWatch = a_owner.Watch();
    record->Root = handle;
    record->Current = handle;
    // Set before the first step, since its waits and nested routines reach the scheduler through
    // this record.
    handle.promise().Record = record.get();
    RoutineRecord& started = *record;
    m_records.push_back(std::move(record));
    Resume(started);
    return RoutineHandle{started.Id};
}

void RoutineScheduler::Stop(RoutineHandle a_handle, const Component& a_owner)
{
    RoutineRecord* record = FindRecord(a_handle.Id);
    if (!record || record->Owner != &a_owner)
        return;
    End(*record);
}

void RoutineScheduler::StopAll(const Component& a_owner)
{
    // Destructors run by End may append records, so the size is read anew each time and routines
    // started there for this owner end too.
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i]->Owner == &a_owner)
            End(*m_records[i]);
}

void RoutineScheduler::StopEverything()
{
    for (size_t i = 0; i < m_records.size(); ++i)
        End(*m_records[i]);
}

bool RoutineScheduler::IsRunning(RoutineHandle a_handle) const
{
    const RoutineRecord* record = FindRecord(a_handle.Id);
    return record && !record->Finished;
}

int RoutineScheduler::RunningCount() const
{
    return static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [](const auto& a_record) { return !a_record->Finished; }));
}

void RoutineScheduler::Resume(RoutineRecord& a_record)
{
    // Cleared before resuming, because the coroutine stores its next wait during resume().
    a_record.Wait = {};
    a_record.Running = true;
    a_record.Current.resume();
    a_record.Running = false;
    if (a_record.StopRequested || a_record.Root.done())
        End(a_record);
}

void RoutineScheduler::End(RoutineRecord& a_record)
{
    if (a_record.Finished)
        return;
    if (a_record.Running)
    {
        // Its frame is on the stack: it ends when it next suspends.
        a_record.StopRequested = true;
        return;
    }
    // Marked first, so a destructor that stops this same routine returns early and the frame is
    // not destroyed twice.
    a_record.Finished = true;
    const Routine::Handle root = a_record.Root;
    a_record.Root = {};
    a_record.Current = {};
    // Runs the destructors of the locals, which may start or stop other routines.
    if (root)
        root.destroy();
}

bool RoutineScheduler::Due(const RoutineRecord& a_record) const
{
    if (a_record.Finished || a_record.Running)
        return false;
    const RoutineWaitState& wait = a_record.Wait;
    // A wait begun in frame 10 is not due before frame 11, even with a duration of zero.
    const bool laterFrame = m_clock.FrameCount() > a_record.WaitStamp;
    switch (wait.Kind)
    {
    case RoutineWait::NextFrame: return laterFrame;
    case RoutineWait::Seconds: return laterFrame && TimeReached(m_clock.GameTime(), wait.Deadline);
    case RoutineWait::RealSeconds: return laterFrame && TimeReached(m_clock.UnscaledTime(), wait.Deadline);
    case RoutineWait::Condition: return laterFrame && wait.Poll(wait.PollContext);
    // If routine 3 awaits routine 2, it can resume in the same pass in which 2 ends, being later
    // in the list; 2 awaiting 3 would resume a frame later.
    case RoutineWait::Routine: return laterFrame && !IsRunning(wait.Awaited);
    case RoutineWait::EndOfFrame: return a_record.WaitStamp < m_endOfFramePass;
    case RoutineWait::PhysicsStep: return a_record.WaitStamp < m_physicsStepPass;
    case RoutineWait::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrameWaits()
{
    Compact();
    const size_t count = m_records.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineRecord& record = *m_records[i];
        const RoutineWait kind = record.Wait.Kind;
        if (kind == RoutineWait::EndOfFrame || kind == RoutineWait::PhysicsStep)
            continue;
        if (!record.OwnerWatch.Alive())
            End(record);
        else if (Due(record))
            Resume(record);
    }
}

void RoutineScheduler::ResumeEndOfFrameWaits() { ResumePass(RoutineWait::EndOfFrame, m_endOfFramePass); }

void RoutineScheduler::ResumePhysicsStepWaits() { ResumePass(RoutineWait::PhysicsStep, m_physicsStepPass); }

void RoutineScheduler::ResumePass(RoutineWait a_kind, std::int64_t& a_pass)
{
    Compact();
    // With the pass at 4, a wait is stamped 4 and falls due at 5. A routine that waits again while
    // resumed here is stamped 5 and stays until the next pass.
    ++a_pass;
    const size_t count = m_records.size();
    for (size_t i = 0; i < count; ++i)
        if (m_records[i]->Wait.Kind == a_kind && Due(*m_records[i]))
            Resume(*m_records[i]);
}

void RoutineScheduler::Compact()
{
    std::erase_if(m_records, [](const auto& a_record) { return a_record->Finished; });
}

RoutineRecord* RoutineScheduler::FindRecord(std::uint64_t a_id) const
{
    // The search relies on ascending ids: Start appends rising ones and Compact keeps their order.
    // Ids begin at 1, so an empty handle finds nothing.
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), a_id,
                                        [](const auto& a_record, std::uint64_t a_key) { return a_record->Id < a_key; });
    if (found == m_records.end() || (*found)->Id != a_id)
        return nullptr;
    return found->get();
}
} // namespace Engine
