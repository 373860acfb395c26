#!/usr/bin/env bash
# Writes the reference DXF and SVG files of the round-trip run anew with the
# program's own writers (tests/tools/make_reference_files.cpp), checks each
# one (ezdxf reads and audits every DXF file without errors, rsvg-convert
# renders every SVG file with ink: tests/tools/outside_checks.py), and only
# when all pass puts them into tests/data/dxf/ref and tests/data/svg/ref.
# Run it by hand at a known-good state, then look at the diff and commit.
#   scripts/make_reference_files.sh [build tree, default build/test]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build/test}
ninja -C "$tree" -j 3 make_reference_files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dxf" "$work/svg"
QT_QPA_PLATFORM=offscreen "$tree/make_reference_files" "$work/dxf" "$work/svg" >/dev/null
checks=$root/tests/tools/outside_checks.py
python3 "$checks" dxf "$work"/dxf/ref_*.dxf
python3 "$checks" svg "$work"/svg/ref_svg_*.svg
mkdir -p "$root/tests/data/dxf/ref" "$root/tests/data/svg/ref"
rm -f "$root"/tests/data/dxf/ref/ref_*.dxf "$root"/tests/data/svg/ref/ref_svg_*.svg
cp "$work"/dxf/ref_*.dxf "$root/tests/data/dxf/ref/"
cp "$work"/svg/ref_svg_*.svg "$root/tests/data/svg/ref/"
echo "reference files written: $(ls "$work"/dxf | wc -l) DXF, $(ls "$work"/svg | wc -l) SVG"
