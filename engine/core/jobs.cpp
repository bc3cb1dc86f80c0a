#include "engine/core/jobs.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    Ready,     // in a ready queue
    Running,   // every batch claimed and out of the queue, some batches may still run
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

    // Claimed without the lock. A thread pins the job (under the lock, while the job is ready) before it claims,
    // and the record is reused only once the job is done and the last pin is gone. The counters have cache
    // lines of their own, away from the fields above that every run reads.
    alignas(64) std::atomic<int> nextBatch{0};
    alignas(64) std::atomic<int> unfinishedBatches{0};
    std::atomic<int> pins{0};

    // Guarded by the scheduler's mutex.
    alignas(64) JobState state = JobState::Free;
    bool released = false;
    bool mainOnly = false; // released by Complete: its batches are the main thread's
    int pendingDependencies = 0;
    SuccessorLink firstSuccessor;
    SuccessorLink nextSuccessor[2]; // the list links of this job as a successor, one per dependency slot
    Job* previous = nullptr;        // ready queue
    Job* next = nullptr;            // ready queue, finishing stack or free list

    // Main thread only.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    Job* dependency[2] = {};
    std::uint32_t dependencyGeneration[2] = {};
    bool marked = false;
};

constexpr std::uint32_t k_chunkSize = 64;

// How long a thread with nothing to do spins before it sleeps: about what waking it would cost.
constexpr auto k_spinTime = std::chrono::microseconds(50);

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The lock is held for a few dozen instructions at a time; a thread that finds it taken spins briefly rather
// than sleeping, since being woken again costs microseconds.
void Lock(std::unique_lock<std::mutex>& a_lock)
{
    for (int attempt = 0; attempt < 256; ++attempt)
    {
        if (a_lock.try_lock())
        {
            return;
        }
        CpuRelax();
    }
    a_lock.lock();
}

struct Chunk
{
    Job jobs[k_chunkSize];
};

// Changed under the scheduler's lock; its size may be read without it.
class ReadyQueue
{
public:
    Job* Front() const { return m_head; }
    int Size() const { return m_size.load(std::memory_order_relaxed); }
    void PushBack(Job* a_job)
    {
        a_job->previous = m_tail;
        a_job->next = nullptr;
        (m_tail != nullptr ? m_tail->next : m_head) = a_job;
        m_tail = a_job;
        m_size.store(Size() + 1, std::memory_order_relaxed);
    }
    void Remove(Job* a_job)
    {
        (a_job->previous != nullptr ? a_job->previous->next : m_head) = a_job->next;
        (a_job->next != nullptr ? a_job->next->previous : m_tail) = a_job->previous;
        a_job->previous = nullptr;
        a_job->next = nullptr;
        m_size.store(Size() - 1, std::memory_order_relaxed);
    }

private:
    Job* m_head = nullptr;
    Job* m_tail = nullptr;
    std::atomic<int> m_size{0};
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
    // What to signal once the lock is released.
    struct Wakeups
    {
        bool worker = false;
        bool main = false;
    };

    Job* Find(const JobHandle& a_handle) const;
    JobHandle HandleOf(const Job* a_job) const { return HandleAccess::Make(a_job->index, a_job->generation); }

    // These run with m_mutex held.
    Job* Allocate();
    void Recycle(Job* a_job);
    void AddDependency(Job* a_job, int a_slot, Job* a_dependency);
    void Release(Job* a_job, bool a_mainOnly);
    void ReleaseForCompletion(Job* a_target);
    void MakeReady(Job* a_job);
    void Finish(Job* a_job);
    void Retire(Job* a_job);
    bool TryPin(Job* a_job);
    Job* Pick(ReadyQueue& a_queue);
    Job* PickForMainThread(Job* a_target);
    // Whether to wake one more worker: while there is work, each worker that finds some wakes the next, so
    // that the cost of waking is spread over the workers rather than paid by the main thread.
    bool TakeWorkerWake();
    Wakeups TakeWakeups(bool a_wakeWorker);
    // The main thread's step while it waits: works on a pinned job with the lock released, or, with nothing to
    // do, waits until a job is made ready or finishes.
    void WorkOrWait(std::unique_lock<std::mutex>& a_lock, Job* a_work);

