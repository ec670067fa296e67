#!/usr/bin/env bash
# Set-up, build, run and test in one place:
#   ./surtavel.sh run    installs what is missing, builds the program (with its templates), starts it
#   ./surtavel.sh test   installs what is missing, builds everything, checks the formatting, runs every test
#   ./surtavel.sh sim    builds and starts the indicator simulator (see README)
#   ./surtavel.sh fuzz [SECONDS]   builds the fuzz targets with clang and runs each for SECONDS (default 60)
# What runs at once follows what the machine can give: the cores this run may use, less the work of
# other programs on them, measured anew before the build, each part of the tests and the fuzz run.
# SURTAVEL_JOBS=N fixes it instead: N compiler jobs, tests as if the machine had N cores, N fuzz workers.
set -euo pipefail
cd "$(dirname "$0")"

# The two font packages make the usual desktop font set, whose system fixed font is not reported as
# fixed pitch: the tests run with them as a user's machine has them.
PACKAGES=(cmake ninja-build g++ pkg-config ccache clang-format qt6-base-dev qt6-serialport-dev
          libsqlcipher-dev libgtest-dev libbenchmark-dev libgl-dev qt6-translations-l10n clang libclang-rt-dev
          fonts-noto-mono fonts-urw-base35 libfontconfig-dev)
BUILD_DIR=${BUILD_DIR:-build}

# The work of other programs now: the tasks ready to run (procs_running of /proc/stat, this shell's
# own read among them), averaged over two seconds. It is the load of this moment, not the kernel's
# average over the last minute, which would still count this command's own build.
others_running() {
    local sum=0 i key value rest
    for ((i = 0; i < 10; i++)); do
        while read -r key value rest; do
            if [ "$key" = procs_running ]; then
                sum=$((sum + value - 1))
                break
            fi
        done </proc/stat
        sleep 0.2
    done
    echo $(((sum + 5) / 10))
}

# How many jobs run at once: SURTAVEL_JOBS, or what the machine can give. That is the cores this run
# may use (nproc: taskset narrows it), less the other programs' tasks that land on them: they spread
# over the machine's cores, so only those beyond the cores outside this run's count. On a machine
# busy with other builds this is two, as a user on a shared machine would choose (a busy machine
# stretches every wait of the tests, and each test more at once stretches them further); at most
# one compiler job per 1.5 GB of free memory, when a build asks (job_count build).
job_count() {
    local n=${SURTAVEL_JOBS:-}
    if [[ $n =~ ^[1-9][0-9]*$ ]]; then
        echo "$n"
        return
    fi
    [ -n "$n" ] && echo "SURTAVEL_JOBS=$n is no number of jobs: what the machine can give is used" >&2
    local cores all others
    cores=$(nproc)
    all=$(nproc --all)
    others=$(others_running)
    others=$((others - (all - cores)))
    [ "$others" -lt 0 ] && others=0
    n=$((cores - others))
    [ "$n" -lt 2 ] && n=2
    [ "$n" -gt "$cores" ] && n=$cores
    if [ "${1:-}" = build ]; then
        local free_kb
        free_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
        local by_memory=$((free_kb / 1536000))
        [ "$by_memory" -lt 1 ] && by_memory=1
        [ "$by_memory" -lt "$n" ] && n=$by_memory
    fi
    echo "what runs at once ($*): $n (cores $cores of $all, other tasks running: $others beyond the cores outside)" >&2
    echo "$n"
}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Builds the named targets (and what they need, the templates in Resources/ among it), or everything
# when none is named: starting the program must not wait for every test and benchmark.
build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD_DIR" --parallel "$(job_count build)" "${targets[@]}"
}

# Runs the tests. Most of them wait on the line, not the processor, so they need not wait for each other:
# ctest runs up to 24 tests per core at once, as many as their processor shares (measured per executable,
# tests/CMakeLists.txt) fit into a resource of 100 slots per core, the cores being what the machine can
# give when the part starts. The tests whose indicator answers close to its time-out (label "edge") run
# first, by themselves: the load of the others would take their margin. Each test's own time limit is
# its TIMEOUT in tests/CMakeLists.txt.
run_tests() {
    local failed=0 phase cores name
    for phase in "-L edge" "-LE edge"; do
        name="the other tests"
        [ "$phase" = "-L edge" ] && name="the edge tests"
        cores=$(job_count "tests $phase")
        printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": %d}]}]}\n' \
            $((100 * cores)) >"$BUILD_DIR/cpu-slots.json"
        # shellcheck disable=SC2086
        if (cd "$BUILD_DIR" && ctest $phase --output-on-failure --parallel $((24 * cores)) \
            --resource-spec-file cpu-slots.json); then
            part "$name" passed
        else
            part "$name" failed
            failed=1
        fi
    done
    return $failed
}

