/*
 * Tests the Jobs scheduling calls with no job system, with no workers and with several, then the
 * PersistentArray storage that some of the jobs use. The small structs at the top are job bodies
 * that hold raw pointers into a test's locals, so each test has to complete its jobs, or destroy
 * the system, before those locals go. Scheduling queues work, ScheduleBatchedJobs hands it to the
 * workers, and Complete waits for a job or runs it on the calling thread. The job bodies record
 * counts, thread ids or values, which the tests check after completion.
 */
#include <gtest/gtest.h>

#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "tests/support/counted_new.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <random>
#include <thread>
#include <vector>

// Every allocation of the test program is counted on the thread that makes it, so a test can tell whether the
// main thread allocated while it scheduled and completed jobs.
namespace
{
thread_local std::uint64_t t_allocations = 0;
} // namespace

void CountAllocation() noexcept { ++t_allocations; }

namespace Engine
{
namespace
{
// Counts how often each index ran.
struct CountIndex
{
    std::atomic<int>* hits;
    // Several workers may add at the same time, so the counter is atomic. Relaxed order is enough,
    // because no other data depends on it and the tests read it after the jobs have completed.
    void Execute(int a_index) const { hits[a_index].fetch_add(1, std::memory_order_relaxed); }
};

// Counts indices through whole batches and checks that every batch is one the caller asked for.
struct CountRange
{
    std::atomic<int>* hits;
    std::atomic<int>* badBatches;
    int batchSize;
    void ExecuteRange(int a_begin, int a_end) const
    {
        // A batch must start on a multiple of the batch size, hold at least one index and be no
        // longer than asked. For 65 indices in batches of 64, [0, 64) and [64, 65) pass, while
        // [32, 96) would count as bad.
        if (a_begin % batchSize != 0 || a_end - a_begin > batchSize || a_end <= a_begin)
        {
            badBatches->fetch_add(1, std::memory_order_relaxed);
        }
        for (int i = a_begin; i < a_end; ++i)
        {
            hits[i].fetch_add(1, std::memory_order_relaxed);
        }
    }
};

struct Increment
{
    int* value;
    // A plain increment, so two jobs that share a target need a dependency between them. The tests
    // here give each job its own integer.
    void Execute() const { ++*value; }
};

struct RecordThread
{
    std::thread::id* ranOn;
    void Execute() const { *ranOn = std::this_thread::get_id(); }
};

struct RecordThreads
{
    std::thread::id* ranOn;
    void Execute(int a_index) const { ranOn[a_index] = std::this_thread::get_id(); }
};

// Without a current system Jobs:: calls run everything on the main thread; with one, on its workers.
class Workers
{
public:
    explicit Workers(int a_count)
    {
        // A negative count leaves the optional empty, so no JobSystem is constructed. That differs
        // from a count of 0, which makes a system without workers.
        if (a_count >= 0)
        {
            m_system.emplace(a_count);
        }
    }

private:
    std::optional<JobSystem> m_system;
};

TEST(JobsThreaded, EveryIndexRunsExactlyOnce)
{
    const int workerCounts[] = {0, 1, 3, 8};
    const int counts[] = {0, 1, 63, 64, 65, 1000, 10000};
    const int batchSizes[] = {0, 1, 7, 64, 20000}; // 0 counts as 1
    for (const int workers : workerCounts)
    {
        const JobSystem system(workers);
        for (const int count : counts)
        {
            for (const int batchSize : batchSizes)
            {
                SCOPED_TRACE(testing::Message()
                             << workers << " workers, " << count << " indices in batches of " << batchSize);
                std::vector<std::atomic<int>> byIndex(static_cast<std::size_t>(count));
                std::vector<std::atomic<int>> byRange(static_cast<std::size_t>(count));
                std::atomic<int> badBatches{0};
                JobHandle a = Jobs::ScheduleParallel(CountIndex{byIndex.data()}, count, batchSize);
                // The job takes the batch size as a divisor, so it gets 1 where the scheduler is
                // passed 0.
                JobHandle b = Jobs::ScheduleParallel(CountRange{byRange.data(), &badBatches, std::max(batchSize, 1)},
                                                     count, batchSize);
                Jobs::ScheduleBatchedJobs();
                Jobs::Complete(a);
                Jobs::Complete(b);
                // Mistakes are summed and checked once, so that a failure gives one message
                // instead of up to 10000. An index counts twice if both job kinds got it wrong.
                int wrong = 0;
                for (int i = 0; i < count; ++i)
                {
                    wrong += (byIndex[i].load() != 1) + (byRange[i].load() != 1);
                }
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(badBatches.load(), 0);
            }
        }
    }
}

// A small pipeline: fill, two stages reading the fill, and a sum that waits for both.
struct Fill
{
    float* values;
    int count;
    void Execute() const
    {
        for (int i = 0; i < count; ++i)
        {
            values[i] = static_cast<float>(i % 17);
        }
    }
};

struct Square
{
    const float* input;
    float* output;
    // Reads and writes index a_index alone, so batches can run side by side without sharing an
    // output element.
    void Execute(int a_index) const { output[a_index] = input[a_index] * input[a_index]; }
};

struct Double
{
    const float* input;
    float* output;
    void ExecuteRange(int a_begin, int a_end) const
    {
        for (int i = a_begin; i < a_end; ++i)
        {
            output[i] = 2.0f * input[i];
        }
    }
};

struct Sum
{
    const float* first;
    const float* second;
    int count;
    double* total;
    void Execute() const
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
        {
            sum += first[i] + second[i];
        }
        *total = sum;
    }
};

// Each link of a chain adds one to what the previous link wrote.
struct ChainLink
{
    int* values;
    int index;
    // The first link writes 1 and each later one adds 1 to its predecessor's value. A link that
    // ran too early would read 0 and restart the count, leaving the last value below the number of
    // links.
    void Execute() const { values[index] = (index == 0 ? 0 : values[index - 1]) + 1; }
};

TEST(JobsThreaded, DependenciesOrderExecution)
{
    for (const int workers : {0, 2, 8})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const JobSystem system(workers);
        constexpr int k_count = 5000;
        PersistentArray<float> input(k_count);
        PersistentArray<float> squares(k_count);
        PersistentArray<float> doubled(k_count);
        double total = -1.0;

        JobHandle fill = Jobs::Schedule(Fill{input.Data(), k_count});
        JobHandle square = Jobs::ScheduleParallel(Square{input.Data(), squares.Data()}, k_count, 64, fill);
        JobHandle twice = Jobs::ScheduleParallel(Double{input.Data(), doubled.Data()}, k_count, 64, fill);
        // Needs both inputs complete, but a job takes a single dependency, so the two handles are
        // joined into one.
        JobHandle sum = Jobs::Schedule(Sum{squares.Data(), doubled.Data(), k_count, &total},
                                       Jobs::CombineDependencies(square, twice));
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(sum);

        double expected = 0.0;
        for (int i = 0; i < k_count; ++i)
        {
            expected += (i % 17) * (i % 17) + 2 * (i % 17);
        }
        // Exact equality holds because the terms are small whole numbers: at most 16 * 16 + 2 * 16
        // = 288 each, and under 1.5 million for all 5000, which float and double store without
        // rounding.
        EXPECT_EQ(total, expected);
        EXPECT_TRUE(Jobs::IsCompleted(fill) && Jobs::IsCompleted(square) && Jobs::IsCompleted(twice));

        // A long chain, completed through its last link only.
        constexpr int k_links = 300;
        std::vector<int> links(k_links, 0);
        JobHandle last;
        for (int i = 0; i < k_links; ++i)
        {
            last = Jobs::Schedule(ChainLink{links.data(), i}, last);
            // Links 0 to 150 are released here while the rest are still being added, so with
            // workers a new link may depend on a job that is waiting, running or already finished.
            if (i == k_links / 2)
            {
                Jobs::ScheduleBatchedJobs();
            }
        }
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(last);
        EXPECT_EQ(links.back(), k_links);
    }
}

