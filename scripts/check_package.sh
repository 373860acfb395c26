#!/usr/bin/env bash
# Builds the Debian package and checks it: .ci/run runs it after ./test.sh.
#  1. the program alone in the tree ./run.sh builds (build/release, the same
#     settings), then `cpack -G DEB` there: build/release/orvocad_<version>_<arch>.deb;
#  2. its contents (`dpkg-deb -c`): the program, what ships with it
#     (resources/data/), the menu entry, the icons and the file type;
#  3. its Depends (`dpkg-deb -f`): exactly packaging/depends.txt, naming every
#     package dpkg-shlibdeps finds for the program;
#  4. unpacked into a throwaway root (`dpkg-deb -x`): the menu entry passes
#     desktop-file-validate, the icons have their sizes, the file type entry
#     builds a MIME database that types the program's own drawings (by name,
#     and by their first bytes without one);
#  5. the program started from that root, offscreen, with a drawing to open
#     and the test drawings run, which ends the program by itself: it must end
#     with 0, write every drawing, and have found its installer's record in
#     <root>/usr/share/orvocad, beside its bin folder.
# Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
fail() {
    echo "PACKAGE CHECK FAILED: $*"
    exit 1
}

bash scripts/setup.sh >/dev/null || fail "the set-up did not finish"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || fail "cmake"
cmake --build build/release --target orvocad -j "$(nproc)" >build/release/package_build.log 2>&1 ||
    { tail -40 build/release/package_build.log; fail "the program did not build (build/release/package_build.log)"; }
rm -f build/release/orvocad_*.deb
(cd build/release && cpack -G DEB >package_cpack.log 2>&1) ||
    { cat build/release/package_cpack.log; fail "cpack -G DEB"; }
version=$(sed -n 's/^project(OrvoCAD VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/release/orvocad_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"
echo "package: $deb ($(stat -c %s "$deb") bytes)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
    echo "FAIL: $*"
    faults=$((faults + 1))
}

# 2. Contents.
dpkg-deb -c "$deb" | awk '{print $1, $NF}' >"$work/contents" || fail "dpkg-deb -c"
has() { grep -q -- " \./$1\$" "$work/contents"; }
expected=(usr/bin/orvocad usr/share/applications/orvocad.desktop usr/share/mime/packages/orvocad.xml
    usr/share/icons/hicolor/scalable/apps/orvocad.svg usr/share/orvocad/install.json)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/orvocad.png")
done
while IFS= read -r file; do
    expected+=("usr/share/orvocad/$file")
done < <(cd resources/data && find . -type f | sed 's|^\./||' | sort)
for file in "${expected[@]}"; do
    has "$file" || fault "the package has no /$file"
done
grep -q '^-rwxr-xr-x \./usr/bin/orvocad$' "$work/contents" || fault "/usr/bin/orvocad is not an executable of mode 755"

# 3. Depends: the one list, and nothing the program links left out of it.
listed=$(grep -v '^[[:space:]]*\(#\|$\)' packaging/depends.txt | sed 's/^[[:space:]]*//;s/[[:space:]]*$//' |
    paste -sd, | sed 's/,/, /g')
depends=$(dpkg-deb -f "$deb" Depends)
[ "$depends" = "$listed" ] || fault "Depends is \"$depends\", packaging/depends.txt says \"$listed\""
names() { tr ',' '\n' | sed 's/(.*)//;s/|.*//;s/[[:space:]]//g' | grep -v '^$' | sort -u; }

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
mkdir -p "$work/shlibs/debian" && touch "$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/orvocad" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || fault "dpkg-shlibdeps found nothing for the program"
missing=$(comm -23 <(echo "$shlibs" | names) <(echo "$depends" | names))
[ -z "$missing" ] || fault "the program links packages Depends leaves out: $(echo $missing)"

