#!/usr/bin/env bash
# Runs one built-in self-test run of the program and checks its reports.
# The program starts offscreen with the run's variable naming a fresh
# folder, and with its profile, data, cache, user library and textures inside
# that folder, so nothing of the user is touched. The run must end the
# program by itself with exit code 0; then the report checker reads the
# run's files.
#   run_selftest.sh <orvocad> <VARIABLE> <seconds> [--seed-texture] [--out DIR] <check_reports.py arguments>...
# --seed-texture puts one small picture into the user's texture folder, so the
# colour strip has a texture chip as it has once a user added a texture.
# --out DIR makes the run write into DIR (emptied first) instead of the
# private folder: it is kept to look at after a failure and removed after a pass.
set -uo pipefail
program=$1
variable=$2
seconds=$3
shift 3
seed_texture=0
out=
while :; do
    case "${1:-}" in
        --seed-texture) seed_texture=1; shift ;;
        --out) out=$2; shift 2 ;;
        *) break ;;
    esac
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if [ -z "$out" ]; then
    out=$home/out
else
    rm -rf "$out"
fi
mkdir -p "$out" "$home/config" "$home/data" "$home/cache" "$home/library" "$home/textures"
if [ "$seed_texture" -eq 1 ]; then
    python3 - "$home/textures/seed.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"\x80\x80\x80" * 4 for _ in range(4))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
fi

started=$(date +%s%N)
env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    ORVOCAD_USER_LIBRARY_DIR="$home/library" ORVOCAD_USER_TEXTURE_DIR="$home/textures" \
    QT_QPA_PLATFORM=offscreen "$variable=$out" \
    timeout --kill-after=5 "$seconds" "$program" </dev/null
status=$?
ended=$(date +%s%N)
echo "run took $(( (ended - started) / 1000000 )) ms"
if [ "$status" -ne 0 ]; then
    echo "FAIL: the program ended with status $status (124: it did not end by itself within $seconds s)"
    exit 1
fi
python3 "$(dirname "$0")/check_reports.py" --folder "$out" "$@"
checked=$?
if [ "$checked" -eq 0 ] && [ "$out" != "$home/out" ]; then
    rm -rf "$out"
fi
exit "$checked"
