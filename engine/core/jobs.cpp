#include "engine/core/jobs.h"

#include "engine/core/log.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine
{
namespace Jobs::Detail
{
struct HandleAccess
{
    static JobHandle Make(std::uint32_t a_index, std::uint32_t a_generation)
    {
        JobHandle handle;
        handle.m_index = a_index;
        handle.m_generation = a_generation;
        return handle;
    }
    static std::uint32_t Index(const JobHandle& a_handle) { return a_handle.m_index; }
    static std::uint32_t Generation(const JobHandle& a_handle) { return a_handle.m_generation; }
};
} // namespace Jobs::Detail

namespace
{
using Jobs::Detail::HandleAccess;

enum class JobState : std::uint8_t
{
    Free,
    Scheduled, // not yet released
    Waiting,   // released, dependencies outstanding
    Ready,     // in a ready queue with batches left to claim
    Running,   // every batch claimed, some still running
    Done,
};

struct Job;

// One edge of a job's successor list: the successor and which of its two dependency slots the edge is.
struct SuccessorLink
{
    Job* job = nullptr;
    int slot = 0;
};

// A job record. Records live in chunks that never move or shrink, so a thread may hold a Job* while the pool
// grows; a record is reused (with a new generation) only after it is done.
struct alignas(Jobs::k_maxJobAlignment) Job
{
    std::byte storage[Jobs::k_maxJobSize];

    // Set while the record is Scheduled and not changed until it is done: read without the lock.
    Jobs::Detail::RunFunction run = nullptr;
    int count = 0;
    int batchSize = 1;
    int batchCount = 0; // 0 for a job that only joins dependencies

    // Guarded by the scheduler's mutex.
    JobState state = JobState::Free;
    bool released = false;
    bool mainOnly = false; // released by Complete: its batches are the main thread's
    int nextBatch = 0;
    int unfinishedBatches = 0;
    int pendingDependencies = 0;
    SuccessorLink firstSuccessor;
    SuccessorLink nextSuccessor[2]; // the list links of this job as a successor, one per dependency slot
    Job* previous = nullptr;        // ready queue, or the finishing stack
    Job* next = nullptr;            // ready queue, finishing stack or free list

    // Main thread only.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    Job* dependency[2] = {};
    std::uint32_t dependencyGeneration[2] = {};
    bool marked = false;
};

constexpr std::uint32_t k_chunkSize = 64;

struct Chunk
{
    Job jobs[k_chunkSize];
};

class ReadyQueue
{
public:
    Job* Front() const { return m_head; }
    void PushBack(Job* a_job)
    {
        a_job->previous = m_tail;
        a_job->next = nullptr;
        (m_tail != nullptr ? m_tail->next : m_head) = a_job;
        m_tail = a_job;
    }
    void Remove(Job* a_job)
    {
        (a_job->previous != nullptr ? a_job->previous->next : m_head) = a_job->next;
        (a_job->next != nullptr ? a_job->next->previous : m_tail) = a_job->previous;
        a_job->previous = nullptr;
        a_job->next = nullptr;
    }

private:
    Job* m_head = nullptr;
    Job* m_tail = nullptr;
};

// A run of batches claimed by one thread.
struct Claim
{
    Job* job = nullptr;
    int firstBatch = 0;
    int batches = 0;
};

// What to signal once the lock is released.
struct Wakeups
{
    int batches = 0; // newly claimable by workers
    bool main = false;
};

class Scheduler
{
public:
    ~Scheduler() { StopWorkers(); }

    JobHandle Submit(const void* a_job, std::size_t a_size, Jobs::Detail::RunFunction a_run, int a_count,
                     int a_batchSize, JobHandle a_dependsOn);
    JobHandle Combine(JobHandle a_first, JobHandle a_second);
    void Flush();
    void Complete(JobHandle& a_handle);
    bool IsCompleted(const JobHandle& a_handle);
    void CompleteAll();

    void StartWorkers(int a_count);
    void StopWorkers();

private:
    Job* Find(const JobHandle& a_handle) const;
    JobHandle HandleOf(const Job* a_job) const { return HandleAccess::Make(a_job->index, a_job->generation); }

    // The rest run with m_mutex held.
    Job* Allocate();
    void AddDependency(Job* a_job, int a_slot, Job* a_dependency);
    void Release(Job* a_job, bool a_mainOnly, Wakeups& a_wakeups);
    void MakeReady(Job* a_job, Wakeups& a_wakeups);
    void Finish(Job* a_job, Wakeups& a_wakeups);
    Claim ClaimRun(Job* a_job);
    void FinishRun(const Claim& a_claim, Wakeups& a_wakeups);
    void ReleaseForCompletion(Job* a_target, Wakeups& a_wakeups);
    Job* WorkForMainThread(Job* a_target) const;
    // The main thread's step while it waits: runs one claimed run of a_work with the lock released, or, with
    // nothing to do, sleeps until a job finishes.
    void WorkOrWait(std::unique_lock<std::mutex>& a_lock, Job* a_work, Wakeups& a_wakeups);

    // Called without the lock; a_callerWorks: the calling thread goes on claiming work itself.
    void Signal(const Wakeups& a_wakeups, int a_sleeping, bool a_callerWorks);
    static void Execute(const Claim& a_claim);
    void WorkerLoop(std::stop_token a_stop);

    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // workers sleep on it
    std::condition_variable m_jobFinished;   // the main thread sleeps on it in Complete
    ReadyQueue m_ready;                      // released jobs, for any thread
    ReadyQueue m_mainReady;                  // jobs released by Complete, for the main thread
    Job* m_free = nullptr;
    int m_outstanding = 0; // jobs allocated and not done
    int m_sleeping = 0;    // workers waiting for work
    bool m_mainWaiting = false;
    int m_participants = 1; // threads that may claim batches: the workers and the main thread

    // Main thread only.
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<Job*> m_scheduled; // since the last flush, in scheduling order
    std::vector<std::jthread> m_workers;
};

Scheduler& TheScheduler()
{
    static Scheduler scheduler;
    return scheduler;
}

JobSystem* s_current = nullptr;

Job* Scheduler::Find(const JobHandle& a_handle) const
{
    const std::uint32_t generation = HandleAccess::Generation(a_handle);
    const std::uint32_t index = HandleAccess::Index(a_handle);
    if (generation == 0 || index / k_chunkSize >= m_chunks.size())
    {
        return nullptr;
    }
    Job* job = &m_chunks[index / k_chunkSize]->jobs[index % k_chunkSize];
    return job->generation == generation ? job : nullptr;
}

Job* Scheduler::Allocate()
{
    if (m_free == nullptr)
    {
        // Warm-up only: the pool grows to the largest number of jobs alive at once and then stays.
        auto chunk = std::make_unique<Chunk>();
        const auto first = static_cast<std::uint32_t>(m_chunks.size()) * k_chunkSize;
        for (std::uint32_t i = k_chunkSize; i-- > 0;)
        {
            chunk->jobs[i].index = first + i;
            chunk->jobs[i].next = m_free;
            m_free = &chunk->jobs[i];
        }
        m_chunks.push_back(std::move(chunk));
    }
    Job* job = m_free;
    m_free = job->next;
    job->next = nullptr;
    if (++job->generation == 0)
    {
        job->generation = 1;
    }
    job->state = JobState::Scheduled;
    job->released = false;
    job->mainOnly = false;
    job->pendingDependencies = 0;
    job->firstSuccessor = {};
    job->dependency[0] = job->dependency[1] = nullptr;
    ++m_outstanding;
    return job;
}

void Scheduler::AddDependency(Job* a_job, int a_slot, Job* a_dependency)
{
    if (a_dependency == nullptr || a_dependency->state == JobState::Done)
    {
        return;
    }
    a_job->dependency[a_slot] = a_dependency;
    a_job->dependencyGeneration[a_slot] = a_dependency->generation;
    a_job->nextSuccessor[a_slot] = a_dependency->firstSuccessor;
    a_dependency->firstSuccessor = {a_job, a_slot};
    ++a_job->pendingDependencies;
}

JobHandle Scheduler::Submit(const void* a_job, std::size_t a_size, Jobs::Detail::RunFunction a_run, int a_count,
                            int a_batchSize, JobHandle a_dependsOn)
{
    Job* dependency = Find(a_dependsOn);
    if (a_count <= 0)
    {
        return IsCompleted(a_dependsOn) ? JobHandle{} : a_dependsOn;
    }
    const int batchSize = std::max(a_batchSize, 1);
    Job* job;
    {
        const std::lock_guard lock(m_mutex);
        // Before allocating: a finished dependency's record may be the one handed out.
        if (dependency != nullptr && dependency->state == JobState::Done)
        {
            dependency = nullptr;
        }
        job = Allocate();
        std::memcpy(job->storage, a_job, a_size);
        job->run = a_run;
        job->count = a_count;
        job->batchSize = batchSize;
        job->batchCount = static_cast<int>((static_cast<std::int64_t>(a_count) + batchSize - 1) / batchSize);
        AddDependency(job, 0, dependency);
    }
    m_scheduled.push_back(job);
    return HandleOf(job);
}

JobHandle Scheduler::Combine(JobHandle a_first, JobHandle a_second)
{
    Job* first = Find(a_first);
    Job* second = Find(a_second);
    Job* job;
    {
        const std::lock_guard lock(m_mutex);
        const bool firstDone = first == nullptr || first->state == JobState::Done;
        const bool secondDone = second == nullptr || second->state == JobState::Done;
        if (firstDone || secondDone || first == second)
        {
            return firstDone ? (secondDone ? JobHandle{} : a_second) : a_first;
        }
        job = Allocate();
        job->run = nullptr;
        job->count = 0;
        job->batchSize = 1;
        job->batchCount = 0;
        AddDependency(job, 0, first);
        AddDependency(job, 1, second);
    }
    m_scheduled.push_back(job);
    return HandleOf(job);
}

void Scheduler::Release(Job* a_job, bool a_mainOnly, Wakeups& a_wakeups)
{
    a_job->released = true;
    a_job->mainOnly = a_mainOnly;
    if (a_job->pendingDependencies > 0)
    {
        a_job->state = JobState::Waiting;
    }
    else if (a_job->batchCount == 0)
    {
        Finish(a_job, a_wakeups);
    }
    else
    {
        MakeReady(a_job, a_wakeups);
    }
}

void Scheduler::MakeReady(Job* a_job, Wakeups& a_wakeups)
{
    a_job->state = JobState::Ready;
    a_job->nextBatch = 0;
    a_job->unfinishedBatches = a_job->batchCount;
    if (a_job->mainOnly)
    {
        m_mainReady.PushBack(a_job);
        a_wakeups.main = a_wakeups.main || m_mainWaiting;
    }
    else
    {
        m_ready.PushBack(a_job);
        a_wakeups.batches += a_job->batchCount;
        a_wakeups.main = a_wakeups.main || m_mainWaiting;
    }
}

// Finishing a job may complete joins that depended on it, and those may complete further joins: they are
// finished from a stack threaded through the records rather than by recursion.
void Scheduler::Finish(Job* a_job, Wakeups& a_wakeups)
{
    a_job->next = nullptr;
    Job* stack = a_job;
    while (stack != nullptr)
    {
        Job* job = stack;
        stack = job->next;
        job->state = JobState::Done;
        --m_outstanding;
        for (SuccessorLink link = job->firstSuccessor; link.job != nullptr;)
        {
            Job* successor = link.job;
            link = successor->nextSuccessor[link.slot];
            if (--successor->pendingDependencies > 0 || !successor->released)
            {
                continue;
            }
            if (successor->batchCount == 0)
            {
                successor->next = stack;
                stack = successor;
            }
            else
            {
                MakeReady(successor, a_wakeups);
            }
        }
        job->firstSuccessor = {};
        job->next = m_free;
        m_free = job;
    }
    a_wakeups.main = a_wakeups.main || m_mainWaiting;
}

// Runs shrink as the job drains, so that early claims are long (fewer trips through the lock) and the last ones
// short (no thread is left with a long tail while the others idle).
Claim Scheduler::ClaimRun(Job* a_job)
{
    const int left = a_job->batchCount - a_job->nextBatch;
    const Claim claim{a_job, a_job->nextBatch, std::max(1, left / (2 * m_participants))};
    a_job->nextBatch += claim.batches;
    if (a_job->nextBatch == a_job->batchCount)
    {
        (a_job->mainOnly ? m_mainReady : m_ready).Remove(a_job);
        a_job->state = JobState::Running;
    }
    return claim;
}

void Scheduler::Execute(const Claim& a_claim)
{
    const Job& job = *a_claim.job;
    const auto begin = static_cast<std::int64_t>(a_claim.firstBatch) * job.batchSize;
    const auto end =
        std::min<std::int64_t>(begin + static_cast<std::int64_t>(a_claim.batches) * job.batchSize, job.count);
    job.run(a_claim.job->storage, static_cast<int>(begin), static_cast<int>(end), job.batchSize);
}

void Scheduler::FinishRun(const Claim& a_claim, Wakeups& a_wakeups)
{
    a_claim.job->unfinishedBatches -= a_claim.batches;
    if (a_claim.job->unfinishedBatches == 0)
    {
        Finish(a_claim.job, a_wakeups);
    }
}

void Scheduler::Signal(const Wakeups& a_wakeups, int a_sleeping, bool a_callerWorks)
{
    const int workers = std::min(a_wakeups.batches - (a_callerWorks ? 1 : 0), a_sleeping);
    if (workers >= a_sleeping && workers > 0)
    {
        m_workAvailable.notify_all();
    }
    else
    {
        for (int i = 0; i < workers; ++i)
        {
            m_workAvailable.notify_one();
        }
    }
    if (a_wakeups.main)
    {
        m_jobFinished.notify_one();
    }
}

void Scheduler::Flush()
{
    if (m_scheduled.empty())
    {
        return;
    }
    Wakeups wakeups;
    int sleeping;
    {
        const std::lock_guard lock(m_mutex);
        for (Job* job : m_scheduled)
        {
            if (!job->released)
            {
                Release(job, false, wakeups);
            }
        }
        sleeping = m_sleeping;
    }
    m_scheduled.clear();
    Signal(wakeups, sleeping, false);
}

// Releases the target and every job it waits for that has not been released yet, for the main thread alone.
// A job's dependencies were scheduled before it, so one backward pass over the scheduled list marks them all.
void Scheduler::ReleaseForCompletion(Job* a_target, Wakeups& a_wakeups)
{
    a_target->marked = true;
    for (auto it = m_scheduled.rbegin(); it != m_scheduled.rend(); ++it)
    {
        Job* job = *it;
        if (!job->marked)
        {
            continue;
        }
        for (int slot = 0; slot < 2; ++slot)
        {
            Job* dependency = job->dependency[slot];
            if (dependency != nullptr && dependency->generation == job->dependencyGeneration[slot] &&
                !dependency->released)
            {
                dependency->marked = true;
            }
        }
    }
    for (Job* job : m_scheduled)
    {
        if (job->marked)
        {
            job->marked = false;
            Release(job, true, a_wakeups);
        }
    }
    // Without a flush the list would otherwise only grow.
    std::erase_if(m_scheduled, [](const Job* a_job) { return a_job->released; });
}

// The target's own batches first (if there is a target), then whatever else is ready: everything the target
// waits for has been released, so taking any ready work always brings it closer.
Job* Scheduler::WorkForMainThread(Job* a_target) const
{
    if (a_target != nullptr && a_target->state == JobState::Ready)
    {
        return a_target;
    }
    return m_mainReady.Front() != nullptr ? m_mainReady.Front() : m_ready.Front();
}

void Scheduler::Complete(JobHandle& a_handle)
{
    Job* target = Find(a_handle);
    a_handle = {};
    if (target == nullptr)
    {
        return;
    }
    std::unique_lock lock(m_mutex);
    Wakeups wakeups;
    if (!target->released)
    {
        ReleaseForCompletion(target, wakeups);
    }
    while (target->state != JobState::Done)
    {
        WorkOrWait(lock, WorkForMainThread(target), wakeups);
    }
    const int sleeping = m_sleeping;
    lock.unlock();
    wakeups.main = false;
    Signal(wakeups, sleeping, false);
}

bool Scheduler::IsCompleted(const JobHandle& a_handle)
{
    const Job* job = Find(a_handle);
    if (job == nullptr)
    {
        return true;
    }
    const std::lock_guard lock(m_mutex);
    return job->state == JobState::Done;
}

void Scheduler::CompleteAll()
{
    Flush();
    std::unique_lock lock(m_mutex);
    Wakeups wakeups;
    while (m_outstanding > 0)
    {
        WorkOrWait(lock, WorkForMainThread(nullptr), wakeups);
    }
}

void Scheduler::WorkOrWait(std::unique_lock<std::mutex>& a_lock, Job* a_work, Wakeups& a_wakeups)
{
    if (a_work == nullptr)
    {
        m_mainWaiting = true;
        m_jobFinished.wait(a_lock);
        m_mainWaiting = false;
        return;
    }
    const Claim claim = ClaimRun(a_work);
    const int sleeping = m_sleeping;
    a_lock.unlock();
    Signal(a_wakeups, sleeping, true);
    a_wakeups = {};
    Execute(claim);
    a_lock.lock();
    FinishRun(claim, a_wakeups);
}

void Scheduler::WorkerLoop(std::stop_token a_stop)
{
    std::unique_lock lock(m_mutex);
    while (!a_stop.stop_requested())
    {
        Job* work = m_ready.Front();
        if (work == nullptr)
        {
            ++m_sleeping;
            m_workAvailable.wait(lock);
            --m_sleeping;
            continue;
        }
        const Claim claim = ClaimRun(work);
        lock.unlock();
        Execute(claim);
        lock.lock();
        Wakeups wakeups;
        FinishRun(claim, wakeups);
        if (wakeups.batches > 1 || wakeups.main)
        {
            const int sleeping = m_sleeping;
            lock.unlock();
            Signal(wakeups, sleeping, true);
            lock.lock();
        }
    }
}

void Scheduler::StartWorkers(int a_count)
{
    {
        const std::lock_guard lock(m_mutex);
        m_participants = a_count + 1;
    }
    m_workers.reserve(static_cast<std::size_t>(a_count));
    for (int i = 0; i < a_count; ++i)
    {
        m_workers.emplace_back([this](std::stop_token a_stop) { WorkerLoop(a_stop); });
    }
}

void Scheduler::StopWorkers()
{
    {
        // Under the lock, so that no worker sits between its stop check and its wait.
        const std::lock_guard lock(m_mutex);
        for (std::jthread& worker : m_workers)
        {
            worker.request_stop();
        }
        m_participants = 1;
    }
    m_workAvailable.notify_all();
    m_workers.clear();
}
} // namespace

namespace Jobs
{
JobHandle Detail::Submit(const void* a_job, std::size_t a_size, RunFunction a_run, int a_count, int a_batchSize,
                         JobHandle a_dependsOn)
{
    return TheScheduler().Submit(a_job, a_size, a_run, a_count, a_batchSize, a_dependsOn);
}

JobHandle CombineDependencies(JobHandle a_first, JobHandle a_second)
{
    return TheScheduler().Combine(a_first, a_second);
}

void ScheduleBatchedJobs() { TheScheduler().Flush(); }

void Complete(JobHandle& a_handle) { TheScheduler().Complete(a_handle); }

bool IsCompleted(const JobHandle& a_handle) { return TheScheduler().IsCompleted(a_handle); }
} // namespace Jobs

JobSystem::JobSystem(int a_workers)
{
    if (s_current != nullptr)
    {
        Log::Error("A job system exists already; this one starts no workers");
        return;
    }
    s_current = this;
    m_current = true;
    m_workerCount = std::max(a_workers, 0);
    TheScheduler().StartWorkers(m_workerCount);
}

JobSystem::~JobSystem()
{
    if (!m_current)
    {
        return;
    }
    TheScheduler().CompleteAll();
    TheScheduler().StopWorkers();
    s_current = nullptr;
}

JobSystem* JobSystem::Current() { return s_current; }
} // namespace Engine
