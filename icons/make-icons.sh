#!/usr/bin/env bash
# Rasterises icon.svg into the bundle's PNG icons.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 32 -h 32 icon.svg -o 32x32.png
rsvg-convert -w 128 -h 128 icon.svg -o 128x128.png
rsvg-convert -w 256 -h 256 icon.svg -o 128x128@2x.png
node pack-icons.mjs # icon.ico and icon.icns
