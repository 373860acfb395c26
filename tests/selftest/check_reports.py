#!/usr/bin/env python3
"""Checks the files a built-in self-test run left in its folder.

Fails (exit 1, one line per fault) on a missing expected file, a CSV row
(RFC 4180 quoting) or Markdown table row whose cell is "FAIL" or "ERROR", a
line "(run not finished)" in any report or log, and, for the logs named with
--all-ok, a line that does not start with "OK   " (nor with an --allow prefix,
a note such as the image round trip's line), and a file named with --line
that has no line equal to the text given (a run's closing count).
"""
import argparse
import csv
import io
import os
import sys

BAD = ("FAIL", "ERROR")


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1252", errors="replace")


def csv_faults(name, text):
    faults = []
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as error:
        return [f"{name}: not CSV ({error})"]
    for number, row in enumerate(rows, 1):
        if any(cell.strip() in BAD for cell in row):
            faults.append(f"{name}:{number}: {','.join(row)}")
    return faults


def markdown_faults(name, text):
    faults = []
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.strip()
        if not stripped.startswith("|"):
            continue
        cells = [cell.strip() for cell in stripped.strip("|").split("|")]
        if any(cell in BAD for cell in cells):
            faults.append(f"{name}:{number}: {stripped}")
    return faults


def unfinished_faults(name, text):
    return [f"{name}:{n}: run not finished" for n, line in enumerate(text.splitlines(), 1)
            if line.strip() == "(run not finished)"]


def log_faults(name, text, allowed):
    lines = text.splitlines()
    if not lines:
        return [f"{name}: empty"]
    return [f"{name}:{n}: {line}" for n, line in enumerate(lines, 1)
            if not line.startswith("OK   ") and not line.startswith(tuple(allowed))]


def line_faults(folder, wanted):
    faults = []
    for spec in wanted:
        name, _, text = spec.partition("=")
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue  # reported as missing
        if text not in (line.strip() for line in read_text(path).splitlines()):
            faults.append(f"{name}: no line \"{text}\"")
    return faults


def check(folder, expected, all_ok, allowed=(), lines=()):
    faults = []
    for name in expected + all_ok + [spec.partition("=")[0] for spec in lines]:
        if not os.path.isfile(os.path.join(folder, name)):
            faults.append(f"missing: {name}")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        lower = name.lower()
        if not lower.endswith((".csv", ".md", ".log", ".txt")):
            continue
        text = read_text(path)
        faults += unfinished_faults(name, text)
        if lower.endswith(".csv"):
            faults += csv_faults(name, text)
        elif lower.endswith(".md"):
            faults += markdown_faults(name, text)
        if name in all_ok:
            faults += log_faults(name, text, allowed)
    return faults + line_faults(folder, lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--expect", action="append", default=[], help="a file the run must write")
    parser.add_argument("--expect-list", help="a file naming one expected file a line")
    parser.add_argument("--all-ok", action="append", default=[], help="a log whose every line starts 'OK   '")
    parser.add_argument("--allow", action="append", default=[],
                        help="a log line starting so is a note, not a result")
    parser.add_argument("--line", action="append", default=[],
                        help="NAME=TEXT: the file must have a line equal to TEXT")
    args = parser.parse_args()
    expected = list(args.expect)
    if args.expect_list:
        with open(args.expect_list, encoding="utf-8") as f:
            expected += [line.strip() for line in f if line.strip() and not line.startswith("#")]
    faults = check(args.folder, expected, args.all_ok, args.allow, args.line)
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"ok: {len(expected) + len(args.all_ok)} files present, no failed rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
