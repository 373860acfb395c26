#!/usr/bin/env bash
# Starts OrvoCAD on a virtual X display (Xvfb) with a drawing, waits for the
# window and saves a screenshot for review:
#
#     scripts/screenshot.sh [drawing.ovd] [out.png] [command ids]
#
# Command ids (comma-separated) run through the command registry once the
# window shows, for states that no key or button reaches: 40184 turns surface
# shading on (scripts/screenshot.sh tests/data/drawings/surfaces.ovd
# build/surfaces.png 40184). tests/data/drawings/gestures.ovd is a plan drawn
# only by clicks on the running program (GesturesAppTest writes it where
# ORVOCAD_GESTURES_DRAWING says). Builds the program in the build folder
# (ORVO_BUILD_DIR, default build/release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
drawing=${1:-tests/data/drawings/figures.ovd}
out=${2:-build/screenshot.png}
commands=${3:-}
bash scripts/setup.sh
build=${ORVO_BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
program=orvocad
[ -n "$commands" ] && program=orvocad_commands
cmake --build "$build" --target "$program"
mkdir -p "$(dirname "$out")"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
if [ -n "$commands" ]; then
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/orvocad_commands" "$commands" "$drawing" &
else
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/orvocad" "$drawing" &
fi
app=$!
sleep 4
DISPLAY=$display xwd -root -silent > "${out%.png}.xwd"
python3 scripts/xwd_to_png.py "${out%.png}.xwd" "$out"
rm -f "${out%.png}.xwd"
echo "Screenshot: $out"
