#!/usr/bin/env bash
# The menu entry and the file type the install puts under share/, checked as
# the desktop reads them: desktop-file-validate accepts packaging/orvocad.desktop,
# which opens the type packaging/orvocad-mime.xml defines; a MIME database
# built from that entry types the drawings the program writes (a test
# drawings run of the program given) by their name, .kdw or .ovd, and by
# their first bytes when they have no name ending, while a text, random bytes
# and a PNG keep their own types.
#   file_type_test.sh <orvocad> <source folder>
# Exits 77 (skipped) without desktop-file-validate, update-mime-database or gio.
set -uo pipefail
program=$1
source=$2
for tool in desktop-file-validate update-mime-database gio; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
    echo "FAIL: $*"
    faults=$((faults + 1))
}

desktop=$source/packaging/orvocad.desktop
desktop-file-validate "$desktop" || fault "desktop-file-validate refuses orvocad.desktop"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$source/packaging/orvocad-mime.xml")
[ "$type" = application/x-orvocad-drawing ] || fault "the file type is \"$type\""
grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || fault "the menu entry does not open $type"

mkdir -p "$work/xdg/mime/packages"
cp "$source/packaging/orvocad-mime.xml" "$work/xdg/mime/packages/orvocad.xml"
update-mime-database "$work/xdg/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fault "update-mime-database"; }
mime_of() {
    XDG_DATA_HOME=$work/xdg XDG_DATA_DIRS=$work/xdg:/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}

home=$work/home
mkdir -p "$home/config" "$home/data" "$home/cache" "$work/out"
env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    ORVOCAD_USER_LIBRARY_DIR="$home/library" ORVOCAD_USER_TEXTURE_DIR="$home/textures" \
    QT_QPA_PLATFORM=offscreen ORVOCAD_MAKE_TEST_DRAWINGS="$work/out" \
    timeout --kill-after=5 100 "$program" </dev/null >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; fault "the program's test drawings run"; }
drawings=$(find "$work/out" -name '*.kdw' | sort)
[ -n "$drawings" ] || fault "the run wrote no drawing"
for drawing in $drawings; do
    name=$(basename "$drawing" .kdw)
    cp "$drawing" "$work/$name.ovd"
    cp "$drawing" "$work/$name"
    for f in "$drawing" "$work/$name.ovd" "$work/$name"; do
        got=$(mime_of "$f")
        [ "$got" = "$type" ] || fault "$(basename "$f") is typed \"$got\""
    done
done
printf 'a line of text\n' >"$work/text"
head -c 4096 /dev/urandom >"$work/random"
printf '\x02\x00\x00\x00' >"$work/four_bytes"
cp "$source/packaging/icons/16.png" "$work/picture"
for f in text random four_bytes picture; do
    got=$(mime_of "$work/$f")
    [ "$got" != "$type" ] || fault "$f is typed as a drawing"
done

if [ $faults -ne 0 ]; then
    echo "$faults faults"
    exit 1
fi
echo "ok: $(echo "$drawings" | wc -l) drawings typed $type by name and by content"
