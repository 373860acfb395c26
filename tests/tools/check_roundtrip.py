#!/usr/bin/env python3
"""Judges the folder the round-trip run (ORVOCAD_RUN_DXF_TESTS) wrote.

Fails (exit 1, one line per fault) when
  - dxf_progress.log does not end in "done" (the last line is named);
  - dxf_dump.txt holds an ERROR or SVGERROR line;
  - a round-trip case's AFTER or SVGBACK dump differs from its BEFORE dump by
    a line that --expected does not list, or a listed difference no longer
    occurs;
  - a fixture block differs from its block in --fixtures, a fixture is run
    that --fixtures does not hold or the other way round, or its DRAWN lines
    list a blank figure;
  - an rt_*.dxf fails the ezdxf audit, an svg_*.svg does not render with ink
    in rsvg-convert, or a pdf_*.pdf fails qpdf --check.

The expected differences file holds blocks of "key: value" lines, a blank
line between blocks, "#" lines ignored:
  case: rt_arc
  title: AFTER            (or SVGBACK)
  before:   FIG ... (the BEFORE line exactly, "(no line)" for a line added)
  after:   FIG ...  (the line it becomes exactly, "(no line)" for a line lost)
  reason: the export limit that makes it so

With --write-fixtures the fixture blocks of this run replace the fixtures
file (for a known-good state; look at the diff before committing it).
"""
import argparse
import difflib
import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__))))
import outside_checks  # noqa: E402

NO_LINE = "(no line)"
TITLES = ("BEFORE", "AFTER", "SVGBACK")


def read_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1252", errors="replace").replace("\r\n", "\n")
    lines = text.split("\n")
    return lines[:-1] if lines and lines[-1] == "" else lines


def blocks_of(lines):
    """[(case name, [lines from CASE to END])] in dump order."""
    blocks, current = [], None
    for line in lines:
        if line.startswith("CASE "):
            current = [line]
            blocks.append((line[5:], current))
        elif current is not None:
            current.append(line)
            if line == "END":
                current = None
    return blocks


def sections(block):
    """The dump lines under each title of a round-trip block, and the other lines."""
    parts, title, other = {}, None, []
    for line in block[1:]:
        if line in TITLES:
            title = line
            parts[title] = []
        elif line == "END" or line.startswith(("ERROR", "SVGERROR")):
            title = None
            other.append(line)
        elif title is not None:
            parts[title].append(line)
        else:
            other.append(line)
    return parts, other


def differences(before, after):
    """(BEFORE line, the line it becomes) for every line that differs."""
    found = []
    matcher = difflib.SequenceMatcher(a=before, b=after, autojunk=False)
    for op, a0, a1, b0, b1 in matcher.get_opcodes():
        if op == "equal":
            continue
        olds, news = before[a0:a1], after[b0:b1]
        for k in range(max(len(olds), len(news))):
            found.append((olds[k] if k < len(olds) else NO_LINE, news[k] if k < len(news) else NO_LINE))
    return found


def read_expected(path):
    """{(case, title, before, after): reason}"""
    expected, entry = {}, {}

    def close():
        if entry:
            missing = [key for key in ("case", "title", "before", "after", "reason") if key not in entry]
            if missing:
                raise SystemExit(f"{path}: an entry without {', '.join(missing)}: {entry}")
            expected[(entry["case"], entry["title"], entry["before"], entry["after"])] = entry["reason"]
            entry.clear()

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                close()
                continue
            key, sep, value = line.partition(": ")
            if not sep:
                raise SystemExit(f"{path}: not a 'key: value' line: {line!r}")
            entry[key] = value
    close()
    return expected


