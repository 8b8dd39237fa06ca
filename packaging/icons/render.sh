#!/bin/sh
# Renders textmill.svg into the PNG sizes that are installed beside it (run after
# changing the drawing; needs rsvg-convert from librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" textmill.svg -o "textmill-$size.png"
done