# One fuzz target for a while over a scratch copy of its corpus (FUZZ_SEED 0: a new seed each run); an input
# that fails is kept in fuzz/regressions/<target>/ (the ordinary tests then run it for good) and it fails.
fuzz_target() {
    local bin=$1 seconds=$2
    local target=${bin##*/fuzz_}
    local scratch
    scratch=$(mktemp -d)
    cp -r "fuzz/corpus/$target/." "$scratch/"
    echo "fuzz: $target for ${seconds}s"
    local failed=0
    if ! QT_QPA_PLATFORM=offscreen "$bin" -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="fuzz/regressions/$target/" -print_final_stats=0 "$scratch" >"$scratch.log" 2>&1; then
        echo "fuzz: $target failed:"
        tail -n 40 "$scratch.log"
        failed=1
    fi
    rm -rf "$scratch" "$scratch.log"
    return $failed
}

# Each fuzz target runs for SECONDS on a core of its own: the targets are dealt out to one worker per core
# (SURTAVEL_JOBS caps the workers).
fuzz() {
    local seconds=${1:-60}
    local dir=${FUZZ_BUILD_DIR:-build-fuzz}
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSURTAVEL_FUZZ=ON >/dev/null ||
        return 1
    cmake --build "$dir" --parallel "$(job_count build)" || return 1
    local bins=("$dir"/fuzzbin/fuzz_*)
    local workers
    workers=$(job_count fuzz)
    [ "$workers" -gt ${#bins[@]} ] && workers=${#bins[@]}
    local pids=() w
    for ((w = 0; w < workers; w++)); do
        (
            failed=0
            for ((i = w; i < ${#bins[@]}; i += workers)); do
                fuzz_target "${bins[i]}" "$seconds" || failed=1
            done
            exit $failed
        ) &
        pids+=($!)
    done
    local failed=0 pid
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    return $failed
}

# The test command's parts and what each gave, for the summary at its end.
PARTS=()
PARTS_FAILED=0
part() {
    PARTS+=("$1: $2")
    [ "$2" = passed ] || PARTS_FAILED=1
}

# Names every part of the test command and what it gave; fails if any part did not pass.
summary() {
    local line
    echo
    echo "Summary of ./surtavel.sh test:"
    for line in "${PARTS[@]}"; do
        echo "  $line"
    done
    if [ "$PARTS_FAILED" -ne 0 ]; then
        echo "FAILED"
        return 1
    fi
    echo "PASSED"
}

check_format() {
    local files
    files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find core mainwindow store pages tools tests bench -name '*.cpp' -o -name '*.h')
    [ -z "$files" ] && return 0
    # shellcheck disable=SC2086
    clang-format --dry-run -Werror $files
}

case "${1:-}" in
run)
    install_missing
    build surtavel
    exec "$BUILD_DIR/bin/surtavel"
    ;;
test)
    install_missing
    # Every part runs whatever the one before it found, so that one red run shows every fault; only the
    # tests wait for the build they run. The summary at the end names each part and what it gave.
    if check_format; then part "the format check" passed; else part "the format check" failed; fi
    if build; then
        part "the build" passed
        run_tests || true
    else
        part "the build" failed
        part "the edge tests" "not run (no build)"
        part "the other tests" "not run (no build)"
    fi
    # A fixed seed: the test command's short run repeats the same search.
    if FUZZ_SEED=${FUZZ_SEED:-1} fuzz "${FUZZ_SECONDS:-8}"; then
        part "the fuzz run" passed
    else
        part "the fuzz run" failed
    fi
    summary
    ;;
sim)
    install_missing
    build surtavel-sim
    shift
    exec "$BUILD_DIR/bin/surtavel-sim" "$@"
    ;;
fuzz)
    install_missing
    shift
    fuzz "${1:-60}"
    ;;
*)
    echo "usage: $0 run|test|sim|fuzz" >&2
    exit 2
    ;;
esac
