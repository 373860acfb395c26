#!/usr/bin/env bash
# Starts OrvoCAD on a virtual X display (Xvfb) with a drawing, waits for the
# window and saves a screenshot for review: scripts/screenshot.sh [drawing.ovd] [out.png]
# Builds the program first when build/release has none.
set -euo pipefail
cd "$(dirname "$0")/.."
drawing=${1:-tests/data/drawings/figures.ovd}
out=${2:-build/screenshot.png}
bash scripts/setup.sh
if [ ! -x build/release/orvocad ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/release --target orvocad
fi
mkdir -p "$(dirname "$out")"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb build/release/orvocad "$drawing" &
app=$!
sleep 4
DISPLAY=$display xwd -root -silent > "${out%.png}.xwd"
if command -v convert >/dev/null; then
    convert "xwd:${out%.png}.xwd" "$out" && rm -f "${out%.png}.xwd"
    echo "Screenshot: $out"
else
    echo "Screenshot: ${out%.png}.xwd"
fi
