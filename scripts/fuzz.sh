#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer (clang, AddressSanitizer and UBSan),
# a few at a time, and adds what they find to the corpora in
# tests/data/fuzz/<reader>/ (merged, so only inputs that add coverage stay).
#
#     scripts/fuzz.sh [seconds] [target ...]     # default: 60 s, every target
#     scripts/fuzz.sh --seeds                    # write the seed corpora again
#
# Targets are the reader names (mesh, stroke, ...). A crash, leak, timeout
# above 1 s or allocation above 512 MB stops that target and leaves its input
# in build/fuzz/findings/<reader>/; add it to the corpus once it is mended.
# FUZZ_JOBS sets how many targets run at once (default 3).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = "--seeds" ]; then
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_SANITIZE=ON -DORVO_BUILD_TESTS=ON >/dev/null || exit 1
    cmake --build build/test -j 3 --target fuzz_make_seeds || exit 1
    exec build/test/fuzz/fuzz_make_seeds tests/data/fuzz
fi

seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in tests/fuzz/fuzz_*.cpp; do
        t=$(basename "$f" .cpp)
        targets+=("${t#fuzz_}")
    done
fi

command -v clang++ >/dev/null || { echo "fuzzing needs clang++ (libFuzzer)"; exit 1; }
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DORVO_FUZZ=ON >/dev/null || exit 1
cmake --build build/fuzz -j "${FUZZ_JOBS:-3}" $(printf -- "--target fuzz_%s " "${targets[@]}") || exit 1

# ASan holds freed memory in its quarantine (256 MB by default), and what
# leaves it stays with the allocator, so the process's RSS climbs well above
# its live heap. One long pen stroke makes Clipper allocate and free some
# 700000 small nodes while its live heap stays near 20 MB; with a 64 MB
# quarantine the stroke target's RSS passed the 512 MB limit within a minute
# of fuzzing, on inputs whose own heap stayed under 4 MB.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

run_one() {
    local t=$1
    local corpus=$root/tests/data/fuzz/$t
    local work=$root/build/fuzz/work/$t
    local findings=$root/build/fuzz/findings/$t
    mkdir -p "$corpus" "$work" "$findings"
    "$root/build/fuzz/fuzz/fuzz_$t" "$work" "$corpus" -max_total_time="$seconds" -timeout=1 \
        -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$root/build/fuzz/$t.log" 2>&1
    local status=$?
    # Only inputs that add coverage join the corpus.
    "$root/build/fuzz/fuzz/fuzz_$t" -merge=1 "$corpus" "$work" >>"$root/build/fuzz/$t.log" 2>&1
    local execs cov
    execs=$(grep -o "stat::number_of_executed_units: *[0-9]*" "$root/build/fuzz/$t.log" | grep -o "[0-9]*$" | tail -1)
    cov=$(grep -o "cov: [0-9]* ft: [0-9]*" "$root/build/fuzz/$t.log" | tail -1)
    if [ $status -eq 0 ]; then
        echo "$t: ${seconds}s, ${execs:-?} runs, ${cov:-?}, clean"
    else
        echo "$t: FOUND A FAULT after ${execs:-?} runs (see build/fuzz/$t.log and $findings/)"
    fi
    return $status
}

failed=0
pids=()
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-3}" ]; do wait -n || failed=1; done
    run_one "$t" &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