# 4. The menu entry, the icons and the file type, as installed.
desktop=$root/usr/share/applications/orvocad.desktop
desktop-file-validate "$desktop" || fault "desktop-file-validate refuses orvocad.desktop"
grep -qx 'Exec=orvocad %f' "$desktop" || fault "the menu entry does not start orvocad with a file"
grep -qx 'Icon=orvocad' "$desktop" || fault "the menu entry's icon is not orvocad"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$root/usr/share/mime/packages/orvocad.xml")
[ -n "$type" ] || fault "the file type entry names no type"
grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || fault "the menu entry does not open $type"
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/orvocad.png
    file "$png" | grep -q "PNG image data, $size x $size," || fault "$png is not a $size x $size PNG"
done
mkdir -p "$work/xdg/mime/packages"
cp "$root/usr/share/mime/packages/orvocad.xml" "$work/xdg/mime/packages/"
update-mime-database "$work/xdg/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fault "update-mime-database refuses orvocad.xml"; }
mime_of() {
    XDG_DATA_HOME=$work/xdg XDG_DATA_DIRS=$work/xdg:/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}

# 5. The installed program, offscreen in a private home. Its installer's
# record is made to name the unpacked folder, so that the update service,
# which reads the record from <bin>/../share/orvocad, takes it for an
# installed copy and says so in its log (the manifest address is a closed
# local port: the check itself, six seconds in, comes after the run's end).
home=$work/home
out=$work/out
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/library" "$home/textures" "$out"
printf '{"kind": "per-machine", "folder": "%s", "version": "%s"}\n' "$root/usr/share/orvocad" "$version" \
    >"$root/usr/share/orvocad/install.json"
run_started=$(date +%s%N)
env -u ORVOCAD_RUN_UI_TESTS -u ORVOCAD_RUN_RENDER_TESTS -u ORVOCAD_RUN_DXF_TESTS -u ORVOCAD_RUN_PERF_TESTS \
    -u ORVOCAD_RUN_PRINT_TESTS \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    ORVOCAD_USER_LIBRARY_DIR="$home/library" ORVOCAD_USER_TEXTURE_DIR="$home/textures" \
    ORVOCAD_UPDATE_URL=http://127.0.0.1:9/latest.json QT_QPA_PLATFORM=offscreen ORVOCAD_MAKE_TEST_DRAWINGS="$out" \
    timeout --kill-after=5 120 "$root/usr/bin/orvocad" "$PWD/tests/data/drawings/figures.ovd" \
    </dev/null >"$work/run.log" 2>&1
status=$?
echo "the installed program's run took $((($(date +%s%N) - run_started) / 1000000)) ms"
if [ $status -ne 0 ]; then
    cat "$work/run.log"
    fault "the installed program ended with status $status (124: it did not end by itself)"
else
    python3 tests/selftest/check_reports.py --folder "$out" --expect-list tests/selftest/drawings_expected.txt \
        --all-ok make_test_drawings.log --allow "image file round trip: " ||
        fault "the installed program's test drawings run"
    grep -q "] updates on: http://127.0.0.1:9/latest.json (per-machine copy)$" \
        "$home/cache/OrvoCAD/update/update.log" 2>/dev/null ||
        fault "the installed program did not find its record in $root/usr/share/orvocad: $(cat "$home/cache/OrvoCAD/update/update.log" 2>/dev/null)"
    drawing=$(find "$out" -name '*.kdw' | sort | head -1)
    if [ -z "$drawing" ]; then
        fault "the run wrote no drawing"
    else
        cp "$drawing" "$work/drawing.ovd"
        cp "$drawing" "$work/drawing"
        for f in "$drawing" "$work/drawing.ovd" "$work/drawing"; do
            got=$(mime_of "$f")
            [ "$got" = "$type" ] || fault "$(basename "$f") is typed \"$got\", not $type"
        done
    fi
fi

echo "package check took $(($(date +%s) - started)) s"
if [ $faults -ne 0 ]; then
    echo "PACKAGE CHECK FAILED: $faults faults"
    exit 1
fi
echo "PACKAGE CHECK PASSED"