TEST(JobsThreaded, UnflushedJobsRunOnlyWhenCompletedAndOnTheMainThread)
{
    for (const int workers : {-1, 0, 4}) // -1: no job system at all
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const Workers system(workers);
        std::thread::id firstRanOn, secondRanOn;
        // One slot per index, so jobs on different threads never write the same element.
        std::vector<std::thread::id> batchRanOn(500);
        int unrelated = 0;

        JobHandle first = Jobs::Schedule(RecordThread{&firstRanOn});
        JobHandle batched = Jobs::ScheduleParallel(RecordThreads{batchRanOn.data()}, 500, 16, first);
        JobHandle second = Jobs::Schedule(RecordThread{&secondRanOn}, batched);
        JobHandle other = Jobs::Schedule(Increment{&unrelated});
        EXPECT_FALSE(Jobs::IsCompleted(first));

        // Nothing has been flushed, so Complete has to run the whole chain itself: first, then the
        // 500 indices, then second. The unrelated job is not part of that chain and must stay
        // untouched.
        Jobs::Complete(second);
        const std::thread::id main = std::this_thread::get_id();
        EXPECT_EQ(firstRanOn, main);
        EXPECT_EQ(secondRanOn, main);
        EXPECT_EQ(std::count(batchRanOn.begin(), batchRanOn.end(), main), 500);
        EXPECT_TRUE(Jobs::IsCompleted(first));
        EXPECT_TRUE(Jobs::IsCompleted(batched));
        // Complete resets the handle it is given. The handles of the dependencies keep their value
        // and have to be asked through IsCompleted.
        EXPECT_FALSE(second.IsValid());

        // Not started by anything above, and a flush alone does not run it without workers.
        EXPECT_EQ(unrelated, 0);
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(other);
        EXPECT_EQ(unrelated, 1);
    }
}

