// The console report of Google Benchmark, followed by each measured run's time as a ratio to a
// reference run of the same binary: the figures a benchmark here is read by.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the report is often kept in a file.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // Every run whose name starts with `measured` is set against the run named `reference`.
    void addRatio(std::string measured, std::string reference, double aim)
    {
        m_pairs.push_back({std::move(measured), std::move(reference), aim});
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Pair &pair : m_pairs) {
            const auto reference = m_seconds.find(pair.reference);
            if (reference == m_seconds.end())
                continue;
            for (const auto &[name, seconds] : m_seconds)
                if (name.rfind(pair.measured, 0) == 0)
                    std::printf("ratio %-48s %10.3f ms / %-28s %10.3f ms = %6.2f (aim <= %.2f)\n",
                                name.c_str(), seconds * 1e3, pair.reference.c_str(), reference->second * 1e3,
                                seconds / reference->second, pair.aim);
        }
        std::fflush(stdout);
    }

private:
    struct Pair {
        std::string measured, reference;
        double aim;
    };
    std::vector<Pair> m_pairs;
    std::map<std::string, double> m_seconds;
};

// Runs the benchmarks of the binary with the ratio report.
inline int runWithRatios(int argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace sv::bench
