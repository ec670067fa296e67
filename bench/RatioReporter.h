// The console report of Google Benchmark, followed by the figures a benchmark here is read by: each
// measured run's time as a ratio to a reference run of the same binary, and ratios a benchmark
// computes itself (counters). Every figure is the median over the repetitions
// (--benchmark_repetitions) with the smallest and the largest beside it, so one lucky or unlucky
// repetition cannot stand for the run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sv::bench {

// Median, smallest and largest of a set of figures.
struct Spread {
    double median = 0, min = 0, max = 0;
    size_t count = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    Spread s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    s.min = values.front();
    s.max = values.back();
    return s;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the report is often kept in a file.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // Every run whose name starts with `measured` is set against the run named `reference`,
    // repetition by repetition.
    void addRatio(std::string measured, std::string reference, double aim)
    {
        m_pairs.push_back({std::move(measured), std::move(reference), aim});
    }

    // The counter `counter` of every run whose name starts with `measured` is itself a ratio with
    // this aim.
    void addCounterAim(std::string measured, std::string counter, double aim)
    {
        m_counterAims.push_back({std::move(measured), std::move(counter), aim});
    }

    // The same spread for a counter that is reported beside an aimed one and has no aim of its own.
    void addCounter(std::string measured, std::string counter)
    {
        m_counterAims.push_back({std::move(measured), std::move(counter), std::nullopt});
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            Repetitions &r = m_runs[run.benchmark_name()];
            r.seconds.push_back(run.real_accumulated_time / double(run.iterations));
            for (const auto &[name, counter] : run.counters)
                r.counters[name].push_back(counter.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Pair &pair : m_pairs) {
            const auto reference = m_runs.find(pair.reference);
            if (reference == m_runs.end())
                continue;
            const std::vector<double> &ref = reference->second.seconds;
            for (const auto &[name, run] : m_runs) {
                if (name.rfind(pair.measured, 0) != 0)
                    continue;
                std::printf("ratio %-48s %s / %-28s %s = %s\n", name.c_str(),
                            duration(spreadOf(run.seconds).median).c_str(), pair.reference.c_str(),
                            duration(spreadOf(ref).median).c_str(),
                            figure(pairedRatios(run.seconds, ref), pair.aim).c_str());
            }
        }
        for (const CounterAim &aim : m_counterAims)
            for (const auto &[name, run] : m_runs) {
                if (name.rfind(aim.measured, 0) != 0)
                    continue;
                const auto values = run.counters.find(aim.counter);
                if (values != run.counters.end())
                    std::printf("%-18s %-66s %s\n", aim.counter.c_str(), name.c_str(),
                                figure(values->second, aim.aim).c_str());
            }
        std::fflush(stdout);
    }

private:
    struct Pair {
        std::string measured, reference;
        double aim;
    };
    struct CounterAim {
        std::string measured, counter;
        std::optional<double> aim;
    };
    struct Repetitions {
        std::vector<double> seconds;
        std::map<std::string, std::vector<double>> counters;
    };

    // The repetitions of both runs in order; a reference run fewer times than the measured one
    // stands with its median for the repetitions it lacks.
    static std::vector<double> pairedRatios(const std::vector<double> &measured,
                                            const std::vector<double> &ref)
    {
        std::vector<double> ratios;
        const double refMedian = spreadOf(ref).median;
        for (size_t i = 0; i < measured.size(); ++i) {
            const double r = i < ref.size() ? ref[i] : refMedian;
            if (r > 0)
                ratios.push_back(measured[i] / r);
        }
        return ratios;
    }

    static std::string duration(double seconds)
    {
        char text[32];
        if (seconds < 1e-3)
            std::snprintf(text, sizeof text, "%10.3f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%10.3f ms", seconds * 1e3);
        return text;
    }

    static std::string figure(const std::vector<double> &values, std::optional<double> aim)
    {
        const Spread s = spreadOf(values);
        char aimText[48] = "";
        if (aim)
            std::snprintf(aimText, sizeof aimText, "; aim <= %.2f%s", *aim,
                          s.median <= *aim ? "" : ", missed");
        char text[160];
        std::snprintf(text, sizeof text, "%6.3f (min %6.3f, max %6.3f, %zu run%s%s)", s.median, s.min, s.max,
                      s.count, s.count == 1 ? "" : "s", aimText);
        return text;
    }

    std::vector<Pair> m_pairs;
    std::vector<CounterAim> m_counterAims;
    std::map<std::string, Repetitions> m_runs;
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
