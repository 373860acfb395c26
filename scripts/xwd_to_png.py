#!/usr/bin/env python3
"""Converts a true-colour ZPixmap XWD screen dump (xwd -root) to PNG and
fails when the picture is blank (one colour): xwd_to_png.py in.xwd out.png
[bytes-per-pixel] (the third argument overrides what the dump's header says)"""
import struct
import sys
import zlib


def main(src, dst, packed=0):
    data = open(src, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    # The stride is the header's bits per pixel: Xvfb dumps a screen with a
    # window on it as 24-bit pixels packed in three bytes, inside lines still
    # sized for four (a stride taken from the line length squeezed the picture
    # to three quarters of its width and rotated its colours).
    stride = packed or bits_per_pixel // 8
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32) or stride not in (3, 4):
        sys.exit("unsupported XWD dump (need a 24- or 32-bit ZPixmap)")
    pixels = data[header_size + 12 * ncolors:]
    rows = []
    colours = set()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + stride * width]
        row = bytearray(b"\0")
        for x in range(width):
            p = line[stride * x:stride * x + stride]
            r, g, b = (p[2], p[1], p[0]) if byte_order == 0 else (p[-3], p[-2], p[-1])
            row += bytes((r, g, b))
            if len(colours) < 2:
                colours.add((r, g, b))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)
    if len(colours) < 2:
        sys.exit("the screenshot is blank")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