// Holds its worker until released, so that only the main thread is left to run anything else.
struct HoldWorker
{
    std::atomic<bool>* started;
    std::atomic<bool>* release;
    void Execute() const
    {
        started->store(true);
        // The time limit lets the job end after 20 seconds if the release never comes, so a
        // failure can't hang the test program.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!release->load() && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
};

TEST(JobsThreaded, CompleteWorksOnStartedJobsWhileWorkersAreBusy)
{
    const JobSystem system(1);
    std::atomic<bool> started{false}, release{false};
    JobHandle hold = Jobs::Schedule(HoldWorker{&started, &release});
    Jobs::ScheduleBatchedJobs();
    // The single worker must be inside HoldWorker before the batched job is scheduled. Otherwise
    // it could take some of the batches, and the count of indices run by the main thread would
    // fall short of 1000.
    while (!started.load())
    {
        std::this_thread::yield();
    }

    std::vector<std::thread::id> ranOn(1000);
    JobHandle batched = Jobs::ScheduleParallel(RecordThreads{ranOn.data()}, 1000, 8);
    Jobs::ScheduleBatchedJobs();
    Jobs::Complete(batched);
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), std::this_thread::get_id()), 1000);
    EXPECT_FALSE(Jobs::IsCompleted(hold));

    // Released after the checks, since hold must still be unfinished there. Completing it then
    // keeps the two flags alive for as long as the job reads them.
    release.store(true);
    Jobs::Complete(hold);
}

// Scores and a minimum over them, the shape of a pose search, to compare runs with different worker counts.
struct Score
{
    const float* points;
    float* costs;
    float targetX, targetY;
    void ExecuteRange(int a_begin, int a_end) const
    {
        for (int i = a_begin; i < a_end; ++i)
        {
            // Points are stored as x, y pairs, so item i reads elements 2i and 2i + 1: item 3
            // reads 6 and 7. It writes costs[i] alone, which keeps batches independent.
            const float dx = points[2 * i] - targetX;
            const float dy = points[2 * i + 1] - targetY;
            costs[i] = std::sqrt(dx * dx + dy * dy) + 0.001f * static_cast<float>(i % 7);
        }
    }
};

