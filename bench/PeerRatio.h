#pragma once

// Benchmarks that run the project and a peer library on the same data are named
// "<Case>/qor" and "<Case>/<peer>" (arguments follow). The reporter of BenchMain.cpp pairs
// them and prints project time / peer time from the medians of the repetitions.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace QorBench {

/// Repetitions of every paired benchmark; the pairs run interleaved at random.
inline constexpr int s_peerRepetitions = 9;

/// Marks a benchmark as one side of a pair: repeated, reporting the aggregates.
inline benchmark::internal::Benchmark* paired(benchmark::internal::Benchmark* b)
{
    return b->Repetitions(s_peerRepetitions)->DisplayAggregatesOnly(true);
}

/// Registers one side of a pair under its "<Case>/<role>" name.
#define QORBENCH_PAIR(fn, name) BENCHMARK(fn)->Name(name)->Apply([](benchmark::internal::Benchmark* b) { QorBench::paired(b); })

/// The highest acceptable ratio of a case (the part of the name before the role), printed
/// beside the measured one. By default the ratio is "qor" over each other role; a goal may
/// name the two roles instead (a 4 MiB run over a 1 MiB run, for linearity).
struct Goal {
    double ratio = 0;
    std::string numerator;
    std::string denominator;
};
std::map<std::string, Goal>& peerGoals();

struct PeerGoal {
    PeerGoal(const std::string& caseName, double ratio) { peerGoals()[caseName] = {ratio, {}, {}}; }
    PeerGoal(const std::string& caseName, const std::string& numerator, const std::string& denominator, double ratio)
    {
        peerGoals()[caseName] = {ratio, numerator, denominator};
    }
};

} // namespace QorBench
