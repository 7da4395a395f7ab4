#!/usr/bin/env bash
# Renders the application icon's PNG sizes from orvane.svg (needs rsvg-convert, Debian package
# librsvg2-bin). The PNGs are kept in the repository so that a build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" orvane.svg -o "orvane-$size.png"
done
