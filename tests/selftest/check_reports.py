#!/usr/bin/env python3
"""Checks the files a built-in self-test run left in its folder.

Fails (exit 1, one line per fault) on a missing expected file, a CSV row
(RFC 4180 quoting) or Markdown table row whose cell is "FAIL" or "ERROR", a
line "(run not finished)" in any report or log, and, for the logs named with
--all-ok, a line that does not start with "OK   " (nor with an --allow prefix,
a note such as the image round trip's line), a file named with --line
that has no line equal to the text given (a run's closing count), and a file
named with --contains that does not hold its text anywhere (a note inside a
table row), a file named with --first-line whose first line is not the text
given, a file named with --no-line-starting that has a line starting so, a
PDF named with --qpdf (a glob) that `qpdf --check` refuses, and a DXF named
with --dxf-audit that ezdxf cannot read or whose audit finds errors.
"""
import argparse
import csv
import glob
import json
import io
import os
import shutil
import subprocess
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


def contains_faults(folder, wanted):
    return [f"{name}: does not hold {text!r}" for name, text in wanted
            if os.path.isfile(os.path.join(folder, name)) and text not in read_text(os.path.join(folder, name))]


def first_line_faults(folder, wanted):
    faults = []
    for spec in wanted:
        name, _, text = spec.partition("=")
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue  # reported as missing
        lines = read_text(path).splitlines()
        first = lines[0] if lines else ""
        if first != text:
            faults.append(f"{name}: first line \"{first}\", want \"{text}\"")
    return faults


def line_start_faults(folder, banned):
    faults = []
    for spec in banned:
        name, _, prefix = spec.partition("=")
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            faults += [f"{name}:{n}: {line}" for n, line in enumerate(read_text(path).splitlines(), 1)
                       if line.startswith(prefix)]
    return faults


def qpdf_faults(folder, patterns):
    faults = []
    for pattern in patterns:
        paths = sorted(glob.glob(os.path.join(folder, pattern)))
        if not paths:
            faults.append(f"missing: {pattern}")
            continue
        if shutil.which("qpdf") is None:
            return faults + ["qpdf is not installed"]
        for path in paths:
            done = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
            if done.returncode != 0:
                detail = (done.stdout + done.stderr).strip().splitlines()
                faults.append(f"{os.path.basename(path)}: qpdf --check: {detail[-1] if detail else done.returncode}")
    return faults


def dxf_audit_faults(folder, names):
    faults = []
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "dxf_check.py")
    # Debian's python3 carries the ezdxf that the set-up installs.
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue  # reported as missing
        done = subprocess.run([python, tool, path], capture_output=True, text=True)
        try:
            result = json.loads(done.stdout)
        except ValueError:
            result = {"error": (done.stdout + done.stderr).strip() or f"status {done.returncode}"}
        if done.returncode != 0 or "error" in result:
            faults.append(f"{name}: ezdxf: {result.get('error', done.returncode)}")
        elif result.get("errors"):
            faults.append(f"{name}: ezdxf audit: {'; '.join(result['errors'])}")
    return faults


def check(folder, expected, all_ok, allowed=(), lines=(), contains=(), first_lines=(), banned_starts=(),
          pdfs=(), dxfs=()):
    faults = contains_faults(folder, contains)
    named = [spec.partition("=")[0] for spec in list(lines) + list(first_lines)] + [name for name, _ in contains]
    for name in expected + all_ok + named + list(dxfs):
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
    return (faults + line_faults(folder, lines) + first_line_faults(folder, first_lines) +
            line_start_faults(folder, banned_starts) + qpdf_faults(folder, pdfs) + dxf_audit_faults(folder, dxfs))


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
    parser.add_argument("--contains", nargs=2, action="append", default=[], metavar=("FILE", "TEXT"),
                        help="the file must hold the text")
    parser.add_argument("--first-line", action="append", default=[],
                        help="NAME=TEXT: the file's first line must be TEXT")
    parser.add_argument("--no-line-starting", action="append", default=[],
                        help="NAME=PREFIX: no line of the file may start with PREFIX")
    parser.add_argument("--qpdf", action="append", default=[],
                        help="a glob of PDF files (at least one) that must pass qpdf --check")
    parser.add_argument("--dxf-audit", action="append", default=[],
                        help="a DXF file that ezdxf must read and audit without errors")
    args = parser.parse_args()
    expected = list(args.expect)
    if args.expect_list:
        with open(args.expect_list, encoding="utf-8") as f:
            expected += [line.strip() for line in f if line.strip() and not line.startswith("#")]
    faults = check(args.folder, expected, args.all_ok, args.allow, args.line, args.contains, args.first_line,
                   args.no_line_starting, args.qpdf, args.dxf_audit)
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"ok: {len(expected) + len(args.all_ok)} files present, no failed rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
