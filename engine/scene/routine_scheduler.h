#pragma once

// Runs the routines of one world: starts them, resumes them in the frame loop's passes and stops
// them with their owners. Routines resume in the order in which they were started.

#include "engine/core/lifetime.h"
#include "engine/scene/routine.h"

#include <memory>
#include <vector>

namespace Engine
{
class Clock;

struct RoutineRecord
{
    std::uint64_t Id = 0;
    RoutineScheduler* Scheduler = nullptr;
    const Component* Owner = nullptr;
    LifetimeWatch OwnerWatch;
    Routine::Handle Root;
    std::coroutine_handle<> Current; // the innermost routine of a nested chain
    RoutineWaitState Wait;
    std::int64_t WaitStamp = 0; // frame or pass in which the wait began
    bool Running = false;
    bool StopRequested = false;
    bool Finished = false;
};

class RoutineScheduler
{
public:
    explicit RoutineScheduler(const Clock& a_clock) : m_clock(a_clock) {}
    ~RoutineScheduler() { StopEverything(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Only routines of a_owner are stopped; a routine that stops itself ends at its next wait.
    void Stop(RoutineHandle a_handle, const Component& a_owner);
    void StopAll(const Component& a_owner);
    void StopEverything();
    bool IsRunning(RoutineHandle a_handle) const;
    bool IsRunning(std::uint64_t a_id) const { return IsRunning(RoutineHandle{a_id}); }
    int RunningCount() const;

    // Frame-loop passes.
    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();
    void ResumePhysicsStepWaits();

    const Clock& GetClock() const { return m_clock; }
    std::int64_t EndOfFramePass() const { return m_endOfFramePass; }
    std::int64_t PhysicsStepPass() const { return m_physicsStepPass; }

private:
    friend class Component; // starts routines through Component::StartRoutine, which checks the owner
    // Runs the first step at once.
    RoutineHandle Start(const Component& a_owner, Routine a_routine);
    void Resume(RoutineRecord& a_record);
    // Resumes the waits of one kind that began before this pass.
    void ResumePass(RoutineWait a_kind, std::int64_t& a_pass);
    void End(RoutineRecord& a_record);
    bool Due(const RoutineRecord& a_record) const;
    void Compact();
    RoutineRecord* FindRecord(std::uint64_t a_id) const;

    const Clock& m_clock;
    std::vector<std::unique_ptr<RoutineRecord>> m_records;
    std::uint64_t m_nextId = 1;
    std::int64_t m_endOfFramePass = 0;
    std::int64_t m_physicsStepPass = 0;
};
} // namespace Engine