    // Without the lock.
    // Claims runs of a pinned job until none is left; true when this thread ran the last one.
    static bool Work(Job* a_job, int a_participants);
    // Unpins a job after Work, finishing it when this thread ran its last run.
    void Leave(std::unique_lock<std::mutex>& a_lock, Job* a_job, bool a_finishedLast);
    void Signal(const Wakeups& a_wakeups);
    // Without the lock: spins until a job is made ready or finishes, or the time is up.
    void SpinWhile(std::uint32_t a_progress, std::chrono::steady_clock::time_point a_giveUp) const;
    // Without the lock: spins until there is work and the lock is free (true: the lock is then held), or the
    // time is up or a stop is requested. A spinning worker never blocks on the lock, so that the thread
    // holding it releases it without having to wake anyone.
    bool SpinForWork(std::unique_lock<std::mutex>& a_lock, std::chrono::steady_clock::time_point a_giveUp,
                     const std::stop_token& a_stop);
    void WorkerLoop(std::stop_token a_stop);

    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // workers sleep on it
    std::condition_variable m_progressMade;  // the main thread sleeps on it in Complete
    ReadyQueue m_ready;                      // released jobs, for any thread
    ReadyQueue m_mainReady;                  // jobs released by Complete, for the main thread
    Job* m_free = nullptr;
    int m_outstanding = 0; // jobs allocated and not done
    int m_workerCount = 0; // threads that may claim batches are these and the main thread
    int m_sleeping = 0;    // workers waiting for work
    int m_signalled = 0;   // of those, woken and not yet running
    int m_wakeBudget = 0;  // workers still worth waking for the work in the queue
    bool m_mainWaiting = false;
    bool m_mainNotified = false;
    // Counts jobs made ready or finished, so that a waiting thread can spin on it without the lock.
    std::atomic<std::uint32_t> m_progress{0};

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

// The record keeps its generation until it is handed out again, and with it reads as done.
void Scheduler::Recycle(Job* a_job)
{
    a_job->next = m_free;
    m_free = a_job;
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

void Scheduler::Release(Job* a_job, bool a_mainOnly)
{
    a_job->released = true;
    a_job->mainOnly = a_mainOnly;
    if (a_job->pendingDependencies > 0)
    {
        a_job->state = JobState::Waiting;
    }
    else if (a_job->batchCount == 0)
    {
        Finish(a_job);
    }
    else
    {
        MakeReady(a_job);
    }
}

// Releases the target and every job it waits for that has not been released yet, for the main thread alone.
// A job's dependencies were scheduled before it, so one backward pass over the scheduled list marks them all.
void Scheduler::ReleaseForCompletion(Job* a_target)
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
            Release(job, true);
        }
    }
    // Without a flush the list would otherwise only grow.
    std::erase_if(m_scheduled, [](const Job* a_job) { return a_job->released; });
}

void Scheduler::MakeReady(Job* a_job)
{
    a_job->state = JobState::Ready;
    a_job->nextBatch.store(0, std::memory_order_relaxed);
    a_job->unfinishedBatches.store(a_job->batchCount, std::memory_order_relaxed);
    a_job->pins.store(0, std::memory_order_relaxed);
    if (a_job->mainOnly)
    {
        m_mainReady.PushBack(a_job);
    }
    else
    {
        m_ready.PushBack(a_job);
        m_wakeBudget = std::min(m_wakeBudget + a_job->batchCount, m_workerCount);
    }
    m_progress.fetch_add(1, std::memory_order_relaxed);
    m_mainNotified = m_mainNotified || m_mainWaiting;
}

// Finishing a job may complete joins that depended on it, and those may complete further joins: they are
// finished from a stack threaded through the records rather than by recursion.
void Scheduler::Finish(Job* a_job)
{
    if (a_job->state == JobState::Ready)
    {
        Retire(a_job);
    }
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
                MakeReady(successor);
            }
        }
        job->firstSuccessor = {};
        // A batched job is still pinned by the thread that finishes it, which recycles it as it leaves.
        if (job->batchCount == 0)
        {
            Recycle(job);
        }
    }
    m_progress.fetch_add(1, std::memory_order_relaxed);
    m_mainNotified = m_mainNotified || m_mainWaiting;
}

void Scheduler::Retire(Job* a_job)
{
    (a_job->mainOnly ? m_mainReady : m_ready).Remove(a_job);
    a_job->state = JobState::Running;
}

