#!/usr/bin/env bash
# Runs one built-in self-test run of the program and checks its reports.
# The program starts offscreen with the run's variable naming a fresh
# folder, and with its profile, data, cache, user library and textures inside
# that folder, so nothing of the user is touched. The run must end the
# program by itself with exit code 0; then the report checker reads the
# run's files.
#   run_selftest.sh <orvocad> <VARIABLE> <seconds> [--seed-texture] [--out DIR] [--check SCRIPT]
#                   <checker arguments>...
# --seed-texture puts one small picture into the user's texture folder, so the
# colour strip has a texture chip as it has once a user added a texture.
# --out DIR is the run's folder instead of one inside the private folder:
# made afresh, removed after a pass and kept after a failure to look at.
# --check SCRIPT reads the run's files instead of check_reports.py; it gets
# --folder and the remaining arguments.
set -uo pipefail
program=$1
variable=$2
seconds=$3
shift 3
seed_texture=0
out=
checker=$(dirname "$0")/check_reports.py
while [ $# -gt 0 ]; do
    case "$1" in
        --seed-texture) seed_texture=1; shift ;;
        --out) out=$2; shift 2 ;;
        --check) checker=$2; shift 2 ;;
        *) break ;;
    esac
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
keep_out=0
if [ -n "$out" ]; then
    rm -rf "$out"
    keep_out=1
else
    out=$home/out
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
    [ "$keep_out" -eq 1 ] && echo "the run's files are kept in $out"
    exit 1
fi
# Debian's python3 holds the ezdxf the set-up installs.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" "$checker" --folder "$out" "$@"
checked=$?
if [ "$keep_out" -eq 1 ]; then
    if [ "$checked" -eq 0 ]; then rm -rf "$out"; else echo "the run's files are kept in $out"; fi
fi
exit $checked