struct Minimum
{
    const float* costs;
    int count;
    int* chosen;
    void Execute() const
    {
        int best = 0;
        for (int i = 1; i < count; ++i)
        {
            // The strict comparison keeps the lowest index among equal costs, so the choice is
            // unique and can be compared between runs. With a count of 0 or 1 the loop is skipped
            // and index 0 is chosen.
            best = costs[i] < costs[best] ? i : best;
        }
        *chosen = best;
    }
};

struct SearchResult
{
    std::vector<float> costs;
    std::vector<int> chosen;
};

SearchResult Search(int a_workers, const PersistentArray<float>& a_points, int a_count)
{
    const JobSystem system(a_workers);
    PersistentArray<float> costs(static_cast<std::size_t>(a_count));
    SearchResult result;
    JobHandle score;
    for (int frame = 0; frame < 20; ++frame)
    {
        int chosen = -1;
        const float t = 0.3f * static_cast<float>(frame);
        // Every frame writes the same costs array, so each scoring job depends on the previous
        // one. Two overlapping frames would mix their results.
        score = Jobs::ScheduleParallel(Score{a_points.Data(), costs.Data(), std::cos(t) * 40.0f, std::sin(t) * 40.0f},
                                       a_count, 64, score);
        JobHandle minimum = Jobs::Schedule(Minimum{costs.Data(), a_count, &chosen}, score);
        Jobs::ScheduleBatchedJobs();
        // The job writes to chosen, a local of this loop pass, so it has to finish before the
        // value is stored and the pass ends.
        Jobs::Complete(minimum);
        result.chosen.push_back(chosen);
    }
    // The costs are about to be read, and they are freed before the system is destroyed, so no
    // scoring job may be left at this point.
    Jobs::Complete(score);
    result.costs.assign(costs.Data(), costs.Data() + a_count);
    return result;
}

TEST(JobsThreaded, ResultsDoNotDependOnTheWorkerCount)
{
    constexpr int k_count = 10000;
    PersistentArray<float> points(2 * k_count);
    // The fixed seed makes a build use the same points on each run, and both searches read this
    // one array.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    for (float& value : points.Span())
    {
        value = coordinate(random);
    }

    const SearchResult alone = Search(0, points, k_count);
    const SearchResult shared = Search(8, points, k_count);
    EXPECT_EQ(alone.chosen, shared.chosen);
    ASSERT_EQ(alone.costs.size(), shared.costs.size());
    // Compares the bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ(std::memcmp(alone.costs.data(), shared.costs.data(), alone.costs.size() * sizeof(float)), 0);

    // The last frame's pick, found without jobs.
    const float t = 0.3f * 19.0f;
    int best = 0;
    float bestCost = INFINITY;
    for (int i = 0; i < k_count; ++i)
    {
        // std::hypot may round differently from the square root in Score, so the chosen index is
        // compared here and not the cost itself.
        const float cost = std::hypot(points[2 * i] - std::cos(t) * 40.0f, points[2 * i + 1] - std::sin(t) * 40.0f) +
                           0.001f * static_cast<float>(i % 7);
        if (cost < bestCost)
        {
            best = i;
            bestCost = cost;
        }
    }
    EXPECT_EQ(alone.chosen.back(), best);
}

