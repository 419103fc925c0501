#pragma once

// Page faults counted beside the times of the benchmarks that touch much
// fresh memory.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace benchfaults {

// The page faults of the process so far: every first touch of a page of fresh
// memory is one.
inline long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Page faults per iteration of the loop that began at the count given.
inline void setFaultCounter(benchmark::State& state, long faultsBefore)
{
    state.counters["page_faults"] = benchmark::Counter(
        static_cast<double>(pageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

} // namespace benchfaults
