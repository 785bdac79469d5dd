#!/usr/bin/env bash
# Renders the PNG icons from their SVG sources (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 numsys-16.svg -o numsys-16.png
for size in 32 48 64 256; do
    rsvg-convert -w "$size" -h "$size" numsys.svg -o "numsys-$size.png"
done