TEST(JobsThreaded, HandlesOfCompletedJobsStayCompleted)
{
    for (const int workers : {0, 4})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const JobSystem system(workers);

        JobHandle none;
        EXPECT_FALSE(none.IsValid());
        EXPECT_TRUE(Jobs::IsCompleted(none));
        Jobs::Complete(none);

        int first = 0;
        JobHandle handle = Jobs::Schedule(Increment{&first});
        // Complete resets the handle passed to it but can't reach copies. This one goes on naming
        // the finished job and serves as the stale handle in the checks below.
        const JobHandle copy = handle;
        EXPECT_TRUE(handle.IsValid());
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(handle);
        EXPECT_FALSE(handle.IsValid());
        Jobs::Complete(handle); // twice is harmless
        EXPECT_EQ(first, 1);

        // Depending on a finished job: its record is the next one handed out, to this very job.
        int afterFirst = 0;
        JobHandle next = Jobs::Schedule(Increment{&afterFirst}, copy);
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(next);
        EXPECT_EQ(afterFirst, 1);

        // The old copy names a record that is reused at once: it must neither wait for nor run the new jobs.
        std::vector<int> later(200, 0);
        std::vector<JobHandle> laterHandles;
        for (int& value : later)
        {
            laterHandles.push_back(Jobs::Schedule(Increment{&value}));
        }
        EXPECT_TRUE(copy.IsValid());
        EXPECT_TRUE(Jobs::IsCompleted(copy));
        JobHandle stale = copy;
        Jobs::Complete(stale);
        // If the old copy were taken for a new job in the reused record, completing it would run
        // that job's increment and leave 199 zeros instead of 200.
        EXPECT_EQ(std::count(later.begin(), later.end(), 0), 200);
        EXPECT_FALSE(Jobs::IsCompleted(laterHandles.front()));

        // Depending on a completed job, or combining with one, waits for nothing more.
        int dependent = 0;
        JobHandle afterStale = Jobs::Schedule(Increment{&dependent}, copy);
        // One of the two has already finished and the other has not, so completing the combined
        // handle must still run afterStale.
        JobHandle combined = Jobs::CombineDependencies(copy, afterStale);
        Jobs::ScheduleBatchedJobs();
        Jobs::Complete(combined);
        EXPECT_EQ(dependent, 1);
        EXPECT_TRUE(Jobs::IsCompleted(afterStale));
        for (JobHandle& laterHandle : laterHandles)
        {
            Jobs::Complete(laterHandle);
        }
        EXPECT_EQ(std::count(later.begin(), later.end(), 1), 200);

        // Workers finish a started job without anyone completing it.
        if (workers > 0)
        {
            int polled = 0;
            const JobHandle running = Jobs::Schedule(Increment{&polled});
            Jobs::ScheduleBatchedJobs();
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Polls without calling Complete, as that could run the job on this thread and hide a
            // worker that does nothing. The time limit turns such a fault into a failed check.
            while (!Jobs::IsCompleted(running) && std::chrono::steady_clock::now() < giveUp)
            {
                std::this_thread::yield();
            }
            EXPECT_TRUE(Jobs::IsCompleted(running));
            // The integer is not atomic, so this read relies on IsCompleted making the worker's
            // write visible once it returns true.
            EXPECT_EQ(polled, 1);
        }
    }
}

TEST(JobsThreaded, EmptyBatchedJobFollowsItsDependency)
{
    const JobSystem system(2);
    std::vector<std::atomic<int>> hits(1);
    // With no indices and no dependency there is nothing to wait for, and the handle comes back
    // invalid.
    EXPECT_FALSE(Jobs::ScheduleParallel(CountIndex{hits.data()}, 0, 64).IsValid());

    int before = 0;
    JobHandle dependency = Jobs::Schedule(Increment{&before});
    JobHandle empty = Jobs::ScheduleParallel(CountIndex{hits.data()}, 0, 64, dependency);
    // An empty job still stands for its dependency: it counts as complete once that has finished,
    // and completing it runs the dependency even though nothing was flushed.
    EXPECT_FALSE(Jobs::IsCompleted(empty));
    Jobs::Complete(empty);
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(Jobs::IsCompleted(dependency));
    EXPECT_EQ(hits[0].load(), 0);
}

