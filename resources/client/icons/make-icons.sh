#!/usr/bin/env bash
# Renders the SVG sources of the client's icons to the PNGs that the program compiles in.
# Needs ImageMagick; run after changing an SVG and commit both.
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
    convert -background none -density 192 "$svg" -resize "$(sed -n 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' "$svg" | head -n 1)" "${svg%.svg}.png"
done
