#!/usr/bin/env bash
# Runs the tiled repaint under ThreadSanitizer: builds the platform and model
# tests with -fsanitize=thread in build/tsan and runs the tests that paint in
# tiles on several threads. Not part of ./test.sh (the build takes long and
# ThreadSanitizer cannot share a build with AddressSanitizer).
#
#     scripts/tsan_paint.sh [ctest -R pattern]
#
# Any report fails the run (halt_on_error).
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-"TiledPaint|PaintThreads"}
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_TSAN=ON -DORVO_BUILD_TESTS=ON \
    -DORVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "${TSAN_JOBS:-6}" --target orvo_platform_tests orvo_model_tests -- -l 16
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --test-dir build/tsan -R "$pattern" --output-on-failure -j 2