TEST(JobsThreaded, DestroyingTheSystemCompletesEverything)
{
    for (const int workers : {0, 3})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        // Declared outside the inner block, so they outlive the system: its destructor may still
        // run jobs that write to them, and the checks read them afterwards.
        int flushed = 0, unflushed = 0, chained = 0;
        std::vector<std::atomic<int>> hits(300);
        {
            const JobSystem system(workers);
            JobHandle first = Jobs::Schedule(Increment{&flushed});
            Jobs::ScheduleBatchedJobs();
            JobHandle second = Jobs::ScheduleParallel(CountIndex{hits.data()}, 300, 10, first);
            // The returned handle is dropped, so nobody can complete this job by name. The
            // destructor has to find it, together with the flushed, unflushed, batched and
            // combined jobs it waits for.
            Jobs::Schedule(Increment{&chained},
                           Jobs::CombineDependencies(second, Jobs::Schedule(Increment{&unflushed})));
        }
        EXPECT_EQ(flushed, 1);
        EXPECT_EQ(unflushed, 1);
        EXPECT_EQ(chained, 1);
        EXPECT_EQ(std::count_if(hits.begin(), hits.end(), [](const auto& a_hit) { return a_hit.load() == 1; }), 300);
        EXPECT_EQ(JobSystem::Current(), nullptr);
    }
}

TEST(JobsThreaded, OnlyOneSystemIsCurrent)
{
    EXPECT_EQ(JobSystem::Current(), nullptr);
    const JobSystem first(2);
    EXPECT_EQ(JobSystem::Current(), &first);
    EXPECT_EQ(first.WorkerCount(), 2);
    {
        const LogCapture log;
        const JobSystem second(3);
        // A second system asks for 3 workers but gets none, logs one error and doesn't become
        // current. Its destruction must also leave the first one in place, as the last check
        // shows.
        EXPECT_EQ(second.WorkerCount(), 0);
        EXPECT_EQ(JobSystem::Current(), &first);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(JobSystem::Current(), &first);
}

// One frame of the kind the game runs: single predictions, chained batched searches, a join and a minimum; one
// job completed before any flush.
void RunFrame(std::vector<JobHandle>& a_costs, std::vector<float>& a_values, std::vector<std::atomic<int>>& a_hits)
{
    JobHandle minima[4];
    int chosen[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Each pass fills its own slice of 100 values, [0, 100), [100, 200) and so on, so the four
        // predictions can run at the same time.
        JobHandle prediction = Jobs::Schedule(Fill{a_values.data() + 100 * i, 100});
        // The four searches add to the same counters with no order between them, which the atomics
        // allow. RunFrame completes the cost handles before it returns, so on the next call these
        // are reset handles and add no wait.
        a_costs[i] = Jobs::ScheduleParallel(CountIndex{a_hits.data()}, 1000, 64, a_costs[i]);
        const JobHandle both = Jobs::CombineDependencies(prediction, a_costs[i]);
        minima[i] = Jobs::Schedule(Minimum{a_values.data() + 100 * i, 100, &chosen[i]}, both);
    }
    int early = 0;
    JobHandle unflushed = Jobs::Schedule(Increment{&early});
    Jobs::Complete(unflushed);
    Jobs::ScheduleBatchedJobs();
    for (JobHandle& minimum : minima)
    {
        Jobs::Complete(minimum);
    }
    // The minima already waited for these jobs. Completing them as well resets the handles that
    // the caller keeps for the next frame.
    for (JobHandle& cost : a_costs)
    {
        Jobs::Complete(cost);
    }
}

TEST(JobsThreaded, SchedulingAndCompletingAllocateNothingOnceWarm)
{
    for (const int workers : {0, 4})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const JobSystem system(workers);
        std::vector<JobHandle> costs(4);
        std::vector<float> values(400);
        std::vector<std::atomic<int>> hits(1000);

        // Warm-up, with a burst of more jobs alive at once than any frame below.
        std::vector<JobHandle> burst(300);
        std::vector<int> counters(burst.size());
        for (std::size_t i = 0; i < burst.size(); ++i)
        {
            // Each job waits for the one before it and nothing is flushed in the loop, so all 300
            // are pending together. A frame schedules 13 jobs and combines 4 pairs, well below
            // that.
            burst[i] = Jobs::Schedule(Increment{&counters[i]}, i > 0 ? burst[i - 1] : JobHandle{});
        }
        Jobs::ScheduleBatchedJobs();
        // The last link depends on all the others, directly or through the chain, so completing it
        // finishes the whole burst.
        Jobs::Complete(burst.back());
        for (int frame = 0; frame < 3; ++frame)
        {
            RunFrame(costs, values, hits);
        }

        // The counter belongs to the main thread, so allocations by workers are not included. All
        // the vectors are built before this point, which leaves scheduling and completing as what
        // is measured.
        const std::uint64_t before = t_allocations;
        for (int frame = 0; frame < 30; ++frame)
        {
            RunFrame(costs, values, hits);
        }
        EXPECT_EQ(t_allocations - before, 0u);
    }
}

