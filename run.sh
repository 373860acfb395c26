#!/usr/bin/env bash
# Installs what is missing, builds OrvoCAD and starts it: ./run.sh [drawing.ovd]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target orvocad
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "OrvoCAD needs a display: no X11 or Wayland display was found (set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one)." >&2
    exit 1
fi
exec build/release/orvocad "$@"
