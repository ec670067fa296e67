// The whole start of the program, process and all: a child process starts as main() does, takes the
// model from the chooser, creates and shows the main window with every page of the model and ends.
// Beside it two reference children of Qt alone, started and ended the same way: one shows an empty main
// window, the other a main window with one label of text in the application's font. The window with
// text pays what any window with text pays first (the font database, a loaded font); the empty window
// pays neither. Each iteration runs one of each, so the three figures share the machine's load of the
// moment. Wall time to the window shown (the benchmark's time; ratio_shown_vs_text, aim 2, and
// ratio_shown_vs_empty), to the child's exit (ratio_time_vs_empty: the program keeps every page's
// working copy as it ends) and the peak resident memory (wait4's ru_maxrss, ratio_rss_vs_empty) are
// measured, medians of the iterations; the children's processor time, steadier on a busy machine, is
// compared to the window shown (ratio_cpu_shown_vs_text, aim 2, and ratio_cpu_shown_vs_empty) and to
// the end (ratio_cpu_vs_empty).
//
// This harness links no Qt and stays small on purpose: the kernel counts the resident memory of the
// spawning process into the child's ru_maxrss, so a large harness would hide the child's own figure.
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A fresh installation in a temporary folder: the settings folder, the system drive that receives the
// database on the first start, and a program folder with the template in Resources/.
struct Installation {
    fs::path root;
    Installation()
    {
        std::string pattern = (fs::temp_directory_path() / "surtavel-startup-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root = pattern;
        fs::create_directories(root / "settings");
        fs::create_directories(root / "drive");
        fs::create_directories(root / "program" / "Resources");
        std::error_code error;
        fs::copy_file(fs::path(SURTAVEL_RUNTIME_DIR) / "Resources" / "Surtavel.mdb",
                      root / "program" / "Resources" / "Surtavel.mdb", error);
        if (error)
            root.clear();
    }
    ~Installation()
    {
        if (!root.empty()) {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;
};

struct ChildRun {
    bool ok = false;
    double seconds = 0;      // to the child's end
    double shownSeconds = 0; // to the main window shown
    double peakMb = 0;
    double cpuSeconds = 0;      // user and system time of the child
    double shownCpuSeconds = 0; // the same until the main window was shown
    double builtSeconds = 0;    // to the last page built behind the shown window
    double builtCpuSeconds = 0; // the same in processor time
    int pages = -1;
    std::string failure;
};

std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the probe with the given arguments in the installation's environment and waits for its end.
ChildRun runChild(const Installation &installation, const std::vector<std::string> &arguments)
{
    ChildRun run;
    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto replaced = [&entry](const char *name) { return entry.rfind(name, 0) == 0; };
        if (!replaced("QT_QPA_PLATFORM=") && !replaced("XDG_CONFIG_HOME=") && !replaced("SYSTEMDRIVE="))
            environment.push_back(entry);
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    environment.push_back(std::string("QT_QPA_PLATFORM=") + (platform && *platform ? platform : "offscreen"));
    environment.push_back("XDG_CONFIG_HOME=" + (installation.root / "settings").string());
    environment.push_back("SYSTEMDRIVE=" + (installation.root / "drive").string());

    std::vector<std::string> argv{STARTUP_PROBE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char *> argvPointers;
    for (std::string &a : argv)
        argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<char *> envPointers;
    for (std::string &e : environment)
        envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    const fs::path out = installation.root / "probe.out";
    const fs::path err = installation.root / "probe.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.failure = std::string("cannot start ") + argvPointers[0];
        return run;
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            run.failure = "wait4 failed";
            return run;
        }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);

    const std::string printed = readFile(out);
    // The last "name=number" line the probe printed; unset when it printed none.
    const auto number = [&printed](const std::string &name) -> std::optional<long long> {
        const auto at = printed.rfind(name + '=');
        if (at == std::string::npos)
            return std::nullopt;
        return std::atoll(printed.c_str() + at + name.size() + 1);
    };
    // Both clocks are the system's monotonic one.
    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    const auto sinceStart = [startNs](long long ns) { return double(ns - startNs) / 1e9; };
    if (const auto pages = number("pages"))
        run.pages = int(*pages);
    if (const auto shown = number("shown_ns"))
        run.shownSeconds = sinceStart(*shown);
    if (const auto cpu = number("shown_cpu_us"))
        run.shownCpuSeconds = double(*cpu) / 1e6;
    if (const auto built = number("all_built_ns"))
        run.builtSeconds = sinceStart(*built);
    if (const auto cpu = number("all_built_cpu_us"))
        run.builtCpuSeconds = double(*cpu) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ostringstream why;
        if (WIFSIGNALED(status))
            why << "the probe ended by signal " << WTERMSIG(status);
        else
            why << "the probe ended with code " << WEXITSTATUS(status);
        std::string errors = readFile(err);
        if (errors.size() > 400)
            errors = errors.substr(errors.size() - 400);
        why << ": " << errors;
        run.failure = why.str();
        return run;
    }
    run.ok = true;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A reference window alone (argument 0: empty, 1: one label of text), ten starts.
void BM_ProcessReferenceWindow(benchmark::State &state)
{
    const std::string kind = state.range(0) ? "text" : "empty";
    Installation installation;
    if (installation.root.empty()) {
        state.SkipWithError("no temporary installation");
        return;
    }
    std::vector<double> peaks, shownCpu;
    for (auto _ : state) {
        const ChildRun run = runChild(installation, {kind});
        if (!run.ok) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.shownSeconds);
        peaks.push_back(run.peakMb);
        shownCpu.push_back(run.shownCpuSeconds);
    }
    state.counters["peak_resident_MB"] = median(peaks);
    state.counters["cpu_shown_ms"] = median(shownCpu) * 1000;
}
BENCHMARK(BM_ProcessReferenceWindow)
    ->ArgName("text")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_ProcessStartUp(benchmark::State &state)
{
    const std::string model = std::to_string(state.range(0));
    Installation installation;
    if (installation.root.empty()) {
        state.SkipWithError("no temporary installation");
        return;
    }
    const std::vector<std::string> arguments{model, (installation.root / "program").string()};
    // The first start of an installation copies the template into place; the iterations measure the
    // ordinary start of an installed program.
    const ChildRun first = runChild(installation, arguments);
    if (!first.ok) {
        state.SkipWithError(first.failure.c_str());
        return;
    }
    std::vector<double> times, peaks, cpu, emptyTimes, emptyPeaks, emptyCpu, shown, emptyShown, shownCpu,
        emptyShownCpu, built, builtCpu, textShown, textShownCpu, textPeaks;
    int pages = 0;
    for (auto _ : state) {
        const ChildRun empty = runChild(installation, {"empty"});
        const ChildRun text = runChild(installation, {"text"});
        const ChildRun run = runChild(installation, arguments);
        for (const ChildRun *child : {&empty, &text, &run})
            if (!child->ok) {
                state.SkipWithError(child->failure.c_str());
                return;
            }
        state.SetIterationTime(run.shownSeconds);
        shown.push_back(run.shownSeconds);
        emptyShown.push_back(empty.shownSeconds);
        times.push_back(run.seconds);
        peaks.push_back(run.peakMb);
        emptyTimes.push_back(empty.seconds);
        emptyPeaks.push_back(empty.peakMb);
        cpu.push_back(run.cpuSeconds);
        emptyCpu.push_back(empty.cpuSeconds);
        shownCpu.push_back(run.shownCpuSeconds);
        emptyShownCpu.push_back(empty.shownCpuSeconds);
        built.push_back(run.builtSeconds);
        builtCpu.push_back(run.builtCpuSeconds);
        textShown.push_back(text.shownSeconds);
        textShownCpu.push_back(text.shownCpuSeconds);
        textPeaks.push_back(text.peakMb);
        pages = run.pages;
    }
    state.counters["pages"] = pages;
    state.counters["peak_resident_MB"] = median(peaks);
    state.counters["empty_ms"] = median(emptyTimes) * 1000;
    state.counters["empty_peak_resident_MB"] = median(emptyPeaks);
    state.counters["empty_shown_ms"] = median(emptyShown) * 1000;
    state.counters["ratio_shown_vs_empty"] = median(shown) / median(emptyShown);
    state.counters["exit_ms"] = median(times) * 1000;
    state.counters["ratio_time_vs_empty"] = median(times) / median(emptyTimes);
    state.counters["ratio_rss_vs_empty"] = median(peaks) / median(emptyPeaks);
    // The processor time of the child, which a busy machine disturbs less than the wall time.
    state.counters["cpu_ms"] = median(cpu) * 1000;
    state.counters["ratio_cpu_vs_empty"] = median(cpu) / median(emptyCpu);
    state.counters["cpu_shown_ms"] = median(shownCpu) * 1000;
    state.counters["empty_cpu_shown_ms"] = median(emptyShownCpu) * 1000;
    state.counters["ratio_cpu_shown_vs_empty"] = median(shownCpu) / median(emptyShownCpu);
    // The pages behind the start page are built after the window shows: the time until the last of
    // them is, so that their cost stays in view.
    state.counters["all_built_ms"] = median(built) * 1000;
    state.counters["ratio_all_built_vs_empty"] = median(built) / median(emptyShown);
    state.counters["cpu_all_built_ms"] = median(builtCpu) * 1000;
    state.counters["ratio_cpu_all_built_vs_empty"] = median(builtCpu) / median(emptyShownCpu);
    // Against the window with text, which pays the fonts as the program must before its first window.
    state.counters["text_shown_ms"] = median(textShown) * 1000;
    state.counters["text_cpu_shown_ms"] = median(textShownCpu) * 1000;
    state.counters["text_peak_resident_MB"] = median(textPeaks);
    state.counters["ratio_shown_vs_text"] = median(shown) / median(textShown);
    state.counters["ratio_cpu_shown_vs_text"] = median(shownCpu) / median(textShownCpu);
    state.counters["ratio_rss_vs_text"] = median(peaks) / median(textPeaks);
}
BENCHMARK(BM_ProcessStartUp)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    sv::bench::RatioReporter reporter;
    // The aims are set against the window with text; the empty window's ratios stand beside them.
    reporter.addCounterAim("BM_ProcessStartUp", "ratio_shown_vs_text", 2.0);
    reporter.addCounterAim("BM_ProcessStartUp", "ratio_cpu_shown_vs_text", 2.0);
    reporter.addCounter("BM_ProcessStartUp", "ratio_shown_vs_empty");
    reporter.addCounter("BM_ProcessStartUp", "ratio_cpu_shown_vs_empty");
    reporter.addCounter("BM_ProcessStartUp", "ratio_all_built_vs_empty");
    reporter.addCounter("BM_ProcessStartUp", "ratio_rss_vs_text");
    return sv::bench::runWithRatios(argc, argv, reporter);
}