// Writes one more than the deepest of its dependencies, and notes it if one of them had not finished yet. Run
// as a batched job, every item counts itself and item 0 writes the depth.
struct Depth
{
    int* depths;
    std::atomic<int>* items;
    int index;
    // Indices of earlier jobs, with -1 for an unused slot.
    int dependencies[2];
    std::atomic<int>* early;
    // Serves as the single-job form, where the whole job is item 0.
    void Execute() const { Execute(0); }
    void Execute(int a_item) const
    {
        items[index].fetch_add(1, std::memory_order_relaxed);
        // The other items return before they touch depths. It is not atomic, so it must have one
        // writer per job, and its readers must be dependents of that job.
        if (a_item != 0)
        {
            return;
        }
        int depth = 0;
        for (const int dependency : dependencies)
        {
            if (dependency >= 0)
            {
                // A finished job has written at least 1, so 0 means that the dependency had not
                // run yet.
                if (depths[dependency] == 0)
                {
                    early->fetch_add(1, std::memory_order_relaxed);
                }
                depth = std::max(depth, depths[dependency]);
            }
        }
        // With dependencies of depth 2 and 5 this writes 6; without any it writes 1.
        depths[index] = depth + 1;
    }
};

TEST(JobsThreaded, ManySmallJobsWithDependencies)
{
    const JobSystem system(8);
    std::mt19937 random(11);
    std::atomic<int> early{0};
    for (int round = 0; round < 10; ++round)
    {
        constexpr int k_jobs = 400;
        std::vector<int> depths(k_jobs, 0);
        std::vector<int> expected(k_jobs, 0);
        std::vector<std::atomic<int>> items(k_jobs);
        std::vector<int> expectedItems(k_jobs, 1);
        std::vector<JobHandle> handles(k_jobs);
        for (int i = 0; i < k_jobs; ++i)
        {
            Depth job{depths.data(), items.data(), i, {-1, -1}, &early};
            JobHandle dependsOn;
            // 0 gives no dependency, 1 and 2 give one, and 3 gives two, which may name the same
            // job.
            const unsigned kind = random() % 4;
            if (i > 0 && kind >= 1)
            {
                // Picks from jobs 0 to i - 1, so the graph can't have a cycle. The check for i > 0
                // also avoids a remainder by zero for the first job.
                job.dependencies[0] = static_cast<int>(random() % static_cast<unsigned>(i));
                dependsOn = handles[job.dependencies[0]];
            }
            if (i > 0 && kind == 3)
            {
                job.dependencies[1] = static_cast<int>(random() % static_cast<unsigned>(i));
                dependsOn = Jobs::CombineDependencies(dependsOn, handles[job.dependencies[1]]);
            }
            if (random() % 3 == 0)
            {
                // From 1 to 300 items in batches of 1 to 40, so some jobs fit in one batch and
                // others split into many.
                expectedItems[i] = 1 + static_cast<int>(random() % 300);
                handles[i] =
                    Jobs::ScheduleParallel(job, expectedItems[i], 1 + static_cast<int>(random() % 40), dependsOn);
            }
            else
            {
                handles[i] = Jobs::Schedule(job, dependsOn);
            }
            for (const int dependency : job.dependencies)
            {
                // The same rule as in Depth, worked out on the main thread. Dependencies have
                // lower indices, so their expected depths are already known.
                expected[i] = std::max(expected[i], dependency >= 0 ? expected[dependency] : 0);
            }
            ++expected[i];

            const unsigned action = random() % 16;
            if (action == 0)
            {
                Jobs::ScheduleBatchedJobs();
            }
            else if (action == 1)
            {
                // May pick any job so far, including the newest or one completed before. Its
                // handle is reset, so a later job that depends on it gets an invalid handle, which
                // adds no wait and is correct since the job has finished.
                Jobs::Complete(handles[random() % static_cast<unsigned>(i + 1)]);
            }
        }
        Jobs::ScheduleBatchedJobs();
        // The jobs point into vectors that belong to this round, so all of them must finish before
        // it ends.
        for (JobHandle& handle : handles)
        {
            Jobs::Complete(handle);
        }
        EXPECT_EQ(depths, expected);
        int wrongItems = 0;
        for (int i = 0; i < k_jobs; ++i)
        {
            wrongItems += items[i].load() != expectedItems[i];
        }
        EXPECT_EQ(wrongItems, 0);
    }
    EXPECT_EQ(early.load(), 0);
}

