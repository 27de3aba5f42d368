#!/usr/bin/env bash
# Renders the programs' menu icons into the hicolor sizes the packages install. Needs rsvg-convert
# (librsvg2-bin); run after changing an SVG and commit both.
set -euo pipefail
cd "$(dirname "$0")"
for svg in tarnly-client.svg tarnly-server.svg; do
    for size in 16 22 24 32 48 64 128 256; do
        mkdir -p "icons/${size}x${size}"
        rsvg-convert --width "$size" --height "$size" --output "icons/${size}x${size}/${svg%.svg}.png" "$svg"
    done
done
