#!/usr/bin/env bash
# Renders the program's icon, packaging/orvocad.svg, into the PNG sizes the
# install puts under share/icons/hicolor (packaging/icons/<size>.png). Run it
# after changing the SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../packaging"
mkdir -p icons
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" orvocad.svg -o "icons/$size.png"
done
