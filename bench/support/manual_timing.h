#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Benchmarks timed by hand: each iteration's time in milliseconds, kept for
// the RESULT line of a measure against its baseline.
namespace ManualTiming {

using SteadyClock = std::chrono::steady_clock;

inline void record(benchmark::State &state, std::vector<double> &into, SteadyClock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.SetIterationTime(seconds);
    into.push_back(seconds * 1000);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline void report(const char *name, const std::vector<double> &ours, const std::vector<double> &raw)
{
    const double o = median(ours);
    const double r = median(raw);
    std::printf("RESULT %s ours=%.3fms raw=%.3fms ratio=%.1f\n", name, o, r, r > 0 ? o / r : 0.0);
}

} // namespace ManualTiming
