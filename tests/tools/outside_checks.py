#!/usr/bin/env python3
"""What other programs say of the files the program writes.

  dxf_fault(path)  ezdxf reads and audits the file (tests/tools/dxf_check.py)
  svg_fault(path)  rsvg-convert renders the file, and the picture has ink
  pdf_fault(path)  qpdf --check passes

Each gives None when the file passes, else one line saying why. As a program:
  outside_checks.py dxf|svg|pdf FILE...   (exit 1 when any file fails)
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# Debian's python3 holds the ezdxf the set-up installs.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


try:
    import ezdxf
except ImportError:
    ezdxf = None


def dxf_fault(path):
    if ezdxf is not None:
        try:
            doc = ezdxf.readfile(path)
        except Exception as error:  # noqa: BLE001 - any failure to read is the answer
            return f"ezdxf cannot read it: {type(error).__name__}: {error}"
        errors = [str(e.message) for e in doc.audit().errors]
        return f"ezdxf audit errors: {'; '.join(errors)}" if errors else None
    run = subprocess.run([PYTHON, os.path.join(HERE, "dxf_check.py"), path], capture_output=True, text=True)
    if run.returncode != 0:
        return f"ezdxf cannot read it: {(run.stdout + run.stderr).strip()}"
    found = json.loads(run.stdout)
    if found.get("errors"):
        return f"ezdxf audit errors: {'; '.join(found['errors'])}"
    return None


def png_pixels(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG without interlace."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unexpected PNG kind")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if channels == 3:
            line = b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3))
        rows.append(bytes(line))
    return width, height, rows


def has_ink(rows):
    """A pixel darker than light grey on white (red + green + blue below 600)."""
    return any(row[i] + row[i + 1] + row[i + 2] < 600 for row in rows for i in range(0, len(row), 4))


def svg_fault(path):
    if shutil.which("rsvg-convert") is None:
        return "rsvg-convert is not installed"
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "picture.png")
        run = subprocess.run(["rsvg-convert", "-b", "white", "-o", picture, path], capture_output=True, text=True)
        if run.returncode != 0:
            return f"rsvg-convert fails: {run.stderr.strip()}"
        try:
            with open(picture, "rb") as f:
                _, _, rows = png_pixels(f.read())
        except (ValueError, zlib.error, TypeError) as error:
            return f"rsvg-convert's picture does not read: {error}"
        if not has_ink(rows):
            return "rsvg-convert renders it without ink"
    return None


def pdf_fault(path):
    if shutil.which("qpdf") is None:
        return "qpdf is not installed"
    run = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    # Status 3: warnings only, which qpdf still counts as readable.
    if run.returncode not in (0, 3):
        return f"qpdf --check fails: {(run.stdout + run.stderr).strip().splitlines()[-1:]}"
    return None


CHECKS = {"dxf": dxf_fault, "svg": svg_fault, "pdf": pdf_fault}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in CHECKS:
        print(__doc__, file=sys.stderr)
        return 64
    status = 0
    for path in sys.argv[2:]:
        fault = CHECKS[sys.argv[1]](path)
        name = os.path.basename(path)
        if fault:
            print(f"FAIL: {name}: {fault}")
            status = 1
        else:
            print(f"ok: {name}")
    return status


if __name__ == "__main__":
    sys.exit(main())
