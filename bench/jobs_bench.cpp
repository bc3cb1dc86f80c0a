// What it costs the main thread to schedule a job, start it and complete it, with and without workers.

#include <benchmark/benchmark.h>

#include "engine/core/jobs.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
struct WriteIndex
{
    float* output;
    void Execute(int a_index) const { output[a_index] = static_cast<float>(a_index) * 0.5f; }
};

// About as much work per index as scoring one pose's trajectory: eight points against a goal.
struct ScoreTrajectory
{
    const float* points; // 8 points of x, y, z, facing per index
    float* costs;
    float goal[32];
    void ExecuteRange(int a_begin, int a_end) const
    {
        for (int i = a_begin; i < a_end; ++i)
        {
            const float* point = points + 32 * static_cast<std::ptrdiff_t>(i);
            float cost = 0.0f;
            for (int p = 0; p < 32; p += 4)
            {
                const float dx = point[p] - goal[p];
                const float dy = point[p + 1] - goal[p + 1];
                const float dz = point[p + 2] - goal[p + 2];
                cost += std::sqrt(dx * dx + dy * dy + dz * dz) + std::abs(point[p + 3] - goal[p + 3]);
            }
            costs[i] = cost;
        }
    }
};

struct Increment
{
    int* value;
    void Execute() const { ++*value; }
};

void ScheduleFlushComplete(const WriteIndex& a_job, int a_count)
{
    Engine::JobHandle handle = Engine::Jobs::ScheduleParallel(a_job, a_count, 64);
    Engine::Jobs::ScheduleBatchedJobs();
    Engine::Jobs::Complete(handle);
    benchmark::ClobberMemory();
}

// Arguments: indices, workers. Batches of 64, as the pose searches use. Back to back, so workers are still
// awake from the previous iteration.
void JobsBatch(benchmark::State& a_state)
{
    const auto count = static_cast<int>(a_state.range(0));
    const Engine::JobSystem system(static_cast<int>(a_state.range(1)));
    Engine::PersistentArray<float> output(static_cast<std::size_t>(count));
    for (auto _ : a_state)
    {
        ScheduleFlushComplete(WriteIndex{output.Data()}, count);
    }
    a_state.SetItemsProcessed(a_state.iterations() * count);
}
BENCHMARK(JobsBatch)->Name("jobs_batch")->ArgNames({"", "workers"})->ArgsProduct({{10000}, {0, 4}});

// As jobs_batch, with the workers asleep at every flush, as they are at the first flush of a frame.
void JobsBatchAsleep(benchmark::State& a_state)
{
    const auto count = static_cast<int>(a_state.range(0));
    const Engine::JobSystem system(static_cast<int>(a_state.range(1)));
    Engine::PersistentArray<float> output(static_cast<std::size_t>(count));
    for (auto _ : a_state)
    {
        a_state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(500)); // well past the workers' spin
        a_state.ResumeTiming();
        ScheduleFlushComplete(WriteIndex{output.Data()}, count);
    }
}
BENCHMARK(JobsBatchAsleep)
    ->Name("jobs_batch_asleep")
    ->ArgNames({"", "workers"})
    ->ArgsProduct({{10000}, {0, 4}})
    ->Iterations(1000);

// Arguments: poses, workers.
void JobsSearch(benchmark::State& a_state)
{
    const auto count = static_cast<int>(a_state.range(0));
    const Engine::JobSystem system(static_cast<int>(a_state.range(1)));
    Engine::PersistentArray<float> points(32 * static_cast<std::size_t>(count));
    Engine::PersistentArray<float> costs(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < points.Size(); ++i)
    {
        points[i] = static_cast<float>(i % 101) * 0.01f;
    }
    ScoreTrajectory job{points.Data(), costs.Data(), {}};
    for (int i = 0; i < 32; ++i)
    {
        job.goal[i] = 0.5f;
    }
    for (auto _ : a_state)
    {
        Engine::JobHandle handle = Engine::Jobs::ScheduleParallel(job, count, 64);
        Engine::Jobs::ScheduleBatchedJobs();
        Engine::Jobs::Complete(handle);
        benchmark::ClobberMemory();
    }
    a_state.SetItemsProcessed(a_state.iterations() * count);
}
BENCHMARK(JobsSearch)->Name("jobs_search")->ArgNames({"", "workers"})->ArgsProduct({{10000}, {0, 4}});

// Arguments: workers.
void JobsSingle(benchmark::State& a_state)
{
    const Engine::JobSystem system(static_cast<int>(a_state.range(0)));
    int value = 0;
    for (auto _ : a_state)
    {
        Engine::JobHandle handle = Engine::Jobs::Schedule(Increment{&value});
        Engine::Jobs::ScheduleBatchedJobs();
        Engine::Jobs::Complete(handle);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(JobsSingle)->Name("jobs_single")->ArgNames({"workers"})->Arg(0)->Arg(4);
} // namespace
