#!/usr/bin/env bash
# Renders the program's icon, packaging/icons/hicolor/scalable/apps/<id>.svg, to the PNG sizes
# next to it (packaging/icons/hicolor/<n>x<n>/apps/<id>.png). The PNGs are committed: run this
# after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh librsvg2-bin
id=org.corvane.CorvaneNB
icons=packaging/icons/hicolor
for n in 16 32 48 64 128 256; do
  mkdir -p "$icons/${n}x${n}/apps"
  rsvg-convert --width "$n" --height "$n" --format png \
    --output "$icons/${n}x${n}/apps/$id.png" "$icons/scalable/apps/$id.svg"
done
ls -l "$icons"/*/apps/"$id".png