def roundtrip_faults(blocks, expected):
    faults, seen = [], set()
    for name, block in blocks:
        if not name.startswith("rt_"):
            continue
        parts, _ = sections(block)
        if "BEFORE" not in parts:
            continue  # a build that failed: its ERROR line is reported
        for title in ("AFTER", "SVGBACK"):
            if title not in parts:
                faults.append(f"{name}: no {title} dump")
                continue
            for old, new in differences(parts["BEFORE"], parts[title]):
                key = (name, title, old, new)
                if key in expected:
                    seen.add(key)
                else:
                    faults.append(f"{name} {title}: {old.strip()!r} became {new.strip()!r}")
    for key in expected:
        if key not in seen:
            faults.append(f"{key[0]} {key[1]}: the listed difference {key[2].strip()!r} -> {key[3].strip()!r} "
                          "no longer occurs (remove it from the expected differences)")
    return faults


def fixture_blocks(blocks):
    return [(name, block) for name, block in blocks if not name.startswith("rt_")]


def fixture_faults(blocks, fixtures_path):
    if not os.path.isfile(fixtures_path):
        return [f"no fixtures file {fixtures_path}"]
    faults = []
    wanted = dict(blocks_of(read_lines(fixtures_path)))
    got = dict(fixture_blocks(blocks))
    for name, block in got.items():
        for line in block:
            if line.startswith("  DRAWN ") and " blank:" in line:
                faults.append(f"{name}: a blank figure: {line.strip()}")
        if name not in wanted:
            faults.append(f"{name}: a fixture the fixtures file does not hold")
        elif block != wanted[name]:
            for old, new in differences(wanted[name], block):
                faults.append(f"{name}: fixture line {old.strip()!r} is now {new.strip()!r}")
    for name in wanted:
        if name not in got:
            faults.append(f"{name}: a fixture of the fixtures file that the run did not import")
    return faults


def file_faults(folder):
    faults = []
    for pattern, check in (("rt_*.dxf", outside_checks.dxf_fault), ("svg_*.svg", outside_checks.svg_fault),
                           ("pdf_*.pdf", outside_checks.pdf_fault)):
        for path in sorted(glob.glob(os.path.join(folder, pattern))):
            fault = check(path)
            if fault:
                faults.append(f"{os.path.basename(path)}: {fault}")
    return faults


def check(folder, expected_path, fixtures_path):
    log = os.path.join(folder, "dxf_progress.log")
    dump = os.path.join(folder, "dxf_dump.txt")
    if not os.path.isfile(log):
        return ["no dxf_progress.log: the run did not start"]
    lines = [line for line in read_lines(log) if line]
    faults = []
    if not lines or lines[-1] != "done":
        faults.append(f"dxf_progress.log does not end in \"done\": the run stopped after "
                      f"\"{lines[-1] if lines else '(nothing)'}\"")
    if not os.path.isfile(dump):
        return faults + ["no dxf_dump.txt"]
    blocks = blocks_of(read_lines(dump))
    for name, block in blocks:
        for line in block:
            if line.startswith(("ERROR", "SVGERROR")):
                faults.append(f"{name}: {line}")
    faults += roundtrip_faults(blocks, read_expected(expected_path))
    faults += fixture_faults(blocks, fixtures_path)
    faults += file_faults(folder)
    return faults


def write_fixtures(folder, fixtures_path):
    blocks = fixture_blocks(blocks_of(read_lines(os.path.join(folder, "dxf_dump.txt"))))
    with open(fixtures_path, "w", encoding="cp1252", newline="\n") as f:
        f.write("# The reference files' blocks of dxf_dump.txt as the round-trip run writes them\n"
                "# (tests/tools/check_roundtrip.py --write-fixtures at a known-good state).\n")
        for _, block in blocks:
            f.write("\n".join(block) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--expected", required=True, help="the expected differences")
    parser.add_argument("--fixtures", required=True, help="the fixture blocks")
    parser.add_argument("--write-fixtures", action="store_true")
    args = parser.parse_args()
    if args.write_fixtures:
        write_fixtures(args.folder, args.fixtures)
        print(f"written: {args.fixtures}")
        return 0
    faults = check(args.folder, args.expected, args.fixtures)
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print("ok: the round trips differ only as listed, the fixtures read as recorded, the files check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