// Pins a_job when it has batches left to claim. A job leaves the queue once all its batches are claimed, or
// already when the one left goes to this thread, so that nobody else comes for it.
bool Scheduler::TryPin(Job* a_job)
{
    const int left = a_job->batchCount - a_job->nextBatch.load(std::memory_order_relaxed);
    if (left <= 1)
    {
        Retire(a_job);
    }
    if (left <= 0)
    {
        return false;
    }
    a_job->pins.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The first job of the queue with batches left to claim, pinned.
Job* Scheduler::Pick(ReadyQueue& a_queue)
{
    while (Job* job = a_queue.Front())
    {
        if (TryPin(job))
        {
            return job;
        }
    }
    return nullptr;
}

// The target's own batches first (if there is a target), then whatever else is ready: everything the target
// waits for has been released, so taking any ready work always brings it closer.
Job* Scheduler::PickForMainThread(Job* a_target)
{
    if (a_target != nullptr && a_target->state == JobState::Ready && TryPin(a_target))
    {
        return a_target;
    }
    Job* job = Pick(m_mainReady);
    return job != nullptr ? job : Pick(m_ready);
}

bool Scheduler::TakeWorkerWake()
{
    if (m_ready.Front() == nullptr)
    {
        m_wakeBudget = 0;
    }
    if (m_wakeBudget == 0 || m_sleeping - m_signalled == 0)
    {
        return false;
    }
    --m_wakeBudget;
    ++m_signalled;
    return true;
}

Scheduler::Wakeups Scheduler::TakeWakeups(bool a_wakeWorker)
{
    const Wakeups wakeups{a_wakeWorker && TakeWorkerWake(), m_mainNotified};
    m_mainNotified = false;
    return wakeups;
}

void Scheduler::Signal(const Wakeups& a_wakeups)
{
    if (a_wakeups.worker)
    {
        m_workAvailable.notify_one();
    }
    if (a_wakeups.main)
    {
        m_progressMade.notify_one();
    }
}

void Scheduler::SpinWhile(std::uint32_t a_progress, std::chrono::steady_clock::time_point a_giveUp) const
{
    for (int i = 1; m_progress.load(std::memory_order_relaxed) == a_progress; ++i)
    {
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= a_giveUp)
        {
            return;
        }
    }
}

bool Scheduler::SpinForWork(std::unique_lock<std::mutex>& a_lock, std::chrono::steady_clock::time_point a_giveUp,
                            const std::stop_token& a_stop)
{
    for (int i = 1;; ++i)
    {
        if (m_ready.Size() > 0 && a_lock.try_lock())
        {
            return true;
        }
        CpuRelax();
        if (i % 64 == 0 && (a_stop.stop_requested() || std::chrono::steady_clock::now() >= a_giveUp))
        {
            return false;
        }
    }
}

// Runs shrink as the job drains, so that early claims are long (few trips through the shared counter, whose
// cache line every claim takes from the other threads) and the last ones short (no thread is left with a long
// tail while the others idle).
bool Scheduler::Work(Job* a_job, int a_participants)
{
    const Job& job = *a_job;
    int ran = 0;
    for (;;)
    {
        int first = a_job->nextBatch.load(std::memory_order_relaxed);
        int batches;
        do
        {
            if (first >= job.batchCount)
            {
                // Release for this thread's writes, acquire for the others': the last to report finishes the job.
                return ran > 0 && a_job->unfinishedBatches.fetch_sub(ran, std::memory_order_acq_rel) == ran;
            }
            batches = std::max(1, (job.batchCount - first) / a_participants);
        } while (!a_job->nextBatch.compare_exchange_weak(first, first + batches, std::memory_order_relaxed));

        const auto begin = static_cast<std::int64_t>(first) * job.batchSize;
        const auto end = std::min<std::int64_t>(begin + static_cast<std::int64_t>(batches) * job.batchSize, job.count);
        job.run(a_job->storage, static_cast<int>(begin), static_cast<int>(end), job.batchSize);
        ran += batches;
    }
}

