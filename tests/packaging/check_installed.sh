#!/usr/bin/env bash
# Checks an installed copy of the program under a prefix (the folder that
# holds bin/ and share/): what `cmake --install` put there, or what the Debian
# package unpacked to (<root>/usr).
#  - the program, what ships with it (resources/data/ in share/orvocad/), the
#    icons at their sizes, the menu entry (desktop-file-validate) opening the
#    type the file type entry defines;
#  - the program started from there, offscreen in a private home, with a
#    drawing to open and the test drawings run, which ends it by itself: it
#    must end with 0 and write every drawing; and it must have found its
#    shipped files beside its bin folder: an installer's record written into
#    share/orvocad turns its updates on, which its update log says (the
#    manifest address is a closed local port; the check itself, six seconds
#    in, comes after the run's end);
#  - a MIME database built from the file type entry types those drawings by
#    name (.kdw, .ovd) and by their first bytes without a name ending, and a
#    text, random bytes and a PNG not.
#   check_installed.sh <prefix> <source folder>
# Exits non-zero on any fault, 77 (skipped) without desktop-file-validate,
# update-mime-database or gio.
set -uo pipefail
prefix=$1
source=$2
for tool in desktop-file-validate update-mime-database gio python3; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
    echo "FAIL: $*"
    faults=$((faults + 1))
}

program=$prefix/bin/orvocad
shipped=$prefix/share/orvocad
[ -x "$program" ] || fault "no program $program"
while IFS= read -r file; do
    [ -f "$shipped/$file" ] || fault "no $shipped/$file"
done < <(cd "$source/resources/data" && find . -type f | sed 's|^\./||' | sort)
[ -f "$prefix/share/icons/hicolor/scalable/apps/orvocad.svg" ] || fault "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/orvocad.png
    python3 - "$png" "$size" <<'PY' || fault "$png is not a $size x $size PNG"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (size, size) else 1)
PY
done
desktop=$prefix/share/applications/orvocad.desktop
desktop-file-validate "$desktop" || fault "desktop-file-validate refuses orvocad.desktop"
grep -qx 'Exec=orvocad %f' "$desktop" || fault "the menu entry does not start orvocad with a file"
grep -qx 'Icon=orvocad' "$desktop" || fault "the menu entry's icon is not orvocad"
types=$prefix/share/mime/packages/orvocad.xml
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$types" 2>/dev/null)
[ "$type" = application/x-orvocad-drawing ] || fault "the file type entry defines \"$type\""
grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || fault "the menu entry does not open $type"
[ $faults -eq 0 ] || { echo "$faults faults"; exit 1; }

home=$work/home
out=$work/out
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/library" "$home/textures" "$out"
record=$shipped/install.json
saved=
[ -f "$record" ] && saved=$(cat "$record")
printf '{"kind": "per-machine", "folder": "%s"}\n' "$shipped" >"$record"
started=$(date +%s%N)
env -u ORVOCAD_RUN_UI_TESTS -u ORVOCAD_RUN_RENDER_TESTS -u ORVOCAD_RUN_DXF_TESTS -u ORVOCAD_RUN_PERF_TESTS \
    -u ORVOCAD_RUN_PRINT_TESTS \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    ORVOCAD_USER_LIBRARY_DIR="$home/library" ORVOCAD_USER_TEXTURE_DIR="$home/textures" \
    ORVOCAD_UPDATE_URL=http://127.0.0.1:9/latest.json QT_QPA_PLATFORM=offscreen ORVOCAD_MAKE_TEST_DRAWINGS="$out" \
    timeout --kill-after=5 120 "$program" "$source/tests/data/drawings/figures.ovd" </dev/null >"$work/run.log" 2>&1
status=$?
echo "the installed program's run took $((($(date +%s%N) - started) / 1000000)) ms"
if [ -n "$saved" ]; then printf '%s\n' "$saved" >"$record"; else rm -f "$record"; fi
if [ $status -ne 0 ]; then
    cat "$work/run.log"
    fault "the installed program ended with status $status (124: it did not end by itself)"
else
    python3 "$source/tests/selftest/check_reports.py" --folder "$out" \
        --expect-list "$source/tests/selftest/drawings_expected.txt" \
        --all-ok make_test_drawings.log --allow "image file round trip: " || fault "the test drawings run"
    grep -q "] updates on: http://127.0.0.1:9/latest.json (per-machine copy)$" \
        "$home/cache/OrvoCAD/update/update.log" 2>/dev/null ||
        fault "the program did not find its record in $shipped: $(cat "$home/cache/OrvoCAD/update/update.log" 2>/dev/null)"
fi

mkdir -p "$work/xdg/mime/packages"
cp "$types" "$work/xdg/mime/packages/orvocad.xml"
update-mime-database "$work/xdg/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fault "update-mime-database"; }
mime_of() {
    XDG_DATA_HOME=$work/xdg XDG_DATA_DIRS=$work/xdg:/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}
drawings=$(find "$out" -name '*.kdw' | sort)
[ -n "$drawings" ] || fault "the run wrote no drawing"
mkdir -p "$work/typed"
for drawing in $drawings; do
    name=$(basename "$drawing" .kdw)
    cp "$drawing" "$work/typed/$name.ovd"
    cp "$drawing" "$work/typed/$name"
    for f in "$drawing" "$work/typed/$name.ovd" "$work/typed/$name"; do
        got=$(mime_of "$f")
        [ "$got" = "$type" ] || fault "$(basename "$f") is typed \"$got\""
    done
done
printf 'a line of text\n' >"$work/typed/text"
head -c 4096 /dev/urandom >"$work/typed/random"
printf '\x02\x00\x00\x00' >"$work/typed/four_bytes"
cp "$prefix/share/icons/hicolor/16x16/apps/orvocad.png" "$work/typed/picture"
for f in text random four_bytes picture; do
    [ "$(mime_of "$work/typed/$f")" != "$type" ] || fault "$f is typed as a drawing"
done

if [ $faults -ne 0 ]; then
    echo "$faults faults"
    exit 1
fi
echo "ok: installed copy in $prefix; $(echo "$drawings" | wc -l) drawings typed $type by name and by content"
