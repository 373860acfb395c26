#!/usr/bin/env bash
# The report checker on small folders: each bad one must fail, the good one pass.
set -u
checker="$(dirname "$0")/check_reports.py"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

# expect <want status> <what> <checker arguments>...
expect() {
    local want=$1 what=$2
    shift 2
    python3 "$checker" "$@" >"$root/out.txt" 2>&1
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: status $got, want $want"
        cat "$root/out.txt"
        failures=$((failures + 1))
    fi
}

make_folder() {
    rm -rf "$root/f"
    mkdir -p "$root/f"
    printf 'OK   a.kdw\r\nOK   b.kdw  (curve figures=3)\r\n' >"$root/f/run.log"
    printf 'name,status,detail\r\n"a, quoted",PASS,"said ""FAIL"" once"\r\n' >"$root/f/results.csv"
    printf '| name | status |\n| --- | --- |\n| a | PASS |\n' >"$root/f/report.md"
}

make_folder
expect 0 "a good run" --folder "$root/f" --expect results.csv --all-ok run.log

make_folder
expect 1 "a missing file" --folder "$root/f" --expect gone.kdw

make_folder
printf 'b,FAIL,x\r\n' >>"$root/f/results.csv"
expect 1 "a FAIL row in the CSV" --folder "$root/f"

make_folder
printf '"multi\r\nline",ERROR,x\r\n' >>"$root/f/results.csv"
expect 1 "an ERROR row after a quoted line break" --folder "$root/f"

make_folder
printf '| b | ERROR |\n' >>"$root/f/report.md"
expect 1 "an ERROR row in the Markdown" --folder "$root/f"

make_folder
printf '(run not finished)\r\n' >>"$root/f/report.md"
expect 1 "an unfinished run" --folder "$root/f"

make_folder
printf 'FAIL c.kdw  (cannot open file)\r\n' >>"$root/f/run.log"
expect 1 "a log line that is not OK" --folder "$root/f" --all-ok run.log

make_folder
expect 0 "a file holding its text" --folder "$root/f" --contains report.md "| a | PASS |"
expect 1 "a file without its text" --folder "$root/f" --contains report.md "| a | FAIL |"
expect 1 "a missing file that should hold a text" --folder "$root/f" --contains gone.md "x"

make_folder
printf 'image file round trip: load=0\r\n' >"$root/f/run.log"
printf 'OK   a.kdw\r\n' >>"$root/f/run.log"
expect 0 "a note the run allows" --folder "$root/f" --all-ok run.log --allow "image file round trip: "

make_folder
printf 'a,"never closed\r\n' >"$root/f/results.csv"
expect 1 "a CSV that does not parse" --folder "$root/f"

make_folder
printf '\r\n3 of 3 pass.\r\n' >>"$root/f/report.md"
expect 0 "the closing count there" --folder "$root/f" --line "report.md=3 of 3 pass."
expect 1 "another closing count" --folder "$root/f" --line "report.md=2 of 3 pass."
expect 1 "the count's file missing" --folder "$root/f" --line "gone.md=3 of 3 pass."

make_folder
printf 'PRINT TESTS 3/3 passed\r\nPASS a\r\n  fit: placed\r\n' >"$root/f/print_report.txt"
expect 0 "the first line and no FAIL line" --folder "$root/f" \
    --first-line "print_report.txt=PRINT TESTS 3/3 passed" --no-line-starting "print_report.txt=FAIL "
expect 1 "another first line" --folder "$root/f" --first-line "print_report.txt=PRINT TESTS 2/3 passed"
expect 1 "the first line's file missing" --folder "$root/f" --first-line "gone.txt=PRINT TESTS 3/3 passed"
printf 'FAIL b\r\n' >>"$root/f/print_report.txt"
expect 1 "a FAIL line" --folder "$root/f" --no-line-starting "print_report.txt=FAIL "

make_folder
if command -v qpdf >/dev/null; then
    qpdf --empty "$root/f/print_a.pdf"
    expect 0 "PDFs qpdf accepts" --folder "$root/f" --qpdf "print_*.pdf"
    printf 'junk' >"$root/f/print_b.pdf"
    expect 1 "a PDF qpdf refuses" --folder "$root/f" --qpdf "print_*.pdf"
fi
expect 1 "no PDF for the glob" --folder "$root/f" --qpdf "none_*.pdf"

make_folder
if /usr/bin/python3 -c "import ezdxf" 2>/dev/null; then
    printf '  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n' >"$root/f/colour.dxf"
    expect 0 "a DXF ezdxf reads" --folder "$root/f" --dxf-audit colour.dxf
    printf 'junk\n' >"$root/f/colour.dxf"
    expect 1 "a file ezdxf cannot read" --folder "$root/f" --dxf-audit colour.dxf
fi
expect 1 "a missing DXF" --folder "$root/f" --dxf-audit gone.dxf

[ "$failures" -eq 0 ] && echo "ok: the checker" || exit 1
