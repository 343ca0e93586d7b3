#!/usr/bin/env bash
# Renders the program's icon, packaging/icons/hicolor/scalable/apps/<id>.svg, to the PNG sizes
# next to it (packaging/icons/hicolor/<n>x<n>/apps/<id>.png). The PNGs are committed: run this
# after changing the SVG. The Windows icon, packaging/windows/corvane.ico, holds the same sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh librsvg2-bin imagemagick
id=org.corvane.CorvaneNB
icons=packaging/icons/hicolor
for n in 16 32 48 64 128 256; do
  mkdir -p "$icons/${n}x${n}/apps"
  rsvg-convert --width "$n" --height "$n" --format png \
    --output "$icons/${n}x${n}/apps/$id.png" "$icons/scalable/apps/$id.svg"
done
convert "$icons"/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/"$id".png \
  packaging/windows/corvane.ico
ls -l "$icons"/*/apps/"$id".png packaging/windows/corvane.ico
