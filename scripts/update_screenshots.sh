#!/usr/bin/env bash
# Starts OrvoCAD as an installed copy on a virtual X display (Xvfb) and saves
# screenshots of its update bar for review: scripts/update_screenshots.sh
# [out-folder]. The program is linked into a private folder beside an
# install.json that names it, the check goes to the tests' local server
# (ORVOCAD_UPDATE_URL), which offers a newer version whose installer trickles
# in slowly: first the bar offering the update after the first check, then,
# after a click on "Update now", the bar downloading it. Nothing reaches the
# network. Builds the program in the build folder (ORVO_BUILD_DIR, default
# build/release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/update_screenshots}
build=${ORVO_BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target orvocad
mkdir -p "$out"
home=$(mktemp -d)
mkdir -p "$home/bin" "$home/config" "$home/cache"
ln "$build/orvocad" "$home/bin/orvocad" 2>/dev/null || cp "$build/orvocad" "$home/bin/orvocad"
printf '{"kind": "per-user", "folder": "%s"}\n' "$home/bin" > "$home/bin/install.json"

coproc server { exec python3 tests/tools/https_test_server.py; }
read -r port <&"${server[0]}"
base=http://127.0.0.1:$port
size=$((20 * 1024 * 1024))
manifest=$(printf '{"version": "99999.1", "url": "%s/trickle/%d", "sha256": "%s", "notes": "Faster drawing and a new command line."}' \
    "$base" "$size" "$(printf '%064d' 0)")
curl -s --data-binary "$manifest" "$base/put?path=/downloads/latest.json" >/dev/null

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
app=
trap 'kill $app 2>/dev/null || true; kill "$server_PID" "$xvfb" 2>/dev/null || true; rm -rf "$home"' EXIT
sleep 1
export DISPLAY=$display
ORVOCAD_UPDATE_URL=$base/downloads/latest.json XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    QT_QPA_PLATFORM=xcb XLIB_SKIP_ARGB_VISUALS=1 "$home/bin/orvocad" &
app=$!
window=$(xdotool search --sync --onlyvisible --name ' - OrvoCAD$' | head -1)
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key Escape # the splash
sleep 10           # the first check runs six seconds after start-up

# Xvfb at depth 24 dumps pixels of three bytes in lines sized for four.
packed=3
grab() { # picture name
    xwd -root -silent > "$out/$1.xwd"
    python3 scripts/xwd_to_png.py "$out/$1.xwd" "$out/$1.png" "$packed"
    echo "Screenshot: $out/$1.png"
}
grab 1-update-available
# "Update now": the rightmost thing filled with the bar's tint, the colour of
# the stripe at the bar's left edge.
eval "$(xdotool getwindowgeometry --shell "$window")"
at=$(python3 - "$out/1-update-available.xwd" "$X" "$Y" "$WIDTH" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
f = struct.unpack(">25I", data[:100])
header, width, height, bpl, ncolors = f[0], f[4], f[5], f[12], f[19]
stride = 3
pixels = data[header + 12 * ncolors:]
def px(x, y):
    return pixels[y * bpl + stride * x:y * bpl + stride * x + 3]
x0, y0, w = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def find():
    # The bar: the longest run of rows with the 4-pixel stripe at its left
    # edge on a plain background.
    def striped(y):
        t = px(x0 + 1, y)
        return t == px(x0, y) == px(x0 + 3, y) != px(x0 + 8, y) == px(x0 + 12, y)
    best, run = (0, 0), 0
    for y in range(y0, min(height, y0 + 400)):
        run = run + 1 if striped(y) else 0
        if run > best[1]:
            best = (y - run + 1, run)
    if best[1] < 20:
        return None
    y = best[0] + best[1] // 2
    tint = px(x0 + 1, y)
    for x in range(width - 1, x0 + 16, -1):
        if px(x, y) == tint:
            return x - 10, y
    return None
at = find()
if at:
    print(*at)
PY
)
[ -n "$at" ] && rm -f "$out/1-update-available.xwd"
if [ -z "$at" ]; then
    echo "no update bar found" >&2
    exit 1
fi
echo "Update now at $at (window $X,$Y $WIDTH x $HEIGHT)"
# shellcheck disable=SC2086
xdotool mousemove --sync $at click 1
sleep 4
grab 2-update-downloading
rm -f "$out"/*.xwd
