#!/usr/bin/env bash
# Builds the Debian package and checks it: .ci/run runs it after ./test.sh.
#  1. the program alone in the tree ./run.sh builds (build/release, the same
#     settings), then `cpack -G DEB` there: build/release/orvocad_<version>_<arch>.deb;
#  2. its contents (`dpkg-deb -c`): the program, what ships with it
#     (resources/data/), the menu entry, the icons and the file type;
#  3. its Depends (`dpkg-deb -f`): exactly packaging/depends.txt, naming every
#     package dpkg-shlibdeps finds for the program;
#  4. unpacked into a throwaway root (`dpkg-deb -x`), its record of the
#     installer (share/orvocad/install.json);
#  5. that root's copy checked as an installed one (tests/packaging/check_installed.sh):
#     the menu entry passes desktop-file-validate, the icons have their sizes,
#     the program started from there offscreen with a drawing and the test
#     drawings run ends by itself, finds its shipped files beside its bin
#     folder, and the file type entry types the drawings it wrote.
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

# The package's own record: it turns updates on for the package's copy.
record=$(cat "$root/usr/share/orvocad/install.json" 2>/dev/null)
[ "$record" = "{\"kind\": \"per-machine\", \"folder\": \"/usr/share/orvocad\", \"version\": \"$version\"}" ] ||
    fault "the package's install.json is \"$record\""

# 4, 5. The unpacked copy, as an installed one.
bash tests/packaging/check_installed.sh "$root/usr" "$PWD" || fault "the unpacked copy (tests/packaging/check_installed.sh)"

echo "package check took $(($(date +%s) - started)) s"
if [ $faults -ne 0 ]; then
    echo "PACKAGE CHECK FAILED: $faults faults"
    exit 1
fi
echo "PACKAGE CHECK PASSED"