// The thread that ran the last run finishes the job before it drops its pin, so whoever drops the last pin
// finds the job done and recycles it.
void Scheduler::Leave(std::unique_lock<std::mutex>& a_lock, Job* a_job, bool a_finishedLast)
{
    if (a_finishedLast)
    {
        Lock(a_lock);
        Finish(a_job);
        if (a_job->pins.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            Recycle(a_job);
        }
    }
    else if (a_job->pins.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        Lock(a_lock);
        Recycle(a_job);
    }
    else
    {
        Lock(a_lock);
    }
}

void Scheduler::Flush()
{
    if (m_scheduled.empty())
    {
        return;
    }
    Wakeups wakeups;
    {
        const std::lock_guard lock(m_mutex);
        for (Job* job : m_scheduled)
        {
            if (!job->released)
            {
                Release(job, false);
            }
        }
        wakeups = TakeWakeups(true);
    }
    m_scheduled.clear();
    Signal(wakeups);
}

void Scheduler::WorkOrWait(std::unique_lock<std::mutex>& a_lock, Job* a_work)
{
    if (a_work == nullptr)
    {
        // What is left is running on workers and usually ends within microseconds, sooner than a sleeping
        // thread is woken.
        const std::uint32_t seen = m_progress.load(std::memory_order_relaxed);
        a_lock.unlock();
        SpinWhile(seen, std::chrono::steady_clock::now() + k_spinTime);
        Lock(a_lock);
        if (m_progress.load(std::memory_order_relaxed) == seen)
        {
            m_mainWaiting = true;
            m_progressMade.wait(a_lock);
            m_mainWaiting = false;
        }
        return;
    }
    // Work the main thread takes on does not wake workers, unless none is awake to pass the wake on.
    const int participants = m_workerCount + 1;
    const Wakeups wakeups = TakeWakeups(m_sleeping - m_signalled == m_workerCount);
    a_lock.unlock();
    Signal({wakeups.worker, false});
    Leave(a_lock, a_work, Work(a_work, participants));
}

void Scheduler::Complete(JobHandle& a_handle)
{
    Job* target = Find(a_handle);
    a_handle = {};
    if (target == nullptr)
    {
        return;
    }
    std::unique_lock lock(m_mutex, std::defer_lock);
    Lock(lock);
    if (!target->released)
    {
        ReleaseForCompletion(target);
    }
    while (target->state != JobState::Done)
    {
        WorkOrWait(lock, PickForMainThread(target));
    }
    const Wakeups wakeups = TakeWakeups(m_sleeping - m_signalled == m_workerCount);
    lock.unlock();
    Signal({wakeups.worker, false});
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
    while (m_outstanding > 0)
    {
        WorkOrWait(lock, PickForMainThread(nullptr));
    }
}

void Scheduler::WorkerLoop(std::stop_token a_stop)
{
    std::unique_lock lock(m_mutex);
    bool idle = false;
    std::chrono::steady_clock::time_point sleepAt;
    while (!a_stop.stop_requested())
    {
        Job* work = Pick(m_ready);
        if (work == nullptr)
        {
            // The next job often comes soon, from a flush or a dependency: a worker that is still awake spares
            // whoever releases it the cost of waking it.
            const auto now = std::chrono::steady_clock::now();
            if (!idle)
            {
                idle = true;
                sleepAt = now + k_spinTime;
            }
            if (now < sleepAt)
            {
                lock.unlock();
                if (!SpinForWork(lock, sleepAt, a_stop))
                {
                    Lock(lock);
                }
                continue;
            }
            idle = false;
            ++m_sleeping;
            m_workAvailable.wait(lock);
            --m_sleeping;
            m_signalled = std::max(m_signalled - 1, 0);
            continue;
        }
        idle = false;
        const int participants = m_workerCount + 1;
        const Wakeups wakeups = TakeWakeups(true);
        lock.unlock();
        Signal(wakeups);
        Leave(lock, work, Work(work, participants));
        const Wakeups after = TakeWakeups(false);
        if (after.main)
        {
            lock.unlock();
            Signal(after);
            Lock(lock);
        }
    }
}

void Scheduler::StartWorkers(int a_count)
{
    {
        const std::lock_guard lock(m_mutex);
        m_workerCount = a_count;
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
    }
    m_workAvailable.notify_all();
    m_workers.clear();
    const std::lock_guard lock(m_mutex);
    m_workerCount = 0;
    m_sleeping = 0;
    m_signalled = 0;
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
