#!/usr/bin/env bash
# The round-trip judge on small folders: each bad one must fail, the good one pass.
set -u
here=$(dirname "$0")
checker=$here/check_roundtrip.py
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

# expect <want status> <what> [text the output must hold]
expect() {
    local want=$1 what=$2 holds=${3:-}
    "$python" "$checker" --folder "$root/f" --expected "$root/expected.txt" --fixtures "$root/fixtures.txt" \
        >"$root/out.txt" 2>&1
    local got=$?
    if [ "$got" -ne "$want" ] || { [ -n "$holds" ] && ! grep -qF -- "$holds" "$root/out.txt"; }; then
        echo "FAIL: $what: status $got, want $want${holds:+, output holding '$holds'}"
        cat "$root/out.txt"
        failures=$((failures + 1))
    fi
}

crlf() { sed 's/$/\r/'; }

make_folder() {
    rm -rf "$root/f"
    mkdir -p "$root/f"
    printf 'round trip: arc\n  exported\n  imported\nimport: ref_a\ndone\n' | crlf >"$root/f/dxf_progress.log"
    crlf >"$root/f/dxf_dump.txt" <<'DUMP'
CASE rt_arc
BEFORE
  FIG CCercle type=Arc layer=Normal on=1 clear=0 filled=0 center=(1.0000,2.0000) radius=3.0000
  LAYERS Normal(on=1,lock=0,clear=0,color=7)
AFTER
  FIG CCercle type= layer=Normal on=1 clear=0 filled=0 center=(1.0000,2.0000) radius=3.0000
  LAYERS Normal(on=1,lock=0,clear=0,color=7)
SVGBACK
  FIG CCercle type=Arc layer=Normal on=1 clear=0 filled=0 center=(1.0000,2.0000) radius=3.0000
  LAYERS Normal(on=1,lock=0,clear=0,color=7)
END
CASE ref_a
  DRAWN gdi 1/1
  DRAWN d2d 1/1
AFTER
  FIG CLine type= layer=0 on=1 clear=0 filled=0 nodes=2 edges=1 pts=(0.0000,0.0000);(1.0000,0.0000)
  LAYERS Normal(on=1,lock=0,clear=0,color=7)
END
CASE svgfixtures
ERROR no ref_svg_*.svg in x
END
DUMP
    cat >"$root/expected.txt" <<'EXPECTED'
# a comment
case: rt_arc
title: AFTER
before:   FIG CCercle type=Arc layer=Normal on=1 clear=0 filled=0 center=(1.0000,2.0000) radius=3.0000
after:   FIG CCercle type= layer=Normal on=1 clear=0 filled=0 center=(1.0000,2.0000) radius=3.0000
reason: the label is not written
EXPECTED
    { echo "# blocks"; sed -n '/^CASE ref_a/,/^END/p' "$root/f/dxf_dump.txt" | tr -d '\r'; } >"$root/fixtures.txt"
}

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
expect 0 "a good run"

make_folder
expect 1 "an ERROR line" "svgfixtures: ERROR no ref_svg_*.svg in x"

make_folder
sed -i '/^CASE svgfixtures/,$d; /^done/d' "$root/f/dxf_dump.txt" "$root/f/dxf_progress.log"
expect 1 "a log that does not end in done" 'the run stopped after "import: ref_a"'

make_folder
sed -i '/^CASE svgfixtures/,$d; s/^SVGBACK\r$/SVGBACK\r\n  FIG CLine type= layer=Normal on=1 clear=0 filled=0 nodes=0 edges=0 pts=\r/' \
    "$root/f/dxf_dump.txt"
expect 1 "a figure the SVG trip added" "rt_arc SVGBACK: '(no line)' became 'FIG CLine"

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
sed -i '0,/type= layer=Normal/s/type= layer=Normal/type=Arc layer=Normal/' "$root/f/dxf_dump.txt"
expect 1 "a listed difference that no longer occurs" "no longer occurs"

make_folder
sed -i '/^CASE svgfixtures/,$d; s/DRAWN d2d 1\/1/DRAWN d2d 0\/1 blank: 1:CLine/' "$root/f/dxf_dump.txt"
sed -i 's/DRAWN d2d 1\/1/DRAWN d2d 0\/1 blank: 1:CLine/' "$root/fixtures.txt"
expect 1 "a blank figure" "ref_a: a blank figure"

make_folder
sed -i '/^CASE svgfixtures/,$d; s/pts=(0.0000,0.0000)/pts=(0.0000,0.5000)/' "$root/f/dxf_dump.txt"
expect 1 "a fixture that reads differently" "ref_a: fixture line"

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
printf 'CASE ref_b\nAFTER\nEND\n' >>"$root/fixtures.txt"
expect 1 "a recorded fixture that did not run" "ref_b: a fixture of the fixtures file"

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>\r\n' >"$root/f/svg_x.svg"
expect 1 "an SVG without ink" "svg_x.svg: rsvg-convert renders it without ink"

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="5" height="5"/></svg>\r\n' \
    >"$root/f/svg_x.svg"
printf 'not a pdf' >"$root/f/pdf_x.pdf"
expect 1 "a PDF qpdf refuses" "pdf_x.pdf: qpdf --check fails"

make_folder
sed -i '/^CASE svgfixtures/,$d' "$root/f/dxf_dump.txt"
printf '0\nSECTION\n2\nENTITIES\n0\nLINE\n' >"$root/f/rt_x.dxf"
expect 1 "a DXF ezdxf does not read" "rt_x.dxf: ezdxf"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "ok: the judge passes the good folder and fails each bad one"