// The type itself asks for no more than the alignment of a double, so the 32-byte alignment
// checked below has to come from the array's allocation.
struct Wide
{
    double values[4];
    char tag;
};

TEST(PersistentArray, AllocatesZeroFilledAlignedStorage)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}})
    {
        SCOPED_TRACE(count);
        PersistentArray<float> floats(count);
        PersistentArray<Wide> wides(count);
        // Applies to a count of 0 as well: an array allocated with no elements counts as created,
        // unlike a default-constructed one.
        ASSERT_TRUE(floats.IsCreated());
        ASSERT_TRUE(wides.IsCreated());
        EXPECT_EQ(floats.Size(), count);
        EXPECT_EQ(wides.Span().size(), count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(floats.Data()) % 32, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides.Data()) % 32, 0u);
        EXPECT_EQ(std::count(floats.Span().begin(), floats.Span().end(), 0.0f), static_cast<std::ptrdiff_t>(count));
        for (const Wide& wide : wides.Span())
        {
            EXPECT_TRUE(wide.values[0] == 0.0 && wide.values[3] == 0.0 && wide.tag == 0);
        }
    }
}

TEST(PersistentArray, ReallocatingDisposingAndMovingOwnTheStorage)
{
    PersistentArray<int> array;
    EXPECT_FALSE(array.IsCreated());
    EXPECT_TRUE(array.Span().empty());

    array.Allocate(8);
    for (int& value : array.Span())
    {
        value = 5;
    }
    // Allocating again replaces the storage: the eight fives are gone and all 16 elements read 0.
    array.Allocate(16);
    EXPECT_EQ(array.Size(), 16u);
    EXPECT_EQ(std::count(array.Span().begin(), array.Span().end(), 0), 16);

    array[3] = 7;
    // Moving hands over the storage and leaves the source as if it had never been allocated, so it
    // can be assigned to again below.
    PersistentArray<int> moved = std::move(array);
    EXPECT_FALSE(array.IsCreated());
    EXPECT_EQ(moved[3], 7);
    array = std::move(moved);
    EXPECT_EQ(array[3], 7);

    array.Dispose();
    // A second Dispose finds nothing to release and must do no harm.
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());
    EXPECT_EQ(array.Size(), 0u);
}

#ifndef NDEBUG
// Built only without NDEBUG, since the index check belongs to debug builds. Index 4 is the first
// one past the end of four elements, and EXPECT_DEATH runs the access in a child process, so the
// test program itself carries on.
TEST(PersistentArrayDeathTest, IndexOutOfRangeStopsDebugBuilds)
{
    PersistentArray<int> array(4);
    EXPECT_DEATH(array[4] = 1, "out of range");
}
#endif
} // namespace
} // namespace Engine
