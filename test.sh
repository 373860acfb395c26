#!/usr/bin/env bash
# Installs what is missing, builds the tests (under AddressSanitizer, LeakSanitizer
# and UBSan) and the benchmarks, runs every test and each benchmark once briefly.
# Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh || exit 1

# Includes under src/ run down the layer order only.
bash scripts/check_layers.sh || exit 1

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DORVO_SANITIZE=ON -DORVO_BUILD_TESTS=ON -DORVO_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build build/test -j "$jobs" || { echo "BUILD FAILED"; exit 1; }

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The unit tests take the sanitizers' options from here (the entries with
# their own environment name the same options file): see below.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:include_if_exists=$PWD/build/test/sanitizer_run.options"
# Each benchmark program (one per area, build/test/bench/orvo_<area>_bench, and
# the few of their own) runs every benchmark it holds once, briefly: the
# sanitized build defines ORVO_BENCH_SMOKE, which shrinks the large cases.
# Four programs run side by side (no two of them share a temporary file; the
# largest take some 1.5 GB each under the sanitizers).
# Each keeps its profile and user libraries in a folder of its own, never
# the user's.
run_bench() {
    local name home status
    name=$(basename "$1")
    home=$(mktemp -d)
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        "$1" --benchmark_min_time=0.001 >/dev/null 2>"build/test/$name.log"
    status=$?
    rm -rf "$home"
    if [ $status -ne 0 ]; then
        echo "benchmark failed: $name (see build/test/$name.log)"
        return 1
    fi
}
bench_failed=0
bench_running=0
for b in build/test/bench/*_bench; do
    [ -x "$b" ] || continue
    if [ $bench_running -ge 4 ]; then
        wait -n || bench_failed=1
        bench_running=$((bench_running - 1))
    fi
    run_bench "$b" &
    bench_running=$((bench_running + 1))
done
while [ $bench_running -gt 0 ]; do
    wait -n || bench_failed=1
    bench_running=$((bench_running - 1))
done
[ $bench_failed -eq 0 ] && echo "benchmarks: each ran once"

# The first pass does not symbolize the sanitizers' stacks: a passing test
# would read its program's whole debug information at exit only to match the
# leak suppressions (half a second a test). The tests that failed run again
# with their reports symbolized.
options=build/test/sanitizer_run.options
trap 'rm -f "$options"' EXIT
echo "symbolize=0" >"$options"
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 300
status=$?
rm -f "$options"
if [ $status -ne 0 ]; then
    echo "the failed tests again, their sanitizer reports symbolized:"
    ctest --test-dir build/test -j "$jobs" --rerun-failed --output-on-failure --timeout 300
fi
if [ $status -ne 0 ] || [ $bench_failed -ne 0 ]; then
    echo "TESTS FAILED"
    exit 1
fi
echo "ALL TESTS PASSED"
