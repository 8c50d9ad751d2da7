#!/usr/bin/env bash
# Renders the PNG icons from velmora.svg after the drawing changes; the build
# takes the PNGs as they are kept here. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" velmora.svg --output "velmora-$size.png"
done
