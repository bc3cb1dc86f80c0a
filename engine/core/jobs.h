#pragma once

// Jobs: plain value records copied into the job system and run on its worker threads.
//
// Scheduling, completing and every handle belong to the main thread; workers only run jobs, and a job never
// schedules or completes another. A scheduled job starts when ScheduleBatchedJobs releases it, or when the main
// thread completes it or something that depends on it, whichever comes first. A job reads only what its caller
// keeps alive and unchanged until the handle is completed, and writes only its own outputs, so results never
// depend on how many workers there are or who ran which index.
//
// Waking a sleeping worker costs about 50 microseconds, as much as a large batched job takes, so a thread claims
// the batches of a job in runs rather than one at a time, and the main thread works on the jobs it waits for in
// Complete instead of sleeping. With no workers everything runs on the main thread, inside Complete.
//
// Once the pool of job records has grown to the largest number of jobs alive at once, scheduling and completing
// allocate nothing.

#include "engine/core/persistent_array.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Engine
{
namespace Jobs::Detail
{
struct HandleAccess;
}

// Names one scheduled job. Generation-counted: once the job has completed and its record is reused, old copies
// of the handle read as completed and never as the new job. A default handle means "no job" and is complete.
class JobHandle
{
public:
    JobHandle() = default;
    // True from scheduling until Complete resets the handle (also once the job has completed by itself).
    bool IsValid() const { return m_generation != 0; }

private:
    friend struct Jobs::Detail::HandleAccess;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0; // 0: no job
};

namespace Jobs
{
// A job record is copied into inline storage of this size and alignment (bytes). Large inputs belong in a
// PersistentArray that the job points to.
inline constexpr std::size_t k_maxJobSize = 1024;
inline constexpr std::size_t k_maxJobAlignment = 64;

namespace Detail
{
// Runs indices [a_begin, a_end) of the record at a_job, in batches of a_batchSize.
using RunFunction = void (*)(void* a_job, int a_begin, int a_end, int a_batchSize);

JobHandle Submit(const void* a_job, std::size_t a_size, RunFunction a_run, int a_count, int a_batchSize,
                 JobHandle a_dependsOn);

template <class J>
constexpr bool HasExecuteRange = requires(J& a_job)
{
    a_job.ExecuteRange(0, 0);
};
template <class J>
constexpr bool HasExecuteIndex = requires(J& a_job)
{
    a_job.Execute(0);
};

template <class J>
constexpr void CheckRecord()
{
    static_assert(std::is_trivially_copyable_v<J>,
                  "a job must be trivially copyable: it is copied into the job system as plain bytes");
    static_assert(sizeof(J) <= k_maxJobSize, "a job record must fit in Jobs::k_maxJobSize (1024 bytes): keep large "
                                             "inputs in a PersistentArray and give the job a pointer or span");
    static_assert(alignof(J) <= k_maxJobAlignment, "a job record may be aligned to at most 64 bytes");
}

template <class J>
void RunSingle(void* a_job, int, int, int)
{
    std::launder(static_cast<J*>(a_job))->Execute();
}

// Each run works on its own copy of the record, so that threads running other batches of the same job share no
// mutable state even when Execute is not const.
template <class J>
void RunParallel(void* a_job, int a_begin, int a_end, int a_batchSize)
{
    J job = *std::launder(static_cast<const J*>(a_job));
    if constexpr (HasExecuteRange<J>)
    {
        for (int begin = a_begin; begin < a_end;)
        {
            const int end = a_end - begin > a_batchSize ? begin + a_batchSize : a_end;
            job.ExecuteRange(begin, end);
            begin = end;
        }
    }
    else
    {
        for (int index = a_begin; index < a_end; ++index)
        {
            job.Execute(index);
        }
    }
}
} // namespace Detail

// Single job: J is trivially copyable with `void Execute()`. It runs once a_dependsOn has completed.
template <class J>
JobHandle Schedule(const J& a_job, JobHandle a_dependsOn = {})
{
    Detail::CheckRecord<J>();
    static_assert(
        requires(J & a_record) { a_record.Execute(); }, "a single job needs `void Execute()`");
    return Detail::Submit(&a_job, sizeof(J), &Detail::RunSingle<J>, 1, 1, a_dependsOn);
}

// Batched job over the indices [0, a_count), claimed in batches of a_batchSize (below 1 counts as 1). J has
// `void ExecuteRange(int a_begin, int a_end)`, called for whole batches (at most a_batchSize indices, starting
// at a multiple of it), or else `void Execute(int a_index)`. With a_count of 0 or less nothing runs: the handle
// returned is a_dependsOn (or no job when that has completed).
template <class J>
JobHandle ScheduleParallel(const J& a_job, int a_count, int a_batchSize, JobHandle a_dependsOn = {})
{
    Detail::CheckRecord<J>();
    static_assert(Detail::HasExecuteRange<J> || Detail::HasExecuteIndex<J>,
                  "a batched job needs `void ExecuteRange(int a_begin, int a_end)` or `void Execute(int a_index)`");
    return Detail::Submit(&a_job, sizeof(J), &Detail::RunParallel<J>, a_count, a_batchSize, a_dependsOn);
}

// A handle that completes once both have. When either has completed already the other is returned.
JobHandle CombineDependencies(JobHandle a_first, JobHandle a_second);

// Starts every job scheduled since the last flush.
void ScheduleBatchedJobs();

// Waits for the job, working meanwhile: on its batches alongside the workers, else on any other ready job. A job
// not yet started runs here, on this thread alone, with the dependencies not yet started. Resets the handle.
// Completing a default or completed handle returns at once.
void Complete(JobHandle& a_handle);

// Whether the job has finished. It only asks: with no workers a job finishes only inside Complete.
bool IsCompleted(const JobHandle& a_handle);
} // namespace Jobs

// Owns the worker threads. The process has at most one current system; while there is none, or the current one
// has no workers, Jobs:: calls still work and every job runs on the main thread, inside Complete.
class JobSystem
{
public:
    // a_workers: worker threads (0: none). Constructing a second system while one is current is refused with
    // an error: that system starts no workers and does not become current.
    explicit JobSystem(int a_workers);
    // Completes everything outstanding, scheduled or not, before the workers stop.
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    int WorkerCount() const { return m_workerCount; }
    // nullptr when there is none.
    static JobSystem* Current();

private:
    int m_workerCount = 0;
    bool m_current = false;
};
} // namespace Engine
