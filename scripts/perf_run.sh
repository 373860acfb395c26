#!/usr/bin/env bash
# The whole performance run, on demand (it takes minutes; CI runs only the
# small smoke run). Builds the program in Release and runs it under Xvfb when
# there is one, else offscreen, with the performance log switched on; the
# reports land in the output folder:
#
#     scripts/perf_run.sh [out-folder] [filter]
#
# The filter is ORVOCAD_PERF_ONLY ("scale" runs the big drawings; empty runs
# every series but them). ORVOCAD_PERF_* variables set by the caller pass on
# (ORVOCAD_PERF_SCALE_SIZES, ORVOCAD_RENDERER=gdi, ...). The numbers are this
# machine's.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/perf}")
filter=${2:-${ORVOCAD_PERF_ONLY:-}}
build=${ORVO_BUILD_DIR:-build/perf-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target orvocad -- -j "${ORVO_JOBS:-3}"
mkdir -p "$out"
rm -f "$out/perf.log"

# The user's profile and libraries stay out of it.
home=$(mktemp -d)
trap 'rm -rf "$home"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
run_env=(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
         ORVOCAD_USER_LIBRARY_DIR="$home/library" ORVOCAD_USER_TEXTURE_DIR="$home/textures"
         ORVOCAD_RUN_PERF_TESTS="$out" ORVOCAD_PERF_LOG="$out/perf.log" ORVOCAD_PERF_ONLY="$filter")
if command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
    xvfb=$!
    sleep 1
    run_env+=(DISPLAY="$display" QT_QPA_PLATFORM=xcb)
else
    run_env+=(QT_QPA_PLATFORM=offscreen)
fi
status=0
env "${run_env[@]}" "$build/orvocad" </dev/null || status=$?
echo "reports in $out (status $status):"
ls "$out"/perf_*.md "$out"/perf_*.csv "$out"/scale_*.md 2>/dev/null || true
exit "$status"
